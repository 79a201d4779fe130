/*
 * Reads an .xls through freexl. After the file is opened, each sheet is handled in index order: it
 * is selected as the active worksheet, its dimensions are read, and every cell from (0, 0) is
 * converted by texte_cellule and placed with Poser_Cellule. The handle is closed on every path.
 */
#include "tableur/lecture_classeur_interne.h"

#include <freexl.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// freexl gives dates as "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS"; a sheet shows them dd/MM/yyyy.
QString date_affichee(const char *texte, bool avecHeure)
{
    const QString t = QString::fromUtf8(texte);
    if (avecHeure) {
        const QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A text that freexl gives in another shape is returned as it came.
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : t;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : t;
}

QString texte_cellule(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return Texte_Nombre_Tableur(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    // freexl already gives times as text, which is kept unchanged.
    case FREEXL_CELL_TIME: return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE: return date_affichee(v.value.text_value, false);
    case FREEXL_CELL_DATETIME: return date_affichee(v.value.text_value, true);
    // Other types, such as empty cells, give "", which Poser_Cellule drops.
    default: return QString();
    }
}

} // namespace

bool Lire_Classeur_Xls(const QString &chemin, Classeur_Lu &classeur, QString &erreur)
{
    const QString nom = QFileInfo(chemin).fileName();
    const void *h = nullptr;
    // freexl may have set the handle even though the open failed, so it is closed before
    // returning.
    if (freexl_open(QFile::encodeName(chemin).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        erreur = QStringLiteral("Le classeur « %1 » est illisible ou protégé!").arg(nom);
        return false;
    }
    unsigned int nombre = 0;
    bool ok = freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &nombre) == FREEXL_OK;
    for (unsigned short i = 0; ok && i < nombre; ++i) {
        Feuille_Lue f;
        const char *nomFeuille = nullptr;
        // A sheet whose name cannot be read keeps an empty name and is still read.
        if (freexl_get_worksheet_name(h, i, &nomFeuille) == FREEXL_OK && nomFeuille)
            f.Nom = QString::fromUtf8(nomFeuille);
        unsigned int lignes = 0;
        unsigned short colonnes = 0;
        // Selection must come first: the dimensions and cell values that follow are those of the
        // active worksheet.
        ok = freexl_select_active_worksheet(h, i) == FREEXL_OK
            && freexl_worksheet_dimensions(h, &lignes, &colonnes) == FREEXL_OK;
        for (unsigned int r = 0; ok && r < lignes; ++r)
            for (unsigned short c = 0; c < colonnes; ++c) {
                FreeXL_CellValue v;
                // A cell that freexl cannot read is left out without failing the sheet.
                if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK)
                    Poser_Cellule(f, int(r), int(c), texte_cellule(v));
            }
        classeur.Feuilles.append(f);
    }
    freexl_close(h);
    // On false, Lire_Classeur discards whatever sheets were already appended.
    if (!ok)
        erreur = QStringLiteral("Le classeur « %1 » est illisible!").arg(nom);
    return ok;
}
