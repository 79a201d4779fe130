#pragma once
// The outcome writes of the engine, in order. A write the lost server refused waits, with every
// later one behind it, until the reconnection: a row's steps keep their order. A write refused
// for a lock (deadlock, lock wait timeout) waits the same way and is run again after a pause.
// Each write is made so that running it again changes nothing twice.

#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class Interface_Utilisateur;

// A database error for the user; a lost server is told once by the main window's notice.
void Signaler_Erreur_SQL(Interface_Utilisateur &ui, const QString &erreur);

class Ecritures_Issues
{
public:
    using Ecriture = std::function<bool(QString *)>;

    explicit Ecritures_Issues(Interface_Utilisateur &ui, int reessai_ms = 1000);

    void Ecrire(const Ecriture &ecriture);
    // The server is back: the waiting writes run in order; false when it is gone again.
    bool Reprendre();
    // The session ends: what still waits is tried once more, in order, without a word.
    void Terminer();
    int En_Attente() const { return int(m_attente.size()); }

private:
    // A refusal that waits: the lost server (the reconnection resumes) or a lock (the timer does).
    static bool a_reprendre(const QString &erreur);

    Interface_Utilisateur &m_ui;
    std::deque<Ecriture> m_attente;
    QTimer m_reessai;
};
