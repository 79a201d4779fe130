// The start and the end of the program against real database servers: a database port held by
// another program (whatever it does with the connection), the first start of an installed
// program in the user's data folder, the stop rule at "Quitter" (the program's own sessions are
// not stations, another station keeps the server running and is named), and a new program
// started on a data folder made before.
#include "app/dossier_donnees.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/programme.h"
#include "storage/connexion.h"
#include "storage/serveur_local.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

namespace {

enum class Conduite { Muet, Ferme, Charabia };

// A program holding a port in a thread of its own: it accepts connections and then stays
// silent, hangs up, or sends bytes that are no database greeting.
class Autre_Programme : public QThread
{
public:
    Autre_Programme(Conduite conduite, QHostAddress adresse) : m_conduite(conduite), m_adresse(adresse) {}
    ~Autre_Programme() override
    {
        quit();
        wait();
    }
    int Demarrer()
    {
        start();
        while (m_port.loadAcquire() == 0)
            QThread::msleep(5);
        return m_port.loadAcquire();
    }

protected:
    void run() override
    {
        QTcpServer serveur;
        if (!serveur.listen(m_adresse, 0)) {
            m_port.storeRelease(-1);
            return;
        }
        QObject::connect(&serveur, &QTcpServer::newConnection, &serveur, [&] {
            while (QTcpSocket *s = serveur.nextPendingConnection()) {
                if (m_conduite == Conduite::Ferme)
                    s->close();
                else if (m_conduite == Conduite::Charabia)
                    s->write(QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n").repeated(8));
            }
        });
        m_port.storeRelease(serveur.serverPort());
        exec();
    }

private:
    Conduite m_conduite;
    QHostAddress m_adresse;
    QAtomicInt m_port;
};

void ecrireStation(const QString &dossier, bool serveur, int port)
{
    IniFile ini(dossier, Fichiers_Ini::Parametre_Gros);
    ini.writeBool(QStringLiteral("Parametres"), QStringLiteral("Le_Poste_Est_Serveur"), serveur);
    ini.writeString(QStringLiteral("Parametres"), QStringLiteral("Server_Adress"), QStringLiteral("127.0.0.1"));
    ini.writeInt(QStringLiteral("Base"), QStringLiteral("Port"), port);
}

} // namespace

class TestDemarrageArret : public QObject
{
    Q_OBJECT

    QTemporaryDir m_racine{QStringLiteral("/tmp/korvane-demarrage-XXXXXX")};
    QString m_donnees; // the installed program's data folder, kept from one check to the next

    Parametres_Base baseDe(const QString &dossier)
    {
        Parametres_Globaux p;
        Lire_Parametres_Demarrage(p, dossier);
        return p.Base;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_racine.isValid());
        qputenv("XDG_DATA_HOME", m_racine.filePath(QStringLiteral("donnees")).toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("Korvane Gros"));
    }

    void cleanupTestCase()
    {
        // The program's server is detached by design: never leave one behind a failed check.
        if (!m_donnees.isEmpty())
            Serveur_Local(m_donnees, baseDe(m_donnees)).Arreter();
    }

