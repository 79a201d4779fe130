#pragma once
// The check that every debt is explained: a customer's or sub-reseller's debt must equal the sum
// of its movements, and a movement made outside the program (by hand on the server) is named.
// Run by the evening check window and the tests; reads only.

#include "storage/mouvement_dette.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct Dette_Inexpliquee
{
    Compte_Dette Compte = Compte_Dette::Client;
    int ID = 0;
    QString Nom;
    double Credit = 0;            // the debt as stored
    double Somme_Mouvements = 0;  // what its movements add up to
    int Mouvements_Hors_Programme = 0; // movements made outside the program since `depuis`
    // Why it is named, in the clerk's words.
    QString Raison;
};

// A debt corrected by hand or a payment deleted: who, when and why (the evening check lists them).
struct Correction_Du_Jour
{
    QDateTime Le;
    Compte_Dette Compte = Compte_Dette::Client;
    QString Nom;         // the account's name ("" when it is gone)
    QString Genre;       // "Dette corrigée" or "Versement supprimé"
    double Montant = 0;  // how the debt moved
    QString Utilisateur; // the user's name
    QString Poste;
    QString Motif;
};

// The day's corrections and deleted payments in time order; empty with *erreur on a failure.
QList<Correction_Du_Jour> Lire_Corrections_Du_Jour(QSqlDatabase db, const QDate &jour, QString *erreur);

// The accounts whose debt differs from the sum of their movements (by more than a centime), and
// those with movements made outside the program since depuis (a null date: ever). Empty on a
// database failure, with *erreur set.
QList<Dette_Inexpliquee> Controler_Dettes(QSqlDatabase db, const QDate &depuis, QString *erreur);
