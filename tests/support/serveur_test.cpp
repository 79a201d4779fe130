/*
 * Runs one private MariaDB server per test process and hands tests a connection to it. A
 * process-wide Etat starts the server lazily on the first Base or Dossier_Programme call. It
 * copies a data folder built once per creation script, writes a settings file with a free port,
 * grants the test account its rights, and remembers a hash of the schema's shape. Reinitialiser
 * then brings the database back to the script's state, by emptying tables when the shape still
 * matches that hash or by dropping and recreating everything otherwise. Tuer and Relancer let
 * tests kill and restart the server.
 */
#include "support/serveur_test.h"
#include <QTest>
#include <QElapsedTimer>

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/comptes_base.h"
#include "storage/connexion.h"
#include "app/mise_a_jour_schema.h"
#include "app/version_schema.h"
#include "storage/script_sql.h"
#include "storage/serveur_local.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QLockFile>
#include <QTemporaryDir>

#include <memory>

#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The test account; it also enters the model folder's hash, so changing it builds a new model.
const QString Utilisateur = QStringLiteral("lumitrex");
const QString Mot_De_Passe = QStringLiteral("hobgrumv");

// Copies recursively, hidden entries included, and stops at the first failure, leaving a partial
// copy. QFile::copy does not overwrite, which is why demarrer copies only into a missing data
// folder.
bool copierDossier(const QString &source, const QString &cible)
{
    QDir().mkpath(cible);
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relatif = QDir(source).relativeFilePath(it.filePath());
        const QString destination = cible + QLatin1Char('/') + relatif;
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(destination))
                return false;
        } else if (!QFile::copy(it.filePath(), destination)) {
            return false;
        }
    }
    return true;
}

// The old settings file is removed first so no key from an earlier test survives. Reinitialiser
// calls this again, so a test that changed the settings leaves no trace for the next one.
void ecrireParametres(const QString &dossier, int port)
{
    QFile::remove(dossier + QLatin1Char('/') + Fichiers_Ini::Parametre_Gros);
    IniFile ini(dossier, Fichiers_Ini::Parametre_Gros);
    ini.writeBool(QStringLiteral("Parametres"), QStringLiteral("Le_Poste_Est_Serveur"), true);
    ini.writeString(QStringLiteral("Base"), QStringLiteral("User"), Utilisateur);
    ini.writeString(QStringLiteral("Base"), QStringLiteral("Password"), Mot_De_Passe);
    ini.writeInt(QStringLiteral("Base"), QStringLiteral("Port"), port);
    ini.writeString(QStringLiteral("Base"), QStringLiteral("Adresse_Ecoute"), QStringLiteral("127.0.0.1"));
    Marquer_Mises_A_Jour_Faites(dossier);
}

// As the markers above: the test database counts as upgraded (its triggers are made by the
// tests that need them).
void marquerVersion(QSqlDatabase db)
{
    QString erreur;
    // Sets every row of version_schema to the program's version. Like every setup step here, a
    // failure ends the process, since no test can run without it.
    if (!Executer_SQL(db, QStringLiteral("UPDATE version_schema SET Version=?"), {Version_Schema_Programme()}, &erreur))
        qFatal("Serveur_Test: version du schéma: %s", qPrintable(erreur));
}

Parametres_Base baseTest(int port)
{
    Parametres_Base b;
    b.User = Utilisateur;
    b.Password = Mot_De_Passe;
    b.Port = port;
    b.Adresse_Ecoute = QStringLiteral("127.0.0.1");
    return b;
}

// Declared ahead because they are defined after the Serveur_Test methods, in a second anonymous
// namespace.
QByteArray empreinteSchema(QSqlDatabase db);
QByteArray &empreinteCreation();

class Etat
{
public:
    // Created on first use and destroyed at program exit; its destructor stops the server if the
    // post routine has not already done so.
    static Etat &instance()
    {
        static Etat e;
        return e;
    }

