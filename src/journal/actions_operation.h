#pragma once
// Database side of the journal grid's actions on one operation: delete (with the debts it still
// carries), mark paid and unpaid (with the customer's debt). A row is changed in the journal and
// in its archive, by Transfert_ID. Each action runs as one transaction on the stored row, so a
// failure leaves the row and the debts as they were, and what another station did meanwhile
// (deleted the row, marked it) is seen, not overwritten. The main window asks the questions and
// updates its copy; the engine's queues are its own business.
//
// Debts: a row remembers whose debt holds its amount (Client_Debite, Depanneur_Debite); every
// movement goes to exactly that account, and only while the amount is still counted there.

#include <QSqlDatabase>
#include <QString>

// What an action found in the database.
enum class Issue_Action {
    Faite,       // the row changed
    Introuvable, // the row is no longer stored (another station deleted it)
    Inchangee,   // the row already was in the state asked for (another station did it)
    En_Cours,    // the operation is waiting or in a dialogue: it must not be touched
    Erreur,      // the database failed; *erreur tells why
};

// The user's text for an action that changed nothing, empty for Faite and Erreur.
QString Texte_Issue_Action(Issue_Action issue);

struct Suppression_Operation
{
    Issue_Action issue = Issue_Action::Erreur;
    double dette_client = 0;     // amount taken off the customer's debt
    double dette_depanneur = 0;  // amount taken off the sub-reseller's debt
};

// Deletes the operation from both tables, giving back the debts it still holds: the customer's
// unless the row is paid, the sub-reseller's whatever the mark. Refused for a row waiting or in
// a dialogue on any station.
Suppression_Operation Supprimer_Operation_Et_Dettes(QSqlDatabase db, int transfertId, QString *erreur);

// Sets the paid mark of the row in both tables and moves the debt of the customer the row is
// charged to: minus the amount when marked paid, plus when marked unpaid. A row already carrying
// the mark changes nothing, so a debt never moves twice.
Issue_Action Marquer_Operation_Payee(QSqlDatabase db, int transfertId, bool payee, QString *erreur);