    // The message the login shows names the port, and the file, section and key to change.
    void port_tenu_data()
    {
        QTest::addColumn<bool>("serveur");
        QTest::addColumn<int>("conduite");
        QTest::addColumn<bool>("toutesAdresses");
        QTest::newRow("server station, port held on the loopback") << true << int(Conduite::Muet) << false;
        QTest::newRow("server station, port held on every address") << true << int(Conduite::Muet) << true;
        QTest::newRow("client station, the program never answers") << false << int(Conduite::Muet) << false;
        QTest::newRow("client station, the program hangs up") << false << int(Conduite::Ferme) << false;
        QTest::newRow("client station, the program talks nonsense") << false << int(Conduite::Charabia) << false;
    }
    void port_tenu()
    {
        QFETCH(bool, serveur);
        QFETCH(int, conduite);
        QFETCH(bool, toutesAdresses);
        Autre_Programme autre(Conduite(conduite), toutesAdresses ? QHostAddress(QHostAddress::Any)
                                                                 : QHostAddress(QHostAddress::LocalHost));
        const int port = autre.Demarrer();
        QVERIFY(port > 0);
        QTemporaryDir dossier(m_racine.filePath(QStringLiteral("port-XXXXXX")));
        ecrireStation(dossier.path(), serveur, port);

        QString erreur;
        {
            Programme programme(dossier.path(), QStringLiteral("port_tenu"));
            programme.Lire_Parametres_Demarrage();
            QCOMPARE(programme.Demarrer_Serveur_Local(), !serveur);
            QVERIFY(!programme.Connecter(&erreur));
        }
        // As the login shows it.
        const QString vu = erreur;
        QVERIFY2(vu.contains(QStringLiteral("port %1").arg(port), Qt::CaseInsensitive), qPrintable(vu));
        QVERIFY2(vu.contains(dossier.filePath(QStringLiteral("Parametre_Gros.ini")) + QStringLiteral(", section [Base], clé Port")),
                 qPrintable(vu));
        QVERIFY(!Serveur_Local(dossier.path(), baseDe(dossier.path())).En_Marche());
    }

