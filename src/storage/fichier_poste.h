#pragma once
// The station file: what a new station of the shop needs to reach the server station's database,
// written by "Ajouter un poste" on the server station and read by "Rejoindre un magasin" on the
// new one, so that nobody types an address or a password. It holds the server's address and port,
// the station's account and password, and the shop's certificate authority (PEM), which the
// station then uses to check that it talks to its own server. Readable by its owner only.
//
// Rejoindre_Magasin writes the authority beside the settings and the connection keys into
// Parametre_Gros.ini, after checking that the server accepts the station with them.

#include "storage/parametres.h"

#include <QByteArray>
#include <QString>

struct Fichier_Poste
{
    QString Serveur; // address of the server station
    int Port = 0;
    QString Compte;
    QString Mot_De_Passe;
    QByteArray Autorite; // PEM
};

inline const QString Extension_Fichier_Poste = QStringLiteral("korvane-poste");
// The authority's file in a station's program folder.
inline const QString Nom_Autorite_Magasin = QStringLiteral("Autorite_Magasin.pem");

bool Ecrire_Fichier_Poste(const QString &chemin, const Fichier_Poste &f, QString *erreur);
bool Lire_Fichier_Poste(const QString &chemin, Fichier_Poste *f, QString *erreur);

// The connection settings a station gets from the file (Autorite: the authority's path there).
Parametres_Globaux Parametres_Du_Poste(const Parametres_Globaux &actuels, const Fichier_Poste &f,
                                       const QString &dossierProgramme);

// Makes this program folder a station of the shop described by the file: tries the connection
// first (nothing changes when the server refuses it), then writes the authority and the settings.
// False with a French message.
bool Rejoindre_Magasin(const QString &dossierProgramme, const QString &cheminFichier, QString *erreur);
