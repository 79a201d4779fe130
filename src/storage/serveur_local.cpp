/*
 * Creates, starts and stops a MariaDB server whose files live under the program folder's 'mysql'
 * folder. Demarrer reuses a server that Pid confirms is serving this data folder; otherwise it
 * clears leftovers, refuses a busy port and builds the data folder on first use. That build, in
 * initialiser, runs the install tool into a side folder, feeds the creation script and account
 * statements to a bootstrap run, then renames the folder. lancer starts mariadbd, either tied to
 * this process or detached, and attendrePret polls the socket until the server greets. Arreter
 * signals the server that Pid finds and waits within the stop delay.
 */
#include "storage/serveur_local.h"

#include "storage/certificats.h"
#include "storage/comptes_base.h"
#include "storage/script_sql.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <netdb.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString Nom_Socket = QStringLiteral("mariadbd.sock");
const QString Nom_Pid = QStringLiteral("mariadbd.pid");
const QString Nom_Journal = QStringLiteral("mariadbd.err");
const QString Nom_Journal_Init = QStringLiteral("initialisation.err");
// Size of sun_path less one byte for the terminating NUL: the longest path a unix socket address
// can hold.
const int Taille_Max_Socket = int(sizeof(sockaddr_un::sun_path)) - 1;

QString trouverProgramme(const QStringList &noms)
{
    const QStringList dossiers = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                                  QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"),
                                  QStringLiteral("/usr/libexec")};
    for (const QString &nom : noms) {
        // For each name the PATH search comes first, then the sbin and libexec folders. Names are
        // tried in the order given, so mariadbd wins over mysqld.
        QString p = QStandardPaths::findExecutable(nom);
        if (p.isEmpty())
            p = QStandardPaths::findExecutable(nom, dossiers);
        if (!p.isEmpty())
            return p;
    }
    return QString();
}

QString mariadbd() { return trouverProgramme({QStringLiteral("mariadbd"), QStringLiteral("mysqld")}); }

QStringList optionUtilisateur()
{
    // Run as root, the server refuses to start unless told to stay root.
    return geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
}

bool estBoucleLocale(const QString &adresse)
{
    const QString a = adresse.trimmed();
    // An empty address counts as local because lancer then binds to 127.0.0.1.
    return a.isEmpty() || a.startsWith(QStringLiteral("127.")) || a == QStringLiteral("::1")
        || a.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
}

bool processusVivant(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only probes. EPERM means the process exists but belongs to another user, so it
    // still counts as alive.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A zombie (nobody reaped it yet) is gone for our purpose.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray s = stat.readAll();
        const int fin = s.lastIndexOf(')');
        // The state letter sits two bytes after the last ')' because the command name may itself
        // contain parentheses or spaces; for example, '123 (mariadbd) S ...' gives 'S'.
        if (fin > 0 && fin + 2 < s.size() && (s.at(fin + 2) == 'Z' || s.at(fin + 2) == 'X'))
            return false;
    }
    return true;
}

// True when a unix client can connect to the socket and receives the server's greeting.
bool serveurRepond(const QString &chemin, int attenteMs)
{
    const QByteArray p = QFile::encodeName(chemin);
    // A path that does not fit sun_path cannot be connected to, so it counts as not answering.
    if (p.size() > Taille_Max_Socket)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un adr {};
    adr.sun_family = AF_UNIX;
    memcpy(adr.sun_path, p.constData(), size_t(p.size()));
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&adr), sizeof(adr)) == 0) {
        pollfd pf {fd, POLLIN, 0};
        // A stale socket file refuses the connection. A live server speaks first, so reading at
        // least one byte within attenteMs proves that it is serving.
        if (::poll(&pf, 1, attenteMs) == 1 && (pf.revents & POLLIN)) {
            char tampon[8];
            ok = ::recv(fd, tampon, sizeof(tampon), 0) > 0;
        }
    }
    ::close(fd);
    return ok;
}

void supprimerDossier(const QString &chemin)
{
    if (QFileInfo::exists(chemin))
        QDir(chemin).removeRecursively();
}

} // namespace

