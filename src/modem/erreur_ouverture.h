#pragma once
// Why a serial port could not be opened, in the shop's words. Linux reports a refused open
// (EACCES) and a port held by another program (EBUSY, or Qt's lock file) alike; the facts of
// the machine tell them apart: can this account read and write the device, is the account in
// the device's group in the system's files and in this session, does the desktop's modem
// service run. Cause_Ouverture is the pure mapping (tested as a table); Constater_Ouverture
// gathers the facts. Called by Port_Serie when an open fails and by the port probe.

#include <QString>

enum class Genre_Erreur_Ouverture { Permission, Occupe, Absent, Autre };

struct Faits_Ouverture
{
    QString Peripherique;         // as configured ("/dev/serial/by-path/…" or "/dev/ttyUSB0")
    bool Existe = true;           // the device (or the link's target) exists
    bool Acces_Refuse = false;    // this account may not read and write it
    bool Refus_Du_Port = false;   // the open itself was refused (permission or busy)
    QString Compte;               // the account running the program
    QString Groupe;               // the device's group ("dialout")
    bool Groupe_Dans_Le_Systeme = false; // the account is a member in /etc/group
    bool Groupe_Dans_La_Session = false; // this process has the group
    bool Modem_Manager = false;   // the desktop's modem service is running
    QString Raison_Systeme;       // Qt's text, for anything else
};

struct Cause_Ouverture_Port
{
    Genre_Erreur_Ouverture Genre = Genre_Erreur_Ouverture::Autre;
    QString Court;   // for the operator's panel
    QString Message; // for the day log, the journal row and the technician
};

Cause_Ouverture_Port Cause_Ouverture(const Faits_Ouverture &faits);

// The facts of this machine for a device whose open failed. refus_du_port: Qt said
// PermissionError (EACCES, EBUSY or its lock); absent: Qt said DeviceNotFoundError.
Faits_Ouverture Constater_Ouverture(const QString &peripherique, bool refus_du_port, bool absent,
                                    const QString &raison_systeme);

// True when a process named ModemManager runs on this machine.
bool Modem_Manager_Actif();
