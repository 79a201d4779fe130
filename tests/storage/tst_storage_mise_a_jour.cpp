// Schema upgrades at login: against a current database nothing changes; an old database
// (old journal layout, one number per customer) ends with the current schema and its data kept.
#include "accounts/comptes_clients.h"
#include "accounts/controle_dettes.h"
#include "accounts/versements_a_classer.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/mise_a_jour_schema.h"
#include "app/version_schema.h"
#include "storage/connexion.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"
#include "support/schema_test.h"
#include "support/serveur_test.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(Etat_Version)

namespace {

const QString P = QStringLiteral("Parametres");

// A database of the per-station era, on a station that never marked a batch.
void oublierMarqueurs()
{
    IniFile ini(Serveur_Test::Dossier_Programme(), Fichiers_Ini::Parametre_Gros);
    for (const QString &m : Marqueurs_Mises_A_Jour() + QStringList{QStringLiteral("MAJ_285")})
        ini.removeKey(P, m);
    QVERIFY(Executer_SQL(Serveur_Test::Base(), QStringLiteral("DROP TABLE IF EXISTS version_schema")));
}

// The database's version put back to an earlier step, as a step that must run again.
void revenirA(int version)
{
    QVERIFY(Executer_SQL(Serveur_Test::Base(), QStringLiteral("UPDATE version_schema SET Version=?"), {version}));
}

bool marqueur(const QString &nom)
{
    return IniFile(Serveur_Test::Dossier_Programme(), Fichiers_Ini::Parametre_Gros).readBool(P, nom, false);
}

// Everything the login runs, in its order.
void login()
{
    QSqlDatabase db = Serveur_Test::Base();
    const QString dossier = Serveur_Test::Dossier_Programme();
    Initialiser_Table_Supplement(db);
    QString message;
    QCOMPARE(Accorder_Version_Schema(db, dossier, true, &message), Etat_Version::A_Jour);
    QCOMPARE(Lire_Version_Schema(db), Version_Schema_Programme());
}

int compter(const QString &sql, const QVariantList &valeurs = {})
{
    return Valeur_SQL(Serveur_Test::Base(), sql, valeurs).toInt();
}

// An old database: journal and archive without the later columns and in another order,
// negative operation numbers, one number per customer, no payment, sub-reseller, offer or
// fee tables, an empty particulars table.
void preparer_ancienne_base()
{
    QSqlDatabase db = Serveur_Test::Base();
    const QString journal = QStringLiteral(
        " (Transfert_ID int NOT NULL, Mode_ID int, Correspondant_Num varchar(15), Nom varchar(20), "
        "Montant_Transfert double, Message_Transfert varchar(255), Status int, User_ID int, Date date, "
        "Heure time, Ancien_Credit double, Supplement double, Reponse int, PRIMARY KEY (Transfert_ID))");
    const QStringList preparation = {
        QStringLiteral("DROP TABLE transfert_table, transfert_archive_table, client_table, client_numero_table, "
                       "versement_table, depanneur_table, offre_table, supplement_table, mouvement_dette_table"),
        QStringLiteral("DELETE FROM informations_personnelles_table"),
        QStringLiteral("CREATE TABLE Transfert_Table") + journal,
        QStringLiteral("CREATE TABLE transfert_archive_table") + journal,
        QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, "
                       "Status, User_ID, Date, Heure) VALUES (-12, 1, '0661000001', 500, 2, 3, '2024-01-05', "
                       "'10:11:12'), (13, 1, '0770000003', 250.75, 3, 3, '2024-01-06', '08:00:00')"),
        QStringLiteral("INSERT INTO transfert_archive_table (Transfert_ID, Mode_ID, Correspondant_Num, "
                       "Montant_Transfert, Status, Date) VALUES (-2, 1, '0550000009', 100, 2, '2023-11-01')"),
        QStringLiteral("CREATE TABLE Client_table (Client_ID int NOT NULL AUTO_INCREMENT, Nom varchar(100), "
                       "Numero_Tel varchar(10), Adresse varchar(100), RC varchar(50), IDFisc varchar(50), "
                       "Num_Art varchar(50), PRIMARY KEY (Client_ID))"),
        QStringLiteral("INSERT INTO Client_table (Client_ID, Nom, Numero_Tel) VALUES (1, 'ALI', '0661000001'), "
                       "(2, 'OMAR', '0770000003'), (3, 'ALI', '0661000002'), (4, 'KARIM', NULL), "
                       "(5, 'SAID', '0661000001'), (6, 'OMAR', '0770000004')"),
        // Payments of both kinds in one table without a mark: OMAR's on his second row (the
        // highest id), a sub-reseller's, OMAR's on his first row, and one on id 3, which is both
        // ALI's second row (dropped by the merge) and the sub-reseller YACINE.
        QStringLiteral("CREATE TABLE depanneur_table (Depanneur_ID int(11) NOT NULL AUTO_INCREMENT, Nom varchar(100), "
                       "Credit double DEFAULT 0, DateHeure varchar(25), PRIMARY KEY (Depanneur_ID))"),
        QStringLiteral("INSERT INTO depanneur_table (Depanneur_ID, Nom, Credit) VALUES (7, 'HAMID', 300), (3, 'YACINE', 0)"),
        QStringLiteral("CREATE TABLE Versement_table (Versement_ID int(11) NOT NULL AUTO_INCREMENT, User_ID int(11), "
                       "Client_ID int(11), Date date, Montant double(11,0), DateHeure varchar(24), "
                       "PRIMARY KEY (Versement_ID))"),
        QStringLiteral("INSERT INTO versement_table (Versement_ID, User_ID, Client_ID, Date, Montant) VALUES "
                       "(1, 3, 6, '2024-01-07', 1000), (2, 3, 7, '2024-01-08', 200), (3, 3, 2, '2024-01-09', 100), "
                       "(4, 3, 3, '2024-01-10', 700)"),
    };
    for (const QString &sql : preparation) {
        QString erreur;
        QVERIFY2(Executer_SQL(db, sql, {}, &erreur), qPrintable(erreur));
    }
    oublierMarqueurs();
    // The debt column arrives with the third batch; the old debts are set once it exists.
    QVERIFY(Executer_SQL(db, QStringLiteral("ALTER TABLE client_table ADD (Credit double DEFAULT 0)")));
    QVERIFY(Executer_SQL(db, QStringLiteral("UPDATE client_table SET Credit=CASE Client_ID WHEN 1 THEN 100 "
                                            "WHEN 3 THEN 250.5 WHEN 4 THEN 40 WHEN 5 THEN 10 ELSE 0 END")));
}

