#pragma once
// Keeps the reseller's PINs out of the trace pane and the day logs. A PIN is replaced by
// asterisks where it stands as a field of a request (after '*' or '"', before '#' or '"'), so an
// amount or a balance that happens to hold the same digits is left readable. A written command
// whose request is packed hexadecimal (coding mode 2 or 7) and holds a PIN has its whole request
// hidden. The device's echo of a written command may arrive cut anywhere, the PIN included: the
// echo is followed character by character and masked as the command was. One per link.

#include <QString>
#include <QStringList>

class Masque_Pins
{
public:
    void Definir_Pins(const QStringList &pins);

    QString Masquer(const QString &texte) const;
    QString Masquer_Commande(const QString &commande) const;

    // The link wrote this command: its echo, when it comes, is masked by Masquer_Morceau.
    void Commande_Ecrite(const QString &commande);
    // One chunk read from the device, in order of arrival.
    QString Masquer_Morceau(const QString &morceau);

private:
    QStringList m_pins;
    QString m_echo_attendu;   // last written command that held a PIN
    QString m_echo_masque;    // the same, masked
    int m_position = 0;       // characters of the echo already seen
};
