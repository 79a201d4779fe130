// The workbook reader over workbooks the test writes itself with libxlsxwriter (numbers, texts,
// dates, a second sheet saved as the active one, blank rows, a number kept with its leading
// zero by its format) and over a small .xls saved by a spreadsheet program; then the program's
// own writer read back.

#include "tableur/classeur_ecrit.h"
#include "tableur/classeur_lu.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// initTestCase writes one workbook that every xlsxCells row reads; the other tests build their own
// files in the same temporary folder.
class TestTableurLecture : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_xlsx;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_xlsx = m_dir.filePath("clients.xlsx");
        // The writer counts rows and columns from zero and Cellule from one: "Numéro" written at
        // (0, 2) is read as Cellule(1, 3).
        lxw_workbook *wb = workbook_new(QFile::encodeName(m_xlsx).constData());
        lxw_worksheet *premiere = workbook_add_worksheet(wb, "Clients");
        lxw_worksheet *seconde = workbook_add_worksheet(wb, "Autre");
        lxw_format *zeros = workbook_add_format(wb);
        // Ten-digit padding: 661234567 has nine digits, so the reader must give "0661234567".
        format_set_num_format(zeros, "0000000000");
        lxw_format *date = workbook_add_format(wb);
        format_set_num_format(date, "dd/mm/yyyy");
        lxw_format *deuxDecimales = workbook_add_format(wb);
        format_set_num_format(deuxDecimales, "0.00");
        worksheet_write_string(premiere, 0, 1, "Nom", nullptr);
        worksheet_write_string(premiere, 0, 2, "Numéro", nullptr);
        worksheet_write_string(premiere, 1, 1, "ali", nullptr);
        worksheet_write_number(premiere, 1, 2, 661234567, nullptr);
        // Written as a string, not a formula, so it must come back as text starting with "=".
        worksheet_write_string(premiere, 2, 1, "=SOMME", nullptr);
        worksheet_write_number(premiere, 2, 2, 661234567, zeros);
        // Row 4 blank, then a row after it.
        worksheet_write_string(premiere, 4, 1, "Élodie", nullptr);
        worksheet_write_string(premiere, 4, 2, "0771 23 45 67", nullptr);
        worksheet_write_number(premiere, 5, 0, 1234.5, nullptr);
        worksheet_write_number(premiere, 5, 1, 0.1, nullptr);
        worksheet_write_number(premiere, 5, 2, 12.5, deuxDecimales);
        // 9 March 2024 under the dd/mm/yyyy format must read as "09/03/2024".
        lxw_datetime d = {2024, 3, 9, 0, 0, 0};
        worksheet_write_datetime(premiere, 6, 0, &d, date);
        worksheet_write_boolean(premiere, 6, 1, 1, nullptr);
        // The last argument, 2, is the result stored with the formula, and the row "formula's
        // value" expects exactly that text.
        worksheet_write_formula_num(premiere, 6, 2, "=1+1", nullptr, 2);
        // Fifteen digits, expected back with no decimal point and no exponent.
        worksheet_write_number(premiere, 7, 0, 123456789012345.0, nullptr);
        worksheet_write_string(seconde, 0, 0, "pas celle-ci", nullptr);
        worksheet_activate(seconde); // the sheet shown when the file is opened
        // A failed write stops the whole test case before any row runs.
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    }

    void xlsxCells_data()
    {
        QTest::addColumn<int>("ligne");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<QString>("texte");
        // Each row gives a one-based row and column of the first sheet and the text Cellule must
        // return.
        QTest::newRow("title") << 1 << 3 << "Numéro";
        QTest::newRow("text") << 2 << 2 << "ali";
        QTest::newRow("whole number, no decimal, no exponent") << 2 << 3 << "661234567";
        QTest::newRow("text starting with =") << 3 << 2 << "=SOMME";
        QTest::newRow("leading zero kept by the format") << 3 << 3 << "0661234567";
        // Writer row 3 is never written, so this cell reads as an empty string.
        QTest::newRow("blank row") << 4 << 2 << "";
        QTest::newRow("row after the blank one") << 5 << 2 << "Élodie";
        QTest::newRow("text with spaces") << 5 << 3 << "0771 23 45 67";
        QTest::newRow("decimal") << 6 << 1 << "1234.5";
        QTest::newRow("small decimal") << 6 << 2 << "0.1";
        // 12.5 under "0.00" reads as "12.50", so the cell's number format shapes the text.
        QTest::newRow("fixed decimals") << 6 << 3 << "12.50";
        QTest::newRow("date") << 7 << 1 << "09/03/2024";
        QTest::newRow("boolean") << 7 << 2 << "VRAI";
        QTest::newRow("formula's value") << 7 << 3 << "2";
        QTest::newRow("15 digits") << 8 << 1 << "123456789012345";
        // A cell far past the written data reads as an empty string, not an error.
        QTest::newRow("outside the data") << 40 << 9 << "";
    }

    void xlsxCells()
    {
        QFETCH(int, ligne);
        QFETCH(int, colonne);
        QFETCH(QString, texte);
        QString erreur;
        // The file is read again for each data row.
        const std::optional<Classeur_Lu> c = Lire_Classeur(m_xlsx, &erreur);
        QVERIFY2(c, qPrintable(erreur));
        QCOMPARE(c->Feuilles.size(), 2);
        // The first tab, although the second was active when the file was saved.
        QCOMPARE(c->Feuilles.first().Nom, QString("Clients"));
        QCOMPARE(c->Feuilles.first().Cellule(ligne, colonne), texte);
    }

    void xlsFromSpreadsheetProgram()
    {
        // Saved as .xls by LibreOffice from a two-sheet workbook whose second sheet was active.
        const QString chemin = QStringLiteral(KORVANE_SOURCE_DIR "/tests/tableur/donnees/clients.xls");
        QString erreur;
        const std::optional<Classeur_Lu> c = Lire_Classeur(chemin, &erreur);
        QVERIFY2(c, qPrintable(erreur));
        QVERIFY(c->Feuilles.size() >= 1);
        const Feuille_Lue &f = c->Feuilles.first();
        QCOMPARE(f.Cellule(1, 2), QString("Nom"));
        // Upper case in that file, so this checks that the text comes back as stored.
        QCOMPARE(f.Cellule(2, 2), QString("ALI"));
        QCOMPARE(f.Cellule(2, 3), QString("661234567"));
        QCOMPARE(f.Cellule(3, 3), QString("0771234567"));
        QCOMPARE(f.Cellule(4, 2), QString(""));
        QCOMPARE(f.Cellule(5, 2), QString("Élodie"));
    }

    void notAWorkbook()
    {
        const QString texte = m_dir.filePath("texte.xlsx");
        QFile f(texte);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Nom;Numero\nALI;0661234567\n");
        f.close();
        QString erreur;
        QVERIFY(!Lire_Classeur(texte, &erreur));
        QVERIFY(erreur.contains("n'est pas un classeur Excel"));
        // The same erreur is reused, and each check reads the message of the call just before it.
        QVERIFY(!Lire_Classeur(m_dir.filePath("absent.xlsx"), &erreur));
        QVERIFY(erreur.startsWith("Impossible d'ouvrir"));
        // A zip that is not a workbook.
        QFile z(m_dir.filePath("faux.xlsx"));
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.write("PK\x03\x04 tronqué");
        z.close();
        QVERIFY(!Lire_Classeur(z.fileName(), &erreur));
        QVERIFY(erreur.contains("illisible"));
    }

    void writerReadBack()
    {
        const QString chemin = m_dir.filePath("ecrit.xlsx");
        Classeur_Ecrit x(chemin, "Feuille");
        Style_Cellule montant;
        // Stored with grouping and a "DA" suffix, yet read back below as plain "1500.50".
        montant.Format_Nombre = "#,##0.00 \"DA\"";
        // Text starting with "=" must stay text, not turn into a formula.
        x.Texte(0, 0, "=1+1");
        x.Nombre(0, 1, 1500.5, montant);
        x.Date(1, 0, QDate(2024, 12, 31));
        // Written as text, so the leading zero survives without any format.
        x.Texte(1, 1, "0661234567");
        QString erreur;
        // The file only exists once Fermer returns true, so reading must come after it.
        QVERIFY2(x.Fermer(&erreur), qPrintable(erreur));
        const std::optional<Classeur_Lu> c = Lire_Classeur(chemin, &erreur);
        QVERIFY2(c, qPrintable(erreur));
        const Feuille_Lue &f = c->Feuilles.first();
        QCOMPARE(f.Cellule(1, 1), QString("=1+1"));
        QCOMPARE(f.Cellule(1, 2), QString("1500.50"));
        QCOMPARE(f.Cellule(2, 1), QString("31/12/2024"));
        QCOMPARE(f.Cellule(2, 2), QString("0661234567"));

        // The folder does not exist; the error only shows up when Fermer runs.
        Classeur_Ecrit impossible(m_dir.filePath("absent/dossier/x.xlsx"), "F");
        impossible.Texte(0, 0, "a");
        QVERIFY(!impossible.Fermer(&erreur));
        QVERIFY(erreur.startsWith("Impossible d'écrire"));
    }
};

// QTEST_MAIN runs initTestCase before the test functions, so m_xlsx exists when xlsxCells runs.
QTEST_MAIN(TestTableurLecture)
#include "tst_tableur_lecture.moc"
