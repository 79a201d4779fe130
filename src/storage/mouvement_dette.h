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
inline const QString Debit_Tardif = QStringLiteral("Transfert débité plus tard");
inline const QString Reglee_Transfere = QStringLiteral("Réglé: crédit transféré");
inline const QString Reglee_Non_Transfere = QStringLiteral("Réglé: crédit non transféré");
inline const QString Payee = QStringLiteral("Opération payée");
inline const QString Non_Payee = QStringLiteral("Opération non payée");
// A paid operation that ended as a failure: its amount is owed back to the customer.
inline const QString Payee_A_Rendre = QStringLiteral("Payée, non transférée: à rendre");
inline const QString Suppression = QStringLiteral("Opération supprimée");
inline const QString Operation_Manuelle = QStringLiteral("Opération manuelle");
inline const QString Versement = QStringLiteral("Versement");
inline const QString Suppression_Versement = QStringLiteral("Versement supprimé");
inline const QString Modification = QStringLiteral("Modification du compte");
inline const QString Import = QStringLiteral("Import");
inline const QString Mise_A_Jour = QStringLiteral("Mise à jour de la base");
inline const QString Hors_Programme = QStringLiteral("Modifié hors du programme");
inline const QString Creation = QStringLiteral("Crédit initial");
inline const QString Suppression_Compte = QStringLiteral("Compte supprimé");
inline const QString Contact = QStringLiteral("Contact enregistré");
inline const QString Modification_Versement = QStringLiteral("Versement modifié");
} // namespace Raison_Mouvement

struct Contexte_Mouvement
{
    QString Raison;
    int Transfert_ID = 0;
    int Versement_ID = 0;
    int User_ID = 0;
    QString Poste;
    QString Motif; // why a person corrected a debt or deleted a payment, in his words
};

// Who moves a debt: the logged-in user and this station (Identifiant_Poste). The account
// stores carry one and put it in every movement they cause.
struct Auteur_Mouvement
{
    int User_ID = 0;
    QString Poste;
};

inline Contexte_Mouvement Contexte(const QString &raison, const Auteur_Mouvement &auteur, int transfertId = 0,
                                   int versementId = 0, const QString &motif = QString())
{
    return Contexte_Mouvement{raison, transfertId, versementId, auteur.User_ID, auteur.Poste, motif};
}

// Raises (montant > 0) or lowers the debt of account id by montant and records why. False on a
// database failure (*erreur set); an account that does not exist changes nothing.
bool Mouvoir_Dette(QSqlDatabase db, Compte_Dette compte, int id, double montant, const Contexte_Mouvement &contexte,
                   QString *erreur);

// For a change that is not a relative update (an account created with a debt, overwritten or
// deleted): the next statements on this connection are recorded with this context until
// Effacer_Contexte_Mouvement. The triggers compute the amount from the row before and after.
bool Poser_Contexte_Mouvement(QSqlDatabase db, const Contexte_Mouvement &contexte, QString *erreur);
void Effacer_Contexte_Mouvement(QSqlDatabase db);

// Makes mouvement_dette_table when missing (and its Motif column on an older one), the triggers
// that fill it from client_table and depanneur_table and the ones that refuse to change or delete
// a movement; triggers of an older version are replaced. Run by the program's account at its
// first start (a trigger runs as the account that made it). False with the error.
bool Installer_Mouvements_Dette(QSqlDatabase db, QString *erreur = nullptr);

// One opening movement (reason Mise_A_Jour) for every account whose debt its movements do not
// explain and that has none yet, so that a debt kept from before the movements equals their sum.
// One statement per kind of account: a second station, or a second run, writes nothing more.
bool Ouvrir_Mouvements_Dette(QSqlDatabase db, QString *erreur = nullptr);

// The creation statement of the table (also in the creation script, with the same columns).
QString Creation_Table_Mouvements();
