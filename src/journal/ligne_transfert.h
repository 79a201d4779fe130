#pragma once
// One row of the journal copy: the columns of transfert_table, the customer name and the two
// looked-up names, and the calculated fields the grid shows and sorts on. TransfertCalcFields
// recomputes the calculated fields; the copy runs it for every row it loads or changes.

#include "journal/codes_transfert.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <deque>
#include <optional>

// How a transfer's outcome was checked or settled (column Verification). A request that reached a
// telephone without a known outcome is settled by the next balance reading of that telephone, or
// by a person when the balance cannot tell.
constexpr int Verification_Aucune = 0;
constexpr int Verification_Confirmee_Solde = 1;      // unknown -> success: the balance fell by the amount
constexpr int Verification_Infirmee_Solde = 2;       // unknown -> failure: the balance did not move
constexpr int Verification_Reglee_Transfere = 3;     // settled by a person: transferred
constexpr int Verification_Reglee_Non_Transfere = 4; // settled by a person: not transferred
constexpr int Verification_Ecart = 5;                // success whose balance moved by another amount
constexpr int Verification_Solde_Inexplique = 6;     // still unknown: the balance moved by another amount
constexpr int Verification_Solde_Non_Lu = 7;         // still unknown: no usable balance reading
constexpr int Verification_Attente_Preuve = 8;       // still unknown: unchanged too soon after the request to tell
constexpr int Verification_Echec_Contredit = 9;      // failure whose balance fell by its amount: a person settles it
constexpr int Verification_Reglement_Contredit = 10; // settled by a person, then contradicted by the balance
constexpr int Verification_Debit_Tardif = 11;        // unknown or failed by the balance, then debited late: success
constexpr int Verification_Ecart_Explique = 12;      // success whose gap was traced to another row's late debit

// A person must look at the row: every value but none, checked by the balance (a late debit and
// a gap traced to it included) and settled by a person, so that a kind of contradiction added
// later is found too.
constexpr int Verifications_Sans_Doute[] = {Verification_Aucune,          Verification_Confirmee_Solde,
                                            Verification_Infirmee_Solde,  Verification_Reglee_Transfere,
                                            Verification_Reglee_Non_Transfere, Verification_Debit_Tardif,
                                            Verification_Ecart_Explique};
constexpr bool Verification_A_Verifier(int verification)
{
    for (int v : Verifications_Sans_Doute)
        if (v == verification)
            return false;
    return true;
}

struct Ligne_Transfert
{
    // Columns of the journal table.
    int Transfert_ID = 0;
    Mode_Operation Mode_ID = Mode_Operation::Aucun;
    QString Correspondant_Num;
    QString Nom;
    double Montant_Transfert = 0;
    QString Message_Transfert;
    int User_ID = 0;
    Statut_Transfert Status = Statut_Transfert::En_Attente;
    QDate Date;
    QTime Heure;
    std::optional<double> Ancien_Credit;
    double Supplement = 0;
    int Reponse = 0;
    std::optional<double> Nouveau_Credit;
    QString Choix;
    std::optional<int> Operation_Payee;
    QString DateHeure;
    std::optional<int> Depanneur_ID;
    bool Requete_Envoyee = false;  // the request reached a telephone: the row is never deleted
    int Verification = Verification_Aucune;
    std::optional<double> Ecart;   // balance movement minus the amount, when they differ
    int Remplacee_Par = 0;         // relaunched: the row that replaced it
    bool Supprimee = false;        // deleted by a user, kept as evidence
    QString Message_Initial;       // the operator's or the engine's text before a settlement replaced it

    // From the query and the look-ups.
    QString client;       // customer owning the number, empty for none
    int Client_ID = 0;    // 0 for none
    QString Nom_Du_User;

    // Calculated.
    std::optional<double> Difference_Credit;
    QString Status_Text;
    QString Date_Heure;
    QString Operateur;
    QString Mode;
    QString Nom_Calcule;
    QString Status_Calcule;
    QString Date_Heure_Calcule;
    QString Operateur_Calcule;
    QString Mode_Calcule;
    QString Nom_Du_User_Calcule;
    QString Image;

    bool Payee() const { return Operation_Payee.value_or(0) == 1; }
};

void TransfertCalcFields(Ligne_Transfert &ligne);
// The settlement columns (Requete_Envoyee, Verification, Ecart, Remplacee_Par, Supprimee,
// Message_Initial), read
// from a query in that order from column premiere.
void Lire_Reglement(Ligne_Transfert &ligne, const class QSqlQuery &q, int premiere);
// What the status column shows: the status, and how its outcome was settled or what became of it.
QString Texte_Status_Ligne(const Ligne_Transfert &ligne);

// Rows read or kept in order. A deque: appending a row never moves the rows already there,
// which in a copy of a hundred thousand rows would hold the window's thread for a moment.
using Lignes_Journal = std::deque<Ligne_Transfert>;

QString Texte_Status(Statut_Transfert status);
QString Texte_Mode(Mode_Operation mode);
QString Texte_Operateur_Numero(const QString &numero);
// A ten-digit number as the journal shows it: five groups of two ("06 61 23 45 67").
QString Numero_Affiche(const QString &numero);

// Journal amounts: whole dinars, groups of three separated by spaces, " DA" ("1 500 DA").
QString Formater_Montant_Journal(double montant);
// Balance labels: groups separated by spaces, two decimals with a comma only when the amount
// has a fraction ("1 500", "1 500,50").
QString Formater_Montant_Credit(double montant);
