#pragma once
// Database side of the journal grid's actions on one operation: delete (with the debts it still
// carries), mark paid and unpaid (with the customer's debt). A row is changed in the journal and
// in its archive, by Transfert_ID. Each action runs as one transaction, so a failure leaves the
// row and the debts as they were. The main window asks the questions and updates its copy; the
// engine's queues are its own business.

#include <QSqlDatabase>
#include <QString>

struct Suppression_Operation
{
    bool trouvee = false;        // the row was in the journal or the archive
    double dette_client = 0;     // amount taken off the customer's debt
    double dette_depanneur = 0;  // amount taken off the sub-reseller's debt
};

// Deletes the operation from both tables. The row's amount still counts in the customer's
// debt only while the row is unpaid and its status is 2, 10 or 11 (a failed transfer's debt was
// given back when it failed, a paid one when it was marked paid): only then is it taken off. The
// sub-reseller's debt, which the paid mark never moves, is lowered for those statuses whatever
// the mark. False with the error when the deletion fails; nothing is then changed.
bool Supprimer_Operation_Et_Dettes(QSqlDatabase db, int transfertId, Suppression_Operation *resultat,
                                   QString *erreur);

// Deletes the operation from both tables and nothing else (a relaunch replaces the row by a new
// operation, which moves the debt as any transfer does).
bool Supprimer_Operation_Seule(QSqlDatabase db, int transfertId, QString *erreur);

// Sets the paid mark of the row in both tables and moves the debt of the customer who owns the
// number: minus the amount when marked paid, plus when marked unpaid. A row already carrying the
// mark (another station marked it meanwhile) changes nothing, so a debt never moves twice.
// *change tells whether the mark changed.
bool Marquer_Operation_Payee(QSqlDatabase db, int transfertId, bool payee, bool *change, QString *erreur);
