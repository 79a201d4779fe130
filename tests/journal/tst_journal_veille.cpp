// Two stations on one server: what the one writes in the journal reaches the other's copy by
// the change stamps, one row at a time, under the other's filter, sort and selection.

#include "journal/changements_journal.h"
#include "journal/transfert.h"
#include "journal/veille_journal.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

class TestJournalVeille : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void marqueSuivante_data();
    void marqueSuivante();
    void autrePoste();
    void lignesDeLaSession();
    void parLaMinuterie();
    void elagage();
    void cleanupTestCase();
};

namespace {

const QDate Aujourdhui = QDate::currentDate();

// Station A writes through the test's default connection; station B has a connection of its own.
QSqlDatabase poste_a()
{
    return Serveur_Test::Base();
}

QSqlDatabase poste_b()
{
    return QSqlDatabase::database(QStringLiteral("poste_b"));
}

QString g_erreur;

bool ecrire(int id, double montant, int status, const QDate &jour, const QString &table = QStringLiteral("transfert_table"))
{
    return Executer_SQL(poste_a(),
                        QStringLiteral("insert into ") + table
                            + QStringLiteral(" (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Status, "
                                             "Date, Heure, User_ID, Supplement) values (?, 1, '0770000001', ?, ?, ?, "
                                             "'10:00:00', 1, 0)"),
                        {id, montant, status, jour}, &g_erreur);
}

bool regarder(Veille_Journal &veille)
{
    QSignalSpy fin(&veille, &Veille_Journal::Regarde);
    veille.Regarder();
    return fin.wait(10000) && fin.at(0).at(0).toBool();
}

int selection(const QItemSelectionModel &s, const Transfert &t)
{
    const QModelIndexList rangees = s.selectedRows();
    return rangees.size() == 1 ? t.Ligne(rangees.first().row()).Transfert_ID : -1;
}

} // namespace

void TestJournalVeille::initTestCase()
{
    Serveur_Test::Reinitialiser();
    QSqlDatabase b = QSqlDatabase::cloneDatabase(poste_a(), QStringLiteral("poste_b"));
    QVERIFY(b.open());
    QString erreur;
    QVERIFY2(Installer_Changements_Journal(poste_a(), &erreur), qPrintable(erreur));
    QVERIFY(Executer_SQL(poste_a(), QStringLiteral("insert into user_table (User_ID, Nom, UserName, PassWord, Type_ID, "
                                                   "Actif) values (1, 'Samir', 'SAMIR', '', 1, 1)")));
    for (int id = 1; id <= 5; ++id)
        QVERIFY2(ecrire(id, id * 100, 2, Aujourdhui), qPrintable(g_erreur));
}

void TestJournalVeille::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("poste_b")).close();
}

// The mark moves over the stamps read, but stops behind a gap until the wait has passed.
void TestJournalVeille::marqueSuivante_data()
{
    QTest::addColumn<qint64>("depuis");
    QTest::addColumn<QList<qint64>>("marques");
    QTest::addColumn<qint64>("ecartDepuis");
    QTest::addColumn<qint64>("attendue");
    QTest::addColumn<qint64>("ecartApres");
    QTest::newRow("rien") << qint64(7) << QList<qint64>{} << qint64(0) << qint64(7) << qint64(0);
    QTest::newRow("suite") << qint64(7) << QList<qint64>{8, 9, 10} << qint64(0) << qint64(10) << qint64(0);
    QTest::newRow("ecart vu") << qint64(7) << QList<qint64>{8, 10} << qint64(0) << qint64(8) << qint64(1000);
    QTest::newRow("ecart attendu") << qint64(7) << QList<qint64>{9} << qint64(900) << qint64(7) << qint64(900);
    QTest::newRow("ecart passe") << qint64(7) << QList<qint64>{9, 10} << qint64(100) << qint64(10) << qint64(0);
}

void TestJournalVeille::marqueSuivante()
{
    QFETCH(qint64, depuis);
    QFETCH(QList<qint64>, marques);
    QFETCH(qint64, ecartDepuis);
    QFETCH(qint64, attendue);
    QFETCH(qint64, ecartApres);
    QCOMPARE(Marque_Suivante(depuis, marques, 1000, 500, ecartDepuis), attendue);
    QCOMPARE(ecartDepuis, ecartApres);
}

