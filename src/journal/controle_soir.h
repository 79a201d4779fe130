#pragma once
// The evening check of each telephone: for a day, an operator and a station (one telephone per
// operator and station), does the telephone's balance agree with the journal? From the first and the last balance reading of the day
// (lecture_credit_table), the credit that left the telephone in between (successful transfers by
// the time the telephone took them, manual and extra operations by their date and time), the
// credit received (receptions) and what the journal therefore explains, against the balance read.
// It also lists the day's rows whose balance moved by another amount ("écart") or whose outcome
// is still unknown, the debts that their movements do not explain, and the debts corrected by
// hand and payments deleted that day with who and why, so that the shop owner sees it all in one
// place. Reads only; the window runs it off its thread.
//
// A telephone is an operator's SIM on one station: its readings and its rows are those stamped
// with that station (Poste). Rows without a station (older rows) count with the operator's only
// telephone; when an operator has several, they count in none and a remark says how many. An
// operator with several telephones also gets the shop's total beside them (their sums).
//
// Extra operations count as sent: like a manual operation, an extra operation books airtime of
// the shop moved by other means (here to a sub-reseller, who takes airtime on credit), so it
// left the shop's stock, which is the telephone of its operator.

#include "accounts/controle_dettes.h"
#include "journal/caisse_du_soir.h"
#include "commun/operateur.h"
#include "journal/controle_marques.h"
#include "journal/codes_transfert.h"
#include "journal/document_journal.h"
#include "journal/entete_boutique.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct Lecture_Solde
{
    QDateTime Lu_Le;  // server time
    double Chiffre = 0; // the figure the journal rows use (credit + bonus for Djezzy)
};

// A row the shop owner should look at: its balance moved by another amount than its own, or
// its outcome is still unknown.
struct Ligne_A_Verifier
{
    int Transfert_ID = 0;
    QDateTime Moment; // when the telephone took it (else when it was created)
    QString Numero;
    double Montant = 0;
    Statut_Transfert Status = Statut_Transfert::En_Attente;
    int Verification = 0;
    QString Etat;   // "Écart" or "Résultat inconnu"
    QString Raison; // in the clerk's words
};

// Credit of one kind counted between the two readings.
struct Cumul_Controle
{
    int Nombre = 0;
    double Montant = 0;
};

struct Controle_Telephone
{
    Operateur Op = Aucun_Operateur;
    QString Poste;          // the station holding this telephone ("" when unknown)
    int Telephones = 1;     // telephones of this operator that day (several: named by station)
    bool Total = false;     // the shop's total of the operator's telephones
    int Sans_Poste = 0;     // total only: rows of the day without a station, counted nowhere
    QStringList Sans_Lecture; // total only: its telephones without a reading, left out of the sums
    int Lectures = 0; // readings of the day; 0: nothing can be checked
    Lecture_Solde Premiere, Derniere;
    Cumul_Controle Transferts, Manuelles, Extras, Receptions;
    int Hors_Intervalle = 0; // operations of the day before the first or after the last reading
    QList<Ligne_A_Verifier> A_Verifier;

    double Envoye() const { return Transferts.Montant + Manuelles.Montant + Extras.Montant; }
    // first - sent + received
    double Solde_Explique() const { return Premiere.Chiffre - Envoye() + Receptions.Montant; }
    double Solde_Lu() const { return Derniere.Chiffre; }
    // read - explained: negative when the telephone holds less than the journal explains.
    double Ecart() const { return Solde_Lu() - Solde_Explique(); }
    bool Sans_Ecart() const;
};

struct Controle_Soir
{
    QDate Jour;
    // Operators in the order asked; an operator's telephones by station, then its total.
    QList<Controle_Telephone> Telephones;
    QList<Dette_Inexpliquee> Dettes;      // debts their movements do not explain
    QList<Ligne_Marquee> Marquees;        // contradicted by the balance, or left in flight
    QString Erreur_Dettes;                // the debt check could not run
    Caisse_Du_Soir Caisse;                // the day's cash, whatever the operators asked
    QList<Correction_Du_Jour> Corrections; // debts corrected by hand and payments deleted that day
    bool Ok = false;
    QString Erreur;
};

// An operation still waiting or in a dialogue this long after it was taken lost its outcome.
constexpr int Minutes_Operation_Bloquee = 5;

class Calcul_Controle_Soir
{
public:
    explicit Calcul_Controle_Soir(QSqlDatabase db) : m_db(db) {}
    // The check of jour for each operator of operateurs; with dettes, the debt check too.
    Controle_Soir Calculer(const QDate &jour, const QList<Operateur> &operateurs, bool dettes = true);

private:
    bool lire_postes(const QDate &jour, Operateur op, QStringList &postes, QString *erreur);
    bool lire_sans_poste(const QDate &jour, Operateur op, int &n, QString *erreur);
    bool lire_lectures(const QDate &jour, Controle_Telephone &t, QString *erreur);
    bool lire_cumuls(const QDate &jour, Controle_Telephone &t, QString *erreur);
    bool lire_a_verifier(const QDate &jour, Controle_Telephone &t, QString *erreur);

    QSqlDatabase m_db;
};

// A telephone's name in columns and remarks: "Djezzy" alone, "Djezzy — POSTE-2" beside
// another, "Djezzy (boutique)" for the total.
QString Nom_Telephone(const Controle_Telephone &t);

// Texts of the figures, shared by the window and the printout.
QString Texte_Montant_Controle(double montant); // "51 200 DA", "-500 DA"
QString Texte_Lecture(const Lecture_Solde &l);   // "51 200 DA à 08:02:13"
QString Texte_Ecart(const Controle_Telephone &t); // "0 DA (aucun écart)", "-500 DA (il manque 500 DA)"
QString Texte_Cumul(const Cumul_Controle &c);    // "7 000 DA (5)"
// Remarks for the shop owner: no reading, one reading, rows left out, what a total leaves out.
QStringList Remarques_Controle(const Controle_Telephone &t);

// The lines of the figures table: a title, then one value per telephone in order.
struct Ligne_Chiffres
{
    QString Titre;
    QStringList Valeurs;
    bool Important = false; // explained, read, gap
};
QList<Ligne_Chiffres> Lignes_Chiffres(const QList<Controle_Telephone> &telephones);

// The printed check: the shop's header, the title and day, then its sections in order.
struct Section_Document
{
    QString Titre;
    QList<Colonne_Document> Colonnes;
    QList<QStringList> Lignes;
    QString Si_Vide; // printed instead of the table when it has no row
    QList<int> Lignes_Grasses; // rows printed in bold
};

struct Document_Controle_Soir
{
    Entete_Boutique Boutique;
    QString Titre;
    QString Periode;
    QString Imprime_Le;
    QList<Section_Document> Sections;
};

// The rows to look at, and the debts not explained, as printed and shown.
Section_Document Section_A_Verifier(const Controle_Soir &controle);
Section_Document Section_Dettes(const Controle_Soir &controle);
// The day's cash per user and its total; its remarks (what is not counted) as a second section.
QList<Section_Document> Sections_Caisse(const Caisse_Du_Soir &caisse);
// The day's debts corrected by hand and payments deleted, with who and why.
Section_Document Section_Corrections(const Controle_Soir &controle);

Document_Controle_Soir Preparer_Document_Controle_Soir(const Controle_Soir &controle, const Entete_Boutique &boutique,
                                                       const QDateTime &maintenant);
