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

#include "journal/codes_transfert.h"

#include <QSqlDatabase>
#include <QString>

// What an action found in the database.
enum class Issue_Action {
    Faite,       // the row changed
    Introuvable, // the row is no longer stored (another station deleted it)
    Inchangee,   // the row already was in the state asked for (another station did it)
    En_Cours,    // the operation is waiting or in a dialogue: it must not be touched
    Inconnue,    // the outcome is unknown: it is settled before anything else
    Non_Livree,  // a paid mark on a row that did not deliver (yet): refused
    Erreur,      // the database failed; *erreur tells why
};

// What a row's confirmation step writes; a row still showing it awaits the operator's final text.
inline const QString Message_Confirmation_Envoyee = QStringLiteral("CONFIRMATION ENVOYÉE");

// Delivered, as far as the journal knows: a success past its confirmation, an extra or a manual
// operation. The same rule guards the paid mark in the database (Installer_Garde_Payee).
bool Operation_Livree(Statut_Transfert status, const QString &message);

// Makes the triggers by which the database itself refuses a paid mark on a row that did not
// deliver, on the journal and its archive. Safe to run again. False with the error.
bool Installer_Garde_Payee(QSqlDatabase db, QString *erreur = nullptr);

// The user's text for an action that changed nothing, empty for Faite and Erreur.
QString Texte_Issue_Action(Issue_Action issue);
// A relaunch refused because its failure was concluded from an unchanged balance whose late debit
// may still come: how long to wait.
QString Texte_Relance_Trop_Tot(int secondes);

// Who acts, recorded with the debt movements and on a row settled or deleted by hand.
struct Auteur_Action
{
    int User_ID = 0;
    QString Poste;
};

struct Suppression_Operation
{
    Issue_Action issue = Issue_Action::Erreur;
    bool conservee = false;      // its request reached a telephone: marked deleted, not removed
    double dette_client = 0;     // amount taken off the customer's debt
    double dette_depanneur = 0;  // amount taken off the sub-reseller's debt
};

// Deletes the operation, giving back the debts it still holds: the customer's unless the row is
// paid, the sub-reseller's whatever the mark. A row whose request reached a telephone is never
// removed: it stays marked deleted, with who and when. Refused for a row waiting or in a dialogue
// on any station, and for one of unknown outcome (settled first).
Suppression_Operation Supprimer_Operation_Et_Dettes(QSqlDatabase db, int transfertId, QString *erreur,
                                                   const Auteur_Action &auteur = {});

// Sets the paid mark of the row in both tables and moves the debt of the customer the row is
// charged to: minus the amount when marked paid, plus when marked unpaid. A row already carrying
// the mark changes nothing, so a debt never moves twice. Only a delivered row may be marked paid
// (Operation_Livree; the database refuses the others too): a row still in flight may yet fail.
// A paid row that ends as a failure later gives its amount back to the customer as what the shop
// owes him (Raison_Mouvement::Payee_A_Rendre).
Issue_Action Marquer_Operation_Payee(QSqlDatabase db, int transfertId, bool payee, QString *erreur,
                                     const Auteur_Action &auteur = {});

// A person settles a row of unknown outcome: transferred (success, the debt stays) or not
// (failure, the debt it holds given back once), with who and when on the row. Inchangee when the
// row is no longer unknown (its balance or another station settled it meanwhile).
Issue_Action Regler_Operation(QSqlDatabase db, int transfertId, bool transfere, QString *erreur,
                              const Auteur_Action &auteur = {});
