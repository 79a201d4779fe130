/*
 * Gives this station's identifier: its host name plus a UUID kept in [Poste] of
 * Parametre_Gros.ini, created and saved on the first call.
 */
#include "storage/poste.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"

#include <QSysInfo>
#include <QUuid>

QString Identifiant_Poste(const QString &dossierProgramme)
{
    IniFile ini(dossierProgramme, Fichiers_Ini::Parametre_Gros);
    const QString section = QStringLiteral("Poste");
    QString id = ini.readString(section, QStringLiteral("Identifiant"));
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ini.writeString(section, QStringLiteral("Identifiant"), id);
    }
    // Host name capped at 40 characters, the whole at 80.
    return (QSysInfo::machineHostName().left(40) + QLatin1Char('/') + id).left(80);
}
