#pragma once
// The settings dialog's values and what confirming them does, without any window: reading
// them from the settings files and Parametres_Globaux (Lire_Reglages), the check before
// anything is written (Verifier_Reglages), and Valider_Reglages, which writes the INI files,
// the fee table and the shop's particulars, updates Parametres_Globaux and makes the running
// engine take the new PINs, ports and consultation period.
//
// Called by TParametrage_Form; tests call it directly with a real database and engine.
// PINs are secrets: nothing here logs them.

#include "commun/operateur.h"
#include "storage/reglages_informations.h"
#include "settings/reglages_ports.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class Execution;
class Interface_Utilisateur;
class Modele_Supplements;
struct Parametres_Globaux;

struct Reglage_Operateur
{
    QString Pin;
    int Com = 0;             // transfer device
    double Seil_Credit = 0;  // low-balance alert threshold
};

struct Valeurs_Reglages
{
    Reglage_Operateur Mobilis_;
    Reglage_Operateur Djezzy_;
    Reglage_Operateur Ooredoo_;
    int Com_Djezzy_Activation = 0;

    double Seil_Alerte = 5000;
    double Seil_MAX = 0;
    double Seil_MIN = 0;
    double Montant_Defaut = 100;
    bool Jouer_Sons = true;
    bool Masquer_Les_Credits = false;
    bool Correction_Dette_Utilisateurs = true;
    bool Decon_Apr_Oper = false;
    int Nbr_Minutes_Consultation_Credit = 0; // 0 to 60, 0 = no periodic reading

    Reglage_Operateur &Operateur(::Operateur op);
    const Reglage_Operateur &Operateur(::Operateur op) const;
};

// What the dialog shows when it opens: PINs and thresholds from "Parametre_Gros.ini", ports
// from "Structure_Gros.ini", the live flags, the default amount and the period from the record.
Valeurs_Reglages Lire_Reglages(const QString &dossier_programme, const Parametres_Globaux &parametres);

// Empty when the values may be written; otherwise the sentence to show (nothing is written).
QString Verifier_Reglages(const Valeurs_Reglages &valeurs);

// What Valider_Reglages works on besides the values.
struct Contexte_Reglages
{
    QString Dossier;
    Parametres_Globaux *Parametres = nullptr;
    QSqlDatabase Base;
    Execution *Moteur = nullptr;                    // may be null (no engine: nothing to apply)
    Interface_Utilisateur *Interface = nullptr;     // operator displays and alerts; may be null
    std::function<void()> Rafraichir_Journal;       // repaint of the journal grid; may be empty
};

struct Resultat_Reglages
{
    bool Ok = true;
    QString Erreur;            // the database error that stopped the confirmation
    QList<Operateur> Marques;  // operators whose device was reset (port or PIN changed)
    QList<Operateur> Ports_Differes; // busy links whose new port waits for the end of their exchange
};

// The confirmation, in order: the record's disconnect flag and period, the PINs, the ports,
// the amount limits, the fee table (when supplements is changed), the alert thresholds and
// flags, the periodic readings, the refresh marks, the record, the engine's ports, the reset
// of the marked operators, PF, the particulars (when given), the journal repaint, the
// low-balance alerts. A failing statement stops it there (Ok false, Erreur set).
Resultat_Reglages Valider_Reglages(const Contexte_Reglages &contexte, const Valeurs_Reglages &valeurs,
                                   const Modele_Supplements *supplements,
                                   const Informations_Personnelles *informations,
                                   const QList<Port_Propose> &ports = {});

// What the dialog tells the shop when busy links keep their port until their exchange ends.
QString Message_Ports_Differes(const QList<Operateur> &operateurs);
