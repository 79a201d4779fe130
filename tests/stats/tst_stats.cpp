// Sales figures of a period from the journal and its archive, and the window that shows them
// (chart and totals) computed off the window thread.

#include "stats/statistiques.h"
#include "stats/ui/statistiques_form.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QBarSet>
#include <QChartView>
#include <QDateEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTest>

namespace {

QSqlDatabase db() { return Serveur_Test::Base(); }

const QDate J0(2026, 3, 10);

// One journal row: table, day offset from J0, number, amount, status, fee, and the customer
// charged when it was taken (none: a walk-in).
void ligne(const char *table, int jour, const QString &numero, double montant, int status, double supplement = 0,
           int client = 0)
{
    QVERIFY(Executer_SQL(db(),
                         QStringLiteral("INSERT INTO %1 (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert,"
                                        " Status, Date, Heure, Supplement, User_ID, Client_Debite)"
                                        " VALUES (?, 1, ?, ?, ?, ?, '10:00:00', ?, 1, ?)")
                             .arg(QLatin1String(table)),
                         {Valeur_SQL(db(), "SELECT COALESCE(MAX(Transfert_ID), 0) + 1 FROM (SELECT Transfert_ID FROM transfert_table"
                                           " UNION ALL SELECT Transfert_ID FROM transfert_archive_table) t"),
                          numero, montant, status, J0.addDays(jour), supplement,
                          client ? QVariant(client) : QVariant(QMetaType::fromType<int>())}));
}

} // namespace