// A second station's connection to the test server.
QSqlDatabase autrePoste()
{
    const QString nom = QStringLiteral("autre_poste");
    if (QSqlDatabase::contains(nom) && QSqlDatabase::database(nom, false).isOpen())
        return QSqlDatabase::database(nom, false);
    QString erreur;
    if (!Ouvrir_Connexion(nom, Serveur_Test::Parametres(), Serveur_Test::Dossier_Programme(), &erreur))
        qFatal("autre poste: %s", qPrintable(erreur));
    return QSqlDatabase::database(nom, false);
}

// Three steps that note which of them ran.
QVector<Etape_Schema> etapesNotees(QList<int> *executees)
{
    QVector<Etape_Schema> e;
    for (int n = 1; n <= 3; ++n)
        e.append({n, QString(), [executees, n](QSqlDatabase) {
                      executees->append(n);
                      return true;
                  }});
    return e;
}

} // namespace

class TestStorageMiseAJour : public QObject
{
    Q_OBJECT

    QStringList m_schemaCreation;

private Q_SLOTS:
    void initTestCase()
    {
        Serveur_Test::Reinitialiser();
        m_schemaCreation = Schema_Base(Serveur_Test::Base());
        QVERIFY(m_schemaCreation.size() > 80);
    }

    void init() { Serveur_Test::Reinitialiser(); }

