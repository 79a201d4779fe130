/*
 * Reads the settings dialog's values from the two INI files and Parametres_Globaux, checks them
 * and applies them. Valider_Reglages keeps a fixed order: it notes the ports before any write,
 * writes PINs, ports and limits, and saves the fee table. It then updates the global record, gives
 * the running engine the PINs and ports, resets the devices whose port or PIN changed, saves the
 * particulars and refreshes the displays. Engine and interface may be null; the same path then
 * just skips the live steps.
 */
#include "settings/reglages.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "commun/interface_utilisateur.h"
#include "storage/parametres.h"
#include "settings/reglages_supplements.h"
#include "engine/execution.h"
#include "modem/garde_commande.h"

namespace {

const QString S = QStringLiteral("Parametres");

QString cle_seuil_credit(Operateur op)
{
    // Both reading and writing build the key here, so the key read and the key written match,
    // including the spelling Seil.
    return QStringLiteral("Seil_Alerte_Credit_") + Nom_Operateur(op);
}

// The PIN a balance request was built with ("*200*" + PIN + "#"); empty when it holds none.
QString pin_de_requete(const QString &requete, const QString &prefixe)
{
    if (!requete.startsWith(prefixe) || !requete.endsWith(QLatin1Char('#')))
        return QString();
    // For "*200*1234#" and prefix "*200*" (5 characters), mid(5, 10-5-1 = 4) gives "1234";
    // "*200*#" gives an empty PIN.
    return requete.mid(prefixe.size(), requete.size() - prefixe.size() - 1);
}

int port_actuel(const Contexte_Reglages &c, Operateur op, const IniFile &structure)
{
    // With an engine, the port comes from its live link, which can differ from the file; without
    // one, it comes from Structure_Gros.ini, 0 when the key is missing.
    if (c.Moteur)
        return c.Moteur->Les_Liaisons()[op].Port().ComNumber();
    return structure.readInt(S, Nom_Operateur(op), 0);
}

} // namespace

Reglage_Operateur &Valeurs_Reglages::Operateur(::Operateur op)
{
    switch (op) {
    case ::Ooredoo: return Ooredoo_;
    case ::Mobilis: return Mobilis_;
    // Any value other than Ooredoo and Mobilis, including unknown ones, maps to Djezzy.
    default: return Djezzy_;
    }
}

const Reglage_Operateur &Valeurs_Reglages::Operateur(::Operateur op) const
{
    // The const overload reuses the switch above; the reference it returns is bound back to const.
    return const_cast<Valeurs_Reglages *>(this)->Operateur(op);
}

Valeurs_Reglages Lire_Reglages(const QString &dossier_programme, const Parametres_Globaux &p)
{
    Valeurs_Reglages v;
    v.Decon_Apr_Oper = p.Decon_Apr_Oper;
    v.Jouer_Sons = p.Jouer_Sons;
    v.Masquer_Les_Credits = p.Masquer_Les_Credits;
    v.Correction_Dette_Utilisateurs = p.Correction_Dette_Utilisateurs;
    v.Nbr_Minutes_Consultation_Credit = p.Nbr_Minutes_Consultation_Credit;

    const IniFile parametre(dossier_programme, Fichiers_Ini::Parametre_Gros);
    v.Djezzy_.Pin = parametre.readString(QStringLiteral("Djezzy"), QStringLiteral("Pin"), Pin_Par_Defaut::Djezzy);
    v.Mobilis_.Pin = parametre.readString(QStringLiteral("Mobilis"), QStringLiteral("Pin"), Pin_Par_Defaut::Mobilis);
    v.Ooredoo_.Pin = parametre.readString(QStringLiteral("Ooredoo"), QStringLiteral("Pin"), Pin_Par_Defaut::Ooredoo);

    const IniFile structure(dossier_programme, Fichiers_Ini::Structure_Gros);
    for (::Operateur op : Tous_Les_Operateurs)
        v.Operateur(op).Com = structure.readInt(S, Nom_Operateur(op), 0);
    v.Com_Djezzy_Activation = structure.readInt(S, QStringLiteral("Djezzy_Activation"), 0);

    v.Seil_Alerte = parametre.readFloat(S, QStringLiteral("Seil_Alerte"), 5000);
    v.Seil_MAX = parametre.readFloat(S, QStringLiteral("Seil_MAX"), 0);
    v.Seil_MIN = parametre.readFloat(S, QStringLiteral("Seil_MIN"), 0);
    v.Montant_Defaut = p.Montant_Defaut;
    for (::Operateur op : Tous_Les_Operateurs)
        v.Operateur(op).Seil_Credit = parametre.readFloat(S, cle_seuil_credit(op), 0);
    return v;
}

