/*
 * Reads an .xlsx from its zip. xl/workbook.xml lists the sheets in tab order, and its
 * relationships file maps each sheet's id to a zip member. The shared strings and cell styles are
 * parsed once, before any sheet is read. Each sheet's cells are then turned into their displayed
 * text: shared-string indexes, booleans and ISO dates are resolved, and numbers go through the
 * number format of the cell's style. Any unreadable member or XML error fails the whole workbook.
 */
#include "tableur/lecture_classeur_interne.h"

#include <unzip.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {

// One member of the zip, whole; an empty array when it is missing.
class Archive
{
public:
    // unzOpen64 gives null when the file cannot be opened as a zip; Ouverte reports this, and the
    // destructor then closes nothing.
    explicit Archive(const QString &chemin) : m_zip(unzOpen64(QFile::encodeName(chemin).constData())) {}
    ~Archive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    // Copies are forbidden so that one handle is never closed twice.
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    bool Ouverte() const { return m_zip != nullptr; }

    // Returns nullopt when the member is missing, cannot be opened, fails during the read or fails
    // its CRC check on close.
    std::optional<QByteArray> Lire(const QString &membre)
    {
        // Member names are compared without regard to case, as the spreadsheets do.
        if (unzLocateFile(m_zip, membre.toUtf8().constData(), 2) != UNZ_OK)
            return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray r;
        char tampon[65536];
        int n = 0;
        // The member is read in 64 KiB chunks; a count of 0 ends it and a negative count is a read
        // error.
        while ((n = unzReadCurrentFile(m_zip, tampon, sizeof tampon)) > 0)
            r.append(tampon, n);
        // minizip reports a CRC mismatch when the member is closed, so the data read is kept only
        // when this close succeeds.
        const bool crcBon = unzCloseCurrentFile(m_zip) == UNZ_OK;
        if (n < 0 || !crcBon)
            return std::nullopt;
        return r;
    }

private:
    unzFile m_zip;
};

enum class Genre_Format { General, Zeros, Date, Heure, Date_Heure };

struct Format_Nombre
{
    Genre_Format genre = Genre_Format::General;
    int chiffres = 0;  // minimum integer digits (Zeros)
    int decimales = 0; // fixed decimals (Zeros)
};

// The parts of a number format that change the text of a cell the import reads: dates, times,
// a fixed count of digits ("0000000000" keeps a number's leading zero) and decimals.
Format_Nombre analyser_format(int id, const QString &code)
{
    Format_Nombre f;
    // Built-in ids are classified by number before any code is looked at, even when styles.xml
    // gives a code for them.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
        f.genre = Genre_Format::Date;
        return f;
    }
    if (id == 22) {
        f.genre = Genre_Format::Date_Heure;
        return f;
    }
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) {
        f.genre = Genre_Format::Heure;
        return f;
    }
    if (id == 1 || id == 2 || id == 3 || id == 4) {
        f.genre = Genre_Format::Zeros;
        f.chiffres = 1;
        f.decimales = (id == 2 || id == 4) ? 2 : 0;
        return f;
    }
    // A custom id with no numFmt entry reads as General.
    if (code.isEmpty())
        return f;
    // Quoted texts, escapes and bracketed colours or conditions do not count.
    QString nu = code.section(QLatin1Char(';'), 0, 0);
    // Only the first section, the one for positive numbers, counts. The pattern removes quoted
    // text, backslash escapes, bracketed parts, and the character after _ or *, so "[h]:mm:ss"
    // leaves ":mm:ss".
    nu.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]|_.|\\*.")));
    const QString bas = nu.toLower();
    // A lone m is a month; beside h or s it is taken as minutes, so "mm/yy" is a date and ":mm:ss"
    // only a time.
    const bool date = bas.contains(QLatin1Char('d')) || bas.contains(QLatin1Char('y'))
        || (bas.contains(QLatin1Char('m')) && !bas.contains(QLatin1Char('h')) && !bas.contains(QLatin1Char('s')));
    const bool heure = bas.contains(QLatin1Char('h')) || bas.contains(QLatin1Char('s'));
    if (date || heure) {
        f.genre = date && heure ? Genre_Format::Date_Heure : date ? Genre_Format::Date : Genre_Format::Heure;
        return f;
    }
    // Only a code made of #, commas, zeros and an optional point followed by zeros keeps its
    // digits. "0000000000" gives 10 integer digits, and "#,##0.00" gives 1 integer digit and 2
    // decimals; anything else stays General.
    static const QRegularExpression nombre(QStringLiteral("^[#,]*(0*)(?:\\.(0+))?$"));
    const QRegularExpressionMatch m = nombre.match(nu.trimmed());
    // An empty remainder also matches the pattern, so it is excluded and stays General.
    if (m.hasMatch() && !nu.trimmed().isEmpty()) {
        f.genre = Genre_Format::Zeros;
        f.chiffres = m.captured(1).size();
        f.decimales = m.captured(2).size();
    }
    return f;
}

