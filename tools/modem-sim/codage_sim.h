#pragma once
// How a simulated device writes a USSD text into its report, and reads a packed request.
// Written apart from the program's own codec, so that the simulator checks it rather than
// mirrors it.

#include "reglages.h"

#include <QByteArray>
#include <QString>

struct Texte_Rapport
{
    QByteArray octets;  // what goes between the quotes
    int dcs = 15;
};

// quirk_8305: the device writes é as the UCS2 group 8305 (one operator's network does).
Texte_Rapport Coder_Rapport(const QString &texte, Codage codage, bool quirk_8305);

// Packed GSM 7-bit hexadecimal, for the characters a request uses (ASCII digits, * and #,
// letters). false when the text is not packed hexadecimal.
bool Depaqueter_Requete(const QString &hex, QString *texte);
QByteArray Paqueter(const QString &texte);

// An SMS body received in text mode under AT+CSCS="GSM": one byte per GSM default-alphabet
// position, ESC leading the extension table. A byte above 127 (which that character set never
// sends) shows as U+FFFD, so a wrong coding is visible in the log.
QString Texte_SMS_GSM(const QByteArray &octets);
