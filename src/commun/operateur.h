#pragma once
// The three mobile operators and the rule that reads a number's operator from its second
// digit. Masked numbers (second digit 2, 3 or 4) belong to Ooredoo, Mobilis and Djezzy.

#include <QString>

enum Operateur {
    Aucun_Operateur = 0,
    Ooredoo = 5,
    Mobilis = 6,
    Djezzy = 7,
};

inline constexpr Operateur Tous_Les_Operateurs[] = {Mobilis, Djezzy, Ooredoo};

// Operator of a ten-digit number from its second digit; Aucun_Operateur when unknown.
inline Operateur Operateur_Du_Numero(const QString &numero)
{
    if (numero.size() < 2)
        return Aucun_Operateur;
    switch (numero.at(1).unicode()) {
    case '5': case '2': return Ooredoo;
    case '6': case '3': return Mobilis;
    case '7': case '4': return Djezzy;
    default: return Aucun_Operateur;
    }
}

inline QString Nom_Operateur(Operateur op)
{
    switch (op) {
    case Ooredoo: return QStringLiteral("Ooredoo");
    case Mobilis: return QStringLiteral("Mobilis");
    case Djezzy: return QStringLiteral("Djezzy");
    default: return QString();
    }
}