// Inserts, changes of status and removals at A reach B's view under B's filter and order, one
// row at a time: the selection stays on its operation, the totals follow.
void TestJournalVeille::autrePoste()
{
    Transfert b(poste_b());
    b.Definir_Filtre(Filtre_Journal::Du_Jour(Aujourdhui));
    QVERIFY(b.Definir_Index(QStringLiteral("MONTANT_TRANSFERT_DESC")));
    QVERIFY(b.Charger(Transfert::Source_Journal));
    QCOMPARE(b.rowCount(), 5);
    Veille_Journal veille(b, poste_b());
    QVERIFY(veille.Demarrer(60000));
    QItemSelectionModel choix(&b);
    choix.select(b.index(b.Rangee_De(3), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy remis(&b, &QAbstractItemModel::modelReset);
    const double envoye = b.Recap().Envoye;

    QVERIFY(ecrire(6, 350, 1, Aujourdhui));
    QVERIFY(ecrire(7, 900, 2, Aujourdhui.addDays(-1))); // outside B's filter
    QVERIFY(regarder(veille));
    QCOMPARE(b.rowCount(), 6);
    QCOMPARE(b.Rangee_De(7), -1);
    QCOMPARE(b.Ligne(b.Rangee_De(6)).Nom_Du_User, QStringLiteral("Samir"));
    QCOMPARE(b.Rangee_De(6), 2); // 500 400 350 300 ...
    QCOMPARE(selection(choix, b), 3);

    // A's engine ends the operation; another station marks a row paid and removes one.
    QVERIFY(Executer_SQL(poste_a(), QStringLiteral("update transfert_table set Status=2, Message_Transfert='OK' "
                                                   "where Transfert_ID=6")));
    QVERIFY(Executer_SQL(poste_a(), QStringLiteral("update transfert_table set Montant_Transfert=50 where Transfert_ID=5")));
    QVERIFY(Executer_SQL(poste_a(), QStringLiteral("delete from transfert_table where Transfert_ID=4")));
    QVERIFY(regarder(veille));
    QCOMPARE(b.rowCount(), 5);
    QCOMPARE(b.Rangee_De(4), -1);
    QCOMPARE(b.Ligne(b.Rangee_De(6)).Status, Statut_Transfert::Succes);
    QCOMPARE(b.Ligne(b.Rangee_De(6)).Message_Transfert, QStringLiteral("OK"));
    QCOMPARE(b.Rangee_De(5), 4); // 350 300 200 100 50
    QCOMPARE(b.Recap().Envoye, envoye + 350 - 400 - 500 + 50);
    QCOMPARE(selection(choix, b), 3);
    QCOMPARE(remis.count(), 0);

    // Nothing new: the look changes nothing.
    QVERIFY(regarder(veille));
    QCOMPARE(b.rowCount(), 5);
}

// B's own operation in progress keeps its in-memory state whatever the server says of it;
// once B's engine has ended it, what another station does to it shows.
void TestJournalVeille::lignesDeLaSession()
{
    Transfert b(poste_b());
    b.Definir_Filtre(Filtre_Journal::Du_Jour(Aujourdhui));
    QVERIFY(b.Charger(Transfert::Source_Journal));
    Veille_Journal veille(b, poste_b());
    QVERIFY(veille.Demarrer(60000));
    QVERIFY(ecrire(20, 700, 1, Aujourdhui));
    Ligne_Transfert l;
    l.Transfert_ID = 20;
    l.Montant_Transfert = 700;
    l.Status = Statut_Transfert::En_Cours;
    l.Date = Aujourdhui;
    l.Correspondant_Num = QStringLiteral("0770000001");
    QVERIFY(b.Ajouter_Ligne(l));
    QVERIFY(b.Modifier_Ligne(20, [](Ligne_Transfert &x) { x.Message_Transfert = QStringLiteral("En cours"); }));
    const int avant = b.rowCount();
    QVERIFY(regarder(veille));
    QCOMPARE(b.rowCount(), avant);
    QCOMPARE(b.Ligne_Par_ID(20)->Message_Transfert, QStringLiteral("En cours"));

    QVERIFY(Executer_SQL(poste_a(), QStringLiteral("update transfert_table set Status=2 where Transfert_ID=20")));
    QVERIFY(b.Modifier_Ligne(20, [](Ligne_Transfert &x) { x.Status = Statut_Transfert::Succes; }));
    QVERIFY(Executer_SQL(poste_a(), QStringLiteral("update transfert_table set Operation_Payee=1 where Transfert_ID=20")));
    QVERIFY(regarder(veille));
    QCOMPARE(b.Ligne_Par_ID(20)->Operation_Payee, std::optional<int>(1));
}

// Left running, the watch brings a new row without being asked.
void TestJournalVeille::parLaMinuterie()
{
    Transfert b(poste_b());
    b.Definir_Filtre(Filtre_Journal::Du_Jour(Aujourdhui));
    QVERIFY(b.Charger(Transfert::Source_Journal));
    Veille_Journal veille(b, poste_b());
    QVERIFY(veille.Demarrer());
    QVERIFY(ecrire(30, 1200, 2, Aujourdhui));
    QTRY_VERIFY_WITH_TIMEOUT(b.Rangee_De(30) >= 0, 15000);
}

// The stamps table keeps only the newest stamps, trimmed in batches; a station whose mark is
// older than what is left still gets the changes the remaining stamps name.
void TestJournalVeille::elagage()
{
    Transfert b(poste_b());
    b.Definir_Filtre(Filtre_Journal::Du_Jour(Aujourdhui));
    QVERIFY(b.Charger(Transfert::Source_Journal));
    Veille_Journal veille(b, poste_b());
    QVERIFY(veille.Demarrer(60000));

    QVERIFY(Executer_SQL(poste_a(), QStringLiteral("insert into journal_changements (Transfert_ID) "
                                                   "select 1 from seq_1_to_25000")));
    const qint64 derniere = Derniere_Marque_Journal(poste_a());
    QString erreur;
    const qint64 avant = Valeur_SQL(poste_a(), QStringLiteral("select count(*) from journal_changements")).toLongLong();
    QCOMPARE(Elaguer_Changements_Journal(poste_a(), 5, 2, &erreur), 20000); // two batches at most
    QCOMPARE(Elaguer_Changements_Journal(poste_a(), 5, 20, &erreur), avant - 20000 - 5);
    QCOMPARE(Valeur_SQL(poste_a(), QStringLiteral("select count(*) from journal_changements")).toInt(), 5);
    QCOMPARE(Valeur_SQL(poste_a(), QStringLiteral("select min(Changement_ID) from journal_changements")).toLongLong(),
             derniere - 4);
    QCOMPARE(Elaguer_Changements_Journal(poste_a(), 100, 20, &erreur), 0); // fewer than kept: nothing goes
    QCOMPARE(Valeur_SQL(poste_a(), QStringLiteral("select count(*) from journal_changements")).toInt(), 5);

    QVERIFY(ecrire(40, 1500, 2, Aujourdhui));
    QVERIFY(regarder(veille));
    QVERIFY(b.Rangee_De(40) >= 0);
}

QTEST_MAIN(TestJournalVeille)
#include "tst_journal_veille.moc"
