/*
 * Maps each outcome sound to its WAV file name and its path under the program folder's "Sound",
 * and installs the compiled-in files there. Installer_Sons registers the resources once, then
 * copies the four files only when "Sound" does not yet exist, so files replaced there are kept.
 */
#include "engine/sons.h"

#include <QDir>
#include <QFile>

static void initialiserRessourcesSons()
{
    // The sounds live in the static core library: without this call the linker drops them.
    static const bool fait = [] { Q_INIT_RESOURCE(core); return true; }();
    Q_UNUSED(fait);
}

QString Nom_Fichier_Son(Son son)
{
    switch (son) {
    case Son::Valide: return QStringLiteral("Valide.Wav");
    case Son::Succes: return QStringLiteral("Succes.Wav");
    case Son::Echec: return QStringLiteral("Echec.Wav");
    case Son::Credit: return QStringLiteral("Credit.Wav");
    }
    return QString();
}

QString Chemin_Son(const QString &dossier_programme, Son son)
{
    return QDir(dossier_programme).filePath(QStringLiteral("Sound/") + Nom_Fichier_Son(son));
}

bool Installer_Sons(const QString &dossier_programme)
{
    initialiserRessourcesSons();
    QDir dossier(dossier_programme);
    // An existing folder counts as installed, even if some files are missing from it.
    if (dossier.exists(QStringLiteral("Sound")))
        return true;
    if (!dossier.mkpath(QStringLiteral("Sound")))
        return false;
    bool ok = true;
    for (Son s : {Son::Valide, Son::Succes, Son::Echec, Son::Credit}) {
        const QString cible = Chemin_Son(dossier_programme, s);
        // A failed copy still lets the remaining files be tried; ok keeps the failure.
        ok = QFile::copy(QStringLiteral(":/sounds/") + Nom_Fichier_Son(s), cible) && ok;
        QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return ok;
}
