#pragma once
// Which operator a SIM belongs to, read from the device's own answers: the IMSI of "AT+CIMI"
// (the SIM's home network, MCC + MNC at its head) and, when that is refused, the network of
// "AT+COPS?" (numeric "60302" or a name). Pure rules, called by the probe of a port
// (modem/sonde_appareil.h) and by the check a link runs each time it opens its port.

#include "commun/operateur.h"

#include <QString>

struct Reseau_Sim
{
    Operateur Operateur_Sim = Aucun_Operateur; // Aucun_Operateur: not an Algerian operator, or unknown
    QString Code;                               // "603-02", or the name the network gave; empty when unread
    bool Lu() const { return !Code.isEmpty(); }
};

// The operator of an Algerian network code (MCC 603); Aucun_Operateur for any other.
Operateur Operateur_Du_Reseau(const QString &mcc, const QString &mnc);

// The IMSI in a reply to "AT+CIMI" (a line of 6 to 15 digits), or an empty text.
QString Imsi_De_La_Reponse(const QString &reponse);
// The network of an IMSI (the first five digits: Algerian MNCs have two digits).
Reseau_Sim Reseau_De_L_Imsi(const QString &imsi);
// The network of a reply to "AT+COPS?" ("+COPS: 0,2,\"60302\",7" or "+COPS: 0,0,\"Djezzy\"").
Reseau_Sim Reseau_De_COPS(const QString &reponse);

// How the check of a port's SIM ended, and the message a person reads.
enum class Verdict_Sim { Conforme, Autre_Operateur, Indetermine };

struct Verification_Sim
{
    Verdict_Sim Verdict = Verdict_Sim::Indetermine;
    Reseau_Sim Reseau;
    QString Message; // empty when Conforme
};

// The verdict for the operator this port serves, given what the SIM said.
Verification_Sim Juger_Sim(Operateur attendu, const Reseau_Sim &lu, const QString &peripherique);
