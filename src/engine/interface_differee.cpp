/*
 * Queues message and error boxes on the context's event loop, so the target opens them only after
 * the current handler returns.
 */
#include "engine/interface_differee.h"

#include <QTimer>

void Interface_Differee::Afficher_Message(const QString &texte)
{
    QTimer::singleShot(0, m_contexte, [cible = m_cible, texte] { cible->Afficher_Message(texte); });
}

void Interface_Differee::Afficher_Erreur(const QString &texte)
{
    QTimer::singleShot(0, m_contexte, [cible = m_cible, texte] { cible->Afficher_Erreur(texte); });
}
