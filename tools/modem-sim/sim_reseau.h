#pragma once
// The SIM a simulated device holds and what it says of it: "AT+CIMI" (the IMSI, whose first
// five digits are the home network, 603-01 Mobilis, 603-02 Djezzy, 603-03 Ooredoo) and
// "AT+COPS?" (the network, numeric). Set with the key "sim" (djezzy, ooredoo, mobilis, autre
// for a foreign SIM, muette for a device that refuses both commands); by default each device
// holds its own operator's SIM, the activation device Djezzy's.

#include <QByteArray>
#include <QString>

// True when the key is the SIM's; *ok says whether the value was understood.
bool Reglage_Sim(const QString &cle, const QString &valeur, QString &sim, bool *ok);

// The reply to a SIM command (upper-case command line), or empty when it is not one.
QByteArray Reponse_Sim(const QString &majuscules, const QString &sim, const QString &nom_appareil);
