#pragma once
// A pseudo-terminal for tests that play the device themselves: the test holds the device side
// and writes the bytes a device would send, in the pieces it chooses; the program under test
// opens Chemin() as its serial port. Both sides in raw mode, as a real line.

#include <QByteArray>
#include <QString>

class Pty_Test
{
public:
    Pty_Test();
    ~Pty_Test();
    Pty_Test(const Pty_Test &) = delete;
    Pty_Test &operator=(const Pty_Test &) = delete;

    bool Ouvert() const { return m_maitre >= 0; }
    QString Chemin() const { return m_chemin; }

    // Bytes from the device to the program.
    void Ecrire(const QByteArray &octets);
    // Bytes the program wrote since the last call (does not wait).
    QByteArray Lire();
    // Waits (running the event loop) until the program has written motif; returns all read.
    QByteArray Attendre(const QByteArray &motif, int ms = 5000);
    // The device goes away.
    void Fermer();

private:
    int m_maitre = -1;
    int m_esclave = -1;
    QString m_chemin;
    QByteArray m_lu;
};