QString Message_Port_Occupe(int port, const QString &dossierProgramme, const QString &serveur)
{
    // Read by the login through the translation of driver errors: no driver word may appear here.
    const QString reglages = QDir::toNativeSeparators(QDir(dossierProgramme).absoluteFilePath(QStringLiteral("Parametre_Gros.ini")));
    if (serveur.isEmpty())
        return QStringLiteral("Le port %1 est déjà utilisé par un autre programme (peut-être un autre serveur de "
                              "base de données): le serveur de la base de données de Korvane Gros ne peut pas "
                              "démarrer. Choisissez un port libre dans le fichier des réglages %2, section [Base], "
                              "clé Port (par exemple Port=%3), puis relancez le programme.")
            .arg(port)
            .arg(reglages)
            .arg(port == 33072 ? 33073 : 33072);
    return QStringLiteral("Le port %1 du serveur %2 est tenu par un programme qui ne répond pas comme le serveur de "
                          "la base de données de Korvane Gros. Vérifiez le port dans le fichier des réglages %3, "
                          "section [Base], clé Port (le port de la base du poste serveur), puis relancez le "
                          "programme.")
        .arg(port)
        .arg(serveur, reglages);
}

// Paths are made absolute here, so a later change of working directory does not move the server's
// files.
Serveur_Local::Serveur_Local(const QString &dossierProgramme, const Parametres_Base &base)
    : m_dossier(QDir(dossierProgramme).absolutePath())
    , m_dossierMysql(QDir(dossierProgramme).absoluteFilePath(QStringLiteral("mysql")))
    , m_base(base)
{
}

Serveur_Local::~Serveur_Local()
{
    // A tied server dies with its owner, cleanly; a detached one is left running on purpose.
    if (m_processus && m_processus->state() != QProcess::NotRunning)
        Arreter();
}

QString Serveur_Local::Chemin_Socket(const QString &dossierProgramme)
{
    const QString dossier = QDir(dossierProgramme).absolutePath();
    const QString chemin = dossier + QStringLiteral("/mysql/") + Nom_Socket;
    // ';' would split the client's connect options; a long path does not fit a unix socket.
    if (QFile::encodeName(chemin).size() <= Taille_Max_Socket && !chemin.contains(QLatin1Char(';')))
        return chemin;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is capped at 64 bytes, so with the 30-character file name the path stays
    // within a socket address; otherwise /tmp is used.
    if (base.isEmpty() || !QFileInfo(base).isDir() || base.contains(QLatin1Char(';'))
        || QFile::encodeName(base).size() > 64)
        base = QStringLiteral("/tmp");
    const QByteArray empreinte =
        QCryptographicHash::hash(QFile::encodeName(dossier), QCryptographicHash::Sha1).toHex().left(16);
    return base + QStringLiteral("/korvane-") + QString::fromLatin1(empreinte) + QStringLiteral(".sock");
}

QString Serveur_Local::Socket() const { return Chemin_Socket(m_dossier); }
int Serveur_Local::Port() const { return m_base.Port; }
QString Serveur_Local::Dossier_Donnees() const { return m_dossierMysql + QStringLiteral("/data"); }
QString Serveur_Local::Fichier_Pid() const { return m_dossierMysql + QLatin1Char('/') + Nom_Pid; }
QString Serveur_Local::Journal_Erreurs() const { return m_dossierMysql + QLatin1Char('/') + Nom_Journal; }
QString Serveur_Local::Dossier_Temporaire() const { return m_dossierMysql + QStringLiteral("/tmp"); }

void Serveur_Local::Definir_Options_Supplementaires(const QStringList &options) { m_options = options; }
void Serveur_Local::Definir_Lie_Au_Processus(bool lie) { m_lie = lie; }

void Serveur_Local::Definir_Delais(int demarrageMs, int arretMs)
{
    m_delaiDemarrage = demarrageMs;
    m_delaiArret = arretMs;
}

// The 'mysql' system schema inside the data folder is the same test Demarrer uses to decide
// whether to initialise.
bool Serveur_Local::Existe() const { return QFileInfo::exists(Dossier_Donnees() + QStringLiteral("/mysql")); }

// Only a server that Pid validates counts as running.
bool Serveur_Local::En_Marche() const { return Pid() != 0; }

qint64 Serveur_Local::Pid() const
{
    QFile f(Fichier_Pid());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = f.readAll().trimmed().toLongLong(&ok);
    if (!ok || !processusVivant(pid))
        return 0;
    // The pid must be a mariadbd serving this very data folder, not a recycled number.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray nom = comm.readAll().trimmed();
    if (nom != "mariadbd" && nom != "mysqld")
        return 0;
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmd.open(QIODevice::ReadOnly))
        return 0;
    // The arguments in cmdline are NUL-separated. The --datadir argument must match exactly the
    // one lancer passes.
    const QList<QByteArray> args = cmd.readAll().split('\0');
    const QByteArray attendu = "--datadir=" + QFile::encodeName(Dossier_Donnees());
    return args.contains(attendu) ? pid : 0;
}