QString appliquer_format(double v, const Format_Nombre &f)
{
    // The value counts days from 30/12/1899, with the fraction as the time of day, rounded to the
    // millisecond: 1.25 gives 31/12/1899 06:00:00. The instant is computed for every kind but used
    // only by the three date kinds.
    const QDateTime origine(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime instant = origine.addMSecs(qint64(std::llround(v * 86400000.0)));
    switch (f.genre) {
    case Genre_Format::Date: return instant.date().toString(QStringLiteral("dd/MM/yyyy"));
    case Genre_Format::Heure: return instant.time().toString(QStringLiteral("HH:mm:ss"));
    case Genre_Format::Date_Heure: return instant.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Genre_Format::Zeros: {
        // Digits only, with no thousands separator; the sign is set apart so that the padding goes
        // after it: -7 with 3 digits gives "-007".
        QString t = QString::number(std::fabs(v), 'f', f.decimales);
        const int entiers = t.indexOf(QLatin1Char('.')) < 0 ? t.size() : t.indexOf(QLatin1Char('.'));
        // 42 with 5 digits: "42" has 2 integer digits, so 3 zeros are prepended, giving "00042".
        if (entiers < f.chiffres)
            t.prepend(QString(f.chiffres - entiers, QLatin1Char('0')));
        return (v < 0 ? QStringLiteral("-") : QString()) + t;
    }
    case Genre_Format::General: break;
    }
    // General, like any style without a special format, falls back to the sheet's General text.
    return Texte_Nombre_Tableur(v);
}

// "B12" -> column 1, row 11 (from 0); false when the reference is malformed.
bool reference(const QString &r, int &colonne, int &ligne)
{
    int c = 0, i = 0;
    // Letters count in base 26 from A = 1: "AA" is 27, so it is column 26 counted from 0.
    while (i < r.size() && r.at(i).isLetter()) {
        c = c * 26 + (r.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int l = r.mid(i).toInt(&ok);
    // A reference is refused when it has no letters, has no row number, or lies past 16384 columns
    // or 1048576 rows.
    if (i == 0 || !ok || l < 1 || c > 16384 || l > 1048576)
        return false;
    colonne = c - 1;
    ligne = l - 1;
    return true;
}

// The text of a string item (<si> or <is>): its <t> runs joined, phonetic hints left out.
QString texte_chaine(QXmlStreamReader &x)
{
    // Called with the reader on the item's start element; the element's name is kept so the loop
    // stops at the matching end element.
    const QString fin = x.name().toString();
    QString t;
    int phonetique = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // The depth counter skips every <t> inside a phonetic run, however deeply nested; the
            // <t> of each rich-text run is joined in order.
            if (x.name() == QLatin1String("rPh"))
                ++phonetique;
            else if (x.name() == QLatin1String("t") && phonetique == 0)
                t += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetique;
            else if (x.name() == fin)
                break;
        }
    }
    return t;
}

QStringList chaines_partagees(const QByteArray &xml)
{
    QStringList r;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        // A string's position in the list is the index that a cell of type "s" refers to.
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            r << texte_chaine(x);
    }
    return r;
}

QVector<Format_Nombre> formats_cellules(const QByteArray &xml)
{
    // Holds custom codes by id, filled from numFmt elements, which come before cellXfs in
    // styles.xml.
    QHash<int, QString> codes;
    QVector<Format_Nombre> r;
    QXmlStreamReader x(xml);
    bool dansCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt"))
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == QLatin1String("cellXfs"))
                dansCellXfs = true;
            else if (dansCellXfs && x.name() == QLatin1String("xf")) {
                // Only the xf elements inside cellXfs count, and their position is a cell's style
                // index s; those of cellStyleXfs are skipped. An id with no code gets an empty
                // string, leaving a built-in format or General.
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                r << analyser_format(id, codes.value(id));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            dansCellXfs = false;
        }
    }
    return r;
}

