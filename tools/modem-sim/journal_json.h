#pragma once
// The simulator's machine-readable log: one JSON object per line, written and flushed as it
// happens, so a test can read what the program sent while the simulator runs.
//   {"t":"2024-06-13T10:06:16.123","appareil":"djezzy","sens":"commande","texte":"AT+CSQ"}
// sens: "commande" (a command line received, without its CR), "sms" (an SMS body, with
// "destination", and "octets": the bytes received, in hexadecimal), "reponse" (a reply as sent,
// whole even when cut into pieces), "evenement".

#include <QFile>
#include <QString>

class Journal_Json
{
public:
    bool Ouvrir(const QString &chemin);
    void Ecrire(const QString &appareil, const QString &sens, const QString &texte,
                const QString &destination = QString(), const QByteArray &octets = QByteArray());

private:
    QFile m_fichier;
};
