// The journal in view printed to PDF: the shop's particulars and logo, title, period and filter,
// every row once across pages, the totals; read back with pdftotext and pdfimages.

#include "storage/reglages_informations.h"
#include "journal/document_journal.h"
#include "journal/transfert.h"
#include "journal/ui/impression_journal.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QSqlDatabase db() { return Serveur_Test::Base(); }

// Runs pdftotext in layout mode with "-" as the output, so the text comes back on stdout. With
// page 0, the default, the whole document is extracted; a positive page sets both -f and -l to
// that one page. If the tool is missing or slow, the returned text is empty or partial, and the
// callers' contains checks then fail.
QString texte_pdf(const QString &chemin, int page = 0)
{
    QStringList args{"-layout"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    QProcess p;
    p.start("pdftotext", args << chemin << "-");
    p.waitForFinished(30000);
    // Compatibility form: the "fi" ligature of the drawn font reads back as "fi".
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Builds a small blue image with a yellow block and encodes it as JPEG in memory. It is saved as
// the shop's logo, so the PDF carries an embedded image that pdfimages can list.
QByteArray logo_jpeg()
{
    QImage image(238, 154, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    // The temporary QPainter is destroyed at the end of this statement, which ends painting before
    // the image is saved.
    QPainter(&image).fillRect(40, 40, 100, 60, Qt::yellow);
    QByteArray donnees;
    QBuffer tampon(&donnees);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "JPEG");
    return donnees;
}

// Inserts one transfert_table row with mode 1, time 09:30, user 1 and Operation_Payee 0; the
// values bind to the ? placeholders in order. A failing QVERIFY only returns from this helper, so
// the calling test carries on.
void operation(int id, const QString &numero, double montant, int status, double supplement, const QDate &jour)
{
    QVERIFY(Executer_SQL(db(),
                         "INSERT INTO transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert,"
                         " Status, Date, Heure, Supplement, User_ID, Operation_Payee) VALUES (?, 1, ?, ?, ?, ?, '09:30:00', ?, 1, 0)",
                         {id, numero, montant, status, jour, supplement}));
}

} // namespace

class TestImpressionJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // User 1 must exist because operation() writes User_ID 1. Client 1 owns 0770000001, so rows
    // with that number print the customer's name and the others print PASSAGER. The shop's
    // particulars and the logo are stored once for every test.
    void initTestCase()
    {
        Serveur_Test::Reinitialiser();
        QVERIFY(Executer_SQL(db(), "INSERT INTO user_table (User_ID, Nom, UserName, PassWord, Type_ID, Actif)"
                                   " VALUES (1, 'Samir', 'SAMIR', '', 1, 1)"));
        QVERIFY(Executer_SQL(db(), "INSERT INTO client_table (Client_ID, Nom, Credit) VALUES (1, 'EPICERIE NOUR', 0)"));
        QVERIFY(Executer_SQL(db(), "INSERT INTO client_numero_table VALUES (1, '0770000001')"));
        Informations_Personnelles info;
        info.Raison_Sociale = "ETS KORVANE TELECOM";
        info.Adresse = "12 rue des Oliviers";
        info.Ville = "Blida";
        info.Wilaya_ID = 9;
        info.Tel = "025 11 22 33";
        info.RC = "09/00-1234567B";
        info.Logo = logo_jpeg();
        QString erreur;
        QVERIFY2(Enregistrer_Informations(db(), info, &erreur), qPrintable(erreur));
    }

    // Of the three rows dated today, the two with status 2 make the credit sent: 1500 + 2000 = 3
    // 500 DA. The failed 700 (status 3) is left out of that total but still counted in "3
    // opérations". Supplements are 20 + 30 + 0 = 50 DA.
    void dayRecapOnOnePage()
    {
        const QDate aujourdhui = QDate::currentDate();
        operation(1, "0770000001", 1500, 2, 20, aujourdhui);
        operation(2, "0550000002", 2000, 2, 30, aujourdhui);
        operation(3, "0660000003", 700, 3, 0, aujourdhui);
        operation(4, "0770000001", 9999, 2, 0, aujourdhui.addDays(-1)); // not in today's view
        Transfert journal(db());
        QVERIFY(journal.Charger(Transfert::Source_Journal));
        journal.Definir_Filtre(Filtre_Journal::Du_Jour(aujourdhui));
        QCOMPARE(journal.rowCount(), 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("jour.pdf");
        QString erreur;
        QVERIFY2(Enregistrer_Document_PDF(Preparer_Document_Journal(db(), journal, QDateTime::currentDateTime()), pdf,
                                          &erreur),
                 qPrintable(erreur));
        // Every expected string must appear in the text of the whole document; on a miss, the
        // message includes the full text.
        const QString t = texte_pdf(pdf);
        for (const QString &attendu :
             {QString("ETS KORVANE TELECOM"), QString("12 rue des Oliviers, Blida"), QString("RC: 09/00-1234567B"),
              QString("Récapitulatif du jour"), "Journée du " + aujourdhui.toString("dd/MM/yyyy"),
              QString("Filtre: Aucun filtre"), QString("EPICERIE NOUR"), QString("07 70 00 00 01"), QString("1 500 DA"),
              QString("PASSAGER"), QString("Échec"), QString("3 opérations"), QString("Crédit envoyé: 3 500 DA"),
              QString("Supplément: 50 DA"), QString("Page 1 / 1")})
            QVERIFY2(t.contains(attendu), qPrintable(attendu + " absent de:\n" + t));
        QVERIFY(!t.contains("9 999 DA"));
        // The town must appear once, after the address, and not a second time.
        QVERIFY(!t.contains("Blida, Blida"));
        // The logo is drawn.
        QProcess images;
        images.start("pdfimages", {"-list", pdf});
        QVERIFY(images.waitForFinished(30000));
        // pdfimages -list prints two header lines and then one line per image, so 3 lines means
        // exactly one image: the logo.
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).trimmed().split('\n').size(), 3); // 2 header lines + 1
    }

    void filteredRowsAcrossPages()
    {
        // Removes the previous test's rows so that only this month's data is loaded.
        QVERIFY(Executer_SQL(db(), "DELETE FROM transfert_table"));
        const QDate debut(2026, 2, 1), fin(2026, 2, 28);
        // The numbers are "07" plus i padded to 8 digits, so i = 5 gives 0700000005. Their dates
        // are 1 February plus i % 28 days, which spans 1 to 28 February. Every tenth row has
        // status 3, so 120 − 12 = 108 rows pass the success filter.
        for (int i = 1; i <= 120; ++i)
            operation(100 + i, QString("07%1").arg(i, 8, 10, QChar('0')), 100 + i, i % 10 == 0 ? 3 : 2, 0,
                      debut.addDays(i % 28));
        operation(999, "0550000999", 5000, 2, 0, debut); // another operator
        Transfert journal(db());
        QVERIFY(journal.Charger(Transfert::Source_Journal));
        Filtre_Journal f;
        f.debut = debut;
        f.fin = fin;
        f.operateur = Djezzy;
        f.statut = Filtre_Journal::Statut::Succes;
        journal.Definir_Filtre(f);
        QCOMPARE(journal.rowCount(), 108);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("filtre.pdf");
        const Document_Journal document = Preparer_Document_Journal(db(), journal, QDateTime::currentDateTime());
        QString erreur;
        // Same output as Enregistrer_Document_PDF, through the background entry point; the third
        // argument is passed as nullptr.
        QVERIFY2(Enregistrer_Document_PDF_En_Fond(document, pdf, nullptr, &erreur), qPrintable(erreur));
        const QString t = texte_pdf(pdf);
        QVERIFY(t.contains("Journal des opérations"));
        QVERIFY(t.contains("Du 01/02/2026 au 28/02/2026"));
        QVERIFY(t.contains("Filtre: Opérateur: Djezzy, Statut: Succès"));
        QVERIFY(!t.contains("05 50 00 09 99"));
        // Each accepted number appears exactly once across all the pages, so no row is repeated or
        // dropped at a page break; the failed rows (i % 10 == 0) never appear.
        for (int i = 1; i <= 120; ++i) {
            const QString numero = Numero_Affiche(QString("07%1").arg(i, 8, 10, QChar('0')));
            QCOMPARE(t.count(numero), i % 10 == 0 ? 0 : 1);
        }
        // Several pages, each with the column titles; the totals after the last row.
        const int pages = t.count("Page ");
        QVERIFY2(pages >= 3, qPrintable(t));
        const QString derniere = texte_pdf(pdf, pages);
        QVERIFY(derniere.contains(QString("Page %1 / %1").arg(pages)));
        QVERIFY(derniere.contains("108 opérations"));
        for (int p = 2; p <= pages; ++p)
            QVERIFY(texte_pdf(pdf, p).contains("Date & Heure"));
        // The page count computed without rendering must match the one the PDF actually has.
        QCOMPARE(Pages_Document_Journal(document), pages);

        // Stopped after its second page: no file, no error.
        const QString arrete = dir.filePath("arrete.pdf");
        QList<int> suivies;
        // The callback receives (page, total) before each page and returns whether to go on. It
        // returns true for page 1 and false for page 2, so rendering stops there and records {1,
        // 2}. A stop leaves no file and no error text.
        QVERIFY(!Enregistrer_Document_PDF(document, arrete, &erreur, [&](int page, int total) {
            suivies << page;
            return total == pages && page < 2;
        }));
        QCOMPARE(suivies, QList<int>({1, 2}));
        QVERIFY(erreur.isEmpty());
        QVERIFY(!QFile::exists(arrete));
    }

    // An unloaded journal is enough; only the write to a folder that does not exist is under test,
    // and it must fail with the file error message.
    void unwritableFileSaysSo()
    {
        Transfert journal(db());
        QString erreur;
        QVERIFY(!Enregistrer_Document_PDF(Preparer_Document_Journal(db(), journal, QDateTime::currentDateTime()),
                                          "/dossier/absent/journal.pdf", &erreur));
        QVERIFY(erreur.startsWith("Le fichier PDF n'a pas pu être écrit"));
    }
};

QTEST_MAIN(TestImpressionJournal)
#include "tst_journal_impression.moc"
