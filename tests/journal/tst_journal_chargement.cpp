// The journal copy against the real database: what it loads, from which source, and a filter
// whose SQL condition selects exactly the rows its in-memory test accepts.

#include "journal/transfert.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// Lets QTest carry Filtre_Journal as a data column, so filtreSqlEtCopie_data can add it with
// addColumn and filtreSqlEtCopie can read it back with QFETCH.
Q_DECLARE_METATYPE(Filtre_Journal)

class TestJournalChargement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void memesLignesQueLaSousRequete();
    void sources();
    void copieDetachee();
    void ajoutRecherches();
    void filtreSqlEtCopie_data();
    void filtreSqlEtCopie();
    void lignesDeLaSessionEtTotaux();
    void nouvelleDemandeAnnuleLaPrecedente();
    void premierePagePuisLeReste_data();
    void premierePagePuisLeReste();
    void petiteVueSansPremierePage();
    void relecturesSansAttenteDansLOrdre();

private:
    // Inserts n random rows with IDs 1 to n. Each ID lands in exactly one of the two tables, so
    // the ID sets read from both tables can be merged without clashes.
    void remplir(int n);
    // Read once when the test object is built, so every test and every seeded date share the same
    // "today", even if midnight passes during the run.
    QDate m_aujourdhui = QDate::currentDate();
};

namespace {

QSqlDatabase db()
{
    return Serveur_Test::Base();
}

// Collects the IDs of the rows the copy currently shows, after any filter, as a set. Callers
// compare row membership only, not order.
QSet<int> ids_copie(const Transfert &t)
{
    QSet<int> ids;
    for (int r = 0; r < t.rowCount(); ++r)
        ids.insert(t.Ligne(r).Transfert_ID);
    return ids;
}

} // namespace

// Runs once before all tests, so every test shares the same 600 random rows. A test that adds rows
// to the table deletes them again before it ends.
void TestJournalChargement::initTestCase()
{
    Serveur_Test::Reinitialiser();
    // Users 1 and 2 cover every User_ID that remplir can draw, since bounded(1, 3) yields 1 or 2.
    // This lets the user-name join be checked for each row.
    QVERIFY(Executer_SQL(db(), QStringLiteral("insert into user_table (User_ID, Nom, UserName, PassWord, Type_ID, Actif) values (1, 'Samir', 'SAMIR', '', 1, 1), (2, 'Nadia', 'NADIA', '', 0, 1)")));
    QVERIFY(Executer_SQL(db(), QStringLiteral("insert into client_table (Client_ID, Nom, Credit) values (1, 'Ali', 0), (2, 'L''épicerie', 0), (3, 'Sans numéro', 0)")));
    // Customers 1 and 2 get two numbers each and customer 3 gets none. Four of the eight numbers
    // used by remplir belong to no customer, so roughly half of the rows have no customer.
    QVERIFY(Executer_SQL(db(), QStringLiteral("insert into client_numero_table values (1, '0770000001'), (1, '0550000002'), (2, '0660000003'), (2, '0470000004')")));
    remplir(600);
}

