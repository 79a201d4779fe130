#pragma once
// The user_table store: login check and user rows. Every value is bound; the login reads
// exactly one row (UserName is unique, compared without case by the server).

#include "users/mot_de_passe.h"
#include "users/session.h"

#include <QSqlDatabase>
#include <QString>

// Lengths of user_table.Nom and UserName: the fields stop there.
inline constexpr int Longueur_Nom_Utilisateur = 50;
inline constexpr int Longueur_UserName = 50;

enum class Resultat_Login {
    Accepte,
    Utilisateur_Inconnu,
    Mot_De_Passe_Invalide,
    Utilisateur_Desactive,
    Erreur_Base,
};

// The refusal text shown to the user; empty for Accepte and Erreur_Base.
QString Message_Login(Resultat_Login r);

// Checks name and password in the order: unknown user, wrong password, disabled user.
// A legacy digest that matches is replaced by an argon2id digest. On success fills *session.
Resultat_Login Verifier_Login(QSqlDatabase db, const QString &userName, const QString &motDePasse,
                              Session_Courante *session, QString *erreur,
                              Cout_Hachage cout = Cout_Hachage::Interactif);

// Creates an active user; returns its User_ID, or -1 with the database error in *erreur.
int Creer_Utilisateur(QSqlDatabase db, const QString &nom, const QString &userName,
                      const QString &motDePasse, bool administrateur, QString *erreur,
                      Cout_Hachage cout = Cout_Hachage::Interactif);

// Number of rows of user_table, -1 on a database error.
int Nombre_Utilisateurs(QSqlDatabase db, QString *erreur = nullptr);
