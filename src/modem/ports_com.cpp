/*
 * Turns a COM number into the path of the device it stands for.
 */
#include "modem/ports_com.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"

QString Peripherique_Du_Com(const QString &dossier_programme, int com)
{
    // Zero or a negative number gives an empty string, which Port_Serie::Ouvrir refuses.
    if (com <= 0)
        return QString();
    const IniFile ini(dossier_programme, Fichiers_Ini::Structure_Gros);
    const QString cle = QStringLiteral("COM") + QString::number(com);
    const QString peripherique = ini.readString(QStringLiteral("Ports"), cle);
    if (!peripherique.isEmpty())
        return peripherique;
    return QStringLiteral("/dev/ttyS") + QString::number(com - 1);
}
