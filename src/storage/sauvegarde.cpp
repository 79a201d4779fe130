/*
 * Makes, lists, prunes and restores gzip-compressed dumps of the MariaDB database by running the
 * mariadb-dump and mariadb client programs over the local socket. Each file is named prefix +
 * instant + .sql.gz, and the fixed-width instant makes reverse name order newest first. Derniere,
 * Due, En_Retard and Etat all read the newest daily file's instant from its name. Sauvegarder
 * writes a daily dump, prunes the folder and may copy the dump to a second folder. Restaurer dumps
 * the current database to a set-aside file, then Charger replaces the database with the chosen
 * dump; on failure the set-aside file is loaded back.
 */
#include "storage/sauvegarde.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

const QString Prefixe_Quotidienne = QStringLiteral("Korvane_Gros_");
const QString Prefixe_Mise_De_Cote = QStringLiteral("Avant_Restauration_");
const QString Extension = QStringLiteral(".sql.gz");
// Fixed width, most significant field first, so file names sort in time order.
const QString Format_Instant = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
// Read block of 1 << 20 = 1048576 bytes.
const int Morceau = 1 << 20;

// Tries each name in turn, first on PATH, then in /usr/bin and /usr/local/bin; an empty result
// means none was found.
QString clientMariadb(const QStringList &noms)
{
    for (const QString &nom : noms) {
        QString p = QStandardPaths::findExecutable(nom);
        if (p.isEmpty())
            p = QStandardPaths::findExecutable(nom, {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
        if (!p.isEmpty())
            return p;
    }
    return QString();
}

QStringList argumentsConnexion(const Acces_Base &a)
{
    // --no-defaults first: no option file of the machine changes where the copy comes from.
    return {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"), QStringLiteral("--socket=") + a.Socket,
            QStringLiteral("--user=") + a.Utilisateur, QStringLiteral("--default-character-set=utf8mb4")};
}

// The password travels in the child's environment, never on its command line. Removing MYSQL_PWD
// when there is no password keeps an inherited value from being used.
void preparer(QProcess &p, const Acces_Base &a)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The owner logs in by its system account, with no password at all.
    if (a.Mot_De_Passe.isEmpty())
        env.remove(QStringLiteral("MYSQL_PWD"));
    else
        env.insert(QStringLiteral("MYSQL_PWD"), a.Mot_De_Passe);
    p.setProcessEnvironment(env);
}

QString premieresLignesErreur(const QByteArray &sortie)
{
    // Decoded in the local encoding, trimmed and cut to 600 characters for the message.
    return QString::fromLocal8Bit(sortie).trimmed().left(600);
}

// The dump written, compressed, to cible (owner-only), through a partial file renamed at the end.
bool dumper(const Acces_Base &a, const QString &cible, QString *erreur)
{
    const QString programme = clientMariadb({QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")});
    if (programme.isEmpty()) {
        *erreur = QStringLiteral("Le programme mariadb-dump est introuvable: installez le paquet mariadb-client.");
        return false;
    }
    const QString partiel = cible + QStringLiteral(".partiel");
    // O_TRUNC empties a partial file left by an earlier try; the 0600 mode applies only to a file
    // created here.
    const int fd = ::open(QFile::encodeName(partiel).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *erreur = QStringLiteral("Impossible d'écrire la sauvegarde dans %1: %2")
                      .arg(QDir::toNativeSeparators(QFileInfo(cible).absolutePath()), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::fchmod(fd, 0600); // a file left by an earlier try keeps its mode through O_TRUNC
    // Compression level 6. Once gzdopen succeeds, the descriptor belongs to gz and is closed by
    // gzclose.
    gzFile gz = gzdopen(fd, "wb6");
    if (!gz) {
        ::close(fd);
        QFile::remove(partiel);
        *erreur = QStringLiteral("Impossible de compresser la sauvegarde.");
        return false;
    }

    QProcess p;
    preparer(p, a);
    // --single-transaction reads one consistent snapshot, and --hex-blob writes binary columns as
    // hex text.
    p.start(programme, argumentsConnexion(a)
                           + QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--triggers"),
                                         QStringLiteral("--routines"), QStringLiteral("--hex-blob"),
                                         QStringLiteral("--skip-dump-date"), a.Base});
    bool ecrit = true;
    QByteArray fin;
    // If the program does not start within 30 s, nothing is written and fin stays empty, so the
    // dump is judged incomplete below.
    if (p.waitForStarted(30000)) {
        for (;;) {
            // Each chunk read goes straight to gz, and a short gzwrite turns ecrit false for good.
            // fin keeps the last 256 bytes of output, so the closing line is found even when split
            // across two chunks.
            const QByteArray b = p.readAllStandardOutput();
            if (!b.isEmpty()) {
                ecrit = ecrit && gzwrite(gz, b.constData(), unsigned(b.size())) == b.size();
                fin = (fin + b).right(256);
                continue;
            }
            // Stops only when nothing is pending and the process has ended; otherwise it waits up
            // to a second for more output.
            if (p.state() == QProcess::NotRunning)
                break;
            p.waitForReadyRead(1000);
        }
        p.waitForFinished(-1);
        // Picks up output that arrived between the last read and the end of the process.
        const QByteArray reste = p.readAllStandardOutput();
        if (!reste.isEmpty()) {
            ecrit = ecrit && gzwrite(gz, reste.constData(), unsigned(reste.size())) == reste.size();
            fin = (fin + reste).right(256);
        }
    }
    // gzclose is evaluated first, so it always runs; its final flush can fail too and counts as a
    // write failure.
    ecrit = gzclose(gz) == Z_OK && ecrit;
    // mariadb-dump ends a whole dump with this line; a dump cut short by anything lacks it.
    const bool complet = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && fin.contains("-- Dump completed");
    if (!complet || !ecrit) {
        QFile::remove(partiel);
        // A write failure takes precedence over the program's error text in the message.
        if (!ecrit)
            *erreur = QStringLiteral("L'écriture de la sauvegarde a échoué (disque plein?) dans %1.")
                          .arg(QDir::toNativeSeparators(QFileInfo(cible).absolutePath()));
        else
            *erreur = QStringLiteral("La copie de la base de données a échoué: %1")
                          .arg(premieresLignesErreur(p.readAllStandardError()));
        return false;
    }
    // A file of the same name is removed first so the rename can take its place.
    QFile::remove(cible);
    if (!QFile::rename(partiel, cible)) {
        QFile::remove(partiel);
        *erreur = QStringLiteral("Impossible de nommer le fichier de sauvegarde %1.").arg(QDir::toNativeSeparators(cible));
        return false;
    }
    return true;
}

QFileInfoList lister(const QString &dossier, const QString &prefixe)
{
    QFileInfoList r = QDir(dossier).entryInfoList({prefixe + QStringLiteral("*") + Extension}, QDir::Files, QDir::Name | QDir::Reversed);
    r.erase(std::remove_if(r.begin(), r.end(),
                           [&](const QFileInfo &f) {
                               // Drops names whose part after the prefix is not an instant, such
                               // as Korvane_Gros_copie.sql.gz, so they are neither listed nor
                               // pruned.
                               const QString instant = f.fileName().mid(prefixe.size(), Format_Instant.size());
                               return !QDateTime::fromString(instant, Format_Instant).isValid();
                           }),
            r.end());
    return r;
}

QDateTime instantDe(const QFileInfo &f, const QString &prefixe)
{
    return QDateTime::fromString(f.fileName().mid(prefixe.size(), Format_Instant.size()), Format_Instant);
}

void elaguer(const QString &dossier)
{
    const QFileInfoList l = lister(dossier, Prefixe_Quotidienne);
    // Keeps the first Nombre_Gardees files, the newest, and removes the rest. Only daily files are
    // counted, so set-aside files are never pruned.
    for (int i = Sauvegarde::Nombre_Gardees; i < l.size(); ++i)
        QFile::remove(l.at(i).absoluteFilePath());
}

// Backquoted name from the server's own catalogue.
QString nomSql(const QString &nom)
{
    QString n = nom;
    // Backquotes inside a name are doubled: a`b becomes `a``b`.
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

} // namespace

namespace Sauvegarde {

QString Dossier(const QString &dossierProgramme)
{
    return QDir(dossierProgramme).absoluteFilePath(QStringLiteral("Sauvegardes"));
}

QFileInfoList Lister(const QString &dossierSauvegardes)
{
    return lister(dossierSauvegardes, Prefixe_Quotidienne);
}

QDateTime Derniere(const QString &dossierSauvegardes)
{
    const QFileInfoList l = Lister(dossierSauvegardes);
    return l.isEmpty() ? QDateTime() : instantDe(l.first(), Prefixe_Quotidienne);
}

bool En_Retard(const QDateTime &derniere, const QDateTime &maintenant)
{
    // No backup at all counts as late; otherwise late means strictly more than Jours_Avant_Alerte
    // days' worth of seconds have passed.
    return !derniere.isValid() || derniere.secsTo(maintenant) > qint64(Jours_Avant_Alerte) * 24 * 3600;
}

bool Due(const QString &dossierSauvegardes, const QDate &aujourdhui)
{
    const QDateTime d = Derniere(dossierSauvegardes);
    // Due once per calendar day: any backup dated today makes it false, whatever its hour.
    return !d.isValid() || d.date() < aujourdhui;
}

QString Etat(const QString &dossierSauvegardes, const QDateTime &maintenant, bool *alerte)
{
    const QDateTime d = Derniere(dossierSauvegardes);
    const bool retard = En_Retard(d, maintenant);
    // *alerte is set on every path, including when no backup exists.
    if (alerte)
        *alerte = retard;
    if (!d.isValid())
        return QStringLiteral("Aucune sauvegarde de la base de données!");
    const QString quand = d.toString(QStringLiteral("dd/MM/yyyy à HH:mm"));
    if (retard)
        return QStringLiteral("Dernière sauvegarde le %1, il y a %2 jours!").arg(quand).arg(d.daysTo(maintenant));
    return QStringLiteral("Dernière sauvegarde le %1").arg(quand);
}

Resultat_Sauvegarde Sauvegarder(const Acces_Base &acces, const QString &dossierSauvegardes,
                                const QString &secondDossier, const QDateTime &instant)
{
    Resultat_Sauvegarde r;
    if (!QDir().mkpath(dossierSauvegardes)) {
        r.Message = QStringLiteral("Impossible de créer le dossier des sauvegardes %1.").arg(QDir::toNativeSeparators(dossierSauvegardes));
        return r;
    }
    // The folder is made owner-only (0700) on every call, even when it already existed.
    QFile::setPermissions(dossierSauvegardes, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // r.Fichier is set before dumping, so a failed result still names the intended file.
    r.Fichier = QDir(dossierSauvegardes).absoluteFilePath(Prefixe_Quotidienne + instant.toString(Format_Instant) + Extension);
    if (!dumper(acces, r.Fichier, &r.Message))
        return r;
    r.Reussie = true;
    r.Message = QStringLiteral("Sauvegarde faite: %1").arg(QDir::toNativeSeparators(r.Fichier));
    // Pruning happens only after a successful dump, so a failure never removes an older backup.
    elaguer(dossierSauvegardes);
    if (!secondDossier.trimmed().isEmpty()) {
        const QString copie = QDir(secondDossier).absoluteFilePath(QFileInfo(r.Fichier).fileName());
        // QFile::copy does not overwrite, hence the removal first. A failed copy still leaves
        // Reussie true, with only Avertissement set.
        QFile::remove(copie);
        if (!QDir().mkpath(secondDossier) || !QFile::copy(r.Fichier, copie)) {
            QFile::remove(copie);
            r.Avertissement = QStringLiteral("La copie dans le second dossier %1 a échoué (clé USB absente ou "
                                             "partage inaccessible?). La sauvegarde est faite sur ce poste.")
                                  .arg(QDir::toNativeSeparators(secondDossier));
        } else {
            QFile::setPermissions(copie, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The second folder is pruned the same way, keeping Nombre_Gardees daily files there
            // too.
            elaguer(secondDossier);
        }
    }
    return r;
}

Resultat_Sauvegarde Charger(const Acces_Base &acces, const QString &fichier, const Progression &progression)
{
    Resultat_Sauvegarde r;
    r.Fichier = fichier;
    const QString programme = clientMariadb({QStringLiteral("mariadb"), QStringLiteral("mysql")});
    if (programme.isEmpty()) {
        r.Message = QStringLiteral("Le programme mariadb est introuvable: installez le paquet mariadb-client.");
        return r;
    }
    const qint64 taille = QFileInfo(fichier).size();
    gzFile gz = gzopen(QFile::encodeName(fichier).constData(), "rb");
    if (!gz) {
        r.Message = QStringLiteral("Le fichier %1 ne s'ouvre pas.").arg(QDir::toNativeSeparators(fichier));
        return r;
    }
    QByteArray tampon(Morceau, Qt::Uninitialized);
    // The first block is read before anything touches the database, so a file that is empty,
    // unreadable or not a dump changes nothing.
    int n = gzread(gz, tampon.data(), unsigned(tampon.size()));
    // A dump starts with the dump program's comment; anything else is not loaded.
    const QByteArray debut = tampon.left(qMax(0, n)).left(200);
    if (n <= 0 || !(debut.contains("MariaDB dump") || debut.contains("MySQL dump"))) {
        gzclose(gz);
        r.Message = QStringLiteral("Le fichier %1 n'est pas une sauvegarde de Korvane Gros.").arg(QDir::toNativeSeparators(fichier));
        return r;
    }

    // What the database holds now goes, so that nothing of it mixes with the copy.
    QProcess liste;
    preparer(liste, acces);
    // Lists every table and view of the connected schema, one tab-separated type and name per
    // line, within two minutes.
    liste.start(programme, argumentsConnexion(acces)
                               + QStringList{QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
                                             QStringLiteral("--execute=SELECT table_type, table_name FROM "
                                                            "information_schema.tables WHERE table_schema=DATABASE()"),
                                             acces.Base});
    if (!liste.waitForFinished(120000) || liste.exitStatus() != QProcess::NormalExit || liste.exitCode() != 0) {
        gzclose(gz);
        r.Message = QStringLiteral("La base de données ne répond pas: %1").arg(premieresLignesErreur(liste.readAllStandardError()));
        return r;
    }
    QStringList tables, vues;
    // Lines without a tab, such as the empty one after the last newline, are skipped.
    for (const QByteArray &ligne : liste.readAllStandardOutput().split('\n')) {
        const int tab = ligne.indexOf('\t');
        if (tab < 0)
            continue;
        const QString nom = QString::fromUtf8(ligne.mid(tab + 1));
        (ligne.left(tab) == "VIEW" ? vues : tables) << nomSql(nom);
    }
    // Sent in the same session as the dump. Disabling foreign key checks lets tables be dropped
    // and reloaded in any order; views are dropped before tables.
    QByteArray prelude = "SET FOREIGN_KEY_CHECKS=0;\n";
    if (!vues.isEmpty())
        prelude += "DROP VIEW IF EXISTS " + vues.join(QLatin1Char(',')).toUtf8() + ";\n";
    if (!tables.isEmpty())
        prelude += "DROP TABLE IF EXISTS " + tables.join(QLatin1Char(',')).toUtf8() + ";\n";

    QProcess m;
    preparer(m, acces);
    // Standard output is discarded; standard error is kept for the message.
    m.setStandardOutputFile(QProcess::nullDevice());
    m.start(programme, argumentsConnexion(acces) + QStringList{QStringLiteral("--binary-mode"), acces.Base});
    if (!m.waitForStarted(30000)) {
        gzclose(gz);
        r.Message = QStringLiteral("Le programme mariadb n'a pas pu être lancé.");
        return r;
    }
    m.write(prelude);
    bool lu = true;
    int dernier = -1;
    while (n > 0) {
        // The first pass writes the block already read for the header check, so none of the file
        // is skipped.
        m.write(tampon.constData(), n);
        // The file is read as the server takes it in: memory holds a few blocks, not the dump.
        while (m.bytesToWrite() > 4 * Morceau && m.state() == QProcess::Running)
            m.waitForBytesWritten(1000);
        // A process that ended early stops the feed; its exit code reports why below.
        if (m.state() != QProcess::Running)
            break;
        if (progression && taille > 0) {
            // Compressed offset over file size, capped at 99 until the load succeeds, and reported
            // only when the whole percent changes.
            const int pourcent = int(qMin<qint64>(99, gzoffset(gz) * 100 / taille));
            if (pourcent != dernier)
                progression(dernier = pourcent);
        }
        n = gzread(gz, tampon.data(), unsigned(tampon.size()));
        // A read error also ends the loop, since n is then negative.
        if (n < 0)
            lu = false;
    }
    gzclose(gz);
    // Closing the input gives mariadb end of file so it can finish.
    m.closeWriteChannel();
    m.waitForFinished(-1);
    // A damaged file is reported even if mariadb itself exited normally.
    if (!lu) {
        r.Message = QStringLiteral("Le fichier %1 est abîmé: il n'a pas pu être lu jusqu'au bout.").arg(QDir::toNativeSeparators(fichier));
        return r;
    }
    if (m.exitStatus() != QProcess::NormalExit || m.exitCode() != 0) {
        r.Message = QStringLiteral("Le chargement de la sauvegarde a échoué: %1").arg(premieresLignesErreur(m.readAllStandardError()));
        return r;
    }
    if (progression)
        progression(100);
    r.Reussie = true;
    return r;
}

Resultat_Sauvegarde Restaurer(const Acces_Base &acces, const QString &fichier, const QString &dossierSauvegardes,
                              const QDateTime &instant, const Progression &progression, QString *miseDeCote)
{
    Resultat_Sauvegarde r;
    r.Fichier = fichier;
    QDir().mkpath(dossierSauvegardes);
    const QString cote =
        QDir(dossierSauvegardes).absoluteFilePath(Prefixe_Mise_De_Cote + instant.toString(Format_Instant) + Extension);
    QString erreur;
    // Without a set-aside copy nothing is loaded, so the database is left untouched.
    if (!dumper(acces, cote, &erreur)) {
        r.Message = QStringLiteral("La base actuelle n'a pas pu être mise de côté, rien n'a été restauré. ") + erreur;
        return r;
    }
    if (miseDeCote)
        *miseDeCote = cote;
    const Resultat_Sauvegarde charge = Charger(acces, fichier, progression);
    if (charge.Reussie) {
        r.Reussie = true;
        r.Message = QStringLiteral("Sauvegarde restaurée. La base d'avant est gardée dans %1.").arg(QDir::toNativeSeparators(cote));
        return r;
    }
    // The set-aside file is loaded back without progress reports. It is kept in every case and,
    // having another prefix, is never pruned.
    const Resultat_Sauvegarde retour = Charger(acces, cote);
    r.Message = charge.Message
        + (retour.Reussie ? QStringLiteral("\nLa base d'avant a été remise en place: rien n'a changé.")
                          : QStringLiteral("\nLa base d'avant n'a pas pu être remise en place (%1). Elle est gardée "
                                           "dans %2: appelez votre technicien.")
                                .arg(retour.Message, QDir::toNativeSeparators(cote)));
    return r;
}

} // namespace Sauvegarde
