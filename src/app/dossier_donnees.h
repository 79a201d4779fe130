#pragma once
// Which folder holds the program's data (settings, grid layouts, logs, exports, database):
//   1. the folder given on the command line ("--dossier DOSSIER");
//   2. else the executable's own folder when it already holds Parametre_Gros.ini (a program
//      folder laid down by "./run.sh install", the demo, the folders the shops already have);
//   3. else the user's data folder (QStandardPaths::AppDataLocation, e.g.
//      ~/.local/share/Korvane Gros), the place of an installed package.
// A folder without settings file receives its first one (the port of the program's own database
// server, away from the 3306 of Debian's MariaDB service).

#include <QString>
#include <QStringList>

inline constexpr int Port_Base_Par_Defaut = 33070;

enum class Origine_Dossier { Ligne_De_Commande, Dossier_Du_Programme, Donnees_Utilisateur };

struct Dossier_Donnees
{
    QString chemin; // absolute; empty when it cannot be used
    Origine_Dossier origine = Origine_Dossier::Donnees_Utilisateur;
    QString erreur; // French, when chemin is empty
};

// dossierDemande: the folder of "--dossier" (empty when not given).
Dossier_Donnees Choisir_Dossier_Donnees(const QString &dossierDemande, const QString &dossierExecutable);

// Creates the folder when missing and writes the first settings of a new folder.
// False with a French message when the folder cannot be created or written.
bool Preparer_Dossier_Donnees(const QString &dossier, QString *erreur);