QString Verifier_Reglages(const Valeurs_Reglages &v)
{
    // A PIN closes every transfer request: one that could end the device command would make
    // every transfer of that operator fail later, so it is refused now.
    for (Operateur op : Tous_Les_Operateurs) {
        // The first operator whose PIN is refused ends the check, so only one message is shown.
        const QString refus = Refus_Texte_Commande(v.Operateur(op).Pin);
        if (!refus.isEmpty())
            return QStringLiteral("Code pin ") + Nom_Operateur(op) + QStringLiteral(" : ") + refus;
    }
    return QString();
}

Resultat_Reglages Valider_Reglages(const Contexte_Reglages &c, const Valeurs_Reglages &v,
                                   const Modele_Supplements *supplements,
                                   const Informations_Personnelles *informations, const QList<Port_Propose> &ports)
{
    Resultat_Reglages r;
    Parametres_Globaux &p = *c.Parametres;
    IniFile parametre(c.Dossier, Fichiers_Ini::Parametre_Gros);
    IniFile structure(c.Dossier, Fichiers_Ini::Structure_Gros);

    // The ports as they are before anything is written: the refresh marks compare with them.
    int avant[8] = {};
    // The array is indexed by the Operateur value, so every operator's value must be below 8.
    for (Operateur op : Tous_Les_Operateurs)
        avant[op] = port_actuel(c, op, structure);

    p.Decon_Apr_Oper = v.Decon_Apr_Oper;
    // The dialog's two boxes already set these when clicked; a caller without the dialog
    // hands them here.
    p.Jouer_Sons = v.Jouer_Sons;
    p.Masquer_Les_Credits = v.Masquer_Les_Credits;
    p.Correction_Dette_Utilisateurs = v.Correction_Dette_Utilisateurs;
    // The period is clamped to 0..60 minutes: 90 is stored as 60 and -5 as 0.
    p.Nbr_Minutes_Consultation_Credit = qBound(0, v.Nbr_Minutes_Consultation_Credit, 60);

    parametre.writeString(QStringLiteral("Mobilis"), QStringLiteral("Pin"), v.Mobilis_.Pin);
    parametre.writeString(QStringLiteral("Ooredoo"), QStringLiteral("Pin"), v.Ooredoo_.Pin);
    parametre.writeString(QStringLiteral("Djezzy"), QStringLiteral("Pin"), v.Djezzy_.Pin);

    // Only ports that were offered without a [Ports] key and are now chosen for one of the four
    // devices get a key, written before the COM numbers.
    Enregistrer_Correspondances(c.Dossier, ports,
                                {v.Mobilis_.Com, v.Ooredoo_.Com, v.Djezzy_.Com, v.Com_Djezzy_Activation});
    structure.writeStrings(S, {{QStringLiteral("Mobilis"), QString::number(v.Mobilis_.Com)},
                               {QStringLiteral("Ooredoo"), QString::number(v.Ooredoo_.Com)},
                               {QStringLiteral("Djezzy"), QString::number(v.Djezzy_.Com)},
                               {QStringLiteral("Djezzy_Activation"), QString::number(v.Com_Djezzy_Activation)}});

    parametre.writeFloat(S, QStringLiteral("Seil_Alerte"), v.Seil_Alerte);
    parametre.writeFloat(S, QStringLiteral("Seil_MAX"), v.Seil_MAX);
    parametre.writeFloat(S, QStringLiteral("Seil_MIN"), v.Seil_MIN);
    parametre.writeFloat(S, QStringLiteral("Montant_Defaut"), v.Montant_Defaut);
    parametre.writeBool(S, QStringLiteral("Decon_Apr_Oper"), v.Decon_Apr_Oper);

    // The fee table is saved only when changed. A failure returns at once, with the INI writes
    // above done and Parametres_Globaux not yet updated.
    if (supplements && supplements->Modifie() && !supplements->Enregistrer(c.Base, &r.Erreur)) {
        r.Ok = false;
        return r;
    }

    parametre.writeFloat(S, cle_seuil_credit(Djezzy), v.Djezzy_.Seil_Credit);
    parametre.writeFloat(S, cle_seuil_credit(Ooredoo), v.Ooredoo_.Seil_Credit);
    parametre.writeFloat(S, cle_seuil_credit(Mobilis), v.Mobilis_.Seil_Credit);
    parametre.writeString(S, QStringLiteral("Server_Adress"), p.Server_Adress);
    parametre.writeBool(S, QStringLiteral("Jouer_Sons"), p.Jouer_Sons);
    parametre.writeBool(S, QStringLiteral("Masquer_Les_Credits"), p.Masquer_Les_Credits);
    parametre.writeBool(S, QStringLiteral("Correction_Dette_Utilisateurs"), p.Correction_Dette_Utilisateurs);
    parametre.writeInt(S, QStringLiteral("Nbr_Minutes_Consultation_Credit"), p.Nbr_Minutes_Consultation_Credit);

    if (c.Moteur)
        c.Moteur->Appliquer_Periode_Consultation();

    for (Operateur op : {Djezzy, Ooredoo, Mobilis}) {
        // This runs before p takes the new PINs, so p still holds the old PIN; a port is compared
        // with its value noted before the writes.
        if (v.Operateur(op).Com != avant[op] || v.Operateur(op).Pin != p.Operateur(op).Pin)
            r.Marques << op;
    }

    for (Operateur op : Tous_Les_Operateurs) {
        p.Operateur(op).Seil_Alerte_Credit = v.Operateur(op).Seil_Credit;
        p.Operateur(op).Pin = v.Operateur(op).Pin;
    }
    // In test mode the balance requests keep the PINs they were built with.
    if (!p.En_Developpement) {
        p.Ooredoo_.Requette_Credit = QStringLiteral("*200*") + p.Ooredoo_.Pin + QStringLiteral("#");
        p.Mobilis_.Requette_Credit = QStringLiteral("*632*01*") + p.Mobilis_.Pin + QStringLiteral("#");
    }
    p.Seil_Alerte = v.Seil_Alerte;
    p.Seil_MAX = v.Seil_MAX;
    p.Seil_MIN = v.Seil_MIN;
    p.Montant_Defaut = v.Montant_Defaut;

    if (c.Moteur) {
        // The links mask the PINs in their traces and day logs: they must know the new ones, and
        // still the old ones that a balance request kept in test mode.
        const QStringList pins{p.Djezzy_.Pin, p.Ooredoo_.Pin, p.Mobilis_.Pin,
                               pin_de_requete(p.Ooredoo_.Requette_Credit, QStringLiteral("*200*")),
                               pin_de_requete(p.Mobilis_.Requette_Credit, QStringLiteral("*632*01*"))};
        for (Operateur op : Tous_Les_Operateurs)
            c.Moteur->Les_Liaisons()[op].Definir_Pins(pins);
        // Busy links keep their old port for now; these operators are returned so that the reset
        // below skips them and the dialog can tell the shop.
        r.Ports_Differes = c.Moteur->Les_Liaisons().Affecter_les_ComNumber(c.Interface);
    }

    for (Operateur op : std::as_const(r.Marques)) {
        // A busy link changes port when its exchange ends, then reads its balance.
        if (r.Ports_Differes.contains(op))
            continue;
        // The displays are blanked as for an unplugged phone; the engine then resets its attempt
        // counter and asks for the balance again.
        if (c.Interface) {
            c.Interface->Afficher_Credit(op, QStringLiteral("Téléphone débranché!"));
            c.Interface->Afficher_Attente(op, QStringLiteral("Téléphone débranché!"));
            c.Interface->Afficher_Bonus(op, QString());
            c.Interface->Afficher_Signal(op, 0);
            c.Interface->Afficher_Batterie(op, 0, false);
        }
        if (c.Moteur) {
            c.Moteur->Remettre_Compteur_Essais(op);
            c.Moteur->Demander_Credit(op);
        }
    }
    if (!r.Marques.isEmpty())
        structure.writeInt(S, QStringLiteral("PF"), 0);

    // A failure here returns Ok false after the engine and displays were already changed.
    if (informations && !Enregistrer_Informations(c.Base, *informations, &r.Erreur)) {
        r.Ok = false;
        return r;
    }

    if (c.Rafraichir_Journal)
        c.Rafraichir_Journal();

    if (c.Interface) {
        for (Operateur op : Tous_Les_Operateurs) {
            const double dernier = c.Moteur ? c.Moteur->Credit(op) : 0;
            // The alert is raised when the threshold exceeds the engine's last balance and a port
            // is chosen. Without an engine the balance counts as 0, so any positive threshold
            // raises it.
            c.Interface->Definir_Alerte_Credit(op, p.Operateur(op).Seil_Alerte_Credit > dernier
                                                       && v.Operateur(op).Com != 0);
        }
    }
    return r;
}

QString Message_Ports_Differes(const QList<Operateur> &operateurs)
{
    QStringList noms;
    for (Operateur op : operateurs)
        noms << Nom_Operateur(op);
    // One operator gives the singular sentence. Several are joined with commas in the plural one;
    // an empty list gives the plural sentence with no names.
    return (operateurs.size() == 1 ? QStringLiteral("Le téléphone de ") + noms.first()
                                         + QStringLiteral(" est occupé : son nouveau port sera pris")
                                   : QStringLiteral("Les téléphones de ") + noms.join(QStringLiteral(", "))
                                         + QStringLiteral(" sont occupés : leurs nouveaux ports seront pris"))
        + QStringLiteral(" dès la fin de l'opération en cours!");
}