    // Returns at once once a server is running, so every entry point can call it first.
    void demarrer()
    {
        if (m_serveur)
            return;
        balayerDossiersAbandonnes();
        m_dossier = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/korvane-test-XXXXXX"));
        if (!m_dossier->isValid())
            qFatal("Serveur_Test: dossier temporaire impossible");
        // The owner's pid lets the sweep of a later process tell whether this folder is abandoned.
        QFile proprietaire(m_dossier->path() + QStringLiteral("/proprietaire.pid"));
        if (proprietaire.open(QIODevice::WriteOnly))
            proprietaire.write(QByteArray::number(QCoreApplication::applicationPid()));
        const QString modele = dossierModele();
        QString erreur;
        // Port_Libre frees the port before the server binds it, so another process can take it in
        // between. Each of the three tries takes a fresh port, while the data folder copied on the
        // first try is kept.
        for (int essai = 0; essai < 3; ++essai) {
            m_port = Serveur_Test::Port_Libre();
            ecrireParametres(m_dossier->path(), m_port);
            const QString donnees = m_dossier->path() + QStringLiteral("/mysql/data");
            if (!QFileInfo::exists(donnees) && !copierDossier(modele + QStringLiteral("/data"), donnees))
                qFatal("Serveur_Test: copie du modèle impossible");
            m_serveur = std::make_unique<Serveur_Local>(m_dossier->path(), baseTest(m_port));
            m_serveur->Definir_Options_Supplementaires(Serveur_Test::Options_Rapides());
            m_serveur->Definir_Lie_Au_Processus(true);
            if (m_serveur->Demarrer(&erreur))
                break;
            m_serveur.reset(); // port taken meanwhile: another one
        }
        if (!m_serveur)
            qFatal("Serveur_Test: le serveur ne démarre pas: %s", qPrintable(erreur));
        // The server is stopped when QCoreApplication is destroyed, before static objects go.
        qAddPostRoutine(&Etat::arreterTout);
        donnerTousLesDroits();
        // The copied database is exactly what the script makes: remember its shape.
        {
            const QString nom = QStringLiteral("serveur_test_empreinte");
            // A separate named connection is used so the default connection that Base opens is
            // left untouched; it is removed once the block has ended.
            if (!Ouvrir_Connexion(nom, Serveur_Test::Parametres(), m_dossier->path(), &erreur))
                qFatal("Serveur_Test: connexion impossible: %s", qPrintable(erreur));
            empreinteCreation() = empreinteSchema(QSqlDatabase::database(nom, false));
            marquerVersion(QSqlDatabase::database(nom, false));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("serveur_test_empreinte"));
    }

    static void arreterTout() { instance().arreter(); }

    // The fixtures drop and make the tables again with the program's account: on the test
    // server it holds every right on the shop's database, as the account of an older folder did.
    void donnerTousLesDroits()
    {
        const QString nom = QStringLiteral("serveur_test_proprietaire");
        QString erreur;
        if (!Ouvrir_Connexion_Proprietaire(nom, m_dossier->path(), &erreur))
            qFatal("Serveur_Test: compte propriétaire refusé: %s", qPrintable(erreur));
        {
            QSqlDatabase db = QSqlDatabase::database(nom, false);
            for (const char *hote : {"localhost", "127.0.0.1"})
                for (const QString &droit : {QStringLiteral("GRANT ALL PRIVILEGES ON Korvane_Gros.* TO '%1'@'%2'"),
                                             QStringLiteral("GRANT PROCESS ON *.* TO '%1'@'%2'")})
                    if (!QSqlQuery(db).exec(droit.arg(Utilisateur, QLatin1String(hote))))
                        qFatal("Serveur_Test: droits du compte de test impossibles");
            // Closed inside the block so no handle is left when removeDatabase runs.
            db.close();
        }
        QSqlDatabase::removeDatabase(nom);
    }