// Rows over forty days, in the journal (the last 30 days) and the archive (older).
void TestJournalChargement::remplir(int n)
{
    // The generator is unseeded, so the rows change from run to run. For that reason the
    // assertions compare the copy against live SQL counts and conditions rather than fixed
    // figures.
    auto *rng = QRandomGenerator::global();
    const QStringList numeros = {"0770000001", "0550000002", "0660000003", "0470000004", "0771234567",
                                 "0251234567", "0361234567", "0661234567"};
    for (int i = 1; i <= n; ++i) {
        // bounded(40) gives 0 to 39, so each date falls between today and 39 days back.
        const QDate d = m_aujourdhui.addDays(-rng->bounded(40));
        // Only dates strictly older than 30 days go to the archive. A row 30 days back stays in
        // the journal, while one 35 days back, the day several tests use, is archived.
        const QString table = d < m_aujourdhui.addDays(-30) ? QStringLiteral("transfert_archive_table")
                                                           : QStringLiteral("transfert_table");
        // Repeated entries in these pools make those values likelier. With 3 of its 8 entries, the
        // first mode is drawn with probability 3/8.
        const int modes[] = {1, 1, 1, 2, 7, 8, 11, 156};
        const int statuts[] = {2, 2, 3, 4, 5, 10, 11, 6};
        const int verifications[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 9};
        // The order follows the placeholders: ID, mode, number, amount, status, date, time, user.
        // bounded(1, 50) * 100 gives amounts from 100 to 4 900 in steps of 100.
        QVariantList v = {i, modes[rng->bounded(8)], numeros.at(rng->bounded(numeros.size())),
                          double(rng->bounded(1, 50) * 100), statuts[rng->bounded(8)], d,
                          QTime(rng->bounded(24), rng->bounded(60), rng->bounded(60)), rng->bounded(1, 3)};
        // Operation_Payee is 0 or 1 two times in three and a typed null otherwise.
        // memesLignesQueLaSousRequete checks that the null maps to an empty optional.
        v << (rng->bounded(3) ? QVariant(rng->bounded(2)) : QVariant(QMetaType::fromType<int>()));
        // Depanneur_ID is null three times in four and otherwise 1 or 2. This gives the
        // sub-reseller filter a few matching rows.
        v << (rng->bounded(4) ? QVariant(QMetaType::fromType<int>()) : QVariant(rng->bounded(1, 3)));
        // Ancien_Credit is null half the time, to test the null-to-optional mapping.
        v << (rng->bounded(2) ? QVariant(double(rng->bounded(100000))) : QVariant(QMetaType::fromType<double>()));
        v << verifications[rng->bounded(11)];
        // The message is a literal with a doubled quote and an accented letter. Every row must
        // read back with the apostrophe and the letter intact.
        QVERIFY(Executer_SQL(db(),
                             QStringLiteral("insert into ") + table
                                 + QStringLiteral(" (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Status, Date, Heure, "
                                                  "User_ID, Operation_Payee, Depanneur_ID, Ancien_Credit, Verification, Message_Transfert) "
                                                  "values (?,?,?,?,?,?,?,?,?,?,?,?, 'L''OPÉRATEUR')"),
                             v));
    }
}

// The left join returns what the per-row customer subselect returns.
void TestJournalChargement::memesLignesQueLaSousRequete()
{
    // The reference query below takes each row's customer name from a correlated subselect. It
    // works because each seeded number belongs to at most one customer, so the inner select never
    // returns two IDs.
    Transfert t(db());
    QVERIFY(t.Charger(Transfert::Source_Journal));
    QSqlQuery q(db());
    QVERIFY(q.exec(QStringLiteral(
        "select transfert_table.*, (select Client_Table.Nom from Client_Table where Client_Table.Client_ID="
        "(SELECT client_numero_table.Client_ID FROM client_numero_table WHERE client_numero_table.Numero_Tel="
        "Transfert_Table.Correspondant_Num)) as client from transfert_table where Transfert_ID<>0")));
    int n = 0;
    while (q.next()) {
        ++n;
        // Each table row must exist in the copy. Looking it up by ID makes the comparison
        // independent of the copy's sort order.
        const Ligne_Transfert *l = t.Ligne_Par_ID(q.value(QStringLiteral("Transfert_ID")).toInt());
        QVERIFY(l);
        QCOMPARE(l->client, q.value(QStringLiteral("client")).toString());
        QCOMPARE(l->Correspondant_Num, q.value(QStringLiteral("Correspondant_Num")).toString());
        QCOMPARE(l->Montant_Transfert, q.value(QStringLiteral("Montant_Transfert")).toDouble());
        QCOMPARE(l->Date, q.value(QStringLiteral("Date")).toDate());
        QCOMPARE(l->Heure, q.value(QStringLiteral("Heure")).toTime());
        // Nullable columns become optionals: a null in the table must give an empty optional, and
        // any value must give a set one.
        QCOMPARE(l->Ancien_Credit.has_value(), !q.value(QStringLiteral("Ancien_Credit")).isNull());
        QCOMPARE(l->Operation_Payee.has_value(), !q.value(QStringLiteral("Operation_Payee")).isNull());
        QCOMPARE(l->Message_Transfert, QStringLiteral("L'OPÉRATEUR"));
        QCOMPARE(l->Nom_Du_User, l->User_ID == 1 ? QStringLiteral("Samir") : QStringLiteral("Nadia"));
        // A number without a customer gives Client_ID 0 and one of two fallback names. With a
        // customer, the computed name is the customer's own name.
        if (l->client.isEmpty()) {
            QCOMPARE(l->Client_ID, 0);
            QVERIFY(l->Nom_Calcule == QLatin1String("PASSAGER") || l->Nom_Calcule == QLatin1String("Vide!"));
        } else {
            QVERIFY(l->Client_ID == 1 || l->Client_ID == 2);
            QCOMPARE(l->Nom_Calcule, l->client);
        }
    }
    // Guards against a pass with nothing compared. The row-count check then shows that the join
    // added no duplicate rows.
    QVERIFY(n > 0);
    QCOMPARE(t.Nombre_Total(), n);
}

