#pragma once
// Comptes_Clients: the client account store. Owns every statement on client_table,
// client_numero_table and the clients' own payments in versement_table (Versement_Depanneur = 0;
// a sub-reseller's payments are never read nor moved here). The client window, its small
// windows, the choosers, the send dialog and the journal's "Enregistrer le contact" call it;
// windows never write SQL themselves.
//
// A debt (Credit) moves only through Mouvoir_Dette (a relative update and its movement), in the
// same transaction as the row that justifies it, so a failure leaves the payment and the debt as
// they were. The modify command moves the debt by what the user typed minus what he was shown,
// only when he changed it and the stored debt is still the one shown (Corriger_Dette).

#include "accounts/correction_dette.h"
#include "accounts/versements_comptes.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct Client_Compte
{
    int Client_ID = 0;
    QString Nom;
    double Credit = 0;
};

// One registered client number with its owner (the send dialog's look-ups, the chooser).
struct Numero_De_Client
{
    int Client_ID = 0;
    QString Nom;
    QString Numero_Tel; // ten digits
};

// Length of client_table.Nom: longer names are refused before they reach the database.
inline constexpr int Longueur_Nom_Client = 100;

// The reserved name of walk-in customers.
inline const QString Nom_Passager = QStringLiteral("PASSAGER");

// Refusal of a client name before it is saved ("" when acceptable): the reserved word
// anywhere in it, then an empty name.
QString Refus_Nom_Client(const QString &nom);

// Schema guard of the client window: adds the Credit column once, ignoring the error of a
// column already there, and records in "Parametre.ini" that it was done.
void MAJ_Client_2895(QSqlDatabase db, const QString &dossierProgramme);

class Comptes_Clients
{
public:
    // auteur: the user and station recorded with every debt movement these writes cause.
    explicit Comptes_Clients(QSqlDatabase db, Auteur_Mouvement auteur = {}) : m_db(db), m_auteur(std::move(auteur)) {}

    // Reads. *ok (when given) tells success; the error goes to *erreur.
    QVector<Client_Compte> Lire_Clients(bool *ok = nullptr, QString *erreur = nullptr) const; // by Nom
    std::optional<Client_Compte> Lire_Client(int clientId, QString *erreur = nullptr) const;
    QStringList Lire_Numeros(int clientId, bool *ok = nullptr, QString *erreur = nullptr) const;
    // Every client number with its owner, by Nom then Numero_Tel.
    QVector<Numero_De_Client> Lire_Numeros_Clients(bool *ok = nullptr, QString *erreur = nullptr) const;
    // The client's own payments, by Versement_ID.
    QVector<Versement_Client> Lire_Versements(int clientId, bool *ok = nullptr, QString *erreur = nullptr) const;
    // Client_ID of a client bearing that name (without regard to case) other than sauf; 0 when none.
    int Client_Du_Nom(const QString &nom, int sauf = 0, QString *erreur = nullptr) const;
    // Owner of a number (separators ignored); 0 when nobody owns it.
    int Client_Du_Numero(const QString &numero, QString *erreur = nullptr) const;

    // Writes. Each is all or nothing; false (0 for the creations) with the database error.
    int Creer_Client(const QString &nom, double credit, QString *erreur = nullptr);
    // correction: the debt typed by hand (Corriger_Dette: refused when the stored debt is no
    // longer the one shown), or nullopt to leave the stored debt as it is.
    bool Modifier_Client(int clientId, const QString &nom, const std::optional<Correction_Dette> &correction,
                         QString *erreur = nullptr);
    // The client and his numbers; his payments stay.
    bool Supprimer_Client(int clientId, QString *erreur = nullptr);
    // The number without spaces, underscores or hyphens; a number another client owns is
    // refused by the database.
    bool Ajouter_Numero(int clientId, const QString &numero, QString *erreur = nullptr);
    bool Supprimer_Numero(const QString &numero, QString *erreur = nullptr);
    // Records the payment and lowers the debt by its amount; the new Versement_ID.
    int Ajouter_Versement(int clientId, double montant, const QDate &date, int userId,
                          QString *erreur = nullptr);
    // New amount of a payment; the debt moves by the difference with the stored amount.
    bool Modifier_Versement(int versementId, double nouveauMontant, QString *erreur = nullptr);
    // Deletes the payment and gives its stored amount back to the debt, with the person's motive.
    bool Supprimer_Versement(int versementId, QString *erreur = nullptr, const QString &motif = QString());

    // "Enregistrer le contact" on a walk-in journal row: the row's number goes to the existing
    // client clientChoisi (who takes the typed name) or to a new client of that name. The row's
    // amount becomes his debt only when it counts in one (status 2, 10 or 11, unpaid), and the
    // row then remembers it is charged to him. Returns the client's id, 0 on failure (nothing is
    // then written, not even the new client), also when the row is no longer stored.
    int Enregistrer_Contact(int clientChoisi, const QString &nom, int transfertId, QString *erreur = nullptr);

private:
    bool debut(QString *erreur);
    bool fin(QString *erreur);
    bool annuler();

    QSqlDatabase m_db;
    Auteur_Mouvement m_auteur;
};
