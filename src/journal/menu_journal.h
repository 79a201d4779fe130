#pragma once
// Which entries of the journal grid's context menu the current row offers. A pure rule over the
// row and the three links' states, so the window only applies the result and tests read it.

#include "commun/operateur.h"
#include "journal/codes_transfert.h"
#include "modem/etat_port.h"

#include <QString>

struct Ligne_Menu_Journal
{
    bool copie_vide = true;  // the journal copy has no row in view
    Statut_Transfert Status = Statut_Transfert::En_Attente;
    Mode_Operation Mode_ID = Mode_Operation::Aucun;
    int Transfert_ID = 0;
    int Client_ID = 0;
    bool Payee = false;
    QString Correspondant_Num;
    QString Nom_Calcule;
    bool Remplacee = false;  // relaunched already
    bool Supprimee = false;  // deleted, kept as evidence
    bool Attend_Reponse_Finale = false; // confirmed, the operator's final text still awaited
    bool A_Regler = false;   // a failure its balance contradicts: a person settles it first
};

struct Etats_Ports
{
    Etat_Port Mobilis = Etat_Port::Libre;
    Etat_Port Djezzy = Etat_Port::Libre;
    Etat_Port Ooredoo = Etat_Port::Libre;
    bool Tous_Libres() const
    {
        return Mobilis == Etat_Port::Libre && Djezzy == Etat_Port::Libre && Ooredoo == Etat_Port::Libre;
    }
};

struct Etat_Menu_Journal
{
    bool Relancer_Actif = false;
    bool Supprimer_Actif = false;
    bool Enregistrer_Contact_Visible = false;
    bool Fiche_Client_Visible = false;
    bool Separateur_Fiche_Visible = false;
    bool Payee_Visible = false;
    bool Non_Payee_Visible = false;
    bool Separateur_Paiement_Visible = false;
    bool Fiche_Depanneur_Visible = false;
    bool Regler_Visible = false;  // "Crédit transféré" / "Crédit non transféré" on an unknown row
};

Etat_Menu_Journal Calculer_Etat_Menu(const Ligne_Menu_Journal &ligne, const Etats_Ports &ports);
