#pragma once
// The evening check of each telephone: for a day and an operator, does the telephone's balance
// agree with the journal? From the first and the last balance reading of the day
// (lecture_credit_table), the credit that left the telephone in between (successful transfers by
// the time the telephone took them, manual and extra operations by their date and time), the
// credit received (receptions) and what the journal therefore explains, against the balance read.
// It also lists the day's rows whose balance moved by another amount ("écart") or whose outcome
// is still unknown, and the debts that their movements do not explain, so that the shop owner
// sees both checks in one place. Reads only; the window runs it off its thread.
//
// Extra operations count as sent: like a manual operation, an extra operation books airtime of
// the shop moved by other means (here to a sub-reseller, who takes airtime on credit), so it
// left the shop's stock, which is the telephone of its operator.

#include "accounts/controle_dettes.h"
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
    int Lectures = 0; // readings of the day; 0: nothing can be checked
    Lecture_Solde Premiere, Derniere;
    QStringList Postes; // stations that read it (several: several telephones may be mixed)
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
    QList<Controle_Telephone> Telephones; // in the order asked
    QList<Dette_Inexpliquee> Dettes;      // debts their movements do not explain
    QList<Ligne_Marquee> Marquees;        // contradicted by the balance, or left in flight
    QString Erreur_Dettes;                // the debt check could not run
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
    bool lire_lectures(const QDate &jour, Controle_Telephone &t, QString *erreur);
    bool lire_cumuls(const QDate &jour, Controle_Telephone &t, QString *erreur);
    bool lire_a_verifier(const QDate &jour, Controle_Telephone &t, QString *erreur);

    QSqlDatabase m_db;
};

// Texts of the figures, shared by the window and the printout.
QString Texte_Montant_Controle(double montant); // "51 200 DA", "-500 DA"
QString Texte_Lecture(const Lecture_Solde &l);   // "51 200 DA à 08:02:13"
QString Texte_Ecart(const Controle_Telephone &t); // "0 DA (aucun écart)", "-500 DA (il manque 500 DA)"
QString Texte_Cumul(const Cumul_Controle &c);    // "7 000 DA (5)"
// Remarks for the shop owner: no reading, one reading, several stations, rows left out.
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

Document_Controle_Soir Preparer_Document_Controle_Soir(const Controle_Soir &controle, const Entete_Boutique &boutique,
                                                       const QDateTime &maintenant);
