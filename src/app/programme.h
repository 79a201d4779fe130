#pragma once
// Programme: the process-wide state of one run and the core steps of its start and end.
// Owns the program folder path, the settings record, the local database server, the shared
// connection and the logged-in session. The windows (login, main window) drive it; tests
// drive it directly in a temporary program folder.
//
// Start: Lire_Parametres_Demarrage, Demarrer_Serveur_Local (a server station), Preparer_Login.
// Login: Valider_Login, then Entrer_Et_Commencer. End: Terminer.

#include "storage/parametres.h"
#include "users/session.h"
#include "users/utilisateurs.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class Serveur_Local;

class Programme
{
public:
    explicit Programme(const QString &dossierProgramme,
                       const QString &nomConnexion = QStringLiteral("Korvane"));
    ~Programme();

    QString Dossier() const { return m_dossier; }
    Parametres_Globaux &Parametres() { return m_parametres; }
    const Session_Courante &Session() const { return m_session; }
    QSqlDatabase Base() const;

    // Station role, server address, test mode and connection settings.
    void Lire_Parametres_Demarrage();
    // Starts this folder's MariaDB server when the station is the server. A failure is
    // kept and reported when the login first needs the database. suivi hears, during the
    // wait, what to show (a recovery after a power cut).
    bool Demarrer_Serveur_Local(std::function<void(const QString &)> suivi = {});
    QString Erreur_Serveur() const { return m_erreurServeur; }

    // Opens the shared connection when it is not open yet.
    bool Connecter(QString *erreur);

    // The owner connection of a server station (through the local socket), opened on demand:
    // schema upgrades, triggers, the accounts of the shop's stations. Invalid on a client
    // station or when the server refuses the owner (*erreur says why).
    QSqlDatabase Base_Proprietaire(QString *erreur = nullptr);
    // Trouble met while putting the accounts in order at start (empty when none).
    QString Erreur_Comptes() const { return m_erreurComptes; }
    // A new password for this station's everyday account, on the server and in the settings;
    // the shared connection follows it.
    bool Changer_Mot_De_Passe_Base(QString *erreur);

    // Steps at the creation of the login window: fee-table bootstrap, station role again.
    void Preparer_Login();
    // The last login name, apostrophes un-doubled.
    QString Nom_Utilisateur_Enregistre() const;

    // The schema's version (upgraded on the server station, or the start refused with the
    // reason), the table check, then the user look-up; fills the session on success.
    Resultat_Login Valider_Login(const QString &userName, const QString &motDePasse, QString *erreur);

    // The core steps of the session start: saved name and test mode, the accounts put in order,
    // then the settings loader. A later login of the same run (a change of user) only saves the name.
    void Entrer_Et_Commencer(const QString &userNameTape);

    // No user yet: the first start creates the first administrator.
    bool Base_Sans_Utilisateur(QString *erreur);
    // The database server's version ("10.11.6"), empty when it cannot be read.
    QString Version_Serveur();

    // End of the program: archive old journal rows, then stop the local server unless another
    // station is connected to it. Returns what the user must be told (the server kept running,
    // and why), empty when the server stopped or there is nothing to say.
    void Archiver();
    QString Arreter_Serveur_Local();

    // For tests: cheap password digests.
    void Utiliser_Hachage_Minimal() { m_cout = Cout_Hachage::Minimal; }
    Cout_Hachage Cout() const { return m_cout; }

private:
    QString m_dossier;
    QString m_nomConnexion;
    Parametres_Globaux m_parametres;
    Session_Courante m_session;
    std::unique_ptr<Serveur_Local> m_serveur;
    QString m_erreurServeur;
    QString m_erreurComptes;
    bool m_commencee = false;
    Cout_Hachage m_cout = Cout_Hachage::Interactif;
};
