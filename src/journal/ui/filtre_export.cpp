#include "journal/ui/filtre_export.h"

#include "journal/transfert.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QXmlStreamWriter>

#include <optional>

// The workbook is written through QuaZip rather than libxlsxwriter: both libraries export
// minizip's functions (zipOpen3, ...) under the same names with different arguments, and with
// QuaZip loaded in the process libxlsxwriter's calls land in QuaZip's copy and crash.

namespace {

const char *const Types_Contenu =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

const char *const Relations_Paquet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

const char *const Classeur =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Journal" sheetId="1" r:id="rId1"/></sheets></workbook>)";

const char *const Relations_Classeur =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Style 1: bold titles; style 2: journal amounts.
const char *const Styles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="# ### ### ##0 &quot;DA&quot;"/></numFmts>)"
    R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
    R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

QString reference(int colonne, int rangee)
{
    QString lettres;
    for (int c = colonne + 1; c > 0; c = (c - 1) / 26)
        lettres.prepend(QChar(u'A' + (c - 1) % 26));
    return lettres + QString::number(rangee + 1);
}

QByteArray feuille(const Transfert &journal)
{
    // The grid's columns after the paid icon, then the paid mark as a word.
    QList<int> colonnes;
    for (int c = Transfert::Col_Nom_Du_User_Calcule; c < Transfert::Nb_Colonnes_Grille; ++c)
        colonnes << c;

    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("worksheet"));
    w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
    w.writeStartElement(QStringLiteral("sheetData"));
    auto texte = [&](int x, int y, const QString &t, bool gras) {
        w.writeStartElement(QStringLiteral("c"));
        w.writeAttribute(QStringLiteral("r"), reference(x, y));
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        if (gras)
            w.writeAttribute(QStringLiteral("s"), QStringLiteral("1"));
        w.writeStartElement(QStringLiteral("is"));
        w.writeTextElement(QStringLiteral("t"), t);
        w.writeEndElement();
        w.writeEndElement();
    };
    auto nombre = [&](int x, int y, double v) {
        w.writeStartElement(QStringLiteral("c"));
        w.writeAttribute(QStringLiteral("r"), reference(x, y));
        w.writeAttribute(QStringLiteral("s"), QStringLiteral("2"));
        w.writeTextElement(QStringLiteral("v"), QString::number(v, 'g', 17));
        w.writeEndElement();
    };

    w.writeStartElement(QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("r"), QStringLiteral("1"));
    int x = 0;
    for (int c : colonnes)
        texte(x++, 0, journal.headerData(c, Qt::Horizontal).toString(), true);
    texte(x, 0, QStringLiteral("Payée"), true);
    w.writeEndElement();

    for (int r = 0; r < journal.rowCount(); ++r) {
        const int y = r + 1;
        const Ligne_Transfert &l = journal.Ligne(r);
        w.writeStartElement(QStringLiteral("row"));
        w.writeAttribute(QStringLiteral("r"), QString::number(y + 1));
        x = 0;
        for (int c : colonnes) {
            std::optional<double> montant;
            bool colonneMontant = true;
            switch (c) {
            case Transfert::Col_Montant_Transfert: montant = l.Montant_Transfert; break;
            case Transfert::Col_Ancien_Credit: montant = l.Ancien_Credit; break;
            case Transfert::Col_Nouveau_Credit: montant = l.Nouveau_Credit; break;
            case Transfert::Col_Difference_Credit: montant = l.Difference_Credit; break;
            default: colonneMontant = false; break;
            }
            if (!colonneMontant)
                texte(x, y, journal.data(journal.index(r, c)).toString(), false);
            else if (montant)
                nombre(x, y, *montant);
            ++x;
        }
        texte(x, y, l.Payee() ? QStringLiteral("Oui") : QStringLiteral("Non"), false);
        w.writeEndElement();
    }
    w.writeEndElement(); // sheetData
    w.writeEmptyElement(QStringLiteral("pageSetup"));
    w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

} // namespace

bool Exporter_Journal_Excel(const Transfert &journal, const QString &chemin, QString *erreur)
{
    auto echec = [&] {
        if (erreur)
            *erreur = QStringLiteral("Impossible d'écrire le fichier \"") + chemin + QStringLiteral("\"!");
        return false;
    };
    QuaZip zip(chemin);
    if (!zip.open(QuaZip::mdCreate))
        return echec();
    const QList<QPair<QString, QByteArray>> parties = {
        {QStringLiteral("[Content_Types].xml"), Types_Contenu},
        {QStringLiteral("_rels/.rels"), Relations_Paquet},
        {QStringLiteral("xl/workbook.xml"), Classeur},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), Relations_Classeur},
        {QStringLiteral("xl/styles.xml"), Styles},
        {QStringLiteral("xl/worksheets/sheet1.xml"), feuille(journal)},
    };
    for (const auto &[nom, contenu] : parties) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nom)) || f.write(contenu) != contenu.size()) {
            zip.close();
            return echec();
        }
        f.close();
        if (f.getZipError() != 0) {
            zip.close();
            return echec();
        }
    }
    zip.close();
    return zip.getZipError() == 0 || echec();
}
