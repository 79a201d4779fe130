#pragma once
// Every change of a customer's or sub-reseller's debt goes through Mouvoir_Dette: a relative update
// (Credit=Credit+?) that the server applies atomically, and a movement row written by the
// database's triggers on client_table and depanneur_table (mouvement_dette_table, never rewritten).
// The context (reason, journal row or payment, user, station) travels in session variables that
// the triggers read; a change made outside the program finds them empty and is recorded as such.
// Run it inside the caller's transaction when the debt moves with other rows.

#include <QSqlDatabase>
#include <QString>

enum class Compte_Dette { Client, Depanneur };

// Reasons stored with the movements (shown as they are in the account windows and statements).
namespace Raison_Mouvement {
inline const QString Transfert = QStringLiteral("Transfert");
inline const QString Credit_Rendu = QStringLiteral("Transfert non abouti");
inline const QString Reglee_Transfere = QStringLiteral("Réglé: crédit transféré");
inline const QString Reglee_Non_Transfere = QStringLiteral("Réglé: crédit non transféré");
inline const QString Payee = QStringLiteral("Opération payée");
inline const QString Non_Payee = QStringLiteral("Opération non payée");
inline const QString Suppression = QStringLiteral("Opération supprimée");
inline const QString Operation_Manuelle = QStringLiteral("Opération manuelle");
inline const QString Versement = QStringLiteral("Versement");
inline const QString Suppression_Versement = QStringLiteral("Versement supprimé");
inline const QString Modification = QStringLiteral("Modification du compte");
inline const QString Import = QStringLiteral("Import");
inline const QString Mise_A_Jour = QStringLiteral("Mise à jour de la base");
inline const QString Hors_Programme = QStringLiteral("Modifié hors du programme");
} // namespace Raison_Mouvement

struct Contexte_Mouvement
{
    QString Raison;
    int Transfert_ID = 0;
    int Versement_ID = 0;
    int User_ID = 0;
    QString Poste;
};

// Raises (montant > 0) or lowers the debt of account id by montant and records why. False on a
// database failure (*erreur set); an account that does not exist changes nothing.
bool Mouvoir_Dette(QSqlDatabase db, Compte_Dette compte, int id, double montant, const Contexte_Mouvement &contexte,
                   QString *erreur);
