#include "journal/menu_journal.h"

Etat_Menu_Journal Calculer_Etat_Menu(const Ligne_Menu_Journal &l, const Etats_Ports &ports)
{
    using S = Statut_Transfert;
    Etat_Menu_Journal e;
    const bool termine = l.Status == S::Succes || l.Status == S::Echec || l.Status == S::Extra || l.Status == S::Manuelle;

    // A Djezzy row waits while the Djezzy link is busy: its relaunch would queue behind a
    // dialogue whose outcome may still change the row.
    const bool djezzyOccupe = Operateur_Du_Numero(l.Correspondant_Num) == Djezzy && ports.Djezzy != Etat_Port::Libre;
    // Waiting or in a dialogue: never; of unknown outcome: only once settled as not transferred
    // (it then is a failure); relaunched or deleted already: never again.
    const bool enCours = l.Status == S::En_Attente || l.Status == S::En_Cours;
    const bool inconnu = l.Status == S::Inconnu || l.A_Regler;
    const bool relancable = l.Status != S::Reception && l.Status != S::Manque && !enCours && !inconnu
        && (l.Status == S::Echec || l.Mode_ID == Mode_Operation::Envoi_Sans_Condition) && !l.copie_vide
        && !djezzyOccupe && !l.Remplacee && !l.Supprimee;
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

    // Paid marks only on what was delivered: a confirmed row may still fail.
    if (!l.copie_vide && ports.Tous_Libres()
        && ((l.Status == S::Succes && !l.Attend_Reponse_Finale) || l.Status == S::Extra)) {
        e.Separateur_Paiement_Visible = true;
        e.Non_Payee_Visible = l.Payee;
        e.Payee_Visible = !l.Payee;
    }

    if (l.Status == S::Extra && !l.Supprimee) {
        e.Supprimer_Actif = true;
        e.Fiche_Client_Visible = l.Client_ID != 0;
        e.Fiche_Depanneur_Visible = true;
    }

    if (!l.copie_vide && (l.Status == S::Manuelle || l.Mode_ID == Mode_Operation::Manuelle) && !l.Supprimee)
        e.Supprimer_Actif = true;
    return e;
}
