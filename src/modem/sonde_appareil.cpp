/*
 * Runs short blocking AT exchanges on a serial device. Echange_Bloquant is the building block: it
 * writes one command and gathers bytes until a final result code appears or the delay runs out.
 * Lire_Reseau_Sim uses it on a port the caller has already opened, asking AT+CIMI and falling back
 * to AT+COPS?. Sonder_Appareil opens its own port, sends AT, reads the SIM's network and closes
 * the port.
 */
#include "modem/sonde_appareil.h"

#include "modem/erreur_ouverture.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPort>

namespace {

// The code must start the buffer or a line and be followed by CR or LF, so a half-received "OK" or
// those letters inside other text do not end the wait.
bool reponse_finale(const QByteArray &lu)
{
    static const QRegularExpression finale(
        QStringLiteral("(?:^|[\\r\\n])(?:OK|ERROR|\\+CM[ES] ERROR:[^\\r\\n]*)[\\r\\n]"));
    return finale.match(QString::fromLatin1(lu)).hasMatch();
}

} // namespace

QString Echange_Bloquant(QSerialPort &port, const QByteArray &commande, int delai_ms, bool *fini)
{
    if (fini)
        *fini = false;
    port.write(commande + "\r\n");
    port.flush();
    QByteArray lu;
    const QDeadlineTimer fin(delai_ms);
    while (!fin.hasExpired()) {
        port.waitForBytesWritten(0);
        // With nothing buffered, it waits at most the remaining time, and at least 1 ms. A timeout
        // ends the loop with fini left false and returns whatever was collected.
        if (port.bytesAvailable() == 0 && !port.waitForReadyRead(int(qMax<qint64>(1, fin.remainingTime()))))
            break;
        lu += port.readAll();
        if (reponse_finale(lu)) {
            if (fini)
                *fini = true;
            break;
        }
    }
    return QString::fromLatin1(lu);
}

Reseau_Sim Lire_Reseau_Sim(QSerialPort &port, int delai_ms)
{
    bool fini = false;
    const QString cimi = Echange_Bloquant(port, "AT+CIMI", delai_ms, &fini);
    const QString imsi = Imsi_De_La_Reponse(cimi);
    if (!imsi.isEmpty())
        return Reseau_De_L_Imsi(imsi);
    if (cimi.isEmpty())
        return Reseau_Sim();
    return Reseau_De_COPS(Echange_Bloquant(port, "AT+COPS?", delai_ms));
}

Resultat_Sonde Sonder_Appareil(const QString &peripherique, int delai_ms)
{
    Resultat_Sonde r;
    QSerialPort port;
    port.setPortName(peripherique);
    port.setBaudRate(QSerialPort::Baud19200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        r.Erreur = Cause_Ouverture(Constater_Ouverture(peripherique, port.error() == QSerialPort::PermissionError,
                                                       port.error() == QSerialPort::DeviceNotFoundError,
                                                       port.errorString()))
                       .Message;
        return r;
    }
    r.Ouvert = true;
    // Stale bytes are discarded so they are not read as the answer to AT.
    port.clear(QSerialPort::AllDirections);
    bool fini = false;
    const QString at = Echange_Bloquant(port, "AT", delai_ms, &fini);
    r.Repond_AT = fini && !at.contains(QLatin1String("ERROR"));
    // Any bytes at all, even without a final code, lead to the SIM query.
    if (!at.isEmpty())
        r.Reseau = Lire_Reseau_Sim(port, delai_ms);
    port.close();
    return r;
}