    // Kills the server with SIGKILL, then polls for up to 20 s with qWait, which keeps events
    // flowing, until signal 0 reports the process gone. It removes the pid file the killed server
    // left behind and returns true only if the process is gone.
    bool tuer()
    {
        demarrer();
        const qint64 pid = m_serveur->Pid();
        if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0)
            return false;
        QElapsedTimer t;
        t.start();
        while (::kill(pid_t(pid), 0) == 0 && t.elapsed() < 20000)
            QTest::qWait(50);
        QFile::remove(m_serveur->Fichier_Pid());
        return ::kill(pid_t(pid), 0) != 0;
    }

    // Restarts the same Serveur_Local, with the same folder and port; returns false if no server
    // was ever started.
    bool relancer(QString *erreur) { return m_serveur && m_serveur->Demarrer(erreur); }

    // Every connection is closed before the server stops. Resetting m_dossier deletes the
    // temporary folder. A second call, from the destructor after the post routine, returns early.
    void arreter()
    {
        if (!m_serveur)
            return;
        for (const QString &nom : QSqlDatabase::connectionNames())
            QSqlDatabase::database(nom, false).close();
        m_serveur->Arreter();
        m_serveur.reset();
        m_dossier.reset();
    }

    ~Etat() { arreter(); }

    // Dereferences m_dossier, so it is valid only after demarrer.
    QString dossier() const { return m_dossier->path(); }
    int port() const { return m_port; }

private:
    // Folders of test processes that were killed (their server died with them): 26 MB each.
    static void balayerDossiersAbandonnes()
    {
        const QFileInfoList dossiers =
            QDir(QStringLiteral("/tmp")).entryInfoList({QStringLiteral("korvane-test-*")}, QDir::Dirs);
        for (const QFileInfo &d : dossiers) {
            if (d.lastModified().secsTo(QDateTime::currentDateTime()) < 120)
                continue; // maybe a process still starting
            QFile f(d.filePath() + QStringLiteral("/proprietaire.pid"));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const qint64 pid = f.readAll().toLongLong();
            f.close();
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH
                && !QFileInfo::exists(d.filePath() + QStringLiteral("/mysql/mariadbd.pid")))
                QDir(d.filePath()).removeRecursively();
        }
    }

    // A data folder initialised once per build and creation script, copied by every test
    // program. Built aside and renamed into place, so a reader never sees half of it.
    QString dossierModele()
    {
        const QByteArray empreinte = QCryptographicHash::hash(
            Script_Creation().toUtf8() + Serveur_Test::Options_Rapides().join(QLatin1Char(' ')).toUtf8()
                + Utilisateur.toUtf8() + Mot_De_Passe.toUtf8() + QByteArrayLiteral("comptes-2"),
            QCryptographicHash::Sha1).toHex().left(12);
        const QString racine = QStringLiteral(KORVANE_BINARY_DIR "/tests");
        const QString modele = racine + QStringLiteral("/mariadb-modele-") + QString::fromLatin1(empreinte);
        if (QFileInfo::exists(modele + QStringLiteral("/data/mysql")))
            return modele;

        QDir().mkpath(racine);
        // Test programs started together on a fresh build: one makes the model, the others wait
        // for it (two installations side by side have failed once in CI).
        QLockFile verrou(racine + QStringLiteral("/mariadb-modele.lock"));
        verrou.setStaleLockTime(5 * 60 * 1000);
        if (!verrou.lock())
            qFatal("Serveur_Test: verrou du modèle impossible");
        // Checked again under the lock: another process may have built the model while this one
        // waited.
        if (QFileInfo::exists(modele + QStringLiteral("/data/mysql")))
            return modele;
        QTemporaryDir travail(racine + QStringLiteral("/mariadb-travail-XXXXXX"));
        const int port = Serveur_Test::Port_Libre();
        {
            Serveur_Local s(travail.path(), baseTest(port));
            s.Definir_Options_Supplementaires(Serveur_Test::Options_Rapides());
            s.Definir_Lie_Au_Processus(true);
            QString erreur;
            if (!s.Demarrer(&erreur))
                qFatal("Serveur_Test: initialisation impossible: %s", qPrintable(erreur));
            if (!s.Arreter())
                qFatal("Serveur_Test: le serveur modèle ne s'arrête pas");
        }
        const QString pret = travail.path() + QStringLiteral("/modele");
        QDir().mkpath(pret);
        // The data folder is moved into a fresh folder, which is then renamed into place, so the
        // model appears whole in one rename. If that rename fails but a complete model is already
        // there, it is used.
        QDir().rename(travail.path() + QStringLiteral("/mysql/data"), pret + QStringLiteral("/data"));
        if (!QDir().rename(pret, modele) && !QFileInfo::exists(modele + QStringLiteral("/data/mysql")))
            qFatal("Serveur_Test: modèle impossible à mettre en place");
        // Models of older creation scripts are of no further use.
        const QStringList anciens = QDir(racine).entryList({QStringLiteral("mariadb-modele-*")}, QDir::Dirs);
        for (const QString &ancien : anciens)
            if (racine + QLatin1Char('/') + ancien != modele)
                QDir(racine + QLatin1Char('/') + ancien).removeRecursively();
        return modele;
    }

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<Serveur_Local> m_serveur;
    int m_port = 0;
};

} // namespace

