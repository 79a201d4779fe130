/*
 * Wraps one libxlsxwriter workbook holding a single worksheet. The constructor creates both;
 * Texte, Nombre, Date and Vide place cells through a shared cache of formats, and each also
 * records an estimated width for its column. Fermer turns those estimates, or the widths set by
 * Largeur, into column widths, then closes the workbook, which writes the file; Abandonner frees
 * it without writing. When creation failed, every writer does nothing.
 */
#include "tableur/classeur_ecrit.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>

namespace {

bool Meme_Style(const Style_Cellule &a, const Style_Cellule &b)
{
    // Two styles share a format only when all five fields are equal.
    return a.Gras == b.Gras && a.Italique == b.Italique && a.Taille == b.Taille && a.Bordures == b.Bordures
        && a.Format_Nombre == b.Format_Nombre;
}

int Chiffres(double valeur)
{
    // Counts the integer digits plus one for a minus sign: -1234.5 gives v = -1234, n starts at 2,
    // and the loop divides three times, giving 5.
    qint64 v = qint64(valeur);
    int n = v < 0 ? 2 : 1;
    while (v >= 10 || v <= -10) {
        v /= 10;
        ++n;
    }
    return n;
}

} // namespace

Classeur_Ecrit::Classeur_Ecrit(const QString &chemin, const QString &nomFeuille, Memoire memoire)
    : m_chemin(chemin)
{
    if (memoire == Memoire::Constante) {
        // The rows wait next to the workbook rather than in a /tmp that may live in memory.
        m_dossier_temporaire = QFile::encodeName(QFileInfo(chemin).absolutePath());
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_dossier_temporaire.data();
        m_classeur = workbook_new_opt(QFile::encodeName(chemin).constData(), &options);
    } else {
        m_classeur = workbook_new(QFile::encodeName(chemin).constData());
    }
    if (m_classeur)
        m_feuille = workbook_add_worksheet(m_classeur, nomFeuille.left(31).toUtf8().constData());
}

Classeur_Ecrit::~Classeur_Ecrit()
{
    // Writes the file unless Fermer or Abandonner already cleared m_classeur.
    if (m_classeur)
        Fermer();
}

lxw_format *Classeur_Ecrit::format(const Style_Cellule &s)
{
    if (!m_classeur)
        return nullptr;
    // The plain style gets no format, so the cell keeps the workbook default.
    if (!s.Gras && !s.Italique && s.Taille <= 0 && !s.Bordures && s.Format_Nombre.isEmpty())
        return nullptr;
    for (const auto &connu : std::as_const(m_formats))
        if (Meme_Style(connu.first, s))
            return connu.second;
    // New formats belong to the workbook and are freed with it.
    lxw_format *f = workbook_add_format(m_classeur);
    if (s.Gras)
        format_set_bold(f);
    if (s.Italique)
        format_set_italic(f);
    if (s.Taille > 0)
        format_set_font_size(f, s.Taille);
    if (s.Bordures)
        format_set_border(f, LXW_BORDER_THIN);
    if (!s.Format_Nombre.isEmpty())
        format_set_num_format(f, s.Format_Nombre.toUtf8().constData());
    m_formats.append({s, f});
    return f;
}

void Classeur_Ecrit::mesurer(int colonne, int longueur)
{
    // Grows the vector on first use of a column; only the largest length is kept.
    if (colonne >= m_longueurs.size())
        m_longueurs.resize(colonne + 1);
    m_longueurs[colonne] = qMax(m_longueurs[colonne], longueur);
}

void Classeur_Ecrit::Texte(int ligne, int colonne, const QString &texte, const Style_Cellule &style)
{
    if (!m_feuille)
        return;
    if (texte.isEmpty()) {
        // An empty text still gets its style, as a blank cell.
        Vide(ligne, colonne, style);
        return;
    }
    // write_string stores a shared string: never read as a formula, whatever it starts with.
    worksheet_write_string(m_feuille, lxw_row_t(ligne), lxw_col_t(colonne), texte.toUtf8().constData(),
                           format(style));
    // Bold text gets two extra characters of room.
    mesurer(colonne, texte.size() + (style.Gras ? 2 : 0));
}

