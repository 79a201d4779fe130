/*
 * Fills the one Parametres_Globaux record from Parametre_Gros.ini in the program folder.
 * Lire_Parametres_Demarrage reads the station role, server address, test mode and [Base]
 * connection. Charger_Les_Parametres_Fichier_Ini reads thresholds, PINs and display choices,
 * writes the PINs back, and ends with Construire_Requettes. That last step builds each operator's
 * balance request from its PIN, so the PINs must be loaded before it runs. A key missing from the
 * file takes the default given beside it.
 */
#include "storage/parametres.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"

#include <QDir>

namespace {
// Section [Parametres] holds the general keys; the PINs live in one section per operator and the
// connection settings in [Base].
const QString S = QStringLiteral("Parametres");
}

// Any value other than Ooredoo or Mobilis, including an unknown one, yields Djezzy_'s settings.
Parametres_Operateur &Parametres_Globaux::Operateur(::Operateur op)
{
    switch (op) {
    case ::Ooredoo: return Ooredoo_;
    case ::Mobilis: return Mobilis_;
    default: return Djezzy_;
    }
}

const Parametres_Operateur &Parametres_Globaux::Operateur(::Operateur op) const
{
    // The cast only lets the non-const lookup be reused; that overload changes no member.
    return const_cast<Parametres_Globaux *>(this)->Operateur(op);
}

void Lire_Parametres_Demarrage(Parametres_Globaux &p, const QString &dossier)
{
    const IniFile ini(dossier, Fichiers_Ini::Parametre_Gros);
    p.Le_Poste_Est_Serveur = ini.readBool(S, QStringLiteral("Le_Poste_Est_Serveur"), true);
    p.Server_Adress = ini.readString(S, QStringLiteral("Server_Adress"), QStringLiteral("0.0.0.0"));
    p.En_Developpement = ini.readBool(S, QStringLiteral("En_Developpement"), false);

    const QString B = QStringLiteral("Base");
    p.Base.User = ini.readString(B, QStringLiteral("User"), QStringLiteral("lumitrex"));
    p.Base.Password = ini.readString(B, QStringLiteral("Password"), Mot_De_Passe_Historique);
    p.Base.Port = ini.readInt(B, QStringLiteral("Port"), 3306);
    p.Base.Adresse_Ecoute = ini.readString(B, QStringLiteral("Adresse_Ecoute"), QStringLiteral("127.0.0.1"));
    // Blank or whitespace-only gives a null path (the no-TLS form). A relative name is resolved
    // against the program folder, so "ca.pem" in folder D gives D/ca.pem; an absolute one is kept
    // as it is.
    const QString autorite = ini.readString(B, QStringLiteral("Autorite")).trimmed();
    p.Base.Autorite = autorite.isEmpty() ? QString() : QDir(dossier).absoluteFilePath(autorite);
}

void Construire_Requettes(Parametres_Globaux &p)
{
    p.Djezzy_.Prefixe_Transfert = QStringLiteral("*760*");
    p.Ooredoo_.Prefixe_Transfert = QStringLiteral("*588*");
    p.Mobilis_.Prefixe_Transfert = QStringLiteral("*631*");
    p.Djezzy_.Requette_Credit = QStringLiteral("*766#");
    // Only Ooredoo's and Mobilis's requests embed the PIN: with Ooredoo's PIN 0000 this gives
    // *200*0000#.
    p.Ooredoo_.Requette_Credit = QStringLiteral("*200*") + p.Ooredoo_.Pin + QStringLiteral("#");
    p.Mobilis_.Requette_Credit = QStringLiteral("*632*01*") + p.Mobilis_.Pin + QStringLiteral("#");
    p.Reponse_Confirmation = QStringLiteral("1");
}

void Charger_Les_Parametres_Fichier_Ini(Parametres_Globaux &p, const QString &dossier)
{
    IniFile ini(dossier, Fichiers_Ini::Parametre_Gros);
    p.Seil_Alerte = ini.readFloat(S, QStringLiteral("Seil_Alerte"), 5000);
    p.Seil_MAX = ini.readFloat(S, QStringLiteral("Seil_MAX"), 0);
    p.Seil_MIN = ini.readFloat(S, QStringLiteral("Seil_MIN"), 0);

    p.Djezzy_.Pin = ini.readString(QStringLiteral("Djezzy"), QStringLiteral("Pin"), Pin_Par_Defaut::Djezzy);
    p.Ooredoo_.Pin = ini.readString(QStringLiteral("Ooredoo"), QStringLiteral("Pin"), Pin_Par_Defaut::Ooredoo);
    p.Mobilis_.Pin = ini.readString(QStringLiteral("Mobilis"), QStringLiteral("Pin"), Pin_Par_Defaut::Mobilis);

    // Read again at each login, with the same default as at start.
    p.Server_Adress = ini.readString(S, QStringLiteral("Server_Adress"), QStringLiteral("0.0.0.0"));
    p.Jouer_Sons = ini.readBool(S, QStringLiteral("Jouer_Sons"), true);
    p.Masquer_Les_Credits = ini.readBool(S, QStringLiteral("Masquer_Les_Credits"), false);
    p.Correction_Dette_Utilisateurs = ini.readBool(S, QStringLiteral("Correction_Dette_Utilisateurs"), true);
    p.Montant_Defaut = ini.readFloat(S, QStringLiteral("Montant_Defaut"), 100);

    // The file always holds the PINs after the first login.
    ini.writeString(QStringLiteral("Mobilis"), QStringLiteral("Pin"), p.Mobilis_.Pin);
    ini.writeString(QStringLiteral("Ooredoo"), QStringLiteral("Pin"), p.Ooredoo_.Pin);
    ini.writeString(QStringLiteral("Djezzy"), QStringLiteral("Pin"), p.Djezzy_.Pin);

    p.Decon_Apr_Oper = ini.readBool(S, QStringLiteral("Decon_Apr_Oper"), false);

    // Kept across restarts: without these the shop's alerts and periodic readings vanish.
    p.Djezzy_.Seil_Alerte_Credit = ini.readFloat(S, QStringLiteral("Seil_Alerte_Credit_Djezzy"), 0);
    p.Ooredoo_.Seil_Alerte_Credit = ini.readFloat(S, QStringLiteral("Seil_Alerte_Credit_Ooredoo"), 0);
    p.Mobilis_.Seil_Alerte_Credit = ini.readFloat(S, QStringLiteral("Seil_Alerte_Credit_Mobilis"), 0);
    p.Nbr_Minutes_Consultation_Credit = ini.readInt(S, QStringLiteral("Nbr_Minutes_Consultation_Credit"), 0);
    // Clamped to 0..120: 300 becomes 120 and a negative value becomes 0, which keeps the engine
    // default.
    p.Minutes_Preuve_Solde = qBound(0, ini.readInt(S, QStringLiteral("Minutes_Preuve_Solde"), 0), 120);

    // Last, because the balance requests embed the PINs just read.
    Construire_Requettes(p);
}