// Options that trade durability for speed and keep memory small. They also enter the model's hash.
QStringList Serveur_Test::Options_Rapides()
{
    return {QStringLiteral("--innodb-log-file-size=8M"),
            QStringLiteral("--innodb-buffer-pool-size=32M"),
            QStringLiteral("--innodb-flush-log-at-trx-commit=0"),
            QStringLiteral("--innodb-doublewrite=0"),
            QStringLiteral("--innodb-flush-method=nosync"),
            QStringLiteral("--innodb-buffer-pool-dump-at-shutdown=0"),
            QStringLiteral("--innodb-buffer-pool-load-at-startup=0"),
            QStringLiteral("--skip-performance-schema"),
            QStringLiteral("--sync-frm=0"),
            QStringLiteral("--max-connections=40")};
}

// Binding port 0 on loopback lets the kernel pick an unused port, which is read back before the
// socket closes. It returns 0 if bind or getsockname fails, and the port is free only at that
// moment.
int Serveur_Test::Port_Libre()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t l = sizeof(a);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &l) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool Serveur_Test::Tuer()
{
    return Etat::instance().tuer();
}

bool Serveur_Test::Relancer(QString *erreur)
{
    return Etat::instance().relancer(erreur);
}

QString Serveur_Test::Dossier_Programme()
{
    Etat::instance().demarrer();
    return Etat::instance().dossier();
}

Parametres_Globaux Serveur_Test::Parametres()
{
    Parametres_Globaux p;
    Lire_Parametres_Demarrage(p, Dossier_Programme());
    return p;
}

// Reuses the default connection while it is open; if it was closed or never opened, it is opened
// again with the program's own connection routine.
QSqlDatabase Serveur_Test::Base()
{
    Etat::instance().demarrer();
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (db.isValid() && db.isOpen())
        return db;
    QString erreur;
    if (!Ouvrir_Connexion(QLatin1String(QSqlDatabase::defaultConnection), Parametres(), Dossier_Programme(),
                          &erreur))
        qFatal("Serveur_Test: connexion impossible: %s", qPrintable(erreur));
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

namespace {

// Tables, columns, defaults and indexes of Korvane_Gros, in one text.
QByteArray empreinteSchema(QSqlDatabase db)
{
    QByteArray texte;
    for (const char *sql :
         {"SELECT table_name, engine FROM information_schema.tables WHERE table_schema='korvane_gros' "
          "ORDER BY table_name",
          "SELECT table_name, ordinal_position, column_name, column_type, is_nullable, column_default, extra, "
          "collation_name FROM information_schema.columns WHERE table_schema='korvane_gros' "
          "ORDER BY table_name, ordinal_position",
          "SELECT table_name, index_name, seq_in_index, column_name, non_unique FROM information_schema.statistics "
          "WHERE table_schema='korvane_gros' ORDER BY table_name, index_name, seq_in_index"}) {
        QSqlQuery q = Executer_Requete(db, QLatin1String(sql));
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                texte += (q.value(i).isNull() ? QByteArray("<null>") : q.value(i).toString().toUtf8()) + '|';
            texte += '\n';
        }
    }
    return QCryptographicHash::hash(texte, QCryptographicHash::Sha1);
}

QByteArray &empreinteCreation()
{
    static QByteArray e;
    return e;
}

} // namespace