QStringList Serveur_Local::optionsCommunes() const
{
    // Durability spelled out rather than left to defaults: every commit on disk before it is
    // acknowledged, pages written twice so a power cut cannot tear one, the binary log (when a
    // shop turns it on) synced with each commit. Extra options come last and may relax them.
    return QStringList{QStringLiteral("--lower-case-table-names=1"),
                       QStringLiteral("--character-set-server=utf8mb4"),
                       QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
                       QStringLiteral("--innodb-flush-log-at-trx-commit=1"),
                       QStringLiteral("--innodb-doublewrite=1"),
                       QStringLiteral("--sync-binlog=1")}
        + m_options;
}

QString Serveur_Local::finJournal() const
{
    QFile f(Journal_Erreurs());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Takes the last three [ERROR] lines of the whole log, so lines from earlier runs can appear
    // when this run logged none.
    const QList<QByteArray> lignes = f.readAll().split('\n');
    QStringList erreurs;
    for (const QByteArray &l : lignes)
        if (l.contains("[ERROR]"))
            erreurs << QString::fromLocal8Bit(l).trimmed();
    return erreurs.mid(qMax(0, erreurs.size() - 3)).join(QLatin1Char('\n'));
}

QString Serveur_Local::journalDepuis(qint64 position) const
{
    QFile f(Journal_Erreurs());
    // A log shorter than the position, because it was truncated or replaced since launch, yields
    // nothing. Otherwise at most 1 MiB from the position is read.
    if (!f.open(QIODevice::ReadOnly) || f.size() < position)
        return QString();
    f.seek(position);
    return QString::fromLocal8Bit(f.read(1 << 20));
}

bool Serveur_Local::Recuperation_En_Cours(const QString &journal)
{
    // Any of these InnoDB log phrases marks a recovery in progress.
    return journal.contains(QLatin1String("Starting crash recovery"))
        || journal.contains(QLatin1String("To recover:"))
        || journal.contains(QLatin1String("Starting a batch to recover"))
        || journal.contains(QLatin1String("Starting final batch to recover"));
}

QString Serveur_Local::Message_Recuperation()
{
    return QStringLiteral("la base se remet d'un arrêt brutal… (coupure de courant ou arrêt forcé). Cela peut "
                          "prendre quelques minutes: n'éteignez pas le poste.");
}

void Serveur_Local::Definir_Suivi(std::function<void(const QString &)> suivi) { m_suivi = std::move(suivi); }

bool Serveur_Local::Port_Occupe(const QString &adresse, int port)
{
    const QStringList adresses = adresse.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString a : adresses.isEmpty() ? QStringList{QStringLiteral("127.0.0.1")} : adresses) {
        a = a.trimmed();
        if (a.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
            a = QStringLiteral("127.0.0.1");
        addrinfo indices {};
        indices.ai_family = AF_UNSPEC;
        indices.ai_socktype = SOCK_STREAM;
        indices.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        addrinfo *res = nullptr;
        const QByteArray service = QByteArray::number(port);
        const QByteArray hote = a.toUtf8();
        if (::getaddrinfo(a == QStringLiteral("*") ? nullptr : hote.constData(), service.constData(),
                          &indices, &res) != 0)
            continue;
        bool occupe = false;
        for (addrinfo *r = res; r && !occupe; r = r->ai_next) {
            const int fd = ::socket(r->ai_family, r->ai_socktype | SOCK_CLOEXEC, r->ai_protocol);
            if (fd < 0)
                continue;
            const int un = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &un, sizeof(un));
            if (::bind(fd, r->ai_addr, r->ai_addrlen) != 0 && errno == EADDRINUSE)
                occupe = true;
            ::close(fd);
        }
        ::freeaddrinfo(res);
        if (occupe)
            return true;
    }
    return false;
}

