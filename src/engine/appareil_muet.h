#pragma once
// What the engine tells of a device that answers nothing at all (Execution, appareil_muet.cpp).

#include <QString>

// The panel's balance and waiting labels.
inline QString Texte_Telephone_Muet()
{
    return QStringLiteral("Le téléphone ne répond pas");
}

// The journal message of a transfer that failed for it.
inline QString Message_Telephone_Muet()
{
    return QStringLiteral("LE TÉLÉPHONE NE RÉPOND PAS");
}
