/*
 * Answers AT+CIMI and AT+COPS? for the simulated SIM. mnc picks the network code from the "sim"
 * setting, or from the device's own name when that setting is empty. Reponse_Sim turns the code
 * into an IMSI line or a COPS line, or into ERROR for the muette SIM.
 */
#include "sim_reseau.h"

namespace {

// The MNC of the SIM, "" for a device that refuses the commands.
QByteArray mnc(const QString &sim, const QString &nom_appareil)
{
    const QString s = sim.isEmpty() ? nom_appareil : sim;
    if (s == QLatin1String("mobilis"))
        return "01";
    if (s == QLatin1String("ooredoo"))
        return "03";
    if (s == QLatin1String("autre"))
        return "";
    if (s == QLatin1String("muette"))
        return QByteArray();
    // Any other name, unknown device names included, falls to 02.
    return "02"; // djezzy and the activation device
}

} // namespace

bool Reglage_Sim(const QString &cle, const QString &valeur, QString &sim, bool *ok)
{
    if (cle != QLatin1String("sim"))
        return false;
    *ok = valeur == QLatin1String("djezzy") || valeur == QLatin1String("ooredoo") || valeur == QLatin1String("mobilis")
        || valeur == QLatin1String("autre") || valeur == QLatin1String("muette");
    if (*ok)
        sim = valeur;
    return true;
}

QByteArray Reponse_Sim(const QString &majuscules, const QString &sim, const QString &nom_appareil)
{
    const bool cimi = majuscules == QLatin1String("AT+CIMI");
    const bool cops = majuscules == QLatin1String("AT+COPS?");
    if (!cimi && !cops)
        return QByteArray();
    const QByteArray m = mnc(sim, nom_appareil);
    // A null array marks the refusing SIM. "autre" returns an empty but non-null array, so isNull
    // and isEmpty tell the two apart.
    if (m.isNull())
        return "\r\nERROR\r\n";
    // A foreign SIM: a Tunisian network.
    const QByteArray reseau = m.isEmpty() ? QByteArray("60502") : QByteArray("603") + m;
    if (cimi)
        return "\r\n" + reseau + "0123456789\r\n\r\nOK\r\n";
    return "\r\n+COPS: 0,2,\"" + reseau + "\",2\r\n\r\nOK\r\n";
}
