#pragma once
// The text of an activation SMS as the device takes it: text mode (AT+CMGF=1) under the GSM
// character set (AT+CSCS="GSM"), where each character is one byte, its position in the GSM
// 03.38 default alphabet (é is 0x05, É 0x1F, Δ 0x10). Positions that the device's text entry
// reads as controls cannot be written that way: 0 (the "@", a NUL), 10 and 13 (line ends), 26
// (the "Ξ", which is Ctrl-Z and would send the message early) and 27 (ESC, which cancels the
// message and leads every character of the extension table: € [ ] { } ...). The check refuses
// exactly those, so what passes the check is what reaches the network.
//
// Both senders (the engine's Mobilis SMS and the Djezzy activation port) use these.

#include <QByteArray>
#include <QString>

// Text mode and the GSM character set in one command line, written before AT+CMGS: the
// device may have been reset to another character set since the session began.
QString Commande_Mode_SMS();

// Empty when the text can go as one SMS; otherwise the French refusal naming the character.
QString Refus_Texte_SMS(const QString &texte);

// The bytes of the text in the GSM default alphabet. A character the check refuses is
// written as '?'.
QByteArray Octets_SMS(const QString &texte);

// The error report of a device reply ("+CMS ERROR: 500", "+CME ERROR: 10", "ERROR"), empty
// when the reply holds none.
QString Rapport_Erreur_SMS(const QString &reponse);
