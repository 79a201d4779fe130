#pragma once
// Console_USSD: what the manual USSD console makes of the bytes a device sends back after a
// code typed by an administrator. It keeps the text shown on screen (only what stands between
// the double quotes of each report, one line per report, upper case), the lines of the console
// log (each notification's raw text, PINs masked) and whether the awaited reply has ended, so
// the window can hand the link back to the engine. Used by TUSSD_Form (modem/ui/ussd_form.h).

#include "modem/masque_pins.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// AT+CUSD=1,"code",15 (the code must first pass Refus_Texte_Commande).
QString Commande_Console_USSD(const QString &code);

// The character shown for one received byte ('?' stands for 'E' on these devices).
QChar Caractere_Console(quint8 octet);

class Console_USSD
{
public:
    void Definir_Pins(const QStringList &pins) { m_masque.Definir_Pins(pins); }

    // A command was written: its echo is masked as it was, and a new reply is awaited.
    void Commande_Ecrite(const QString &commande);

    // One notification of the device. Returns its line for the console log (upper case, control
    // characters as spaces, PINs masked), empty when it held only control characters.
    QString Recevoir(const QByteArray &octets);

    // The screen text: the reports' quoted text, empty lines dropped, a to z upper-cased.
    QString Texte() const;
    void Effacer() { m_lignes.clear(); }

    // The awaited reply ended: its closing quote then a line end, or an ERROR report.
    bool Reponse_Complete() const { return m_complete; }
    // The USSD session is still open: a command was written and no report has ended it yet (a
    // report whose first figure is 1 waits for the user's answer, so its menus keep coming).
    bool Session_Ouverte() const { return m_session; }
    bool Entre_Guillemets() const { return m_entre_guillemets; }

private:
    Masque_Pins m_masque;
    QStringList m_lignes;
    bool m_entre_guillemets = false; // never reset: an odd count of quotes stays inverted
    bool m_guillemet_ferme = false;
    bool m_complete = false;
    bool m_session = false;
    QString m_brut;                  // raw text since the last command or report, to spot ERROR
};