void TestJournalChargement::sources()
{
    // Both counts come from the server so they hold for any random draw. Each table is expected to
    // be non-empty with 600 rows spread over 40 days.
    const int journal = Valeur_SQL(db(), QStringLiteral("select count(*) from transfert_table")).toInt();
    const int archive = Valeur_SQL(db(), QStringLiteral("select count(*) from transfert_archive_table")).toInt();
    QVERIFY(journal > 0 && archive > 0);
    Transfert t(db());
    // Registered before the first load, so it sees both loads. Exactly one Source_Changee is
    // expected over the pair.
    QSignalSpy source(&t, &Transfert::Source_Changee);
    QVERIFY(t.Charger(Transfert::Source_Journal));
    QCOMPARE(t.Nombre_Total(), journal);
    // A day 35 days back lies past the 30-day cut, so its rows are only in the archive, and the
    // filter reports that it needs the archive.
    const Filtre_Journal ancien = Filtre_Journal::Du_Jour(m_aujourdhui.addDays(-35));
    QVERIFY(ancien.Regarde_Archive(m_aujourdhui));
    t.Definir_Filtre(ancien);
    // The copy holds only journal rows, so an archive-only day shows nothing until the source
    // changes.
    QCOMPARE(t.rowCount(), 0);
    // Only the rows of that day are read, from both tables.
    QVERIFY(t.Charger(Transfert::Source_Tout));
    QCOMPARE(source.count(), 1);
    const int du_jour = Valeur_SQL(db(), QStringLiteral("select count(*) from transfert_archive_table where Date=?"),
                                   {ancien.jour}).toInt();
    // With about 15 rows per day (600 over 40 days), the chosen day is expected to hold at least
    // one row. The next two checks show that only that day's rows were read, not the whole
    // archive.
    QVERIFY(du_jour > 0);
    QCOMPARE(t.Nombre_Total(), du_jour);
    QCOMPARE(t.rowCount(), du_jour);
    QCOMPARE(t.Filtre(), ancien); // a reload keeps the filter
}

// Edits of the copy stay in memory; a reload shows the table again, keeping filter and index.
void TestJournalChargement::copieDetachee()
{
    Transfert t(db());
    QVERIFY(t.Charger(Transfert::Source_Journal));
    // Sorting by amount means row 0 is the smallest amount. The index name must still be in force
    // after the reload.
    QVERIFY(t.Definir_Index(QStringLiteral("MONTANT_TRANSFERT_ASC")));
    const int id = t.Ligne(0).Transfert_ID;
    const Statut_Transfert statut = t.Ligne(0).Status;
    QVERIFY(t.Modifier_Ligne(id, [](Ligne_Transfert &l) { l.Status = Statut_Transfert::En_Cours; }));
    // The in-memory edit must not reach the table: the stored status is still the one read at load
    // time.
    QCOMPARE(Valeur_SQL(db(), QStringLiteral("select Status from transfert_table where Transfert_ID=?"), {id}).toInt(), Valeur_Stockee(statut));
    // Reading the journal again replaces the edited row with the stored one. This shows that edits
    // to the copy are lost on reload.
    QVERIFY(t.Recharger_Journal());
    QCOMPARE(t.Ligne_Par_ID(id)->Status, statut);
    QCOMPARE(t.Index(), QStringLiteral("MONTANT_TRANSFERT_ASC"));
}

void TestJournalChargement::ajoutRecherches()
{
    Transfert t(db());
    QVERIFY(t.Charger(Transfert::Source_Journal));
    // The user is created after the load, so the name checked below cannot come from data read by
    // Charger; it needs a fresh look-up.
    QVERIFY(Executer_SQL(db(), QStringLiteral("insert into user_table (User_ID, Nom, UserName, PassWord, Type_ID, Actif) values (3, 'Karim', 'KARIM', '', 0, 1)")));
    Ligne_Transfert l;
    l.Transfert_ID = 100000;
    l.Correspondant_Num = QStringLiteral("0660000003");
    l.client = QStringLiteral("L'épicerie");
    l.User_ID = 3;
    l.Date = m_aujourdhui;
    // The row exists only in the copy, not in either table. The look-ups start from its number and
    // User_ID.
    QVERIFY(t.Ajouter_Ligne(l));
    const Ligne_Transfert *a = t.Ligne_Par_ID(100000);
    // The look-ups come from the server a moment later, off the window's thread.
    QTRY_COMPARE(a->Client_ID, 2);
    QCOMPARE(a->Nom_Du_User_Calcule, QStringLiteral("Karim"));
    QCOMPARE(a->Nom_Calcule, QStringLiteral("L'épicerie"));
    // Status was never set, so the default status must show its label.
    QCOMPARE(a->Status_Calcule, QStringLiteral("En attente"));
}