bool Serveur_Local::Demarrer(QString *erreur)
{
    QString e;
    if (!erreur)
        erreur = &e;
    if (Pid() != 0)
        return true; // this folder's server already runs: just connect to it

    // This point is reached only when no validated server serves this folder, so any pid file is a
    // leftover.
    QDir().mkpath(m_dossierMysql);
    // Left by a crash: nobody serves this folder any more.
    QFile::remove(Fichier_Pid());
    const QString socket = Socket();
    // The socket file is removed only when it does not greet within 200 ms.
    if (QFileInfo(socket).exists() && !serveurRepond(socket, 200))
        QFile::remove(socket);

    if (mariadbd().isEmpty()) {
        *erreur = QStringLiteral("Le serveur de base de données MariaDB (mariadbd) n'est pas installé "
                                 "sur ce poste!");
        return false;
    }
    // The port is checked before any initialisation, so a busy port fails without building the
    // data folder.
    if (Port_Occupe(m_base.Adresse_Ecoute, m_base.Port)) {
        *erreur = Message_Port_Occupe(m_base.Port, m_dossier);
        return false;
    }
    // The data folder is built only when its 'mysql' schema is absent.
    if (!QFileInfo::exists(Dossier_Donnees() + QStringLiteral("/mysql")) && !initialiser(erreur))
        return false;
    // Listening beyond this machine: never without TLS.
    if (!estBoucleLocale(m_base.Adresse_Ecoute) && !Creer_Certificats(m_dossier, {m_base.Adresse_Ecoute}, erreur))
        return false;
    return lancer(erreur);
}

