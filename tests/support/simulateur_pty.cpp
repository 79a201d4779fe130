/*
 * Opens a pseudo-terminal pair: the test keeps the master side, and the program under test opens
 * the slave through Chemin(). Both sides are made raw and close-on-exec, and only the master is
 * non-blocking, so Lire drains what is pending and returns at once. Fermer closes both descriptors
 * and is called by the destructor; afterwards Ecrire writes nothing and Lire returns empty.
 */
#include "simulateur_pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

Pty_Test::Pty_Test()
{
    if (openpty(&m_maitre, &m_esclave, nullptr, nullptr, nullptr) != 0) {
        // On failure Ouvert() is false and Chemin() stays empty.
        m_maitre = m_esclave = -1;
        return;
    }
    for (int fd : {m_maitre, m_esclave}) {
        termios t;
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    fcntl(m_maitre, F_SETFL, fcntl(m_maitre, F_GETFL) | O_NONBLOCK);
    m_chemin = QString::fromLocal8Bit(ptsname(m_maitre));
}

Pty_Test::~Pty_Test()
{
    Fermer();
}

void Pty_Test::Ecrire(const QByteArray &octets)
{
    if (m_maitre >= 0)
        [[maybe_unused]] const ssize_t n = ::write(m_maitre, octets.constData(), size_t(octets.size()));
}

QByteArray Pty_Test::Lire()
{
    char tampon[4096];
    ssize_t n;
    // Stops at end of data or at the error a non-blocking read gives when nothing is pending.
    while (m_maitre >= 0 && (n = ::read(m_maitre, tampon, sizeof tampon)) > 0)
        m_lu.append(tampon, int(n));
    QByteArray lu = m_lu;
    m_lu.clear();
    return lu;
}

QByteArray Pty_Test::Attendre(const QByteArray &motif, int ms)
{
    QByteArray tout;
    QDeadlineTimer fin(ms);
    while (!fin.hasExpired()) {
        // Reads pile up across passes, so a motif split over two writes still matches, and
        // everything read is returned even on timeout.
        tout += Lire();
        if (tout.contains(motif))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return tout;
}

void Pty_Test::Fermer()
{
    if (m_maitre >= 0)
        ::close(m_maitre);
    if (m_esclave >= 0)
        ::close(m_esclave);
    m_maitre = m_esclave = -1;
}
