// The sub-reseller account store against a real MariaDB server: payments move his debt and
// never a client's, the modify command leaves an untouched debt alone, deletion keeps his
// payments and journal rows, and the window's search steps through its matches.

#include "accounts/comptes_clients.h"
#include "accounts/depanneur_comptes.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QTest>

// Each private slot is a QtTest test function, and init runs before every one, so each test starts
// from the state Serveur_Test::Reinitialiser leaves on the server and builds its own accounts.
class TestComptesDepanneurs : public QObject
{
    Q_OBJECT

    QSqlDatabase db() { return Serveur_Test::Base(); }

    // Reads the Credit column of one row. The table and key column are pasted into the SQL text
    // with arg and only the id is bound, so callers must pass fixed identifiers such as the two
    // helpers below.
    double dette(const QString &table, const QString &cle, int id)
    {
        return Valeur_SQL(db(), QStringLiteral("SELECT Credit FROM %1 WHERE %2=?").arg(table, cle), {id}).toDouble();
    }
    double detteDepanneur(int id) { return dette("depanneur_table", "Depanneur_ID", id); }
    double detteClient(int id) { return dette("client_table", "Client_ID", id); }

private Q_SLOTS:
    void init() { Serveur_Test::Reinitialiser(); }

    void paymentsMoveHisDebt()
    {
        Comptes_Depanneurs d(db());
        QString erreur;
        // The name goes in with spaces around it and is read back as "HAMID", so creation trims
        // it. The test treats any id not above 0 as a failure, with the reason in erreur.
        const int id = d.Creer_Depanneur("  HAMID ", 3000, &erreur);
        QVERIFY2(id > 0, qPrintable(erreur));
        QCOMPARE(d.Lire_Depanneur(id)->Nom, QString("HAMID"));

        // A payment of 1000 on a debt of 3000 leaves 3000 - 1000 = 2000. The row's
        // Versement_Depanneur flag must be 1, which is what marks it as his in the shared
        // versement_table.
        const int p = d.Ajouter_Versement_Depanneur(id, 1000, QDate(2024, 5, 2), 3, &erreur);
        QVERIFY2(p > 0, qPrintable(erreur));
        QCOMPARE(detteDepanneur(id), 2000.0);
        QCOMPARE(Valeur_SQL(db(), "SELECT Versement_Depanneur FROM versement_table WHERE Versement_ID=?", {p}).toInt(), 1);
        // Modifying moves the debt only by the difference: 1250.5 replaces 1000, so the debt drops
        // by another 250.5, and 2000 - 250.5 = 1749.5.
        QVERIFY2(d.Modifier_Versement_Depanneur(p, 1250.5, &erreur), qPrintable(erreur));
        QCOMPARE(detteDepanneur(id), 1749.5);
        const QVector<Versement_Client> v = d.Lire_Versements(id);
        QCOMPARE(v.size(), 1);
        QCOMPARE(v.at(0).Montant, 1250.5);
        QCOMPARE(v.at(0).Date, QDate(2024, 5, 2));
        QCOMPARE(v.at(0).User_ID, 3);
        // Deletion gives back the whole current amount: 1749.5 + 1250.5 = 3000.
        QVERIFY(d.Supprimer_Versement_Depanneur(p, &erreur));
        QCOMPARE(detteDepanneur(id), 3000.0);
        // Deleting it again gives nothing back twice.
        QVERIFY(d.Supprimer_Versement_Depanneur(p, &erreur));
        // The repeated delete still returns true, so a payment that is already gone counts as
        // success and not as an error.
        QCOMPARE(detteDepanneur(id), 3000.0);
    }

    void clientAndSubResellerPaymentsStayApart()
    {
        // Same id on both sides: the shared Client_ID column cannot tell them apart, the flag does.
        Comptes_Clients c(db());
        Comptes_Depanneurs d(db());
        const int client = c.Creer_Client("ALI", 1000);
        const int dep = d.Creer_Depanneur("ALI BOUTIQUE", 5000);
        // The test only proves something if both creations got the same id, so that is checked
        // rather than assumed.
        QCOMPARE(client, dep);
        const int pc = c.Ajouter_Versement(client, 100, QDate(2024, 1, 1), 1);
        const int pd = d.Ajouter_Versement_Depanneur(dep, 700, QDate(2024, 1, 1), 1);
        // The client owes 1000 - 100 = 900 and the sub-reseller owes 5000 - 700 = 4300. Each
        // payment reached only its own account.
        QCOMPARE(detteClient(client), 900.0);
        QCOMPARE(detteDepanneur(dep), 4300.0);

        QCOMPARE(d.Lire_Versements(dep).size(), 1);
        QCOMPARE(d.Lire_Versements(dep).at(0).Versement_ID, pd);
        QCOMPARE(c.Lire_Versements(client).size(), 1);
        QCOMPARE(c.Lire_Versements(client).at(0).Versement_ID, pc);

        // Each store refuses or ignores the other's payment, and no debt moves.
        QString erreur;
        // Modifying the other store's payment fails with a message. Deleting it returns true but
        // removes nothing, as the final count of 2 rows shows.
        QVERIFY(!d.Modifier_Versement_Depanneur(pc, 1, &erreur));
        QVERIFY(!erreur.isEmpty());
        QVERIFY(d.Supprimer_Versement_Depanneur(pc));
        QVERIFY(!c.Modifier_Versement(pd, 1));
        QVERIFY(c.Supprimer_Versement(pd));
        QCOMPARE(detteClient(client), 900.0);
        QCOMPARE(detteDepanneur(dep), 4300.0);
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM versement_table").toInt(), 2);
    }

