#pragma once
// What the engine tells of a device that cannot be written or answers nothing at all.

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

// The panel's labels when a write to the device failed.
inline QString Texte_Telephone_Eteint()
{
    return QStringLiteral("Téléphone éteint ou problème COM!");
}