    // Started from the menu, the installed program makes its data folder in the user's data
    // location and its database there; no user yet, so the first administrator comes next.
    // At "Quitter", its own second session does not keep the server; another station does,
    // and is named; once it left, the server stops.
    void premier_demarrage_et_quitter()
    {
        const Dossier_Donnees choix = Choisir_Dossier_Donnees(QString(), QStringLiteral("/usr/bin"));
        QCOMPARE(choix.chemin, m_racine.filePath(QStringLiteral("donnees/Korvane Gros")));
        QString erreur;
        QVERIFY2(Preparer_Dossier_Donnees(choix.chemin, &erreur), qPrintable(erreur));
        m_donnees = choix.chemin;
        QCOMPARE(baseDe(m_donnees).Port, Port_Base_Par_Defaut);
        // 33070 may serve a program folder of this machine: the test takes a free port.
        IniFile(m_donnees, Fichiers_Ini::Parametre_Gros).writeInt(QStringLiteral("Base"), QStringLiteral("Port"),
                                                                   Serveur_Test::Port_Libre());

        Programme programme(m_donnees, QStringLiteral("installe"));
        programme.Utiliser_Hachage_Minimal();
        programme.Lire_Parametres_Demarrage();
        QVERIFY2(programme.Demarrer_Serveur_Local(), qPrintable(programme.Erreur_Serveur()));
        QVERIFY(QFileInfo(m_donnees + QStringLiteral("/mysql/data/korvane_gros")).isDir());
        programme.Preparer_Login();
        QVERIFY2(programme.Base_Sans_Utilisateur(&erreur), qPrintable(erreur));
        QVERIFY2(Creer_Utilisateur(programme.Base(), QStringLiteral("Patron"), QStringLiteral("PATRON"),
                                   QStringLiteral("motdepasse1"), true, &erreur, Cout_Hachage::Minimal) > 0,
                 qPrintable(erreur));

        // The program's own second session, as the journal loader opens it.
        QSqlDatabase propre = QSqlDatabase::cloneDatabase(QStringLiteral("installe"), QStringLiteral("installe_2"));
        QVERIFY(propre.open());
        // Another station of the shop, over the network.
        Parametres_Globaux station;
        Lire_Parametres_Demarrage(station, m_donnees);
        station.Le_Poste_Est_Serveur = false;
        station.Server_Adress = QStringLiteral("127.0.0.1");
        QVERIFY2(Ouvrir_Connexion(QStringLiteral("station_2"), station, QStringLiteral("/nulle/part"), &erreur),
                 qPrintable(erreur));

        const QString message = programme.Arreter_Serveur_Local();
        QVERIFY2(message.contains(QStringLiteral("reste en marche")) && message.contains(QStringLiteral("127.0.0.1")),
                 qPrintable(message));
        Serveur_Local serveur(m_donnees, baseDe(m_donnees));
        QVERIFY(serveur.En_Marche());
        QVERIFY(programme.Base().isOpen()); // the program still works with it

        // The everyday account sees only its own sessions: the server station counts with its
        // owner account, which sees them all, so the station is still named.
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("admin"));
            admin.setUserName(geteuid() == 0 ? QStringLiteral("root") : qEnvironmentVariable("USER"));
            admin.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + serveur.Socket());
            QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
            const Parametres_Base b = baseDe(m_donnees);
            QSqlQuery q(admin);
            QVERIFY(q.exec(QStringLiteral("REVOKE PROCESS ON *.* FROM '%1'@'localhost'").arg(b.User)));
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        programme.Base().close(); // privileges are read at the connection
        const QString sansAdresse = programme.Arreter_Serveur_Local();
        QVERIFY2(sansAdresse.contains(QStringLiteral("reste en marche: un autre poste y est connecté (127.0.0.1).")),
                 qPrintable(sansAdresse));
        QVERIFY(serveur.En_Marche());

        QSqlDatabase::database(QStringLiteral("station_2"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("station_2"));
        QString dernier = QStringLiteral("?");
        QTRY_VERIFY_WITH_TIMEOUT((dernier = programme.Arreter_Serveur_Local()).isEmpty(), 20000);
        QVERIFY(!serveur.En_Marche());
        propre.close();
        propre = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("installe_2"));
    }

    // A new program started on a folder made before (a program folder, or the data folder of an
    // earlier install): the same database, its users and settings, and the program's upgrades
    // run at the login; stopped again at the end.
    void nouveau_programme_sur_un_dossier_existant_data()
    {
        QTest::addColumn<bool>("parLigneDeCommande");
        QTest::newRow("the package's program on the folder given with --dossier") << true;
        QTest::newRow("a new executable copied into the program folder") << false;
    }
    void nouveau_programme_sur_un_dossier_existant()
    {
        QFETCH(bool, parLigneDeCommande);
        QVERIFY(!m_donnees.isEmpty());
        IniFile(m_donnees, Fichiers_Ini::DBGrid_Gros).writeString(QStringLiteral("Grille"), QStringLiteral("Largeur"),
                                                                  QStringLiteral("120"));
        const Dossier_Donnees choix = parLigneDeCommande ? Choisir_Dossier_Donnees(m_donnees, QStringLiteral("/usr/bin"))
                                                         : Choisir_Dossier_Donnees(QString(), m_donnees);
        QCOMPARE(choix.chemin, m_donnees);
        QString erreur;
        QVERIFY(Preparer_Dossier_Donnees(choix.chemin, &erreur));
        {
            Programme programme(choix.chemin, QStringLiteral("nouveau"));
            programme.Utiliser_Hachage_Minimal();
            programme.Lire_Parametres_Demarrage();
            QVERIFY2(programme.Demarrer_Serveur_Local(), qPrintable(programme.Erreur_Serveur()));
            programme.Preparer_Login();
            QVERIFY(!programme.Base_Sans_Utilisateur(&erreur)); // no new first administrator
            QCOMPARE(programme.Valider_Login(QStringLiteral("PATRON"), QStringLiteral("motdepasse1"), &erreur),
                     Resultat_Login::Accepte);
            programme.Entrer_Et_Commencer(QStringLiteral("PATRON"));
            QCOMPARE(Valeur_SQL(programme.Base(), QStringLiteral("SELECT COUNT(*) FROM user_table")).toInt(), 1);
            QCOMPARE(IniFile(m_donnees, Fichiers_Ini::DBGrid_Gros)
                         .readString(QStringLiteral("Grille"), QStringLiteral("Largeur")),
                     QStringLiteral("120"));
            QCOMPARE(programme.Arreter_Serveur_Local(), QString());
        }
        QVERIFY(!Serveur_Local(m_donnees, baseDe(m_donnees)).En_Marche());
    }
};

QTEST_MAIN(TestDemarrageArret)
#include "tst_app_demarrage_arret.moc"
