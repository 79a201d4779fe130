#pragma once
// The shop's telephones as the ports list and the first-start assistant see them: each serial
// port with its stable name, maker and model, whether it answers AT and whose SIM it holds; the
// assignment that follows from the SIMs; and what the assistant writes (the ports of the three
// operators, the shop's name and address for the printouts, the second backup folder).
// Called by the "Téléphones" page of the settings and by the first-start assistant.

#include "commun/operateur.h"
#include "modem/sonde_appareil.h"
#include "settings/reglages_ports.h"

#include <QSqlDatabase>

#include <functional>

struct Telephone_Trouve
{
    Port_Propose Port;
    Resultat_Sonde Sonde;
    bool Teste = false;
    QString Etat; // set instead of a test when the program itself uses the port
};

// "Djezzy (603-02)", "aucune SIM lue", "SIM étrangère (605-02)".
QString Texte_Sim(const Telephone_Trouve &t);
// "oui", "non", "?" (not tested), or the reason it could not be opened.
QString Texte_Repond_AT(const Telephone_Trouve &t);

// The ports of this machine (stable links under racine included), untested.
QList<Telephone_Trouve> Lister_Telephones(const QString &dossier_programme, const QString &racine);

// Tests each port not marked with an Etat; progres(fait, total) after each one.
void Tester_Telephones(QList<Telephone_Trouve> &telephones, int delai_ms,
                       const std::function<void(int, int)> &progres = {});

// The COM number proposed for each operator: its present port when that holds its SIM (a shop
// may keep a second telephone with the same SIM for activations), else the first port whose SIM
// is that operator's; 0 when none.
Par_Operateur<int> Affectation_Par_Sim(const QList<Telephone_Trouve> &telephones,
                                       const Par_Operateur<int> &actuelle = Par_Operateur<int>());
// The ports "Structure_Gros.ini" [Parametres] gives the operators now.
Par_Operateur<int> Affectation_Actuelle(const QString &dossier_programme);

// Writes "Structure_Gros.ini" [Parametres] Mobilis, Djezzy, Ooredoo (and PF=0), and the [Ports]
// keys of the chosen numbers under their stable names.
bool Enregistrer_Affectation(const QString &dossier_programme, const QList<Telephone_Trouve> &telephones,
                             const Par_Operateur<int> &com);

// The shop's name and address on the particulars row (the other columns kept).
bool Enregistrer_Boutique(QSqlDatabase db, const QString &raison_sociale, const QString &adresse, QString *erreur);

// "Parametre_Gros.ini" [Sauvegarde] Second_Dossier: where a copy of each backup goes.
QString Lire_Second_Dossier(const QString &dossier_programme);
bool Enregistrer_Second_Dossier(const QString &dossier_programme, const QString &chemin);

// The longest wait for one answer of a telephone (a real one answers in well under a second).
inline constexpr int Delai_Reponse_Telephone = 1500;
