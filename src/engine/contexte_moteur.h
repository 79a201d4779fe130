#pragma once
// What the engine shares with its three operator stations: the live settings, the journal's
// statements, the way to the user, the timer intervals, the outcome writes waiting for the
// server and the cancellation keys of the main window.

#include "engine/durees_moteur.h"

#include <QString>

struct Parametres_Globaux;
class Registre_Journal;
class Interface_Utilisateur;
class Ecritures_Issues;

// Escape asks to cancel the transfer under way; the "0" key arms, a second "0" asks. A new row
// in a queue clears both.
struct Annulation_Clavier
{
    bool demandee = false;
    bool armee = false;
};

struct Contexte_Moteur
{
    const Parametres_Globaux &parametres;
    Registre_Journal &registre;
    Interface_Utilisateur &ui;
    const Durees_Moteur &durees;
    const QString &dossier;
    Ecritures_Issues &ecritures;
    Annulation_Clavier &annulation;
};