    // Every statement fails or changes nothing: same columns, types, defaults and indexes,
    // no duplicated default rows, the journal's data intact; the database then has its version.
    void base_complete()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, "
                                                "Montant_Transfert, Date, DateHeure) VALUES (7, '0661000001', 1500.5, "
                                                "'2024-06-13', '13/06/2024 10:00:00:5')")));
        oublierMarqueurs();
        login();

        QCOMPARE(Schema_Base(db), m_schemaCreation);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM supplement_table")), 1);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table")), 1);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM wilaya_table")), 48);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=7 AND "
                                        "Operation_Payee=0 AND Montant_Transfert=1500.5")),
                 1);
        // The journal's change stamps: a row written now is stamped.
        QVERIFY(Executer_SQL(db, QStringLiteral("UPDATE transfert_table SET Status=2 WHERE Transfert_ID=7")));
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM journal_changements WHERE Transfert_ID=7")), 1);
    }

    // A database without a version row takes the one its station's markers tell: a batch
    // already marked does not run again; the steps after the markers do.
    void lot_marque()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP TABLE versement_table, version_schema")));
        Marquer_Mises_A_Jour_Faites(Serveur_Test::Dossier_Programme());
        QCOMPARE(Effectuer_Mises_A_Jour(db, Serveur_Test::Dossier_Programme()), Etat_Version::A_Jour);
        QCOMPARE(Lire_Version_Schema(db), Version_Schema_Programme());
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM information_schema.triggers WHERE "
                                        "trigger_schema='korvane_gros' AND trigger_name='mouvement_dette_ineffacable'")),
                 1);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                        "table_schema='korvane_gros' AND table_name='versement_table'")),
                 0);
    }

    // The fee table missing at start: created once with its default row, which the first batch
    // then cannot add a second time.
    void table_supplement_absente()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP TABLE supplement_table")));
        oublierMarqueurs();
        login();
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM supplement_table WHERE Montant_Du=0 AND "
                                        "Montant_Au=1000000 AND Montant=10")),
                 1);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM supplement_table")), 1);
        QCOMPARE(Schema_Base(db), m_schemaCreation);
    }

    // The old database of preparer_ancienne_base upgraded at login.
    void ancienne_base()
    {
        preparer_ancienne_base();
        QSqlDatabase db = Serveur_Test::Base();
        login();

        QStringList attendu = m_schemaCreation;
        QStringList obtenu = Schema_Base(db);
        obtenu.erase(std::remove_if(obtenu.begin(), obtenu.end(),
                                    [](const QString &l) { return l.startsWith(QStringLiteral("client_table1|")); }),
                     obtenu.end());
        QCOMPARE(obtenu, attendu);

        // Journal: rows kept, numbers made positive, new columns at their defaults.
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=12 AND "
                                        "Correspondant_Num='0661000001' AND Montant_Transfert=500 AND Status=2 AND "
                                        "User_ID=3 AND Heure='10:11:12' AND Operation_Payee=0")),
                 1);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM transfert_table")), 2);
        // The success to a customer's number counts in his debt; the failure in nobody's.
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=12 AND Client_Debite=(SELECT "
                                        "Client_ID FROM client_numero_table WHERE Numero_Tel='0661000001')")),
                 1);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=13 AND Client_Debite IS NULL")),
                 1);
        QCOMPARE(compter(QStringLiteral("SELECT Transfert_ID FROM transfert_archive_table")), 2);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM supplement_table")), 1);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table WHERE Wilaya_ID=16 "
                                        "AND Postal_Code='16000'")),
                 1);

        // Customers: one per name, debts summed, every number kept once.
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_table")), 4);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Credit FROM client_table WHERE Nom='ALI'")).toDouble(), 350.5);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Credit FROM client_table WHERE Nom='KARIM'")).toDouble(), 40.0);
        const int ali = compter(QStringLiteral("SELECT Client_ID FROM client_table WHERE Nom='ALI'"));
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_numero_table WHERE Client_ID=? AND "
                                        "Numero_Tel IN ('0661000001','0661000002')"),
                         {ali}),
                 2);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_numero_table cn JOIN client_table c ON "
                                        "c.Client_ID=cn.Client_ID WHERE c.Nom='OMAR' AND cn.Numero_Tel='0770000003'")),
                 1);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_numero_table")), 4);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_table1")), 6);

        // Payments follow their customer into the merge; the sub-reseller's stays his.
        const int omar = compter(QStringLiteral("SELECT Client_ID FROM client_table WHERE Nom='OMAR'"));
        QCOMPARE(omar, 2);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM versement_table WHERE Client_ID=? AND Versement_Depanneur=0 "
                                        "AND Versement_ID IN (1, 3)"),
                         {omar}),
                 2);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM versement_table WHERE Versement_ID=2 AND Client_ID=7 AND "
                                        "Versement_Depanneur=1")),
                 1);
        // The payment on id 3, both ALI's dropped row and YACINE, waits for a person who sees
        // the merged customer it belonged to; filed as a customer's, it goes to that customer.
        const QVector<Versement_Ambigu> ambigus = Lire_Versements_A_Classer(db);
        QCOMPARE(ambigus.size(), 1);
        QCOMPARE(ambigus.at(0).Versement_ID, 4);
        QCOMPARE(ambigus.at(0).Client, QStringLiteral("ALI"));
        QCOMPARE(ambigus.at(0).Depanneur, QStringLiteral("YACINE"));
        QVERIFY(Classer_Versement(db, 4, false));
        const QVector<Versement_Client> versementsAli = Comptes_Clients(db).Lire_Versements(ali);
        QCOMPARE(versementsAli.size(), 1);
        QCOMPARE(versementsAli.at(0).Versement_ID, 4);

        // Each debt kept from before is explained by one opening movement.
        auto sommesJustes = [&] {
            return compter(QStringLiteral(
                       "SELECT COUNT(*) FROM (SELECT Client_ID AS ID, 0 AS D, Credit FROM client_table UNION ALL "
                       "SELECT Depanneur_ID, 1, Credit FROM depanneur_table) a WHERE ABS(IFNULL(a.Credit, 0)-IFNULL((SELECT "
                       "SUM(m.Montant) FROM mouvement_dette_table m WHERE m.Depanneur=a.D AND m.Compte_ID=a.ID), 0))>0.001"))
                == 0;
        };
        QVERIFY(sommesJustes());
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM mouvement_dette_table WHERE Raison=?"),
                         {Raison_Mouvement::Mise_A_Jour}),
                 4); // ALI, KARIM, SAID, HAMID
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM mouvement_dette_table")), 4);
        // The step run again (a version written back): nothing more.
        revenirA(13);
        Effectuer_Mises_A_Jour(db, Serveur_Test::Dossier_Programme());
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM mouvement_dette_table")), 4);
        QString erreur;
        QVERIFY(Controler_Dettes(db, QDate(), &erreur).isEmpty());
        // From now on every change is a movement, on the new customer table too.
        QVERIFY(Executer_SQL(db, QStringLiteral("UPDATE client_table SET Credit=Credit+1 WHERE Client_ID=?"), {omar}));
        QVERIFY(sommesJustes());

        // The next customer gets an id no old row or payment ever named.
        const int nouveau = Comptes_Clients(db).Creer_Client(QStringLiteral("NOUVEAU"), 0, &erreur);
        QVERIFY2(nouveau > 6, qPrintable(erreur));
        QVERIFY(Comptes_Clients(db).Lire_Versements(nouveau).isEmpty());

        QCOMPARE(Lire_Version_Schema(db), Version_Schema_Programme());

        // The next login finds nothing to do.
        const QStringList avant = Schema_Base(db);
        login();
        QCOMPARE(Schema_Base(db), avant);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_table")), 5);
    }

    // The customers' merge fails half-way (a view stands where it builds the merged table): the
    // old table stays as it was, the step and those after it stay to do, and the next login
    // completes them.
    void fusion_interrompue_puis_reprise()
    {
        preparer_ancienne_base();
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE VIEW client_table_fusion AS SELECT 1 AS x")));
        Initialiser_Table_Supplement(db);
        QString message;
        QVERIFY(Accorder_Version_Schema(db, Serveur_Test::Dossier_Programme(), true, &message) != Etat_Version::A_Jour);
        QCOMPARE(Lire_Version_Schema(db), 5); // the merge's step did not count, nor any after it
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_table WHERE Numero_Tel IS NOT NULL")), 5);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_table")), 6);

        QVERIFY(Executer_SQL(db, QStringLiteral("DROP VIEW client_table_fusion")));
        login();
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_table")), 4);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Credit FROM client_table WHERE Nom='ALI'")).toDouble(), 350.5);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM client_numero_table")), 4);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM versement_table WHERE Client_ID=2 AND Versement_ID IN (1, 3)")), 2);
        QString erreur;
        QVERIFY(Controler_Dettes(db, QDate(), &erreur).isEmpty());
    }

    // The fee table of the old form has no key: the shop's own rows stay alone; an empty
    // table gets the default row, once.
    void supplement_de_la_boutique()
    {
        QSqlDatabase db = Serveur_Test::Base();
        for (const char *sql :
             {"DROP TABLE supplement_table",
              "CREATE TABLE supplement_table (Montant_Du int default NULL, Montant_Au int default NULL, "
              "Montant int default NULL) ENGINE=MyISAM DEFAULT CHARSET=latin1",
              "INSERT INTO supplement_table VALUES (0, 999, 5), (1000, 4999, 10), (5000, 1000000, 20)"})
            QVERIFY(Executer_SQL(db, QLatin1String(sql)));
        oublierMarqueurs();
        login();
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM supplement_table")), 3);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM supplement_table WHERE Montant_Au=1000000 AND Montant=10")), 0);

        QVERIFY(Executer_SQL(db, QStringLiteral("DELETE FROM supplement_table")));
        for (int fois = 0; fois < 2; ++fois) {
            oublierMarqueurs();
            login();
            QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM supplement_table WHERE Montant_Du=0 AND "
                                            "Montant_Au=1000000 AND Montant=10")),
                     1);
            QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM supplement_table")), 1);
        }
    }

    // Program (3 steps) against database versions, on the server station and on a client one.
    void versions_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("serveur");
        QTest::addColumn<Etat_Version>("etat");
        QTest::addColumn<QList<int>>("executees");
        QTest::addColumn<int>("apres");
        QTest::addColumn<QStringList>("message");
        const QStringList deuxVersions = {QStringLiteral("version 4"), QStringLiteral("version 3")};
        QTest::newRow("programme plus ancien, serveur") << 4 << true << Etat_Version::Programme_Trop_Ancien
                                                        << QList<int>() << 4 << deuxVersions;
        QTest::newRow("programme plus ancien, client") << 4 << false << Etat_Version::Programme_Trop_Ancien
                                                       << QList<int>() << 4 << deuxVersions;
        QTest::newRow("même version, serveur") << 3 << true << Etat_Version::A_Jour << QList<int>() << 3 << QStringList();
        QTest::newRow("même version, client") << 3 << false << Etat_Version::A_Jour << QList<int>() << 3 << QStringList();
        QTest::newRow("programme plus récent, serveur") << 1 << true << Etat_Version::A_Jour << QList<int>{2, 3} << 3
                                                        << QStringList();
        QTest::newRow("programme plus récent, client")
            << 1 << false << Etat_Version::Serveur_A_Mettre_A_Jour << QList<int>() << 1
            << QStringList{QStringLiteral("version 1"), QStringLiteral("version 3"), QStringLiteral("poste serveur")};
    }
    void versions()
    {
        QFETCH(int, base);
        QFETCH(bool, serveur);
        QFETCH(Etat_Version, etat);
        QFETCH(QStringList, message);
        revenirA(base);
        QList<int> executees;
        QString texte;
        QCOMPARE(Accorder_Version_Schema(Serveur_Test::Base(), Serveur_Test::Dossier_Programme(), serveur, &texte,
                                         etapesNotees(&executees)),
                 etat);
        QTEST(executees, "executees");
        QTEST(Lire_Version_Schema(Serveur_Test::Base()), "apres");
        QCOMPARE(texte.isEmpty(), message.isEmpty());
        for (const QString &m : message)
            QVERIFY2(texte.contains(m), qPrintable(texte));
    }

    // A new database (the script's version) gets the triggers of the program's account at the
    // first start, without one failing statement in the log.
    void base_neuve()
    {
        QSqlDatabase db = Serveur_Test::Base();
        revenirA(Version_Script_Creation());
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        login();
        QCOMPARE(Schema_Base(db), m_schemaCreation);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM information_schema.triggers WHERE "
                                        "trigger_schema='korvane_gros'")),
                 13);
    }

    // A step whose ALTER meets another station's open transaction gives up after the short
    // wait, keeps the steps before it, and finishes at the next start; a station that finds
    // another one upgrading waits for it, then says to try again.
    void ddl_face_a_une_transaction()
    {
        QSqlDatabase db = Serveur_Test::Base();
        revenirA(0);
        QVector<Etape_Schema> etapes = {
            {1, QString(), [](QSqlDatabase b) { return Executer_SQL(b, QStringLiteral("CREATE TABLE IF NOT EXISTS essai_etape (n int)")); }},
            {2, QString(), [](QSqlDatabase b) { return Executer_SQL(b, QStringLiteral("ALTER TABLE client_table ADD COLUMN IF NOT EXISTS Essai int")); }},
        };
        QSqlDatabase autre = autrePoste();
        QVERIFY(autre.transaction());
        QVERIFY(Executer_SQL(autre, QStringLiteral("SELECT COUNT(*) FROM client_table")));
        QString message;
        Delais_Version delais;
        delais.DDL_S = 1;
        QCOMPARE(Accorder_Version_Schema(db, Serveur_Test::Dossier_Programme(), true, &message, etapes, delais),
                 Etat_Version::A_Reessayer);
        QVERIFY2(message.contains(QStringLiteral("étape 2")), qPrintable(message));
        QCOMPARE(Lire_Version_Schema(db), 1);
        // The session's own waits are back to what they were.
        QVERIFY(Valeur_SQL(db, QStringLiteral("SELECT @@SESSION.lock_wait_timeout")).toInt() > 1);
        QVERIFY(autre.rollback());

        QVERIFY(Valeur_SQL(autre, QStringLiteral("SELECT GET_LOCK('Korvane_Gros.version_schema', 0)")).toInt() == 1);
        delais.Verrou_S = 0;
        QCOMPARE(Accorder_Version_Schema(db, Serveur_Test::Dossier_Programme(), true, &message, etapes, delais),
                 Etat_Version::A_Reessayer);
        QVERIFY2(message.contains(QStringLiteral("autre poste")), qPrintable(message));
        QVERIFY(Executer_SQL(autre, QStringLiteral("DO RELEASE_LOCK('Korvane_Gros.version_schema')")));

        QCOMPARE(Accorder_Version_Schema(db, Serveur_Test::Dossier_Programme(), true, &message, etapes, delais),
                 Etat_Version::A_Jour);
        QCOMPARE(Lire_Version_Schema(db), 2);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema="
                                        "'korvane_gros' AND table_name='client_table' AND column_name='Essai'")),
                 1);
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP TABLE essai_etape")));
        QVERIFY(Executer_SQL(db, QStringLiteral("ALTER TABLE client_table DROP COLUMN Essai")));
    }

    void verifier_tables_login()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QString erreur;
        QVERIFY2(Verifier_Tables_Login(db, &erreur), qPrintable(erreur));
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP TABLE wilaya_table")));
        QVERIFY(!Verifier_Tables_Login(db, &erreur));
        QVERIFY2(erreur.contains(QStringLiteral("wilaya_table"), Qt::CaseInsensitive), qPrintable(erreur));
    }

    void maj_285()
    {
        QSqlDatabase db = Serveur_Test::Base();
        const QString dossier = Serveur_Test::Dossier_Programme();
        QVERIFY(Executer_SQL(db, QStringLiteral("ALTER TABLE transfert_archive_table DROP COLUMN Nouveau_Credit")));
        Executer_MAJ_285(db, dossier, true);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                        "table_schema='korvane_gros' AND column_name='Nouveau_Credit'")),
                 1);
        IniFile(dossier, Fichiers_Ini::Parametre_Gros).removeKey(P, QStringLiteral("MAJ_285"));
        Executer_MAJ_285(db, dossier, Lire_MAJ_285(dossier));
        QVERIFY(marqueur(QStringLiteral("MAJ_285")));
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                        "table_schema='korvane_gros' AND column_name='Nouveau_Credit'")),
                 2);
    }
};

QTEST_GUILESS_MAIN(TestStorageMiseAJour)
#include "tst_storage_mise_a_jour.moc"
