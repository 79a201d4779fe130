/*
 * Keeps a window's Transfert copy of the journal in step with the engine. Added rows are appended,
 * changed rows get only their set fields, and rows to reload are read again. Delier removes every
 * connection from moteur whose receiver is copie.
 */
#include "engine/copie_journal.h"

#include "engine/execution.h"
#include "journal/transfert.h"

void Relier_Copie_Journal(Execution &moteur, Transfert &copie)
{
    QObject::connect(&moteur, &Execution::Ligne_Ajoutee, &copie,
                     [&copie](const Ligne_Transfert &ligne) { copie.Ajouter_Ligne(ligne); });
    QObject::connect(&moteur, &Execution::Ligne_Changee, &copie, [&copie](const Changement_Ligne &c) {
        copie.Modifier_Ligne(c.Transfert_ID, [&c](Ligne_Transfert &l) { c.Appliquer(l); });
    });
    QObject::connect(&moteur, &Execution::Ligne_A_Relire, &copie, [&copie](int id) { copie.Recharger_Ligne(id); });
}

void Delier_Copie_Journal(Execution &moteur, Transfert &copie)
{
    QObject::disconnect(&moteur, nullptr, &copie, nullptr);
}
