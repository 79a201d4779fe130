#pragma once
// Payments of databases from before the payment kind existed. Clients and sub-resellers shared
// versement_table without a mark, so the upgrade that adds Versement_Depanneur classifies each
// old payment from the tables its holder id belongs to: a client only (0), a sub-reseller only
// (1). A payment whose id names both a client and a sub-reseller, or neither, cannot be told
// apart: it gets the mark 2, no account window shows or moves it, and an administrator decides.
// When the upgrade merges customers of one name, such a payment keeps (Client_A_Classer) the
// customer its id named, so that classified as a customer's it goes to the merged customer.
// Classifying never moves a debt: the old program moved the right one when the payment was made.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

inline constexpr int Versement_A_Classer = 2;

// Run once, right after the column was added to an old table.
void Classer_Versements_Anciens(QSqlDatabase db);

struct Versement_Ambigu
{
    int Versement_ID = 0;
    int Titulaire_ID = 0;
    QDate Date;
    double Montant = 0;
    QString Client;    // the client bearing that id (after the merge of namesakes), "" when none
    QString Depanneur; // the sub-reseller bearing that id, "" when none
};

QVector<Versement_Ambigu> Lire_Versements_A_Classer(QSqlDatabase db, bool *ok = nullptr, QString *erreur = nullptr);
// The column that keeps the customer of a payment to classify, on an older table (safe to repeat).
bool Ajouter_Client_A_Classer(QSqlDatabase db);
// Files a payment still to be classified as a client's (the customer it named, merged) or a
// sub-reseller's.
bool Classer_Versement(QSqlDatabase db, int versementId, bool depanneur, QString *erreur = nullptr);
