#pragma once
// The 8-bit code page the devices are read and written in (Windows-1252). Latin-1 except for
// 0x80-0x9F, which hold the euro sign, typographic quotes and a few letters; the five unused
// positions of that range stand for the control character of the same code, as on the platform
// this line protocol comes from. Used by the serial link (writing commands, reading replies).

#include <QByteArray>
#include <QChar>
#include <QString>

QChar Caractere_Windows_1252(quint8 octet);

// A character that the code page cannot hold is written as '?'.
QByteArray Vers_Windows_1252(const QString &texte);
QString Depuis_Windows_1252(const QByteArray &octets);
