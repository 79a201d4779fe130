#pragma once
// The outcome sounds: the program's own WAV files, compiled in and written to the program
// folder's "Sound" when that folder is missing (a shop may replace them there). The window
// side plays Chemin_Son(); the engine only names the sound (Interface_Utilisateur::Jouer_Son).

#include "commun/interface_utilisateur.h"

#include <QString>

// "Valide.Wav", "Succes.Wav", "Echec.Wav", "Credit.Wav"
QString Nom_Fichier_Son(Son son);
// <dossier>/Sound/<file>
QString Chemin_Son(const QString &dossier_programme, Son son);
// Creates "Sound" with the four files when the folder does not exist; false when it could not.
bool Installer_Sons(const QString &dossier_programme);
