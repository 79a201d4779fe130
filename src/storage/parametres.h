#pragma once
// Parametres_Globaux: the settings record the whole program reads instead of re-reading the
// INI files. Only the start sequence, the loader and the settings dialog write it. One
// instance is created by the program entry and handed to whoever needs it.

#include "commun/operateur.h"

#include <QString>

struct Parametres_Operateur
{
    QString Pin;
    QString Prefixe_Transfert;     // "*760*", "*588*", "*631*"
    QString Requette_Credit;       // balance request
    double Seil_Alerte_Credit = 0; // low-balance alert threshold, 0 = none
};

struct Parametres_Base
{
    QString User;
    QString Password;
    int Port = 3306;
    QString Adresse_Ecoute; // address the local server listens on
    // A client station: the shop's certificate authority (absolute path) against which the
    // server's certificate is checked; empty for a station of the old form (no TLS).
    QString Autorite;
};

// The compiled-in password of the program's account: only a folder made before each shop got
// its own relies on it.
inline const QString Mot_De_Passe_Historique = QStringLiteral("hobgrumv");

struct Parametres_Globaux
{
    bool Le_Poste_Est_Serveur = true;
    QString Server_Adress = QStringLiteral("0.0.0.0");
    bool En_Developpement = false; // test mode

    double Seil_Alerte = 5000;
    double Seil_MAX = 0;
    double Seil_MIN = 0;
    double Montant_Defaut = 100;
    bool Jouer_Sons = true;
    bool Masquer_Les_Credits = false;
    // Simple users may correct a debt by hand and delete a payment (administrators always may).
    bool Correction_Dette_Utilisateurs = true;
    bool Decon_Apr_Oper = false;
    int Nbr_Minutes_Consultation_Credit = 0;
    // Minutes after a request before an unchanged balance proves it was not carried out; 0 keeps
    // the engine's default (Durees_Moteur::Preuve_Solde).
    int Minutes_Preuve_Solde = 0;
    QString Reponse_Confirmation = QStringLiteral("1");

    Parametres_Operateur Djezzy_;
    Parametres_Operateur Ooredoo_;
    Parametres_Operateur Mobilis_;

    Parametres_Base Base;

    Parametres_Operateur &Operateur(::Operateur op);
    const Parametres_Operateur &Operateur(::Operateur op) const;
};

// Placeholder PINs used until the shop sets its own.
namespace Pin_Par_Defaut {
inline const QString Djezzy = QStringLiteral("00000");
inline const QString Ooredoo = QStringLiteral("0000");
inline const QString Mobilis = QStringLiteral("00000");
} // namespace Pin_Par_Defaut

// Start of the program: station role, server address, test mode, and the [Base] connection
// settings.
void Lire_Parametres_Demarrage(Parametres_Globaux &p, const QString &dossier);

// The loader run at every login. Besides the historical keys it also reads the three
// low-balance thresholds and the consultation period, so a restart keeps them.
void Charger_Les_Parametres_Fichier_Ini(Parametres_Globaux &p, const QString &dossier);

// Rebuilds the prefixes and balance requests from the PINs.
void Construire_Requettes(Parametres_Globaux &p);
