#pragma once
// The cash drawer of a day, for the evening check: what each user took in cash and what the
// drawer should therefore hold, so that the shop owner can count it against the figures.
//
// - Payments received: the day's debt movements of payments (added, changed, deleted), from the
//   ledger nothing rewrites, by the user who booked them; a deleted payment gives its cash back.
// - Cash sales: successful transfers of the day to a number of no customer (walk-in buyers pay at
//   the counter), by the clerk who launched them; supplements of the day's successful transfers.
// - Operations marked paid: a customer's operation marked paid lowers his debt for cash taken;
//   marked unpaid again, the cash goes back.
// - Corrections: debts changed by hand (or outside the program). Shown with who made them, never
//   counted in the drawer: no cash is known to have moved, but a payment booked as a correction
//   would be found here.
// Walk-in transfers whose outcome is still unknown are shown apart and not counted until settled.
// Reads only; computed with the evening check, off the window thread.

#include "journal/document_journal.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct Somme_Caisse
{
    int Nombre = 0;
    double Montant = 0;
    void Ajouter(int nombre, double montant)
    {
        Nombre += nombre;
        Montant += montant;
    }
};

struct Caisse_Utilisateur
{
    int User_ID = 0; // 0: no user known (a change made outside the program)
    QString Nom;
    Somme_Caisse Versements, Ventes_Comptant, Operations_Payees, Supplements;
    Somme_Caisse Corrections;        // not counted
    Somme_Caisse Ventes_En_Suspens;  // walk-in transfers of unknown outcome, not counted

    // What this user's cash should add to the drawer.
    double Attendu() const
    {
        return Versements.Montant + Ventes_Comptant.Montant + Operations_Payees.Montant + Supplements.Montant;
    }
    void Ajouter(const Caisse_Utilisateur &autre);
};

struct Caisse_Du_Soir
{
    QDate Jour;
    QList<Caisse_Utilisateur> Utilisateurs; // by name
    Caisse_Utilisateur Total;
    bool Ok = false;
    QString Erreur;
};

Caisse_Du_Soir Calculer_Caisse_Du_Soir(QSqlDatabase db, const QDate &jour);

// The table as shown and printed: one row per user, then the total (in bold when printed).
QList<Colonne_Document> Colonnes_Caisse();
QList<QStringList> Lignes_Caisse(const Caisse_Du_Soir &caisse);
// What the owner should know to count the drawer (what is not counted, why).
QStringList Remarques_Caisse(const Caisse_Du_Soir &caisse);
