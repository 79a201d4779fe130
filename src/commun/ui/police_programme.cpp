/*
 * Registers the shop font from the program folder and returns its family name, or an empty string
 * when the file is absent or yields no family.
 */
#include "commun/ui/police_programme.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

QString Charger_Police_Programme(const QString &dossierProgramme)
{
    const QString chemin = QDir(dossierProgramme).filePath(QStringLiteral("BAUHS93.TTF"));
    if (!QFile::exists(chemin))
        return QString();
    static QString famille; // registered once for the process
    // A failed registration leaves famille empty, so the next call tries again.
    if (famille.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(chemin);
        const QStringList familles = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!familles.isEmpty())
            famille = familles.first();
    }
    return famille;
}