void TestJournalChargement::filtreSqlEtCopie_data()
{
    QTest::addColumn<Filtre_Journal>("filtre");
    Filtre_Journal f;
    QTest::newRow("nothing") << f;
    f = Filtre_Journal::Du_Jour(m_aujourdhui.addDays(-3));
    QTest::newRow("a day") << f;
    f = Filtre_Journal();
    // Premier_Jour and Dernier_Jour give the bounds of the current month. Some seeded rows fall
    // inside them and some do not.
    f.debut = Filtre_Journal::Premier_Jour(m_aujourdhui.year(), m_aujourdhui.month());
    f.fin = Filtre_Journal::Dernier_Jour(m_aujourdhui.year(), m_aujourdhui.month());
    QTest::newRow("this month") << f;
    f = Filtre_Journal();
    f.prefixe_numero = QStringLiteral("077");
    f.statut = Filtre_Journal::Statut::Succes;
    QTest::newRow("prefix and success") << f;
    f = Filtre_Journal();
    f.operateur = Djezzy;
    f.paiement = Filtre_Journal::Paiement::Non_Payee;
    QTest::newRow("Djezzy unpaid (masked numbers too)") << f;
    f = Filtre_Journal();
    f.operateur = Mobilis;
    f.paiement = Filtre_Journal::Paiement::Payee;
    f.statut = Filtre_Journal::Statut::Echec;
    QTest::newRow("Mobilis paid failures") << f;
    f = Filtre_Journal();
    f.client_id = 2;
    // The customer's numbers are given explicitly next to client_id. These are the same two
    // numbers seeded for customer 2.
    f.numeros_client = {QStringLiteral("0660000003"), QStringLiteral("0470000004")};
    f.mode_id = Mode_Operation::Transfert;
    QTest::newRow("a customer's transfers") << f;
    f = Filtre_Journal();
    // Customer 3 has no seeded number, so both the SQL condition and the in-memory test must agree
    // on that edge case.
    f.client_id = 3;
    QTest::newRow("a customer without numbers") << f;
    f = Filtre_Journal();
    f.mode_id = Mode_Operation::Transfert_Numero_01;
    f.depanneur_id = 1;
    QTest::newRow("receptions of a sub-reseller") << f;
    // Adds one data row per status in the list, each named by its label, reusing the same filter
    // object after resetting it.
    for (const auto &[statut, nom] : {std::pair{Filtre_Journal::Statut::Inconnu, "unknown outcome"},
                                      std::pair{Filtre_Journal::Statut::Ecart, "gap"},
                                      std::pair{Filtre_Journal::Statut::A_Verifier, "to check"}}) {
        f = Filtre_Journal();
        f.statut = statut;
        QTest::newRow(nom) << f;
    }
}

