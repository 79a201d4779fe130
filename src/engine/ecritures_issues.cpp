/*
 * Runs the engine's outcome writes one after another through a single queue. A write refused
 * because the server is lost or a lock conflicts stays at the queue's front, and every later write
 * lines up behind it. A lost server waits for Reprendre, called on reconnection, while a lock
 * conflict restarts the single-shot timer, which calls Reprendre on its own. Any other error is
 * shown to the user and the write is dropped.
 */
#include "engine/ecritures_issues.h"

#include "commun/interface_utilisateur.h"
#include "storage/erreur_base.h"
#include "storage/sql.h"

void Signaler_Erreur_SQL(Interface_Utilisateur &ui, const QString &erreur)
{
    if (erreur == Message_Base_Perdue())
        return;
    ui.Afficher_Erreur(erreur);
}

Ecritures_Issues::Ecritures_Issues(Interface_Utilisateur &ui, int reessai_ms)
    : m_ui(ui)
{
    m_reessai.setSingleShot(true);
    m_reessai.setInterval(reessai_ms);
    QObject::connect(&m_reessai, &QTimer::timeout, [this] { Reprendre(); });
}

bool Ecritures_Issues::a_reprendre(const QString &erreur)
{
    return erreur == Message_Base_Perdue() || erreur == Message_Conflit();
}

void Ecritures_Issues::Ecrire(const Ecriture &ecriture)
{
    // Once anything waits, a new write joins the queue even if the server could take it now, so a
    // row's later step never lands before an earlier one.
    if (!m_attente.empty()) {
        m_attente.push_back(ecriture);
        return;
    }
    QString erreur;
    if (ecriture(&erreur))
        return;
    if (a_reprendre(erreur)) {
        m_attente.push_back(ecriture);
        if (erreur == Message_Conflit())
            m_reessai.start();
        return;
    }
    Signaler_Erreur_SQL(m_ui, erreur);
}

bool Ecritures_Issues::Reprendre()
{
    m_reessai.stop();
    while (!m_attente.empty()) {
        QString erreur;
        // A write failing with another error is reported, then popped like a success, so one bad
        // write cannot hold back the queue behind it.
        if (!m_attente.front()(&erreur)) {
            if (erreur == Message_Conflit()) {
                m_reessai.start();
                return false;
            }
            if (erreur == Message_Base_Perdue())
                return false;
            Signaler_Erreur_SQL(m_ui, erreur);
        }
        m_attente.pop_front();
    }
    return true;
}

void Ecritures_Issues::Terminer()
{
    // No error text is gathered, and the first failure ends the attempts; the clear then drops
    // that write and every one after it.
    for (const Ecriture &f : m_attente)
        if (!f(nullptr))
            break;
    m_attente.clear();
}
