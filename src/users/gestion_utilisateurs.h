#pragma once
// The user_table store for the users window and the change-password dialog: the list of
// logins, the add/modify save with its checks in order, the enable/disable toggle, and the
// change of one's own password. Passwords are only ever stored as argon2id digests; the
// placeholder shown in the modify dialog's password fields means "keep the stored one".
// The current password of a change is checked against the stored digest of the logged-in
// user (an old server digest is computed in the program), never against a kept copy.
//
// Called by the users windows (src/users/ui); tests drive it against the real database.

#include "users/mot_de_passe.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

struct Utilisateur
{
    int User_ID = 0;
    QString Nom;
    QString UserName;
    int Type_ID = -1; // -1: NULL in the table
    int Actif = -1;   // -1: NULL in the table
};

// "Utilisateur simple" (0), "Administrateur" (1), empty otherwise.
QString Texte_Type(int typeId);
// "Désactivé" (0), "Activé" (1), empty otherwise.
QString Texte_Etat(int actif);

// Every user ordered by User_ID; the password column is never read.
QVector<Utilisateur> Lire_Utilisateurs(QSqlDatabase db, bool *ok = nullptr, QString *erreur = nullptr);

// Shown in both password fields when a user is modified; saved back, it keeps his password.
inline QString Mot_De_Passe_Inchange() { return QStringLiteral("xxxxxx"); }

// What the add/modify dialog holds when "Enregistrer" is pressed.
struct Saisie_Utilisateur
{
    QString Nom;
    QString UserName;
    QString Mot_De_Passe;
    QString Confirmation;
    bool Administrateur = false;
};

enum class Refus_Utilisateur {
    Aucun,
    Nom_Vide,
    UserName_Vide,
    Mots_De_Passe_Differents,
    Mot_De_Passe_Vide,        // a login with an empty password must not be possible
    Mot_De_Passe_Trop_Court,  // a new password under Longueur_Min_Mot_De_Passe characters
    UserName_Deja_Utilise,    // unique without regard to case
    Dernier_Administrateur,   // the last active administrator cannot become a simple user
    Erreur_Base,              // the database's text is in *erreur
};

// The text shown for a refusal; empty for Aucun and Erreur_Base.
QString Message_Refus(Refus_Utilisateur r);

// The checks of "Enregistrer" in their order (the same for a creation and a modification, but
// for the placeholder, which keeps the password of a modified user and is no new password).
Refus_Utilisateur Controler_Saisie_Utilisateur(const Saisie_Utilisateur &s, bool modification = false);

// Checks, then creates (userId 0: an active user, *nouvelId receives his key) or modifies the
// user userId (name, user name, type, and the password unless the placeholder is given).
// Nothing is written when a check fails.
Refus_Utilisateur Enregistrer_Utilisateur(QSqlDatabase db, int userId, const Saisie_Utilisateur &s,
                                          int *nouvelId, QString *erreur,
                                          Cout_Hachage cout = Cout_Hachage::Interactif);

// Sets Actif to 1 or 0. Disabling the last active administrator is refused (false, with
// Message_Dernier_Administrateur() in *erreur): nobody could then manage users or settings.
QString Message_Dernier_Administrateur();
bool Activer_Utilisateur(QSqlDatabase db, int userId, bool actif, QString *erreur = nullptr);

// True when motDePasse is the stored password of the user (argon2id, or an old server digest).
// *ok is false on a database error or an unknown user.
bool Verifier_Mot_De_Passe_Utilisateur(QSqlDatabase db, int userId, const QString &motDePasse,
                                       bool *ok = nullptr, QString *erreur = nullptr);

// The change of one's own password, step by step as the dialog chains them.
enum class Refus_Changement {
    Aucun,
    UserName_Vide,
    Mot_De_Passe_En_Cours_Invalide,
    Confirmation_Differente,
    Nouveau_Mot_De_Passe_Vide,
    Nouveau_Mot_De_Passe_Trop_Court,
    UserName_Deja_Utilise,
    Erreur_Base,
};
QString Message_Refus(Refus_Changement r);

// Writes the user name and the digest of the new password of userId; a password shorter than
// Longueur_Min_Mot_De_Passe is refused (the other checks are the dialog's).
Refus_Changement Changer_Mot_De_Passe(QSqlDatabase db, int userId, const QString &userName,
                                      const QString &nouveau, QString *erreur,
                                      Cout_Hachage cout = Cout_Hachage::Interactif);