void TestJournalChargement::filtreSqlEtCopie()
{
    QFETCH(Filtre_Journal, filtre);
    Transfert t(db());
    // Loads both sources whole, then filters in memory, so the copy's IDs come from the in-memory
    // test alone.
    QVERIFY(t.Charger(Transfert::Source_Tout));
    t.Definir_Filtre(filtre);
    QVariantList valeurs;
    // Condition_SQL returns the WHERE text and appends its bound values to valeurs. The same pair
    // is then run against each table.
    const QString condition = filtre.Condition_SQL(valeurs);
    QSet<int> ids_sql;
    // The archive and the journal are queried separately and their IDs merged. This relies on
    // remplir never reusing an ID across tables.
    for (const char *table : {"transfert_table", "transfert_archive_table"}) {
        bool ok = false;
        QSqlQuery q = Executer_Requete(db(), QStringLiteral("select Transfert_ID from ") + QLatin1String(table)
                                                 + QStringLiteral(" where ") + condition,
                                       valeurs, nullptr, &ok);
        // On failure, prints the generated condition so a malformed clause can be seen.
        QVERIFY2(ok, qPrintable(condition));
        while (q.next())
            ids_sql.insert(q.value(0).toInt());
    }
    QCOMPARE(ids_copie(t), ids_sql);

    // The same rows read by the server's condition off the window's thread, in index order,
    // with the totals of the same condition.
    Transfert lu(db());
    // The second copy applies the filter on the server, asynchronously, and sorts by amount
    // descending. Its rows must equal the in-memory result and be ordered by amount.
    lu.Demander_Vue(Transfert::Source_Tout, filtre, QStringLiteral("MONTANT_TRANSFERT_DESC"));
    QVERIFY(lu.Attendre_Chargement());
    QCOMPARE(ids_copie(lu), ids_sql);
    QCOMPARE(lu.Nombre_Total(), int(ids_sql.size()));
    for (int r = 1; r < lu.rowCount(); ++r)
        QVERIFY(lu.Ligne(r - 1).Montant_Transfert >= lu.Ligne(r).Montant_Transfert);
    // The view's totals must match Calculer_Recap run on the same condition and values. Both sides
    // are compared as Texte_Recap text.
    QCOMPARE(Texte_Recap(lu.rowCount(), lu.Recap()), Texte_Recap(lu.rowCount(), Calculer_Recap(db(), condition, valeurs)));
}

// The engine's rows survive every load with their in-memory state, also when they change while
// the server answers; the totals follow each changed row without asking the server again.
void TestJournalChargement::lignesDeLaSessionEtTotaux()
{
    Transfert t(db());
    // The initial totals cover today's journal rows only. They are checked against the server's
    // per-day totals before any session row is added.
    const Filtre_Journal jour = Filtre_Journal::Du_Jour(m_aujourdhui);
    t.Demander_Vue(Transfert::Source_Journal, jour, QStringLiteral("TRANSFERT_ID_DESC"));
    QVERIFY(t.Attendre_Chargement());
    const Recap_Journal depart = t.Recap();
    QCOMPARE(Texte_Recap(0, depart), Texte_Recap(0, Calculer_Recap_Du_Jour(db(), m_aujourdhui)));

    // As the engine launches one: status 3 in the table, 0 in the copy.
    QVERIFY(Executer_SQL(db(), QStringLiteral("insert into transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, "
                                              "Montant_Transfert, Supplement, Status, Date, Heure, User_ID) "
                                              "values (200000, 1, '0771234567', 700, 10, 3, ?, '10:00:00', 1)"),
                             {m_aujourdhui}));
    // Mirrors a row the engine has just launched. The table holds it with a stored status of 3,
    // while the copy keeps the default status.
    Ligne_Transfert l;
    l.Transfert_ID = 200000;
    l.Mode_ID = Mode_Operation::Transfert;
    l.Correspondant_Num = QStringLiteral("0771234567");
    l.Montant_Transfert = 700;
    l.Supplement = 10;
    l.Date = m_aujourdhui;
    l.User_ID = 1;
    QVERIFY(t.Ajouter_Ligne(l));

    // A view of another year: hidden, still found and edited by its number.
    Filtre_Journal autre;
    // A range where no seeded row falls, since every seeded date is within 40 days of today. After
    // this load the session row is out of view.
    autre.debut = Filtre_Journal::Premier_Jour(2020, 0);
    autre.fin = Filtre_Journal::Dernier_Jour(2020, 0);
    t.Demander_Vue(Transfert::Source_Tout, autre, QStringLiteral("TRANSFERT_ID_DESC"));
    // The edit is made after the request is sent but before the answer is waited for. It must
    // survive the answer replacing the view.
    QVERIFY(t.Modifier_Ligne(200000, [](Ligne_Transfert &x) { x.Status = Statut_Transfert::En_Cours; })); // while in flight
    QVERIFY(t.Attendre_Chargement());
    // Hidden from the view (row -1), yet still reachable by ID with the status set during the
    // load.
    QCOMPARE(t.Rangee_De(200000), -1);
    QVERIFY(t.Ligne_Par_ID(200000));
    QCOMPARE(t.Ligne_Par_ID(200000)->Status, Statut_Transfert::En_Cours);

    // Back to today: the row shows with the copy's state, not the table's.
    t.Demander_Vue(Transfert::Source_Journal, jour, QStringLiteral("TRANSFERT_ID_DESC"));
    QVERIFY(t.Attendre_Chargement());
    // Row 0 because the index is by descending ID and 200000 is above every seeded ID, which all
    // fit in 1 to 600.
    QCOMPARE(t.Rangee_De(200000), 0);
    QCOMPARE(t.Ligne(0).Status, Statut_Transfert::En_Cours);
    // Still not a success, so the sent total stays at its starting value.
    QCOMPARE(t.Recap().Envoye, depart.Envoye);

    // Success, then removal: the totals move by the row.
    QSignalSpy change(&t, &Transfert::Recap_Change);
    // Going to success raises Recap_Change once and adds this row's 700 and 10 to the totals,
    // without asking the server.
    QVERIFY(t.Modifier_Ligne(200000, [](Ligne_Transfert &x) { x.Status = Statut_Transfert::Succes; }));
    QCOMPARE(change.count(), 1);
    QCOMPARE(t.Recap().Envoye, depart.Envoye + 700);
    QCOMPARE(t.Recap().Supplement, depart.Supplement + 10);
    // After the table is given the stored value for the same outcome, the copy's totals must equal
    // the server's totals for the day.
    QVERIFY(Executer_SQL(db(), QStringLiteral("update transfert_table set Status=2 where Transfert_ID=200000")));
    QCOMPARE(Texte_Recap(0, t.Recap()), Texte_Recap(0, Calculer_Recap_Du_Jour(db(), m_aujourdhui)));
    QVERIFY(t.Supprimer_Ligne(200000));
    QCOMPARE(t.Recap().Envoye, depart.Envoye);
    // Removes the row from the table so the later tests see only the seeded rows.
    QVERIFY(Executer_SQL(db(), QStringLiteral("delete from transfert_table where Transfert_ID=200000")));
}

