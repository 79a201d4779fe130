/*
 * Turns the facts about a failed serial-port open into a kind of error plus a short and a long
 * French message, and gathers those facts from the running system. Constater_Ouverture runs first:
 * it checks that the device path exists and whether it can be read and written, finds the account
 * and the device's group, and checks group membership both in the system's files and in this
 * process. Only when the open was refused while access is allowed does it look for a ModemManager
 * process. Cause_Ouverture then reads the facts in a fixed priority: missing device, refused
 * access, busy port, anything else.
 */
#include "modem/erreur_ouverture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

Cause_Ouverture_Port Cause_Ouverture(const Faits_Ouverture &f)
{
    Cause_Ouverture_Port c;
    // An empty group name, for example when getgrgid found no entry, is shown as dialout.
    const QString groupe = f.Groupe.isEmpty() ? QStringLiteral("dialout") : f.Groupe;
    // Absence is tested before access, because access flags mean nothing for a path that does not
    // exist.
    if (!f.Existe) {
        c.Genre = Genre_Erreur_Ouverture::Absent;
        c.Court = QStringLiteral("Téléphone débranché!");
        c.Message = QStringLiteral("Le téléphone n'est plus branché: %1 n'existe pas. Rebranchez-le (sur la même prise "
                                   "USB) ou choisissez son port dans Paramétrage.")
                        .arg(f.Peripherique);
        return c;
    }
    if (f.Acces_Refuse) {
        c.Genre = Genre_Erreur_Ouverture::Permission;
        c.Court = QStringLiteral("Port refusé: groupe %1").arg(groupe);
        // Three cases. If the account is a member in the files but not in this session, logging
        // out and back in is enough. If it is a member in neither, it must be added. Otherwise the
        // process has the group and the file's own mode bits are at fault.
        if (f.Groupe_Dans_Le_Systeme && !f.Groupe_Dans_La_Session)
            c.Message = QStringLiteral("Le compte « %1 » est dans le groupe %2, mais pas encore dans cette session: "
                                       "fermez la session et rouvrez-la (ou redémarrez l'ordinateur) pour ouvrir %3.")
                            .arg(f.Compte, groupe, f.Peripherique);
        else if (!f.Groupe_Dans_Le_Systeme && !f.Groupe_Dans_La_Session)
            c.Message = QStringLiteral("Le compte « %1 » n'a pas le droit d'ouvrir %2: ajoutez-le au groupe %3 "
                                       "(sudo adduser %1 %3), puis fermez la session et rouvrez-la.")
                            .arg(f.Compte, f.Peripherique, groupe);
        else
            c.Message = QStringLiteral("Le compte « %1 » n'a pas le droit d'ouvrir %2 malgré le groupe %3: "
                                       "vérifiez les droits du fichier (ls -l %2).")
                            .arg(f.Compte, f.Peripherique, groupe);
        return c;
    }
    // This branch is reached only when access was allowed, so a refused open here means the port
    // is held elsewhere.
    if (f.Refus_Du_Port) {
        c.Genre = Genre_Erreur_Ouverture::Occupe;
        if (f.Modem_Manager) {
            c.Court = QStringLiteral("Port pris par ModemManager");
            c.Message = QStringLiteral("%1 est occupé par un autre programme: le service des modems du bureau "
                                       "(ModemManager) s'en sert. Excluez les téléphones de la boutique par une "
                                       "règle udev ID_MM_DEVICE_IGNORE, ou, sur un PC réservé à la boutique: "
                                       "sudo systemctl disable --now ModemManager (voir le README).")
                            .arg(f.Peripherique);
        } else {
            c.Court = QStringLiteral("Port occupé (autre programme)");
            c.Message = QStringLiteral("%1 est occupé par un autre programme (un terminal série, un autre "
                                       "Korvane...): fermez-le, puis réessayez.")
                            .arg(f.Peripherique);
        }
        return c;
    }
    // This is the fallback for every other failure and carries Qt's own text.
    c.Genre = Genre_Erreur_Ouverture::Autre;
    c.Court = QStringLiteral("Téléphone éteint ou problème COM!");
    c.Message = QStringLiteral("Impossible d'ouvrir %1: %2").arg(f.Peripherique, f.Raison_Systeme);
    return c;
}

bool Modem_Manager_Actif()
{
    // In /proc, only entries whose names start with a digit are processes; the other directories
    // are skipped.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
        // comm holds the process name followed by a newline, hence trimmed(). A process that
        // vanished or cannot be read is simply skipped.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "ModemManager")
            return true;
    }
    return false;
}

Faits_Ouverture Constater_Ouverture(const QString &peripherique, bool refus_du_port, bool absent,
                                    const QString &raison_systeme)
{
    Faits_Ouverture f;
    f.Peripherique = peripherique;
    f.Raison_Systeme = raison_systeme;
    f.Refus_Du_Port = refus_du_port;
    const QByteArray chemin = QFile::encodeName(peripherique);
    struct stat st {};
    // Qt's DeviceNotFound skips the stat. stat follows links, so a by-path link whose target is
    // gone also counts as missing.
    f.Existe = !absent && ::stat(chemin.constData(), &st) == 0;
    if (!f.Existe)
        return f;
    // Read and write are checked together; lacking either one counts as refused.
    f.Acces_Refuse = ::access(chemin.constData(), R_OK | W_OK) != 0;
    if (const passwd *pw = ::getpwuid(::geteuid()))
        f.Compte = QString::fromLocal8Bit(pw->pw_name);
    if (const group *gr = ::getgrgid(st.st_gid)) {
        f.Groupe = QString::fromLocal8Bit(gr->gr_name);
        // gr_mem lists secondary members by name and is compared with this account's name.
        for (char **m = gr->gr_mem; m && *m; ++m)
            if (f.Compte == QString::fromLocal8Bit(*m))
                f.Groupe_Dans_Le_Systeme = true;
        // An account's primary group is usually not listed in gr_mem, so it is checked separately
        // through passwd.
        if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_gid == st.st_gid)
            f.Groupe_Dans_Le_Systeme = true;
    }
    // The first call only returns the count. If the second call fails or returns a different
    // count, membership from this list stays false.
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groupes(n > 0 ? n : 0);
    if (n > 0 && ::getgroups(n, groupes.data()) == n)
        for (gid_t g : groupes)
            if (g == st.st_gid)
                f.Groupe_Dans_La_Session = true;
    // The effective gid also counts, since getgroups may leave it out.
    if (::getegid() == st.st_gid)
        f.Groupe_Dans_La_Session = true;
    // /proc is scanned only in the busy case: refused while access is allowed.
    if (f.Refus_Du_Port && !f.Acces_Refuse)
        f.Modem_Manager = Modem_Manager_Actif();
    return f;
}
