#pragma once
// Comptes_Depanneurs: the sub-reseller (dépanneur) account store. Owns every statement on
// depanneur_table and the sub-resellers' own payments (Versement_Depanneur = 1; a client's
// payment is never read nor moved here). The dépanneur window, its name window and the chooser
// call it; the extra operation books its debt through Ajouter_Dette.
//
// As for clients, the debt moves only through Mouvoir_Dette, in the same transaction as the row
// that justifies it; the modify command moves it by what the user typed minus what he was
// shown, only when the stored debt is still the one shown (Corriger_Dette).
//
// Recherche_Depanneur is the search of the dépanneur window: the matches of a text, stepped
// through one Enter at a time, back to the first after the last.

#include "accounts/correction_dette.h"
#include "accounts/versements_comptes.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>

struct Depanneur_Compte
{
    int Depanneur_ID = 0;
    QString Nom;
    double Credit = 0;
};

class Comptes_Depanneurs
{
public:
    // auteur: the user and station recorded with every debt movement these writes cause.
    explicit Comptes_Depanneurs(QSqlDatabase db, Auteur_Mouvement auteur = {}) : m_db(db), m_auteur(std::move(auteur)) {}

    // Every sub-reseller in the table's order (by Depanneur_ID), or by name for the chooser.
    QVector<Depanneur_Compte> Lire_Depanneurs(bool parNom = false, bool *ok = nullptr, QString *erreur = nullptr) const;
    std::optional<Depanneur_Compte> Lire_Depanneur(int depanneurId, QString *erreur = nullptr) const;
    // His own payments, by Versement_ID.
    QVector<Versement_Client> Lire_Versements(int depanneurId, bool *ok = nullptr, QString *erreur = nullptr) const;

    // Writes, each all or nothing; false (0 for the creations) with the database error.
    int Creer_Depanneur(const QString &nom, double credit, QString *erreur = nullptr);
    // correction: the debt typed by hand (Corriger_Dette), or nullopt to leave the stored one.
    bool Modifier_Depanneur(int depanneurId, const QString &nom, const std::optional<Correction_Dette> &correction,
                            QString *erreur = nullptr);
    // His payments and the journal rows booked to him stay.
    bool Supprimer_Depanneur(int depanneurId, QString *erreur = nullptr);
    int Ajouter_Versement_Depanneur(int depanneurId, double montant, const QDate &date, int userId,
                                    QString *erreur = nullptr);
    bool Modifier_Versement_Depanneur(int versementId, double nouveauMontant, QString *erreur = nullptr);
    bool Supprimer_Versement_Depanneur(int versementId, QString *erreur = nullptr, const QString &motif = QString());

private:
    Versements_Comptes versements() const { return Versements_Comptes(m_db, Titulaire_Versement::Depanneur, m_auteur); }

    QSqlDatabase m_db;
    Auteur_Mouvement m_auteur;
};

class Recherche_Depanneur
{
public:
    // The rows the search looks in (read when the window opens), and the text typed.
    void Definir_Liste(QVector<Depanneur_Compte> liste);
    void Definir_Texte(const QString &texte);
    int Nombre_Resultats() const { return int(m_resultats.size()); }
    // The next match's Depanneur_ID (the first again after the last); 0 when nothing matches.
    int Suivant();

private:
    void filtrer();

    QVector<Depanneur_Compte> m_liste;
    QString m_texte;
    QVector<int> m_resultats;
    int m_position = 0;
};
