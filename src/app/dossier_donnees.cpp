#include "app/dossier_donnees.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/comptes_base.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool contientReglages(const QString &dossier)
{
    // The settings file is looked up without regard to case, as IniFile does.
    const QStringList noms = QDir(dossier).entryList(QDir::Files);
    for (const QString &n : noms)
        if (n.compare(Fichiers_Ini::Parametre_Gros, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

Dossier_Donnees Choisir_Dossier_Donnees(const QString &dossierDemande, const QString &dossierExecutable)
{
    Dossier_Donnees d;
    if (!dossierDemande.trimmed().isEmpty()) {
        d.chemin = QDir(dossierDemande.trimmed()).absolutePath();
        d.origine = Origine_Dossier::Ligne_De_Commande;
        return d;
    }
    if (!dossierExecutable.isEmpty() && contientReglages(dossierExecutable)) {
        d.chemin = QDir(dossierExecutable).absolutePath();
        d.origine = Origine_Dossier::Dossier_Du_Programme;
        return d;
    }
    d.origine = Origine_Dossier::Donnees_Utilisateur;
    d.chemin = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (d.chemin.isEmpty())
        d.erreur = QStringLiteral("Le dossier des données de l'utilisateur est introuvable (variable HOME "
                                  "absente?): choisissez un dossier avec l'option --dossier DOSSIER.");
    return d;
}

bool Preparer_Dossier_Donnees(const QString &dossier, QString *erreur)
{
    if (!QDir().mkpath(dossier) || !QFileInfo(dossier).isWritable()) {
        if (erreur)
            *erreur = QStringLiteral("Le dossier des données « %1 » ne peut pas être créé ou modifié: vérifiez "
                                     "ses droits, ou choisissez-en un autre avec l'option --dossier DOSSIER.")
                          .arg(QDir::toNativeSeparators(dossier));
        return false;
    }
    // Only a new folder: an existing one without the keys keeps the port and the password its
    // stations use. The settings hold the database password: their owner alone reads them.
    IniFile ini(dossier, Fichiers_Ini::Parametre_Gros);
    if (contientReglages(dossier)) {
        QFile::setPermissions(ini.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    }
    // Created empty and private first: the password never sits in a file others may read.
    QFile vide(ini.path());
    if (vide.open(QIODevice::WriteOnly))
        vide.close();
    QFile::setPermissions(ini.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!ini.writeInt(QStringLiteral("Base"), QStringLiteral("Port"), Port_Base_Par_Defaut)
        || !ini.writeString(QStringLiteral("Base"), QStringLiteral("Password"), Mot_De_Passe_Aleatoire())) {
        if (erreur)
            *erreur = QStringLiteral("Impossible d'écrire les réglages dans « %1 »!").arg(ini.path());
        return false;
    }
    return true;
}
