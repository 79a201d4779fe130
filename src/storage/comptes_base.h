#pragma once
// The server's accounts and what each may do.
//   - The owner: the system account that runs the server station's program, authenticated by the
//     server through the local socket (unix_socket, no password anywhere). It creates and upgrades
//     the schema, owns the triggers (which write the debt ledger with its rights) and manages the
//     other accounts. It exists only on the server station.
//   - The everyday account ([Base] User/Password) the program runs with, for this station
//     (localhost, 127.0.0.1), and one account per other station (Ajouter_Poste), limited to the
//     shop's subnet and required to use TLS. They read and write the shop's tables, only read the
//     debt ledger, only add balance readings, and hold no DROP, ALTER, TRIGGER or TRUNCATE.
//
// Called by the start of the server station (Mettre_Comptes_En_Ordre after each start and after
// the upgrades) and by the settings' "Postes du magasin".

#include "storage/parametres.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A password made of letters and digits from the system's random source.
QString Mot_De_Passe_Aleatoire(int longueur = 24);

// The owner account's name: the system user running this program.
QString Compte_Proprietaire();

// The tables a creation script makes, in lower case.
QStringList Tables_Du_Script(const QString &script);
// The statements that make the owner and this station's everyday account with its rights on
// tables, for the initialisation of a new data folder.
QStringList Instructions_Creation_Comptes(const Parametres_Base &base, const QStringList &tables);

// Opens (or reopens) nomConnexion as the owner, through the socket of this program folder's
// server. False with a French message when the server refuses it.
bool Ouvrir_Connexion_Proprietaire(const QString &nomConnexion, const QString &dossierProgramme, QString *erreur);

// Prefix of the stations' own accounts.
inline const QString Prefixe_Compte_Poste = QStringLiteral("korvane_poste_");

// Brings the accounts to what they must be, on the owner connection: the everyday account exists
// for this station (created with base.Password when missing, an existing one keeps its password),
// loses any right beyond its own (an older folder gave it all rights and PROCESS), gets its rights
// on every table of the shop (tables added by an upgrade included), and so does every station
// account. The old account for every host ('%', no TLS) is removed: a station of that form must
// join the shop again. Safe to run at every start.
bool Mettre_Comptes_En_Ordre(QSqlDatabase proprietaire, const Parametres_Base &base, QString *erreur);

// Triggers of the shop's database not defined by the owner (made by the everyday account of an
// older folder): they would write the ledger with rights that account no longer has.
QStringList Declencheurs_A_Reprendre(QSqlDatabase proprietaire, QString *erreur = nullptr);

struct Acces_Poste
{
    QString Compte;
    QString Mot_De_Passe;
    QString Hote; // the pattern the server admits, e.g. 192.168.1.%
};

// A new station's account, admitted from hote only (a subnet pattern such as "192.168.1.%" or one
// address), with TLS required and the everyday rights. False with a French message.
bool Ajouter_Poste(QSqlDatabase proprietaire, const QString &hote, Acces_Poste *acces, QString *erreur);

// The stations' accounts that exist, each with its host pattern.
QList<Acces_Poste> Postes_Enregistres(QSqlDatabase proprietaire, QString *erreur = nullptr);

struct Session_Poste
{
    qint64 Session = 0;
    QString Compte;
    QString Adresse;
};

// The sessions of other computers open now (not through the local socket).
QList<Session_Poste> Postes_Connectes(QSqlDatabase proprietaire, QString *erreur = nullptr);

// Removes a station's account and ends its open sessions: it can no longer connect.
bool Retirer_Poste(QSqlDatabase proprietaire, const QString &compte, QString *erreur);

// Gives this station's everyday account a new password on the server (the caller writes it in
// the settings file).
bool Changer_Mot_De_Passe_Quotidien(QSqlDatabase proprietaire, const Parametres_Base &base,
                                    const QString &nouveau, QString *erreur);

// A pattern of hosts for the subnet of an IPv4 address and prefix length (24 -> "192.168.1.%",
// other lengths -> "192.168.1.0/255.255.252.0"); empty when the address is not IPv4.
QString Hote_Sous_Reseau(const QString &adresse, int longueurPrefixe);
