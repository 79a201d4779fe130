#pragma once
// Text rules of a telephone number as the entry windows handle it. A number is stored as ten
// digits; the masked field shows it as five pairs "06 12 34 56 78" (14 characters), and a field
// that lost the focus shows the blanks of an incomplete number as "_" ("06 12 3_ __ __").
// Pure functions, used by the entry windows, the check chain and the account store.

#include <QString>

// The mask of every number field: five groups of two digits, "_" for a blank.
inline const QString Masque_Numero = QStringLiteral("00 00 00 00 00;_");
inline constexpr int Longueur_Numero_Affiche = 14;

// The text with every " ", "_" and "-" removed.
QString Numero_Sans_Separateurs(const QString &texte);

// Digits in groups of two separated by one space ("0612345678" -> "06 12 34 56 78");
// an empty text gives an empty text.
QString Numero_Par_Paires(const QString &chiffres);

// Ten characters once the separators are removed.
bool Numero_Complet(const QString &texte);

// True when character i (0-based) of the 14-character layout is a digit position.
bool Position_Chiffre(int i);

// The pending number kept when the field loses the focus: the text laid out on 14 characters,
// each blank digit position written "_" ("06 12 3" -> "06 12 3_ __ __"); an empty or blank
// text gives an empty text.
QString Numero_En_Attente(const QString &texte);

// A telephone number as the client window stores it: ten digits beginning with 0 (a mobile,
// or any number typed into the whole mask), or a landline of nine digits beginning with 02, 03
// or 04 (the mask left with its last blank). The import of a client list keeps the same ones.
bool Numero_Telephone_Valide(const QString &chiffres);

// The fast-input guard restarts its timer while exactly one digit has been typed: the first
// character is a digit and the second is not.
bool Garde_A_Relancer(const QString &texte);

// What the guard discards when its timer fires: a complete mobile number (first character a
// digit, second 5, 6 or 7, the eight other digit positions digits).
bool Numero_Mobile_Complet(const QString &texte);

// What the window says after the guard emptied its number field.
QString Message_Garde_Saisie();
