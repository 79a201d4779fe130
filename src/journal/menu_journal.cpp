#include "journal/menu_journal.h"

Etat_Menu_Journal Calculer_Etat_Menu(const Ligne_Menu_Journal &l, const Etats_Ports &ports)
{
    Etat_Menu_Journal e;
    const bool termine = l.Status == 2 || l.Status == 3 || l.Status == 10 || l.Status == 11;

    // A Djezzy row waits while the Djezzy link is busy: its relaunch would queue behind a
    // dialogue whose outcome may still change the row.
    const bool djezzyOccupe = Operateur_Du_Numero(l.Correspondant_Num) == Djezzy && ports.Djezzy != Etat_Port::Libre;
    // Waiting or in a dialogue: never; of unknown outcome: only once settled as not transferred
    // (it then is a failure); relaunched or deleted already: never again.
    const bool enCours = l.Status == 0 || l.Status == 1;
    const bool inconnu = l.Status == 6;
    const bool relancable = l.Status != 4 && l.Status != 5 && !enCours && !inconnu
        && (l.Status == 3 || l.Mode_ID == 9) && !l.copie_vide && !djezzyOccupe && !l.Remplacee && !l.Supprimee;
    e.Relancer_Actif = relancable;
    e.Supprimer_Actif = relancable;
    e.Regler_Visible = inconnu && !l.copie_vide;

    if (l.Nom_Calcule == QLatin1String("PASSAGER") && l.Transfert_ID != 0 && termine) {
        e.Enregistrer_Contact_Visible = true;
        e.Separateur_Fiche_Visible = true;
    } else if (termine) {
        e.Fiche_Client_Visible = true;
        e.Separateur_Fiche_Visible = true;
    }

    if (!l.copie_vide && ports.Tous_Libres() && (l.Status == 2 || l.Status == 10)) {
        e.Separateur_Paiement_Visible = true;
        e.Non_Payee_Visible = l.Payee;
        e.Payee_Visible = !l.Payee;
    }

    if (l.Status == 10 && !l.Supprimee) {
        e.Supprimer_Actif = true;
        e.Fiche_Client_Visible = l.Client_ID != 0;
        e.Fiche_Depanneur_Visible = true;
    }

    if (!l.copie_vide && (l.Status == 11 || l.Mode_ID == 11) && !l.Supprimee)
        e.Supprimer_Actif = true;
    return e;
}
