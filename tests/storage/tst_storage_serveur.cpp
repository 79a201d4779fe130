// The program's own MariaDB server and the connection to it: first start of a new program
// folder, "already running", stale pid files, a port held by someone else, a server that
// compares table names with case, other stations connected.
#include "storage/connexion.h"
#include "storage/serveur_local.h"
#include "storage/sql.h"
#include "storage/script_sql.h"
#include "support/schema_test.h"
#include "support/serveur_test.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

Parametres_Globaux parametresServeur(const Parametres_Base &base)
{
    Parametres_Globaux p;
    p.Le_Poste_Est_Serveur = true;
    p.Base = base;
    return p;
}

void ecrirePid(const QString &fichier, qint64 pid)
{
    QDir().mkpath(QFileInfo(fichier).path());
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::number(pid) + '\n');
}

} // namespace

class TestStorageServeur : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier{QStringLiteral("/tmp/korvane-serveur-XXXXXX")};
    Parametres_Base m_base;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dossier.isValid());
        m_base.User = QStringLiteral("caisse 1");
        m_base.Password = QStringLiteral("l'a\\b \"c\"");
        m_base.Port = Serveur_Test::Port_Libre();
        m_base.Adresse_Ecoute = QStringLiteral("127.0.0.1");
    }

    void cleanupTestCase()
    {
        // The program's server is detached by design: never leave one behind a failed check.
        Serveur_Local(m_dossier.path(), m_base).Arreter();
    }

    // After a power cut (the server killed mid-work) the next start says that the database
    // recovers while it waits; the durability settings are the server's.
    void reprise_apres_arret_brutal()
    {
        QString erreur;
        {
            Serveur_Local serveur(m_dossier.path(), m_base);
            QVERIFY2(serveur.Demarrer(&erreur), qPrintable(erreur));
            QVERIFY2(Ouvrir_Connexion(QStringLiteral("coupure"), parametresServeur(m_base), m_dossier.path(), &erreur),
                     qPrintable(erreur));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("coupure"), false);
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT @@innodb_flush_log_at_trx_commit")).toInt(), 1);
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT @@innodb_doublewrite")).toInt(), 1);
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT @@sync_binlog")).toInt(), 1);
            QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO client_table (Nom, Credit) VALUES ('COUPURE', 10)")));
            db.close();
            QSqlDatabase::removeDatabase(QStringLiteral("coupure"));
            const qint64 pid = serveur.Pid();
            QVERIFY(pid > 0);
            ::kill(pid_t(pid), SIGKILL);
            QTRY_VERIFY_WITH_TIMEOUT(!serveur.En_Marche(), 30000);
        }
        // The freed port may be handed to the run's shared test server meanwhile: the folder
        // starts again on another one (the port is a setting, not part of the data).
        m_base.Port = Serveur_Test::Port_Libre();
        Serveur_Local serveur(m_dossier.path(), m_base);
        QStringList dits;
        serveur.Definir_Suivi([&dits](const QString &texte) {
            if (!texte.isEmpty() && !dits.contains(texte))
                dits << texte;
        });
        QVERIFY2(serveur.Demarrer(&erreur), qPrintable(erreur));
        QCOMPARE(dits, QStringList{Serveur_Local::Message_Recuperation()});
        QVERIFY(dits.first().startsWith(QStringLiteral("la base se remet d'un arrêt brutal…")));
        QVERIFY(serveur.Arreter());
    }

    void recuperation_dans_le_journal_data()
    {
        QTest::addColumn<QString>("ligne");
        QTest::addColumn<bool>("recuperation");
        QTest::newRow("reprise") << "2026-12-14  0:30:01 0 [Note] InnoDB: Starting crash recovery from checkpoint LSN=47311" << true;
        QTest::newRow("pages") << "2026-12-14  0:30:01 0 [Note] InnoDB: To recover: 151 pages" << true;
        QTest::newRow("démarrage propre") << "2026-12-14  0:13:32 0 [Note] /usr/sbin/mariadbd: ready for connections." << false;
        QTest::newRow("tampon") << "2026-12-14  0:13:32 0 [Note] InnoDB: Buffer pool(s) load completed at 261214  0:13:32" << false;
    }
    void recuperation_dans_le_journal()
    {
        QFETCH(QString, ligne);
        QTEST(Serveur_Local::Recuperation_En_Cours(ligne), "recuperation");
    }

    // A new program folder: data folder made, schema and account in place; a second start
    // finds the same server running; the stop ends it.
    void premier_demarrage()
    {
        Serveur_Local serveur(m_dossier.path(), m_base);
        serveur.Definir_Options_Supplementaires(Serveur_Test::Options_Rapides());
        QString erreur;
        QVERIFY2(serveur.Demarrer(&erreur), qPrintable(erreur));
        QVERIFY(serveur.En_Marche());
        const qint64 pid = serveur.Pid();
        QVERIFY(pid > 0);
        QVERIFY(QFile::exists(m_dossier.path() + QStringLiteral("/mysql/data/mysql")));
        QCOMPARE(serveur.Socket(), m_dossier.path() + QStringLiteral("/mysql/mariadbd.sock"));

        {
            QVERIFY2(Ouvrir_Connexion(QStringLiteral("premier"), parametresServeur(m_base), m_dossier.path(), &erreur),
                     qPrintable(erreur));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("premier"), false);
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT @@lower_case_table_names")).toInt(), 1);
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT @@character_set_server")).toString(),
                     QStringLiteral("utf8mb4"));
            // Temporary tables live in the program's folder, never in the shared /tmp.
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT @@tmpdir")).toString(), serveur.Dossier_Temporaire());
            QVERIFY(QFileInfo(m_dossier.path() + QStringLiteral("/mysql/tmp")).isDir());
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM Wilaya_Table")).toInt(), 48);
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Wilaya_Nom FROM wilaya_table WHERE Wilaya_ID=28")).toString(),
                     QStringLiteral("M'Sila"));
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM user_table")).toInt(), 0);
            // TCP on the loopback reaches the same account.
            Parametres_Globaux client = parametresServeur(m_base);
            client.Le_Poste_Est_Serveur = false;
            client.Server_Adress = QStringLiteral("127.0.0.1");
            QVERIFY2(Ouvrir_Connexion(QStringLiteral("tcp"), client, QStringLiteral("/nulle/part"), &erreur),
                     qPrintable(erreur));
            db.close();
            QSqlDatabase::database(QStringLiteral("tcp"), false).close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("premier"));
        QSqlDatabase::removeDatabase(QStringLiteral("tcp"));

        Serveur_Local second(m_dossier.path(), m_base);
        QVERIFY2(second.Demarrer(&erreur), qPrintable(erreur));
        QCOMPARE(second.Pid(), pid);

        QVERIFY(second.Arreter());
        QVERIFY(!serveur.En_Marche());
        QVERIFY(!QFile::exists(serveur.Fichier_Pid()));
    }

    // A pid file naming a live process that is not this folder's server (here: the test
    // itself) is stale: nothing is signalled and a new server starts.
    void pid_perime()
    {
        Serveur_Local serveur(m_dossier.path(), m_base);
        serveur.Definir_Options_Supplementaires(Serveur_Test::Options_Rapides());
        ecrirePid(serveur.Fichier_Pid(), QCoreApplication::applicationPid());
        QVERIFY(!serveur.En_Marche());
        QVERIFY(serveur.Arreter()); // must not SIGTERM this test process
        ecrirePid(serveur.Fichier_Pid(), QCoreApplication::applicationPid());

        QString erreur;
        QVERIFY2(serveur.Demarrer(&erreur), qPrintable(erreur));
        QVERIFY(serveur.Pid() > 0);
        QVERIFY(serveur.Pid() != QCoreApplication::applicationPid());
        QVERIFY(serveur.Arreter());

        // Killed without a chance to clean up: pid file of a dead process, socket file left.
        ecrirePid(serveur.Fichier_Pid(), 4194000);
        QVERIFY2(serveur.Demarrer(&erreur), qPrintable(erreur));
        QVERIFY(serveur.En_Marche());
        QVERIFY(serveur.Arreter());
    }

    void port_occupe()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof(a);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0);
        QVERIFY(::listen(fd, 4) == 0);
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &l) == 0);
        const int port = ntohs(a.sin_port);

        Parametres_Base base = m_base;
        base.Port = port;
        Serveur_Local serveur(m_dossier.path(), base);
        QString erreur;
        QVERIFY(!serveur.Demarrer(&erreur));
        ::close(fd);
        QVERIFY2(erreur.contains(QStringLiteral("Le port %1 est déjà utilisé").arg(port)), qPrintable(erreur));
        // The file to edit, where it is.
        QVERIFY2(erreur.contains(m_dossier.path() + QStringLiteral("/Parametre_Gros.ini, section [Base], clé Port")),
                 qPrintable(erreur));
        QVERIFY(!serveur.En_Marche());
    }

    void chemin_socket_data()
    {
        QTest::addColumn<QString>("dossier");
        QTest::addColumn<bool>("dansLeDossier");
        QTest::newRow("short") << "/opt/korvane" << true;
        QTest::newRow("long") << QStringLiteral("/home/boutique/") + QString(100, QLatin1Char('k')) << false;
        QTest::newRow("semicolon") << "/opt/kor;vane" << false;
    }
    void chemin_socket()
    {
        QFETCH(QString, dossier);
        QFETCH(bool, dansLeDossier);
        const QString s = Serveur_Local::Chemin_Socket(dossier);
        QVERIFY(QFile::encodeName(s).size() <= 107);
        QCOMPARE(s.startsWith(dossier + QStringLiteral("/mysql/")), dansLeDossier);
        QCOMPARE(Serveur_Local::Chemin_Socket(dossier), s); // the client side finds the same path
        QVERIFY(!s.contains(QLatin1Char(';')));
    }

    // The creation script runs unchanged in the mariadb client and makes what the program makes.
    void script_dans_le_client()
    {
        QFile fichier(QStringLiteral(KORVANE_SOURCE_DIR "/sql/creation.sql"));
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        const QByteArray texte = fichier.readAll();
        QCOMPARE(Script_Creation(), QString::fromUtf8(texte));

        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        const QStringList attendu = Schema_Base(db);
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP DATABASE Korvane_Gros")));

        const Parametres_Globaux p = Serveur_Test::Parametres();
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MYSQL_PWD"), p.Base.Password);
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(QStringLiteral("mariadb"),
                     {QStringLiteral("--no-defaults"),
                      QStringLiteral("--socket=") + Serveur_Local::Chemin_Socket(Serveur_Test::Dossier_Programme()),
                      QStringLiteral("--user=") + p.Base.User});
        QVERIFY(client.waitForStarted());
        client.write(texte);
        client.closeWriteChannel();
        QVERIFY(client.waitForFinished(60000));
        QVERIFY2(client.exitCode() == 0, client.readAll().constData());

        QVERIFY(Executer_SQL(db, QStringLiteral("USE Korvane_Gros")));
        QCOMPARE(Schema_Base(db), attendu);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM wilaya_table")).toInt(), 48);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Montant FROM supplement_table WHERE Montant_Du=0 AND "
                                               "Montant_Au=1000000")).toInt(),
                 10);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table")).toInt(), 1);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM user_table")).toInt(), 0);
    }

    void connexion_refusee()
    {
        Parametres_Globaux p = Serveur_Test::Parametres();
        const QString motDePasse = p.Base.Password;
        p.Base.Password = QStringLiteral("mauvais-secret");
        QString erreur;
        QVERIFY(!Ouvrir_Connexion(QStringLiteral("refusee"), p, Serveur_Test::Dossier_Programme(), &erreur));
        QVERIFY(erreur.startsWith(QStringLiteral("Impossible de se connecter")));
        QVERIFY(!erreur.contains(QStringLiteral("mauvais-secret")));
        QVERIFY(!erreur.contains(motDePasse));
        QSqlDatabase::removeDatabase(QStringLiteral("refusee"));
    }

    // Whichever way the station reaches the server, it is the same one.
    void chemins_de_connexion_data()
    {
        QTest::addColumn<bool>("serveur");
        QTest::addColumn<QString>("adresse");
        QTest::newRow("server station") << true << "0.0.0.0";
        QTest::newRow("client by address") << false << "127.0.0.1";
        QTest::newRow("client, localhost is this station") << false << "localhost";
    }
    void chemins_de_connexion()
    {
        QFETCH(bool, serveur);
        QFETCH(QString, adresse);
        Parametres_Globaux p = Serveur_Test::Parametres();
        p.Le_Poste_Est_Serveur = serveur;
        p.Server_Adress = adresse;
        QString erreur;
        {
            QVERIFY2(Ouvrir_Connexion(QStringLiteral("chemin"), p, Serveur_Test::Dossier_Programme(), &erreur),
                     qPrintable(erreur));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("chemin"), false);
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM wilaya_table")).toInt(), 48);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("chemin"));
    }

    // Another station reaches the server over the network; the program's own further sessions
    // (the journal loader, the statistics...) come through the socket and are not stations.
    void autres_stations()
    {
        QSqlDatabase db = Serveur_Test::Base();
        // Connections closed by the earlier checks leave the server's list a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(!Autres_Stations_Connectees(db), 20000);
        QString erreur;
        QVERIFY2(Ouvrir_Connexion(QStringLiteral("propre"), Serveur_Test::Parametres(), Serveur_Test::Dossier_Programme(),
                                  &erreur),
                 qPrintable(erreur));
        QSqlDatabase clone = QSqlDatabase::cloneDatabase(QStringLiteral("propre"), QStringLiteral("clone"));
        QVERIFY(clone.open());
        QCOMPARE(Autres_Stations_Connectees(db), 0);

        Parametres_Globaux station = Serveur_Test::Parametres();
        station.Le_Poste_Est_Serveur = false;
        station.Server_Adress = QStringLiteral("127.0.0.1");
        QVERIFY2(Ouvrir_Connexion(QStringLiteral("autre"), station, QStringLiteral("/nulle/part"), &erreur),
                 qPrintable(erreur));
        QStringList adresses;
        QCOMPARE(Autres_Stations_Connectees(db, &adresses), 1);
        // Named when the account may list every session (a data folder made by this version).
        if (!adresses.isEmpty())
            QCOMPARE(adresses, QStringList{QStringLiteral("127.0.0.1")});
        clone.close();
        QSqlDatabase::database(QStringLiteral("propre"), false).close();
        QSqlDatabase::database(QStringLiteral("autre"), false).close();
        clone = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("clone"));
        QSqlDatabase::removeDatabase(QStringLiteral("propre"));
        QSqlDatabase::removeDatabase(QStringLiteral("autre"));
        QTRY_VERIFY_WITH_TIMEOUT(!Autres_Stations_Connectees(db), 20000);
    }

    // A server that tells table names apart by case is refused, with the reason.
    void serveur_sensible_a_la_casse()
    {
        QTemporaryDir dossier(QStringLiteral("/tmp/korvane-casse-XXXXXX"));
        Parametres_Base base = m_base;
        base.Port = Serveur_Test::Port_Libre();
        Serveur_Local serveur(dossier.path(), base);
        serveur.Definir_Options_Supplementaires(Serveur_Test::Options_Rapides()
                                                + QStringList{QStringLiteral("--lower-case-table-names=0")});
        serveur.Definir_Lie_Au_Processus(true);
        QString erreur;
        QVERIFY2(serveur.Demarrer(&erreur), qPrintable(erreur));
        const bool ouverte = Ouvrir_Connexion(QStringLiteral("casse"), parametresServeur(base), dossier.path(), &erreur);
        QSqlDatabase::removeDatabase(QStringLiteral("casse"));
        QVERIFY(serveur.Arreter());
        QVERIFY(!ouverte);
        QVERIFY2(erreur.contains(QStringLiteral("lower_case_table_names=1")), qPrintable(erreur));
    }
};

QTEST_GUILESS_MAIN(TestStorageServeur)
#include "tst_storage_serveur.moc"