class TestStatistiques : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Serveur_Test::Reinitialiser();
        QVERIFY(Executer_SQL(db(), "INSERT INTO client_table (Client_ID, Nom, Credit) VALUES"
                                   " (1, 'ALI', 500), (2, 'EPICERIE', 9000), (3, 'SANS ACHAT', 100), (4, 'A JOUR', 0)"));
        QVERIFY(Executer_SQL(db(), "INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES"
                                   " (1, '0770000001'), (1, '0550000001'), (2, '0660000002'), (3, '0770000003')"));
        // Day 0: archive and journal both; ALI on two numbers.
        ligne("transfert_archive_table", 0, "0770000001", 1000, 2, 10, 1);
        ligne("transfert_table", 0, "0550000001", 2000, 2, 20, 1);
        ligne("transfert_table", 0, "0660000002", 500, 2, 10, 2);
        ligne("transfert_table", 0, "0660000002", 700, 3); // failure: no sale
        ligne("transfert_table", 0, "0490000009", 300, 2, 5); // masked Djezzy walk-in
        // Day 2: received credit, shortfall, a pending row, EPICERIE's big day.
        ligne("transfert_archive_table", 2, "0660000002", 4000, 2, 40, 2);
        ligne("transfert_table", 2, "0770000000", 800, 4);
        ligne("transfert_table", 2, "0770000000", 150, 5);
        ligne("transfert_table", 2, "0770000003", 100, 0);
        // Outside the period: the day before and the day after.
        ligne("transfert_table", -1, "0770000001", 99999, 2, 99, 1);
        ligne("transfert_archive_table", 3, "0770000001", 99999, 2, 99, 1);
    }

    void periodFromBothTables()
    {
        const Statistiques_Periode s = Calculer_Statistiques(db(), J0.addDays(2), J0, 10); // reversed dates
        QVERIFY2(s.Ok, qPrintable(s.Erreur));
        QCOMPARE(s.Du, J0);
        QCOMPARE(s.Au, J0.addDays(2));
        QVERIFY(!s.Par_Mois);
        QCOMPARE(s.Ventes.size(), 3); // the empty middle day too
        QCOMPARE(s.Ventes[0].Par_Operateur.value(Djezzy), 1300.0);
        QCOMPARE(s.Ventes[0].Par_Operateur.value(Ooredoo), 2000.0);
        QCOMPARE(s.Ventes[0].Par_Operateur.value(Mobilis), 500.0);
        QVERIFY(s.Ventes[1].Par_Operateur.isEmpty());
        QCOMPARE(s.Ventes[2].Par_Operateur.value(Mobilis), 4000.0);
        QCOMPARE(s.Operations, 9);
        QCOMPARE(s.Succes, 5);
        QCOMPARE(s.Echecs, 1);
        QCOMPARE(s.Envoye, 7800.0);
        QCOMPARE(s.Envoye_Par_Operateur.value(Mobilis), 4500.0);
        QCOMPARE(s.Supplement, 85.0);
        QCOMPARE(s.Recu, 800.0);
        QCOMPARE(s.Manque, 150.0);
        // Best customers over both tables and all their numbers; walk-ins are nobody's.
        QCOMPARE(s.Meilleurs_Clients.size(), 2);
        QCOMPARE(s.Meilleurs_Clients[0].Nom, QString("EPICERIE"));
        QCOMPARE(s.Meilleurs_Clients[0].Montant, 4500.0);
        QCOMPARE(s.Meilleurs_Clients[1].Nom, QString("ALI"));
        QCOMPARE(s.Meilleurs_Clients[1].Montant, 3000.0);
        // Debts are today's, largest first, settled customers left out; the list is bounded.
        const Statistiques_Periode deux = Calculer_Statistiques(db(), J0, J0.addDays(2), 2);
        QCOMPARE(deux.Plus_Grosses_Dettes.size(), 2);
        QCOMPARE(deux.Plus_Grosses_Dettes[0].Nom, QString("EPICERIE"));
        QCOMPARE(deux.Plus_Grosses_Dettes[1].Montant, 500.0);
        QCOMPARE(deux.Meilleurs_Clients.size(), 2);
    }

    // A row counts for the customer it was charged to when it was taken, whoever owns its number
    // now: a walk-in whose number was registered afterwards is nobody's sale.
    void bestCustomersByTheRowsCharge()
    {
        QVERIFY(Executer_SQL(db(), "INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES"
                                   " (1, '0560000010'), (1, '0660000011')"));
        ligne("transfert_table", 20, "0560000010", 600, 2);                  // walk-in then
        ligne("transfert_table", 20, "0660000011", 250, 2, 0, 2);            // EPICERIE's number then
        ligne("transfert_archive_table", 20, "0550000001", 50, 2, 0, 1);
        ligne("transfert_table", 20, "0550000001", 70, 3, 0, 0);             // failed: charge given back
        const Statistiques_Periode s = Calculer_Statistiques(db(), J0.addDays(20), J0.addDays(20));
        QVERIFY2(s.Ok, qPrintable(s.Erreur));
        QCOMPARE(s.Envoye, 900.0);
        QCOMPARE(s.Meilleurs_Clients.size(), 2);
        QCOMPARE(s.Meilleurs_Clients[0].Nom, QString("EPICERIE"));
        QCOMPARE(s.Meilleurs_Clients[0].Montant, 250.0);
        QCOMPARE(s.Meilleurs_Clients[1].Nom, QString("ALI"));
        QCOMPARE(s.Meilleurs_Clients[1].Montant, 50.0);
    }

    void longPeriodMonthByMonth()
    {
        const Statistiques_Periode s = Calculer_Statistiques(db(), QDate(2026, 1, 15), QDate(2026, 4, 2));
        QVERIFY(s.Ok);
        QVERIFY(s.Par_Mois);
        QCOMPARE(s.Ventes.size(), 4);
        QCOMPARE(s.Ventes[2].Debut, QDate(2026, 3, 1));
        QCOMPARE(Libelle_Intervalle(s.Ventes[2].Debut, true), QString("03/2026"));
        QCOMPARE(s.Ventes[2].Par_Operateur.value(Djezzy), 1300.0 + 2 * 99999);
        QCOMPARE(s.Ventes[0].Par_Operateur.value(Djezzy), 0.0);
    }

    void windowShowsChartAndTotals()
    {
        TStatistiques_Form f(db());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QSignalSpy affichees(&f, &TStatistiques_Form::Statistiques_Affichees);
        f.Du_Edit->setDate(J0);
        f.Au_Edit->setDate(J0.addDays(2));
        f.Calculer();
        QVERIFY(f.En_Cours());
        QTRY_VERIFY(!affichees.isEmpty());
        QVERIFY(!f.En_Cours());
        const QString totaux = f.Totaux_Label->text();
        QVERIFY2(totaux.contains("7 800 DA") && totaux.contains("85 DA") && totaux.contains("150 DA"),
                 qPrintable(totaux));
        auto *series = qobject_cast<QStackedBarSeries *>(f.Graphique->chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->count(), 3);
        QCOMPARE(series->barSets()[1]->label(), QString("Djezzy"));
        QCOMPARE(series->barSets()[1]->at(0), 1300.0);
        QCOMPARE(f.Clients_Table->rowCount(), 2);
        QCOMPARE(f.Clients_Table->item(0, 1)->text(), QString("4 500 DA"));
        QCOMPARE(f.Dettes_Table->item(0, 0)->text(), QString("EPICERIE"));

        // A failing read says so instead of showing figures.
        QVERIFY(Executer_SQL(db(), "RENAME TABLE client_table TO client_cache"));
        f.Calculer();
        QTRY_COMPARE(affichees.size(), 2);
        QVERIFY(Executer_SQL(db(), "RENAME TABLE client_cache TO client_table"));
        QVERIFY(f.Etat_Label->text().startsWith("Les statistiques n'ont pas pu être lues"));

        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }
};

QTEST_MAIN(TestStatistiques)
#include "tst_stats.moc"
