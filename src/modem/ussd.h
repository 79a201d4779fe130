#pragma once
// Text the devices send back, turned into what the engine reads.
//
// The USSD codec: a complete reply of the line reader becomes the single upper-case text in
// which the transfer and balance handlers look for their keywords, and a request is coded for
// "AT+CUSD=1,\"" + request + "\",15". Also the two readers of the signal and battery reports.
// Everything here is a pure function of its arguments (no state, no I/O); the engine, the
// USSD console and the activation assistant call it.
//
// Coding modes (the link's Mode_Codage):
//   1   requests as typed, replies without a coding mark read as plain text
//   2   requests packed GSM 7-bit hex, unmarked replies not decoded (empty)
//   3   requests as typed, unmarked replies read as packed GSM 7-bit hex
//   7   requests packed GSM 7-bit hex, unmarked replies read as packed GSM 7-bit hex
//   72  requests as typed, unmarked replies not decoded (empty)
// A reply marked ",68" is read with the 8-bit table and one marked ",72" with the UCS2 table,
// whatever the mode.
//
// Mode 7 is entered after a device refused a plain request with "+CME ERROR: 100". Devices that
// do that (modems working in their own character set) take the USSD string as packed GSM 7-bit
// hexadecimal with data coding 15 and answer in the same form, which is how mode 7 already reads
// replies; so mode 7 codes requests the same way as mode 2.

#include <QString>

QString Decoder_Reponse(const QString &reponse, int mode);
QString Coder_Requete(const QString &texte, int mode);
QString Extraire_Texte_USSD(const QString &reponse);
QString Hex_GSM_Vers_Texte(const QString &hex);
QString Texte_Vers_Hex_GSM(const QString &texte);
QString Hex_8bits_Vers_Texte(const QString &hex);
QString Hex_UCS2_Vers_Texte(const QString &hex);

// Letters a to z become A to Z; no other character changes.
QString Majuscules_AZ(const QString &texte);

// Signal report ("+CSQ: 18,99"): its first number; 0 when there is no report or no number.
int Get_signal_quality(const QString &reponse);

struct Niveau_Batterie
{
    int Niveau = 0;         // percent, second number of the report
    bool En_Charge = false; // the report's first number begins with 1
};

// Battery report ("+CBC: 1,100"): level 0 when there is no report or no number after the comma.
Niveau_Batterie Get_Niveau_Batterie(const QString &reponse);