    // Each row gives whether the debt field was touched, the value typed and the debt expected
    // after saving.
    void modifyWritesTheDebtOnlyWhenChanged_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("expected");
        // Meanwhile an extra operation raised the debt from 1000.25 to 1500.25.
        QTest::newRow("untouched keeps the moved debt") << false << 1000.25 << 1500.25;
        QTest::newRow("changed is written with decimals") << true << 42.75 << 42.75;
        QTest::newRow("changed to zero") << true << 0.0 << 0.0;
    }

    void modifyWritesTheDebtOnlyWhenChanged()
    {
        QFETCH(bool, changed);
        QFETCH(double, typed);
        QFETCH(double, expected);
        Comptes_Depanneurs d(db());
        const int id = d.Creer_Depanneur("KARIM", 1000.25);
        // Raises the debt outside the store, standing for an operation made between opening the
        // window and saving.
        QVERIFY(Executer_SQL(db(), "UPDATE depanneur_table SET Credit=Credit+500 WHERE Depanneur_ID=?", {id}));
        QString erreur;
        // The window was opened after the extra operation: it shows 1500.25.
        const std::optional<Correction_Dette> correction =
            changed ? std::optional<Correction_Dette>(Correction_Dette{1500.25, typed, "Erreur de saisie"}) : std::nullopt;
        // With nullopt only the name is written, so the 1500.25 from the UPDATE survives. With a
        // correction the typed value replaces the debt, zero included.
        QVERIFY2(d.Modifier_Depanneur(id, "KARIM L'AMI", correction, &erreur), qPrintable(erreur));
        const auto lu = d.Lire_Depanneur(id);
        QCOMPARE(lu->Nom, QString("KARIM L'AMI"));
        QCOMPARE(lu->Credit, expected);
    }

    void deleteKeepsPaymentsAndJournalRows()
    {
        Comptes_Depanneurs d(db());
        const int id = d.Creer_Depanneur("SAMIR", 3000);
        // The second id is larger than the first, so ids grow in creation order even for equal
        // names.
        const int autre = d.Creer_Depanneur("SAMIR", 10); // namesakes are allowed
        QVERIFY(autre > id);
        QVERIFY(d.Ajouter_Versement_Depanneur(id, 1000, QDate::currentDate(), 1) > 0);
        // Books a journal row to him directly by SQL. Only its Depanneur_ID is checked after the
        // deletion.
        QVERIFY(Executer_SQL(db(), "INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, Status, "
                                   "Depanneur_ID, DateHeure) VALUES (156, '0661000000', 500, 10, ?, 'x')",
                             {id}));
        // After deletion he can no longer be read and only the namesake is listed. His payment is
        // still found by his old id and the journal row still carries it.
        QVERIFY(d.Supprimer_Depanneur(id));
        QVERIFY(!d.Lire_Depanneur(id));
        QCOMPARE(d.Lire_Depanneurs().size(), 1);
        QCOMPARE(d.Lire_Versements(id).size(), 1);
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM transfert_table WHERE Depanneur_ID=?", {id}).toInt(), 1);
    }

    void readOrders()
    {
        Comptes_Depanneurs d(db());
        const int z = d.Creer_Depanneur("ZOHIR", 0);
        const int a = d.Creer_Depanneur("AMINE", 0);
        // ZOHIR, created first, comes first by default. With true, AMINE comes first, as in
        // alphabetical order.
        QCOMPARE(d.Lire_Depanneurs().at(0).Depanneur_ID, z);
        QCOMPARE(d.Lire_Depanneurs(true).at(0).Depanneur_ID, a);
    }

    void searchStepsThroughMatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("steps"); // ids returned by successive Enters
        // "ali" matches ALI, KHALIFA and DJAMEL L'ALI whatever the case, skips OMAR, and after the
        // last match Suivant wraps back to id 1.
        QTest::newRow("three matches then the first again") << "ali" << QList<int>{1, 3, 4, 1};
        // 0 means no match, and asking again gives 0 again.
        QTest::newRow("none") << "XYZ" << QList<int>{0, 0};
        QTest::newRow("empty text") << "" << QList<int>{0};
        // The apostrophe is matched as a plain character, and only id 4 contains "L'A".
        QTest::newRow("apostrophe as text") << "L'A" << QList<int>{4};
        QTest::newRow("percent is no wildcard") << "%" << QList<int>{0};
    }

    void searchStepsThroughMatches()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, steps);
        Recherche_Depanneur r;
        // Recherche_Depanneur works on this list in memory, with no database involved.
        r.Definir_Liste({{1, "ALI", 0}, {2, "OMAR", 0}, {3, "KHALIFA", 0}, {4, "DJAMEL L'ALI", 0}});
        r.Definir_Texte(text);
        for (int attendu : steps)
            QCOMPARE(r.Suivant(), attendu);
    }
};

QTEST_GUILESS_MAIN(TestComptesDepanneurs)
#include "tst_accounts_depanneur.moc"