// Base starts the server, which fills empreinteCreation before the comparison below.
void Serveur_Test::Reinitialiser()
{
    QSqlDatabase db = Base();
    QString erreur;
    // Schema untouched by the previous test: emptying the tables and putting the script's rows
    // back is ten times faster than dropping and creating them.
    if (!empreinteCreation().isEmpty() && empreinteSchema(db) == empreinteCreation()) {
        QSqlQuery q = Executer_Requete(db, QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                          "WHERE table_schema='korvane_gros'"));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        // TRUNCATE also restarts the auto-increment counters.
        for (const QString &t : tables)
            if (!Executer_SQL(db, QStringLiteral("TRUNCATE TABLE ") + t, {}, &erreur))
                qFatal("Serveur_Test: TRUNCATE impossible: %s", qPrintable(erreur));
        // Only the script's INSERT statements are replayed; the tables themselves were kept.
        for (const QString &instruction : Decouper_Script(Script_Creation()))
            if (instruction.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive)
                && !Executer_SQL(db, instruction, {}, &erreur))
                qFatal("Serveur_Test: ligne initiale: %s", qPrintable(erreur));
        // Settings and version are restored on both paths, so a test that changed either leaves no
        // trace.
        ecrireParametres(Etat::instance().dossier(), Etat::instance().port());
        marquerVersion(db);
        return;
    }

    // Views are dropped before tables, each group in one statement.
    QSqlQuery q = Executer_Requete(db, QStringLiteral("SELECT table_name, table_type FROM information_schema.tables "
                                                      "WHERE table_schema='korvane_gros'"));
    QStringList tables, vues;
    while (q.next())
        (q.value(1).toString() == QLatin1String("VIEW") ? vues : tables) << q.value(0).toString();
    if (!vues.isEmpty()
        && !Executer_SQL(db, QStringLiteral("DROP VIEW IF EXISTS ") + vues.join(QLatin1Char(',')), {}, &erreur))
        qFatal("Serveur_Test: DROP VIEW impossible: %s", qPrintable(erreur));
    if (!tables.isEmpty()
        && !Executer_SQL(db, QStringLiteral("DROP TABLE IF EXISTS ") + tables.join(QLatin1Char(',')), {}, &erreur))
        qFatal("Serveur_Test: DROP impossible: %s", qPrintable(erreur));
    if (!Executer_Script(db, Script_Creation(), &erreur))
        qFatal("Serveur_Test: script de création: %s", qPrintable(erreur));
    // The shape of the recreated schema is remembered so the next reset can take the fast path.
    empreinteCreation() = empreinteSchema(db);
    ecrireParametres(Etat::instance().dossier(), Etat::instance().port());
    marquerVersion(db);
}

void Serveur_Test::Pointer_Dossier_Client(const QString &dossier)
{
    const Parametres_Globaux p = Parametres();
    IniFile ini(dossier, QStringLiteral("Parametre_Gros.ini"));
    ini.writeBool(QStringLiteral("Parametres"), QStringLiteral("Le_Poste_Est_Serveur"), false);
    ini.writeString(QStringLiteral("Parametres"), QStringLiteral("Server_Adress"), QStringLiteral("127.0.0.1"));
    ini.writeInt(QStringLiteral("Base"), QStringLiteral("Port"), p.Base.Port);
    ini.writeString(QStringLiteral("Base"), QStringLiteral("User"), p.Base.User);
    ini.writeString(QStringLiteral("Base"), QStringLiteral("Password"), p.Base.Password);
}