bool Serveur_Local::initialiser(QString *erreur)
{
    // Built aside and renamed at the end, so a failed first start leaves nothing half made.
    const QString dossierInit = m_dossierMysql + QStringLiteral("/data.init");
    supprimerDossier(dossierInit);
    // An empty data folder is removed so the final rename can take its place. A non-empty one
    // without its 'mysql' schema is left alone and reported.
    if (QFileInfo::exists(Dossier_Donnees()) && QDir(Dossier_Donnees()).isEmpty())
        QDir().rmdir(Dossier_Donnees());
    if (QFileInfo::exists(Dossier_Donnees())) {
        *erreur = QStringLiteral("Le dossier de la base de données \"%1\" existe mais n'est pas "
                                 "utilisable!").arg(Dossier_Donnees());
        return false;
    }

    const QString installation =
        trouverProgramme({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")});
    if (installation.isEmpty()) {
        *erreur = QStringLiteral("Le programme mariadb-install-db est introuvable: impossible de créer "
                                 "la base de données!");
        return false;
    }
    QProcess inst;
    inst.setProcessChannelMode(QProcess::MergedChannels);
    // Never "--user" here: given one, the installer changes the owner of the folder with an
    // unquoted path, which fails on a folder with a space ("~/.local/share/Korvane Gros").
    inst.start(installation, QStringList{QStringLiteral("--no-defaults")}
                                 + QStringList{QStringLiteral("--datadir=") + dossierInit,
                                               QStringLiteral("--auth-root-authentication-method=socket"),
                                               QStringLiteral("--skip-test-db"),
                                               QStringLiteral("--skip-name-resolve")}
                                 + optionsCommunes());
    // The installer gets the start delay to finish. A timeout, a crash or a non-zero exit each
    // remove the side folder.
    if (!inst.waitForFinished(m_delaiDemarrage) || inst.exitStatus() != QProcess::NormalExit
        || inst.exitCode() != 0) {
        // The lines that say what went wrong, not the installer's closing advice.
        const QString tout = QString::fromLocal8Bit(inst.readAll()).trimmed();
        QStringList erreurs;
        for (const QString &ligne : tout.split(QLatin1Char('\n')))
            if (ligne.contains(QLatin1String("error"), Qt::CaseInsensitive))
                erreurs << ligne.trimmed();
        // Keeps the output lines mentioning 'error', or the whole output when none do, capped at
        // 600 characters.
        const QString sortie = (erreurs.isEmpty() ? tout : erreurs.join(QLatin1Char('\n'))).left(600);
        inst.kill();
        inst.waitForFinished(2000);
        supprimerDossier(dossierInit);
        *erreur = QStringLiteral("La création du dossier de la base de données a échoué!\n") + sortie;
        return false;
    }

    // The schema, then the connection account, fed to the server in bootstrap mode: no network,
    // and the password never appears on a command line or in a file.
    QString script = Script_Creation();
    if (script.isEmpty()) {
        supprimerDossier(dossierInit);
        *erreur = QStringLiteral("Le script de création de la base de données est introuvable!");
        return false;
    }
    // The owner (the system user running this program, by the socket) and this station's
    // everyday account with its rights on the tables the script made; other stations get their
    // own accounts later (Ajouter_Poste).
    script += QStringLiteral("\nFLUSH PRIVILEGES;\n");
    // The account statements are built from the tables this script makes. Each is appended with
    // its own ';' so the splitter sees separate statements.
    for (const QString &instruction : Instructions_Creation_Comptes(m_base, Tables_Du_Script(script)))
        script += instruction + QStringLiteral(";\n");

    const QString journalInit = m_dossierMysql + QLatin1Char('/') + Nom_Journal_Init;
    QFile::remove(journalInit);
    QProcess amorce;
    amorce.setProcessChannelMode(QProcess::MergedChannels);
    amorce.start(mariadbd(), QStringList{QStringLiteral("--no-defaults")} + optionUtilisateur()
                                 + QStringList{QStringLiteral("--bootstrap"),
                                               QStringLiteral("--datadir=") + dossierInit,
                                               QStringLiteral("--log-error=") + journalInit}
                                 + optionsCommunes());
    bool reussi = amorce.waitForStarted(m_delaiDemarrage);
    if (reussi) {
        // In bootstrap mode the server reads SQL from standard input. Closing the write channel
        // ends that input so the server can finish and exit.
        amorce.write(script.toUtf8());
        amorce.closeWriteChannel();
        reussi = amorce.waitForFinished(m_delaiDemarrage) && amorce.exitStatus() == QProcess::NormalExit
            && amorce.exitCode() == 0;
    }
    // On failure only the ERROR lines of the init log are reported. The side folder is removed so
    // the next start begins from scratch.
    if (!reussi) {
        amorce.kill();
        amorce.waitForFinished(2000);
        QString detail;
        QFile j(journalInit);
        if (j.open(QIODevice::ReadOnly)) {
            for (const QByteArray &l : j.readAll().split('\n'))
                if (l.contains("ERROR"))
                    detail += QString::fromLocal8Bit(l).trimmed() + QLatin1Char('\n');
        }
        supprimerDossier(dossierInit);
        *erreur = QStringLiteral("La création de la base de données Korvane_Gros a échoué!\n") + detail.trimmed();
        return false;
    }
    QFile::remove(journalInit);
    // The rename is what makes the folder count as initialised. If it fails, data.init stays
    // behind and the next initialiser call deletes it first.
    if (!QDir().rename(dossierInit, Dossier_Donnees())) {
        *erreur = QStringLiteral("Impossible de mettre en place le dossier de la base de données!");
        return false;
    }
    return true;
}

bool Serveur_Local::lancer(QString *erreur)
{
    // An empty listening address binds to loopback only.
    const QString adresse = m_base.Adresse_Ecoute.trimmed().isEmpty() ? QStringLiteral("127.0.0.1")
                                                                      : m_base.Adresse_Ecoute.trimmed();
    // Temporary tables in a folder of the program's own: another program cleaning the shared
    // /tmp cannot fail a query.
    QDir().mkpath(Dossier_Temporaire());
    QStringList arguments = QStringList{QStringLiteral("--no-defaults")} + optionUtilisateur()
        + QStringList{QStringLiteral("--datadir=") + Dossier_Donnees(),
                      QStringLiteral("--socket=") + Socket(),
                      QStringLiteral("--port=") + QString::number(m_base.Port),
                      QStringLiteral("--bind-address=") + adresse,
                      QStringLiteral("--pid-file=") + Fichier_Pid(),
                      QStringLiteral("--log-error=") + Journal_Erreurs(),
                      QStringLiteral("--tmpdir=") + Dossier_Temporaire(),
                      QStringLiteral("--skip-name-resolve")}
        + optionsCommunes();
    if (Tls_Pret(m_dossier)) {
        // Other stations come by TLS only; this station's own sessions use the socket.
        const Chemins_Tls tls = Tls_Du_Dossier(m_dossier);
        arguments += QStringList{QStringLiteral("--ssl-ca=") + tls.Autorite, QStringLiteral("--ssl-cert=") + tls.Certificat,
                                 QStringLiteral("--ssl-key=") + tls.Cle, QStringLiteral("--require-secure-transport=ON")};
    }

    {
        const QFileInfo info(Journal_Erreurs());
        // The log size before launch marks where this start's lines begin, so attendrePret ignores
        // recovery messages from earlier runs.
        m_tailleJournalAuLancement = info.exists() ? info.size() : 0;
    }
    qint64 pid = 0;
    // A tied server keeps its QProcess, and the child gets SIGTERM if this process dies. A
    // detached server keeps only its pid and outlives the program.
    if (m_lie) {
        m_processus = std::make_unique<QProcess>();
        m_processus->setStandardInputFile(QProcess::nullDevice());
        m_processus->setStandardOutputFile(QProcess::nullDevice());
        m_processus->setStandardErrorFile(QProcess::nullDevice());
        m_processus->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_processus->start(mariadbd(), arguments);
        if (m_processus->waitForStarted(m_delaiDemarrage))
            pid = m_processus->processId();
    } else {
        QProcess p;
        p.setProgram(mariadbd());
        p.setArguments(arguments);
        p.setWorkingDirectory(m_dossierMysql);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        // startDetached writes the new server's pid into pid.
        if (!p.startDetached(&pid))
            pid = 0;
    }
    if (pid <= 0) {
        *erreur = QStringLiteral("Le serveur de base de données n'a pas pu être lancé!");
        return false;
    }
    return attendrePret(pid, erreur);
}

bool Serveur_Local::attendrePret(qint64 pid, QString *erreur)
{
    // The deadline bounds ordinary starts only. Once recovery is seen, the loop ends only when the
    // server answers or dies.
    QDeadlineTimer limite(m_delaiDemarrage);
    bool recuperation = false;
    while (true) {
        // After a power cut InnoDB replays its log before it accepts anyone: as long as the
        // server lives and says so, that is worth waiting for, whatever it takes.
        if (!recuperation && Recuperation_En_Cours(journalDepuis(m_tailleJournalAuLancement))) {
            recuperation = true;
            if (m_suivi)
                m_suivi(Message_Recuperation());
        }
        if (limite.hasExpired() && !recuperation)
            break;
        if (m_suivi)
            m_suivi(recuperation ? Message_Recuperation() : QString());
        // A tied server is watched through its QProcess, a detached one through the pid probe.
        const bool mort = m_lie ? m_processus->state() == QProcess::NotRunning : !processusVivant(pid);
        if (mort) {
            const QString journal = finJournal();
            // Bind errors in the log produce the busy-port message: the port can be taken between
            // Port_Occupe and the server's bind.
            if (journal.contains(QStringLiteral("Address already in use"))
                || journal.contains(QStringLiteral("Bind on TCP/IP port"))) {
                *erreur = Message_Port_Occupe(m_base.Port, m_dossier);
            } else {
                *erreur = QStringLiteral("Le serveur de base de données s'est arrêté au démarrage!\n") + journal;
            }
            return false;
        }
        // Ready means the socket greets and the pid file names the process just launched, not an
        // older server.
        if (serveurRepond(Socket(), 1000) && Pid() == pid)
            return true;
        if (m_lie)
            m_processus->waitForFinished(50);
        else
            QThread::msleep(50);
    }
    const QString journal = finJournal();
    *erreur = QStringLiteral("Le serveur de base de données ne répond toujours pas après %1 secondes, sans erreur "
                             "ni reprise après un arrêt brutal dans son journal (%2). Attendez un moment et "
                             "relancez le programme; si cela recommence, montrez ce journal à votre technicien.")
                  .arg(m_delaiDemarrage / 1000)
                  .arg(QDir::toNativeSeparators(Journal_Erreurs()))
        + (journal.isEmpty() ? QString() : QLatin1Char('\n') + journal);
    return false;
}

bool Serveur_Local::Arreter()
{
    const qint64 pid = Pid();
    // Without a validated pid, a tied QProcess that is still running is terminated directly.
    // Otherwise nothing runs and stopping succeeds.
    if (pid == 0) {
        if (m_processus && m_processus->state() != QProcess::NotRunning) {
            // Tied server whose pid file vanished: it is still ours.
            m_processus->terminate();
            m_processus->waitForFinished(m_delaiArret);
        }
        return true;
    }
    ::kill(pid_t(pid), SIGTERM);
    const QDeadlineTimer limite(m_delaiArret);
    while (processusVivant(pid) && !limite.hasExpired()) {
        // When the pid is this object's own child, waitForFinished reaps it. A child not reaped
        // would be a zombie, which processusVivant counts as gone anyway.
        if (m_processus && m_processus->processId() == pid)
            m_processus->waitForFinished(50);
        else
            QThread::msleep(50);
    }
    // The result says whether the process ended within the delay.
    return !processusVivant(pid);
}