// A new criterion cancels the load in flight: only the last one is ever shown.
void TestJournalChargement::nouvelleDemandeAnnuleLaPrecedente()
{
    Transfert t(db());
    QSignalSpy chargees(&t, &Transfert::Vue_Chargee);
    // Both requests are sent back to back. The first, which asks for every row, is expected to be
    // dropped in favour of the second.
    t.Demander_Vue(Transfert::Source_Tout, Filtre_Journal(), QStringLiteral("TRANSFERT_ID_DESC"));
    const Filtre_Journal ancien = Filtre_Journal::Du_Jour(m_aujourdhui.addDays(-35));
    t.Demander_Vue(Transfert::Source_Tout, ancien, QStringLiteral("MONTANT_TRANSFERT_ASC"));
    QVERIFY(t.Attendre_Chargement());
    // The extra wait gives a late answer to the cancelled request time to arrive; it would then
    // show up as a second Vue_Chargee.
    QTest::qWait(200);
    QCOMPARE(chargees.count(), 1);
    QVERIFY(chargees.first().at(0).toBool());
    QCOMPARE(t.Filtre(), ancien);
    QCOMPARE(t.Index(), QStringLiteral("MONTANT_TRANSFERT_ASC"));
    // The second request's day is archive-only, so its count comes from the archive table alone.
    QCOMPARE(t.Nombre_Total(), Valeur_SQL(db(), QStringLiteral("select count(*) from transfert_archive_table where Date=?"),
                                          {ancien.jour}).toInt());
}

namespace {

// Unlike ids_copie, keeps the row order, so a first page can be compared as a prefix of the full
// order.
QList<int> ids_en_ordre(const Transfert &t)
{
    QList<int> ids;
    for (int r = 0; r < t.rowCount(); ++r)
        ids << t.Ligne(r).Transfert_ID;
    return ids;
}

} // namespace

void TestJournalChargement::premierePagePuisLeReste_data()
{
    QTest::addColumn<QString>("index");
    // For the customer-name order, the first 50 rows are not checked against the prefix of the
    // full load.
    QTest::addColumn<bool>("continuee"); // texts may compare otherwise on the server
    QTest::newRow("newest first") << QStringLiteral("TRANSFERT_ID_DESC") << true;
    QTest::newRow("amount") << QStringLiteral("MONTANT_TRANSFERT_ASC") << true;
    QTest::newRow("date and time") << QStringLiteral("DATE_HEURE_CALCULE_DESC") << true;
    QTest::newRow("difference") << QStringLiteral("DIFFERENCE_CREDIT_DESC") << true;
    QTest::newRow("paid mark") << QStringLiteral("IMAGE_ASC") << true;
    QTest::newRow("customer") << QStringLiteral("NOM_CALCULE_ASC") << false;
}

