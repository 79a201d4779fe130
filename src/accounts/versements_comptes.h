#pragma once
// Versements_Comptes: the payments of one kind of account holder in versement_table, a client
// (Versement_Depanneur = 0, debt in client_table) or a sub-reseller (Versement_Depanneur = 1,
// debt in depanneur_table). Both share the Client_ID column for the holder's id; the flag keeps
// the two kinds apart, so a client's window never lists, moves or deletes a sub-reseller's
// payment and the other way round. Comptes_Clients and Comptes_Depanneurs delegate here.
//
// Each write runs in one transaction with the relative move of the holder's debt, so a failure
// leaves the payment and the debt as they were.

#include "storage/mouvement_dette.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

struct Versement_Client
{
    int Versement_ID = 0;
    int Client_ID = 0;  // the holder's id (a Depanneur_ID for a sub-reseller's payment)
    int User_ID = 0;
    QString User;       // name of the user who recorded it
    QDate Date;
    double Montant = 0;
    QString DateHeure;
};

enum class Titulaire_Versement { Client, Depanneur };

// Opens a transaction on construction; rolls back unless Valider() committed it.
class Transaction_Compte
{
public:
    Transaction_Compte(QSqlDatabase db, QString *erreur);
    ~Transaction_Compte();
    bool Ouverte() const { return m_ouverte; }
    bool Valider(QString *erreur);

private:
    QSqlDatabase m_db;
    bool m_ouverte = false;
};

class Versements_Comptes
{
public:
    // auteur: who is recorded as moving the debt (the payment's own user for a new payment).
    Versements_Comptes(QSqlDatabase db, Titulaire_Versement titulaire, Auteur_Mouvement auteur = {})
        : m_db(db), m_titulaire(titulaire), m_auteur(std::move(auteur)) {}

    // The holder's own payments, by Versement_ID.
    QVector<Versement_Client> Lire(int titulaireId, bool *ok = nullptr, QString *erreur = nullptr) const;
    // Records the payment and lowers the debt by its amount; the new Versement_ID, 0 on failure.
    int Ajouter(int titulaireId, double montant, const QDate &date, int userId, QString *erreur = nullptr);
    // New amount of a payment; the debt moves by the difference with the stored amount. A payment
    // of the other kind, or one gone, is refused.
    bool Modifier(int versementId, double nouveauMontant, QString *erreur = nullptr);
    // Deletes the payment and gives its stored amount back to the debt, the person's motive kept
    // with the movement; one already gone (or of the other kind) changes nothing.
    bool Supprimer(int versementId, QString *erreur = nullptr, const QString &motif = QString());

private:
    int drapeau() const { return m_titulaire == Titulaire_Versement::Depanneur ? 1 : 0; }
    Compte_Dette compte() const
    {
        return m_titulaire == Titulaire_Versement::Depanneur ? Compte_Dette::Depanneur : Compte_Dette::Client;
    }

    QSqlDatabase m_db;
    Titulaire_Versement m_titulaire;
    Auteur_Mouvement m_auteur;
};
