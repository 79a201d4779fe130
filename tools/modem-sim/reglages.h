#pragma once
// What one simulated device does: its SIM's PIN and balances, its network's wording, the
// coding of its reports and the fault it shows. Set from the scenario file and from control
// lines ("djezzy.panne=silence"); read by the device at every command, so a change applies to
// the next command.

#include <QString>

enum class Panne {
    Aucune,
    Silence,          // nothing at all, not even the echo
    OK_Sans_Rapport,  // USSD requests get OK, the report never comes
    Erreur,           // USSD requests get ERROR
    CME_100,          // USSD requests get +CME ERROR: 100
};

enum class Codage {
    Texte,   // plain text, accents as the device's character set spoils them (dcs 15)
    UCS2,    // hexadecimal UCS2 (dcs 72)
    Huit_Bits, // hexadecimal 8-bit (dcs 68)
    GSM7,    // packed GSM 7-bit hexadecimal (dcs 15)
};

struct Reglages
{
    QString pin;
    double solde = 0;
    double bonus = 0;
    int delai_ms = 300;        // between the OK of a USSD request and its report
    Panne panne = Panne::Aucune;
    Codage codage = Codage::Texte;
    // A modem in its own character set: plain USSD requests get +CME ERROR: 100, packed
    // hexadecimal ones are served and answered packed.
    bool hex_seulement = false;
    bool morceaux = false;     // replies cut into small random pieces
    bool present = true;
    int signal = 18;
    QString batterie = QStringLiteral("0,85");
    QString menu;              // operator-specific wording of the transfer menu
    QString resultat;          // operator-specific wording of the result
    bool menu_solde = false;   // Mobilis: the balance comes after a "1:" menu
    int occupe = 0;            // the next N USSD requests meet a busy network
    QString sim;               // the SIM's operator (sim_reseau.h); empty: the device's own
    int debit_tardif_s = 0;    // confirmed transfers: no final text, the balance falls N s later
    QString format_solde;      // simple, points, virgules, espaces, insecables
};

// Applies "cle=valeur" to r; false with a message when the key or value is unknown.
bool Appliquer_Reglage(Reglages &r, const QString &cle, const QString &valeur, QString *erreur);
