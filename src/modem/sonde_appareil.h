#pragma once
// Short exchanges with a device outside the engine's links, waiting for the answer (a few
// hundred milliseconds on a real telephone, bounded by a delay): does a port answer "AT", and
// which operator its SIM belongs to ("AT+CIMI", else "AT+COPS?"). Used by the ports list's
// "Tester", the first-start assistant and the SIM check a link runs when it opens its port.

#include "modem/reseau_sim.h"

#include <QString>

class QSerialPort;

// Writes commande + "\r\n" and collects the answer up to its final result code (OK, ERROR,
// +CME ERROR) or the delay. *fini: a final result code came.
QString Echange_Bloquant(QSerialPort &port, const QByteArray &commande, int delai_ms, bool *fini = nullptr);

// The SIM's network on an open port: "AT+CIMI", then "AT+COPS?" when the IMSI is not given.
// A device that sends nothing at all within the delay is not asked twice.
Reseau_Sim Lire_Reseau_Sim(QSerialPort &port, int delai_ms);

struct Resultat_Sonde
{
    bool Ouvert = false;
    bool Repond_AT = false;
    Reseau_Sim Reseau;
    QString Erreur; // why the port did not open, in French
};

// Opens the device at 19200 8N1, asks "AT" and the SIM's network, closes it.
Resultat_Sonde Sonder_Appareil(const QString &peripherique, int delai_ms);
