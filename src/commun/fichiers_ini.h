#pragma once
// Names of the settings files kept in the program folder.

#include <QString>

namespace Fichiers_Ini {
inline const QString Parametre_Gros = QStringLiteral("Parametre_Gros.ini");
inline const QString Structure_Gros = QStringLiteral("Structure_Gros.ini");
inline const QString Parametre = QStringLiteral("Parametre.ini");
inline const QString Parametres_Imprimante = QStringLiteral("Parametres_Imprimante.ini");
inline const QString DBGrid_Gros = QStringLiteral("DBGrid_Gros.ini");
} // namespace Fichiers_Ini
