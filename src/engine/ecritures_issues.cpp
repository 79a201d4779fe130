#include "engine/ecritures_issues.h"

#include "commun/interface_utilisateur.h"
#include "storage/sql.h"

void Signaler_Erreur_SQL(Interface_Utilisateur &ui, const QString &erreur)
{
    if (erreur == Message_Base_Perdue())
        return;
    ui.Afficher_Erreur(erreur);
}

void Ecritures_Issues::Ecrire(const Ecriture &ecriture)
{
    if (!m_attente.empty()) {
        m_attente.push_back(ecriture);
        return;
    }
    QString erreur;
    if (ecriture(&erreur))
        return;
    if (erreur == Message_Base_Perdue()) {
        m_attente.push_back(ecriture);
        return;
    }
    Signaler_Erreur_SQL(m_ui, erreur);
}

bool Ecritures_Issues::Reprendre()
{
    while (!m_attente.empty()) {
        QString erreur;
        if (!m_attente.front()(&erreur)) {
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
    for (const Ecriture &f : m_attente)
        if (!f(nullptr))
            break;
    m_attente.clear();
}
