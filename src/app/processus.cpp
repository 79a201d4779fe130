/*
 * Finds running processes by executable name by reading Linux /proc, and takes the lock file that
 * keeps one instance per user. Processus_Existe walks the numeric /proc entries except its own,
 * gathers up to three names per process with nomsDuProcessus, and compares each, without case,
 * after sansExe has stripped the folder and any ".exe".
 */
#include "app/processus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// Keeps only the file name and drops a trailing ".exe" in any case: "/opt/k/Korvane.EXE" gives
// "Korvane".
QString sansExe(QString nom)
{
    nom = QFileInfo(nom).fileName();
    if (nom.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nom.chop(4);
    return nom;
}

// Three sources because each can be missing: the exe link is unreadable for another user's
// process, cmdline is empty for kernel threads, and comm is cut short by the kernel.
QStringList nomsDuProcessus(const QString &pidDir)
{
    QStringList noms;
    const QString exe = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    if (!exe.isEmpty())
        noms << sansExe(exe.section(QLatin1Char(' '), 0, 0)); // "(deleted)" suffix
    QFile cmd(pidDir + QStringLiteral("/cmdline"));
    if (cmd.open(QIODevice::ReadOnly)) {
        // Arguments are separated by NUL bytes; an empty file gives an empty argv0, which is
        // skipped.
        const QByteArray argv0 = cmd.readAll().split('\0').value(0);
        if (!argv0.isEmpty())
            noms << sansExe(QString::fromLocal8Bit(argv0));
    }
    QFile comm(pidDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        noms << sansExe(QString::fromLocal8Bit(comm.readAll().trimmed()));
    return noms;
}

} // namespace

std::unique_ptr<QLockFile> Prendre_Instance_Unique()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isWritable())
        dir = QStringLiteral("/tmp");
    auto lock = std::make_unique<QLockFile>(dir + QStringLiteral("/Korvane_Gros"));
    lock->setStaleLockTime(0); // stale only when its owner is gone
    // A zero timeout returns at once instead of waiting for the other instance to quit.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

bool Processus_Existe(const QString &nomExecutable)
{
    const QString cherche = sansExe(nomExecutable);
    const QString soi = QString::number(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        // Skips entries such as "self" and this process, so the caller never finds itself.
        if (pid.isEmpty() || !pid.at(0).isDigit() || pid == soi)
            continue;
        const QStringList noms = nomsDuProcessus(QStringLiteral("/proc/") + pid);
        for (const QString &n : noms)
            if (n.compare(cherche, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}
