#pragma once
// The port list of the settings dialog. The settings files keep COM numbers; the machine has
// device paths. A device is shown as the COM number that "Structure_Gros.ini" [Ports] maps to
// it (COM3=/dev/ttyUSB2), or COM k+1 for /dev/ttySk without a key of its own. A device with
// no number yet is offered under the smallest free number, and that key is written only when
// the shop confirms the dialog with that number chosen. USB devices (the modems) come first,
// then the other serial ports, then the shop's mapped devices the system does not list
// (pseudo-terminals), then "COM0" (no device).
//
// The dialog calls Ports_De_La_Machine and Liste_Ports when it opens, Numero_Port on each box
// text, and Enregistrer_Correspondances when confirmed.

#include <QList>
#include <QString>

struct Port_Machine
{
    Port_Machine(const QString &peripherique = QString(), bool usb = false, const QString &description = QString())
        : Peripherique(peripherique), Usb(usb), Description(description)
    {
    }
    QString Peripherique; // "/dev/ttyUSB0"
    bool Usb = false;
    QString Description;  // maker's description, for the tooltip
    QString Nom_Stable;   // "/dev/serial/by-path/…", else by-id; empty when udev gives none
    QString Fabricant;
    QString Modele;
};

struct Port_Propose
{
    Port_Propose(int com = 0, const QString &peripherique = QString(), const QString &description = QString(),
                 bool nouvelle = false)
        : Com(com), Peripherique(peripherique), Description(description), Nouvelle_Correspondance(nouvelle)
    {
    }
    int Com = 0;
    QString Peripherique;               // what is stored and opened; empty for COM0
    QString Description;
    bool Nouvelle_Correspondance = false; // its [Ports] key is written when it is chosen
    QString Noyau;                      // the kernel's name now ("/dev/ttyUSB0")
    QString Fabricant;
    QString Modele;
};

// The serial ports the system reports and those the stable links under racine lead to (a
// pseudo-terminal is listed only there), USB ones first, each group in name order.
QList<Port_Machine> Ports_De_La_Machine(const QString &racine);

// The boxes' list for these machine ports, "COM0" last.
QList<Port_Propose> Liste_Ports(const QString &dossier_programme, const QList<Port_Machine> &machine);

// "COM" + number.
QString Texte_Port(int com);
// The decimal digits of the text joined in order; 0 when none or unreadable.
int Numero_Port(const QString &texte);

// Writes the [Ports] key of every chosen number that the list offered without one.
bool Enregistrer_Correspondances(const QString &dossier_programme, const QList<Port_Propose> &liste,
                                 const QList<int> &choisis);
