/*
 * Turns control lines into device settings: Executer splits "<appareil>.<cle>=<valeur>" and hands
 * it to one device's Regler, or to every device for "tous". Lire_Scenario feeds a file through
 * Executer at start-up and stops at the first failing line. Ecouter then watches standard input
 * and a FIFO, and Lire assembles their bytes into lines, keeping an unfinished line in a
 * per-source buffer until its newline arrives.
 */
#include "controle.h"

#include "appareil.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Controle::Controle(const QMap<QString, Appareil *> &appareils, QObject *parent)
    : QObject(parent)
    , m_appareils(appareils)
{
}

bool Controle::Executer(const QString &brute, QString *erreur)
{
    const QString ligne = brute.trimmed();
    if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('#')))
        return true;
    if (ligne == QLatin1String("quitter")) {
        Q_EMIT Quitter();
        return true;
    }
    const int egal = ligne.indexOf(QLatin1Char('='));
    const int point = ligne.indexOf(QLatin1Char('.'));
    // The first '.' must come before the first '=', so the value may hold both:
    // "djezzy.injecter=menu:+CSQ: 14,99" gives device "djezzy", key "injecter", value "menu:+CSQ:
    // 14,99".
    if (egal < 0 || point < 0 || point > egal) {
        *erreur = QStringLiteral("attendu <appareil>.<cle>=<valeur>");
        return false;
    }
    const QString appareil = ligne.left(point).trimmed();
    const QString cle = ligne.mid(point + 1, egal - point - 1).trimmed();
    const QString valeur = ligne.mid(egal + 1).trimmed();
    QList<Appareil *> cibles;
    if (appareil == QLatin1String("tous"))
        cibles = m_appareils.values();
    else if (m_appareils.contains(appareil))
        cibles << m_appareils.value(appareil);
    else {
        *erreur = QStringLiteral("appareil inconnu: ") + appareil;
        return false;
    }
    // With "tous" the devices are set in name order and the loop stops at the first refusal,
    // leaving the earlier ones already changed.
    for (Appareil *a : cibles)
        if (!a->Regler(cle, valeur, erreur))
            return false;
    return true;
}

bool Controle::Lire_Scenario(const QString &chemin, QString *erreur)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *erreur = chemin + QStringLiteral(": ") + f.errorString();
        return false;
    }
    int numero = 0;
    while (!f.atEnd()) {
        ++numero;
        const QString ligne = QString::fromUtf8(f.readLine());
        if (!Executer(ligne, erreur)) {
            *erreur = QStringLiteral("%1:%2: %3").arg(chemin).arg(numero).arg(*erreur);
            return false;
        }
    }
    return true;
}

bool Controle::Ecouter(const QString &fifo, QString *erreur)
{
    auto *entree = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(entree, &QSocketNotifier::activated, this,
            [this, entree] { Lire(STDIN_FILENO, m_reste_stdin, entree); });

    const QByteArray chemin = fifo.toLocal8Bit();
    ::unlink(chemin.constData());
    if (mkfifo(chemin.constData(), 0600) != 0) {
        *erreur = fifo + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Opened for writing too, so the FIFO never reports end of file between two writers.
    const int fd = ::open(chemin.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *erreur = fifo + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    auto *notificateur = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notificateur, &QSocketNotifier::activated, this,
            [this, fd, notificateur] { Lire(fd, m_reste_fifo, notificateur); });
    return true;
}

void Controle::Lire(int fd, QByteArray &reste, QSocketNotifier *notificateur)
{
    char tampon[1024];
    const ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n <= 0) {
        // EAGAIN and EINTR keep the notifier for the next readiness; end of input or any other
        // error stops watching that source.
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            notificateur->setEnabled(false); // end of standard input
        return;
    }
    reste.append(tampon, int(n));
    int fin;
    // Several lines from one read run in order; bytes after the last newline wait in reste for the
    // next read.
    while ((fin = reste.indexOf('\n')) >= 0) {
        const QString ligne = QString::fromUtf8(reste.left(fin)).trimmed();
        reste.remove(0, fin + 1);
        if (ligne.isEmpty())
            continue;
        QString erreur;
        if (Executer(ligne, &erreur))
            std::printf("ok %s\n", qPrintable(ligne));
        else
            std::printf("erreur %s: %s\n", qPrintable(ligne), qPrintable(erreur));
        // Flushed per line so whoever reads the output sees each answer at once.
        std::fflush(stdout);
    }
}