// A large view shows its first rows and the server's totals first, then the rest comes below
// them without moving them; the whole is what a load in one go gives.
void TestJournalChargement::premierePagePuisLeReste()
{
    QFETCH(QString, index);
    QFETCH(bool, continuee);
    // The reference is a single load without a first page. It must exceed 100 rows for the paged
    // load below to show a first page.
    Transfert attendu(db());
    attendu.Demander_Vue(Transfert::Source_Tout, Filtre_Journal(), index);
    QVERIFY(attendu.Attendre_Chargement());
    const QList<int> tout = ids_en_ordre(attendu);
    QVERIFY(tout.size() > 100);

    Transfert t(db());
    // A page of 50 rows. The second argument acts as the row count below which no page is shown,
    // as petiteVueSansPremierePage checks with a single day.
    t.Definir_Premiere_Page(50, 100);
    QSignalSpy partielle(&t, &Transfert::Vue_Partielle);
    QSignalSpy chargee(&t, &Transfert::Vue_Chargee);
    QSignalSpy inserees(&t, &QAbstractItemModel::rowsInserted);
    t.Demander_Vue(Transfert::Source_Tout, Filtre_Journal(), index);
    // The test gives the partial signal up to 10 s. At that point the full load must still be in
    // progress and Vue_Chargee must not have fired.
    QVERIFY(partielle.wait(10000));
    QCOMPARE(chargee.count(), 0);
    QVERIFY(t.Chargement_En_Cours());
    QVERIFY(t.Vue_Partielle_Affichee());
    QVERIFY(!t.Raison_Vue_Incomplete().isEmpty()); // no print nor export of a first page
    QCOMPARE(t.rowCount(), 50);
    // Only 50 rows are shown, but the operation count and the totals already cover the whole view,
    // as the server reports them.
    QCOMPARE(t.Nombre_Operations(), tout.size());
    QCOMPARE(Texte_Recap(t.Nombre_Operations(), t.Recap()), Texte_Recap(tout.size(), attendu.Recap()));
    const QList<int> page = ids_en_ordre(t);
    if (continuee)
        QCOMPARE(page, tout.mid(0, 50));

    // After completion the whole list equals the reference in order, and the view is no longer
    // marked partial.
    QVERIFY(t.Attendre_Chargement());
    QCOMPARE(chargee.count(), 1);
    QVERIFY(chargee.first().at(0).toBool());
    QVERIFY(!t.Vue_Partielle_Affichee());
    QVERIFY(t.Raison_Vue_Incomplete().isEmpty());
    QCOMPARE(ids_en_ordre(t), tout);
    QCOMPARE(t.Nombre_Operations(), tout.size());
    QCOMPARE(t.Recap(), attendu.Recap());
    if (continuee) {
        QVERIFY(t.Vue_Continuee());
        // The rest arrives as a single rowsInserted whose first row is 50, so the rest goes below
        // the first page and the page does not move.
        QCOMPARE(inserees.count(), 1);
        QCOMPARE(inserees.first().at(1).toInt(), 50);
    }

    // A title click while the first page shows asks the server for every row in the new order.
    t.Demander_Vue(Transfert::Source_Tout, Filtre_Journal(), index);
    QVERIFY(partielle.wait(10000));
    // Basculer_Index returns the new index. The expected value is the descending amount order if
    // the view was already ascending by amount, and the ascending order otherwise.
    const QString clic = t.Basculer_Index(Transfert::Col_Montant_Transfert);
    const bool montant = clic == QLatin1String("MONTANT_TRANSFERT_ASC");
    QCOMPARE(clic, index == QLatin1String("MONTANT_TRANSFERT_ASC") ? QStringLiteral("MONTANT_TRANSFERT_DESC")
                                                                  : QStringLiteral("MONTANT_TRANSFERT_ASC"));
    QVERIFY(t.Attendre_Chargement());
    // The click must bring back every row sorted by amount, not re-sort just the 50 on screen.
    QCOMPARE(t.rowCount(), tout.size());
    QCOMPARE(t.Index(), clic);
    for (int r = 1; r < t.rowCount(); ++r)
        QVERIFY(montant ? t.Ligne(r - 1).Montant_Transfert <= t.Ligne(r).Montant_Transfert
                        : t.Ligne(r - 1).Montant_Transfert >= t.Ligne(r).Montant_Transfert);
}