void Classeur_Ecrit::Nombre(int ligne, int colonne, double valeur, const Style_Cellule &style)
{
    if (!m_feuille)
        return;
    worksheet_write_number(m_feuille, lxw_row_t(ligne), lxw_col_t(colonne), valeur, format(style));
    // Room for the digits, their group separators, decimals and a suffix.
    mesurer(colonne, Chiffres(valeur) * 4 / 3 + 3 + style.Format_Nombre.count(QLatin1Char('"')) * 2);
}

void Classeur_Ecrit::Date(int ligne, int colonne, const QDate &date, const Style_Cellule &style)
{
    if (!m_feuille)
        return;
    if (!date.isValid()) {
        Vide(ligne, colonne, style);
        return;
    }
    // A copy, so the default date format never reaches the caller's style.
    Style_Cellule s = style;
    if (s.Format_Nombre.isEmpty())
        s.Format_Nombre = QStringLiteral("dd/mm/yyyy");
    lxw_datetime d = {date.year(), date.month(), date.day(), 0, 0, 0};
    worksheet_write_datetime(m_feuille, lxw_row_t(ligne), lxw_col_t(colonne), &d, format(s));
    // Ten characters of dd/mm/yyyy plus one.
    mesurer(colonne, 11);
}

void Classeur_Ecrit::Vide(int ligne, int colonne, const Style_Cellule &style)
{
    if (m_feuille)
        worksheet_write_blank(m_feuille, lxw_row_t(ligne), lxw_col_t(colonne), format(style));
}

void Classeur_Ecrit::Largeur(int colonne, double largeur)
{
    if (colonne >= m_largeursFixees.size())
        m_largeursFixees.resize(colonne + 1);
    m_largeursFixees[colonne] = largeur;
}

void Classeur_Ecrit::Paysage()
{
    if (m_feuille)
        worksheet_set_landscape(m_feuille);
}

void Classeur_Ecrit::Selectionner(int ligne, int colonne)
{
    if (m_feuille)
        worksheet_set_selection(m_feuille, lxw_row_t(ligne), lxw_col_t(colonne), lxw_row_t(ligne), lxw_col_t(colonne));
}

void Classeur_Ecrit::Abandonner()
{
    // Frees the workbook without writing the file.
    if (m_classeur)
        lxw_workbook_free(m_classeur);
    m_classeur = nullptr;
    m_feuille = nullptr;
}

bool Classeur_Ecrit::Fermer(QString *erreur)
{
    if (!m_classeur)
        return false;
    if (m_feuille) {
        for (int c = 0; c < qMax(m_longueurs.size(), m_largeursFixees.size()); ++c) {
            const double fixee = m_largeursFixees.value(c);
            // A fixed width wins; otherwise the longest length plus 2 is kept between 6 and 60, so
            // length 3 gives 6 and length 70 gives 60. value() returns 0 past a vector's end.
            const double largeur = fixee > 0 ? fixee : qBound(6, m_longueurs.value(c) + 2, 60);
            worksheet_set_column(m_feuille, lxw_col_t(c), lxw_col_t(c), largeur, nullptr);
        }
    }
    const lxw_error e = workbook_close(m_classeur);
    // Cleared at once, whatever the result, so the destructor does not close again.
    m_classeur = nullptr;
    m_feuille = nullptr;
    if (e == LXW_NO_ERROR)
        return true;
    if (erreur)
        *erreur = QStringLiteral("Impossible d'écrire le fichier « %1 »: vérifiez que le dossier existe, "
                                 "que vous pouvez y écrire et que le fichier n'est pas ouvert ailleurs!")
                      .arg(QFileInfo(m_chemin).fileName());
    return false;
}
