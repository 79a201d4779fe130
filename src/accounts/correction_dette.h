#pragma once
// A debt typed by hand in the client or sub-reseller window. The window shows the debt as it read
// it; the person types another and says why. The debt then moves by (typed - shown), and only if
// the stored debt is still the one shown: a transfer charged or a payment recorded meanwhile by
// another station would otherwise be undone without a word. The refusal names what changed.
// Comptes_Clients and Comptes_Depanneurs call Corriger_Dette inside their own transaction.

#include "storage/mouvement_dette.h"

#include <QSqlDatabase>
#include <QString>

struct Correction_Dette
{
    double Montree = 0; // the debt the window showed
    double Saisie = 0;  // the debt typed
    QString Motif;      // why, in the person's words (required)
};

// Who may correct a debt by hand: administrators always, simple users when the setting allows.
bool Correction_Dette_Permise(bool administrateur, bool utilisateursPermis);

// Locks the account's debt, checks it is still the one shown and moves it, with the reason
// Raison_Mouvement::Modification and the person's motive. False with *erreur the refusal (no
// motive, the debt changed meanwhile, the account gone) or the database's error; the caller then
// rolls back.
bool Corriger_Dette(QSqlDatabase db, Compte_Dette compte, int id, const Correction_Dette &correction,
                    const Auteur_Mouvement &auteur, QString *erreur);
