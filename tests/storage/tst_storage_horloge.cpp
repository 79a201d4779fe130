// One clock: a station whose clock is off still stores the server's time and archives by the
// server's date; past two minutes an administrator is told.
#include "storage/archivage.h"
#include "storage/horloge_serveur.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QTest>

class TestStorageHorloge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Serveur_Test::Reinitialiser(); }
    // Restores the default station clock and forgets the measured offset, so each data row starts
    // from a fresh measurement.
    void cleanup()
    {
        Horloge_Serveur::Definir_Horloge_Poste({});
        Horloge_Serveur::Oublier();
    }

    // Offsets are in seconds. The 60-second offset is under the two-minute threshold, so it gives
    // no alert. One hour ahead and one day behind both alert and must describe the drift in words.
    void decalages_data()
    {
        QTest::addColumn<qint64>("decalagePosteS");
        QTest::addColumn<bool>("alerte");
        QTest::addColumn<QString>("enMots");
        QTest::newRow("à l'heure") << qint64(0) << false << QString();
        QTest::newRow("une minute") << qint64(60) << false << QString();
        QTest::newRow("une heure d'avance") << qint64(3600) << true << QStringLiteral("1 h d'avance");
        QTest::newRow("un jour de retard") << qint64(-86400) << true << QStringLiteral("1 jour de retard");
    }
    void decalages()
    {
        QFETCH(qint64, decalagePosteS);
        QFETCH(bool, alerte);
        QFETCH(QString, enMots);
        QSqlDatabase db = Serveur_Test::Base();
        // Simulates a station whose clock is ahead or behind by the row's offset.
        Horloge_Serveur::Definir_Horloge_Poste(
            [decalagePosteS] { return QDateTime::currentDateTime().addSecs(decalagePosteS); });
        QVERIFY(Horloge_Serveur::Mesurer(db));

        // A stamp written now is the server's time (a few seconds of slack for a loaded machine).
        const int id = Nouvelle_Ligne(db, QStringLiteral("client_table"), QStringLiteral("Client_ID"));
        QVERIFY(id > 0);
        // The stored stamp has one more colon-separated field after the seconds. section(':', 0,
        // 2) keeps only date, hours, minutes and seconds before parsing.
        const QDateTime stocke = QDateTime::fromString(
            Valeur_SQL(db, QStringLiteral("SELECT DateHeure FROM client_table WHERE Client_ID=?"), {id}).toString().section(QLatin1Char(':'), 0, 2),
            QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QDateTime serveur = Valeur_SQL(db, QStringLiteral("SELECT NOW()")).toDateTime();
        QVERIFY2(qAbs(stocke.secsTo(serveur)) < 30, qPrintable(stocke.toString() + QStringLiteral(" / ") + serveur.toString()));

        // Archiving counts its 30 days from the server's date.
        const QDate aujourdhui = serveur.date();
        // Each id equals the row's age in days. So 31 must be archived and 30 must stay, counted
        // from the server's date.
        for (int jours : {31, 30})
            QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, Montant_Transfert, "
                                                    "Date, DateHeure) VALUES (?, '0661000001', 100, ?, 'x')"),
                                 {jours, aujourdhui.addDays(-jours)}));
        // No date is passed, so the cutoff comes from the server's date. With the station a day
        // behind, a station date would leave row 31 unarchived.
        Archiver_Operations(db);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT GROUP_CONCAT(Transfert_ID) FROM transfert_archive_table")).toString(),
                 QStringLiteral("31"));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT GROUP_CONCAT(Transfert_ID) FROM transfert_table")).toString(),
                 QStringLiteral("30"));

        QString texte;
        // Reports whether the measured offset exceeds the threshold and fills the text describing
        // it.
        QCOMPARE(Horloge_Serveur::Poste_Decale(&texte), alerte);
        if (alerte)
            QVERIFY2(texte.contains(enMots), qPrintable(texte));
    }
};

QTEST_GUILESS_MAIN(TestStorageHorloge)
#include "tst_storage_horloge.moc"