bool lire_feuille(const QByteArray &xml, const QStringList &chaines, const QVector<Format_Nombre> &formats,
                  Feuille_Lue &f)
{
    QXmlStreamReader x(xml);
    int ligne = -1, colonne = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            // A row without r, or with 0, follows the previous row.
            const int r = x.attributes().value(QLatin1String("r")).toInt();
            ligne = r > 0 ? r - 1 : ligne + 1;
            // Columns restart before A in each row, so a cell without r lands one past the
            // previous cell.
            colonne = -1;
        } else if (x.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = x.attributes();
            int c = colonne + 1, l = ligne;
            // One malformed reference fails the sheet, and with it the workbook.
            if (a.hasAttribute(QLatin1String("r")) && !reference(a.value(QLatin1String("r")).toString(), c, l))
                return false;
            colonne = c;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString valeur, texteEnLigne;
            bool aValeur = false, enLigne = false;
            // Reads the cell's children up to the cell's own end; readElementText consumes the end
            // of <v>, so only </c> ends the loop.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    valeur = x.readElementText();
                    aValeur = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    texteEnLigne = texte_chaine(x);
                    enLigne = true;
                } else if (x.isStartElement()) {
                    x.skipCurrentElement(); // a formula: its cached value is what shows
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            // An inline string without <is> falls back to <v>. Any other cell without a value,
            // such as an empty styled cell, is not placed. A shared index past the list gives "",
            // which Poser_Cellule drops.
            QString texte;
            if (type == QLatin1String("inlineStr"))
                texte = enLigne ? texteEnLigne : valeur;
            else if (!aValeur)
                continue;
            else if (type == QLatin1String("s"))
                texte = chaines.value(valeur.toInt());
            else if (type == QLatin1String("b"))
                texte = valeur == QLatin1String("1") ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
            else if (type == QLatin1String("str") || type == QLatin1String("e"))
                texte = valeur;
            else if (type == QLatin1String("d")) {
                const QDateTime d = QDateTime::fromString(valeur, Qt::ISODate);
                // A date at midnight is shown as a date alone.
                texte = d.isValid() ? d.toString(d.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                                        : QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                    : valeur;
            } else {
                bool ok = false;
                const double v = valeur.toDouble(&ok);
                // formats.value gives General for a style index past the list; a value that is not
                // a number is kept as written.
                texte = ok ? appliquer_format(v, formats.value(style)) : valeur;
            }
            Poser_Cellule(f, l, c, texte);
        }
    }
    // Returns false on malformed XML, even after some cells were placed.
    return !x.hasError();
}

// Target of a relationship, as a member name of the zip.
QString membre_cible(const QString &cible)
{
    // Absolute targets name the member from the archive root, and relative ones are taken from
    // xl/: "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
    if (cible.startsWith(QLatin1Char('/')))
        return cible.mid(1);
    return QStringLiteral("xl/") + cible;
}

} // namespace

bool Lire_Classeur_Xlsx(const QString &chemin, Classeur_Lu &classeur, QString &erreur)
{
    const QString nom = QFileInfo(chemin).fileName();
    // The error is set before any step so that every early return leaves it; it is cleared only on
    // success.
    erreur = QStringLiteral("Le classeur « %1 » est illisible!").arg(nom);
    Archive zip(chemin);
    if (!zip.Ouverte())
        return false;
    const std::optional<QByteArray> classeurXml = zip.Lire(QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> relations = zip.Lire(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!classeurXml || !relations)
        return false;

    QHash<QString, QString> cibles;
    QXmlStreamReader r(*relations);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
            cibles.insert(r.attributes().value(QLatin1String("Id")).toString(),
                          r.attributes().value(QLatin1String("Target")).toString());
    }
    // A missing sharedStrings.xml or styles.xml is no error: it parses as empty, giving no shared
    // strings and only General formats.
    const QStringList chaines = chaines_partagees(zip.Lire(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));
    const QVector<Format_Nombre> formats = formats_cellules(zip.Lire(QStringLiteral("xl/styles.xml")).value_or(QByteArray()));

    // The sheets in the order of the workbook's tabs.
    QXmlStreamReader w(*classeurXml);
    while (!w.atEnd()) {
        w.readNext();
        if (!w.isStartElement() || w.name() != QLatin1String("sheet"))
            continue;
        Feuille_Lue f;
        f.Nom = w.attributes().value(QLatin1String("name")).toString();
        QString id;
        // The sheet's id attribute is namespaced; matching the local name "id" accepts any prefix.
        for (const QXmlStreamAttribute &a : w.attributes())
            if (a.name() == QLatin1String("id"))
                id = a.value().toString();
        // An unknown id gives an empty target, "xl/" matches no member, and the workbook fails.
        const std::optional<QByteArray> feuille = zip.Lire(membre_cible(cibles.value(id)));
        if (!feuille || !lire_feuille(*feuille, chaines, formats, f))
            return false;
        classeur.Feuilles.append(f);
    }
    if (w.hasError())
        return false;
    erreur.clear();
    return true;
}