// Fewer rows than the threshold: one answer, with the server's rows and totals.
void TestJournalChargement::petiteVueSansPremierePage()
{
    Transfert t(db());
    t.Definir_Premiere_Page(50, 100);
    QSignalSpy partielle(&t, &Transfert::Vue_Partielle);
    Filtre_Journal ancien = Filtre_Journal::Du_Jour(m_aujourdhui.addDays(-35));
    // A single archived day holds about 15 rows, under the 100 threshold, so no Vue_Partielle
    // fires and rows and totals come in one answer.
    t.Demander_Vue(Transfert::Source_Tout, ancien, QStringLiteral("TRANSFERT_ID_DESC"));
    QVERIFY(t.Attendre_Chargement());
    QCOMPARE(partielle.count(), 0);
    QVariantList v;
    const QString condition = ancien.Condition_SQL(v);
    const Recap_Journal serveur = Calculer_Recap(db(), condition, v);
    QCOMPARE(t.rowCount(), int(serveur.Nombre));
    QCOMPARE(t.Recap(), serveur);
}

// Re-reads of single rows: the window's thread does not wait for a server that holds the table
// (the copy keeps its state meanwhile), and the answers are applied in the order asked, a row
// no longer stored leaving the copy.
void TestJournalChargement::relecturesSansAttenteDansLOrdre()
{
    Transfert t(db());
    QVERIFY(t.Charger(Transfert::Source_Journal));
    // The first 8 rows serve as re-read targets. Of these, the fourth is deleted from the table
    // and the first and last are changed.
    QVERIFY(t.rowCount() >= 8);
    QList<int> ids;
    for (int r = 0; r < 8; ++r)
        ids << t.Ligne(r).Transfert_ID;
    const int disparue = ids.at(3);
    // A copy of the first row taken before the table changes, so its message can be checked while
    // the lock holds.
    const Ligne_Transfert avant = *t.Ligne_Par_ID(ids.first());
    QVERIFY(Executer_SQL(db(), QStringLiteral("update transfert_table set Status=3, Verification=0, Operation_Payee=0, Message_Transfert='RELU' where Transfert_ID in (%1, %2)")
                                   .arg(ids.first()).arg(ids.last())));
    QVERIFY(Executer_SQL(db(), QStringLiteral("delete from transfert_table where Transfert_ID=?"), {disparue}));

    // A second connection whose session holds the write lock. LOCK TABLES applies to other
    // sessions, so the copy's own reads block.
    QSqlDatabase::cloneDatabase(db(), QStringLiteral("verrou"));
    {
        QSqlDatabase verrou = QSqlDatabase::database(QStringLiteral("verrou"));
        QVERIFY(verrou.isOpen());
        QVERIFY(Executer_SQL(verrou, QStringLiteral("LOCK TABLES transfert_table WRITE")));
        QSignalSpy relues(&t, &Transfert::Ligne_Relue);
        QElapsedTimer chrono;
        chrono.start();
        // All 8 requests must return at once (under 1 s in total) even though the table is locked.
        // The answers come later.
        for (const int id : std::as_const(ids))
            QVERIFY(t.Recharger_Ligne(id));
        QVERIFY(chrono.elapsed() < 1000);
        // No answer may arrive while the lock holds, and the copy keeps its old state meanwhile.
        QTest::qWait(300);
        QCOMPARE(relues.count(), 0);
        QCOMPARE(t.Ligne_Par_ID(ids.first())->Message_Transfert, avant.Message_Transfert);
        QVERIFY(Executer_SQL(verrou, QStringLiteral("UNLOCK TABLES")));

        // Once the table is unlocked, all 8 answers arrive. Each signal carries the ID and a true
        // flag, even the one for the deleted row.
        QTRY_COMPARE(relues.count(), ids.size());
        QList<int> ordre;
        for (const QList<QVariant> &r : std::as_const(relues)) {
            ordre << r.at(0).toInt();
            QVERIFY(r.at(1).toBool());
        }
        // Answers are applied in the order the rows were asked for, as the ordered list of IDs
        // shows.
        QCOMPARE(ordre, ids);
        QCOMPARE(t.Ligne_Par_ID(ids.first())->Message_Transfert, QStringLiteral("RELU"));
        // The stored status written by the update reads back with the failure label.
        QCOMPARE(t.Ligne_Par_ID(ids.last())->Status_Calcule, Texte_Status(Statut_Transfert::Echec));
        QVERIFY(!t.Ligne_Par_ID(disparue));
        // The inner block closes and drops its handle before removeDatabase, so the named
        // connection is no longer in use when it is removed.
        verrou.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("verrou"));
}

// Runs without a GUI application object; nothing in this test opens a widget.
QTEST_GUILESS_MAIN(TestJournalChargement)
#include "tst_journal_chargement.moc"
