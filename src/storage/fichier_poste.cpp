/*
 * Writes and reads the station file as a JSON object tagged with a format string, turns its
 * contents into connection settings, and joins a program folder to the shop the file describes.
 * Writes go through QSaveFile, so a file is replaced whole or not at all, with owner-only
 * permissions. Rejoindre_Magasin reads the file and stores the authority under a trial name. It
 * then opens a throwaway connection with that authority. Only after that succeeds does it move the
 * authority into place and write the connection keys into the ini file.
 */
#include "storage/fichier_poste.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/connexion.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlDatabase>

namespace {

const QString Format = QStringLiteral("korvane-gros-poste-1");

// QSaveFile writes to a temporary file that commit() renames over chemin, so a failure at any step
// leaves the previous file as it was. Permissions are narrowed to the owner before any byte is
// written. erreur may be null.
bool ecrirePrive(const QString &chemin, const QByteArray &contenu, QString *erreur)
{
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(contenu) != contenu.size() || !f.commit()) {
        if (erreur)
            *erreur = QStringLiteral("Le fichier « %1 » ne peut pas être écrit: %2")
                          .arg(QDir::toNativeSeparators(chemin), f.errorString());
        return false;
    }
    return true;
}

} // namespace

// The port goes in as a JSON number and the PEM authority as Latin-1 text, under the same keys
// Lire_Fichier_Poste reads back.
bool Ecrire_Fichier_Poste(const QString &chemin, const Fichier_Poste &f, QString *erreur)
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), Format);
    o.insert(QStringLiteral("serveur"), f.Serveur);
    o.insert(QStringLiteral("port"), f.Port);
    o.insert(QStringLiteral("compte"), f.Compte);
    o.insert(QStringLiteral("mot_de_passe"), f.Mot_De_Passe);
    o.insert(QStringLiteral("autorite"), QString::fromLatin1(f.Autorite));
    return ecrirePrive(chemin, QJsonDocument(o).toJson(), erreur);
}

bool Lire_Fichier_Poste(const QString &chemin, Fichier_Poste *f, QString *erreur)
{
    QFile fichier(chemin);
    const QString nom = QDir::toNativeSeparators(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        *erreur = QStringLiteral("Le fichier de poste « %1 » ne peut pas être lu: %2").arg(nom, fichier.errorString());
        return false;
    }
    // At most 1 << 20 = 1048576 bytes are read. A file that is not a JSON object, or is cut off by
    // that limit, parses to an empty object and so fails the checks below.
    const QJsonObject o = QJsonDocument::fromJson(fichier.read(1 << 20)).object();
    Fichier_Poste lu;
    lu.Serveur = o.value(QStringLiteral("serveur")).toString().trimmed();
    lu.Port = o.value(QStringLiteral("port")).toInt();
    lu.Compte = o.value(QStringLiteral("compte")).toString();
    lu.Mot_De_Passe = o.value(QStringLiteral("mot_de_passe")).toString();
    lu.Autorite = o.value(QStringLiteral("autorite")).toString().toLatin1();
    // Every field is checked before *f is touched. Any of these rejects the file and leaves *f
    // unchanged: a wrong format tag, an empty address, a port outside 1..65535 (a missing or
    // non-numeric port reads as 0), an empty account, or an authority without a PEM certificate
    // header. The password may be empty.
    if (o.value(QStringLiteral("format")).toString() != Format || lu.Serveur.isEmpty() || lu.Port <= 0
        || lu.Port > 65535 || lu.Compte.isEmpty() || !lu.Autorite.contains("BEGIN CERTIFICATE")) {
        *erreur = QStringLiteral("« %1 » n'est pas un fichier de poste de Korvane Gros (fait sur le poste serveur "
                                 "par « Ajouter un poste »), ou il est incomplet.")
                      .arg(nom);
        return false;
    }
    *f = lu;
    return true;
}

// Starts from the current settings, so keys unrelated to the connection keep their values. The
// authority becomes an absolute path in the program folder, not the PEM text itself.
Parametres_Globaux Parametres_Du_Poste(const Parametres_Globaux &actuels, const Fichier_Poste &f,
                                       const QString &dossierProgramme)
{
    Parametres_Globaux p = actuels;
    p.Le_Poste_Est_Serveur = false;
    p.Server_Adress = f.Serveur;
    p.Base.Port = f.Port;
    p.Base.User = f.Compte;
    p.Base.Password = f.Mot_De_Passe;
    p.Base.Autorite = QDir(dossierProgramme).absoluteFilePath(Nom_Autorite_Magasin);
    return p;
}

bool Rejoindre_Magasin(const QString &dossierProgramme, const QString &cheminFichier, QString *erreur)
{
    QString e;
    // Callers may pass null; a local string then takes the message, so every step below can write
    // one.
    if (!erreur)
        erreur = &e;
    Fichier_Poste f;
    if (!Lire_Fichier_Poste(cheminFichier, &f, erreur))
        return false;
    // The authority is tried from a file aside first: a refused join leaves the station as it was.
    const QString autorite = QDir(dossierProgramme).absoluteFilePath(Nom_Autorite_Magasin);
    const QString essai = autorite + QStringLiteral(".essai");
    if (!ecrirePrive(essai, f.Autorite, erreur))
        return false;
    Parametres_Globaux actuels;
    Lire_Parametres_Demarrage(actuels, dossierProgramme);
    Parametres_Globaux p = Parametres_Du_Poste(actuels, f, dossierProgramme);
    // Everything else comes from this folder's startup settings; only the authority path is
    // pointed at the trial file, so the test checks the new certificate.
    p.Base.Autorite = essai;
    const QString nom = QStringLiteral("rejoindre_magasin");
    const bool ouverte = Ouvrir_Connexion(nom, p, dossierProgramme, erreur);
    // This named connection serves only the test. It is closed and unregistered whether or not it
    // opened, so a later join can reuse the name.
    QSqlDatabase::database(nom, false).close();
    QSqlDatabase::removeDatabase(nom);
    if (!ouverte) {
        QFile::remove(essai);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the previous authority is removed
    // first.
    QFile::remove(autorite);
    if (!QFile::rename(essai, autorite)) {
        QFile::remove(essai);
        *erreur = QStringLiteral("Le certificat du magasin ne peut pas être enregistré dans « %1 »!")
                      .arg(QDir::toNativeSeparators(autorite));
        return false;
    }
    IniFile ini(dossierProgramme, Fichiers_Ini::Parametre_Gros);
    const QString P = QStringLiteral("Parametres");
    const QString B = QStringLiteral("Base");
    // The writes are chained with &&, so the first failure skips the rest. The authority key holds
    // the file name only, not the full path.
    const bool ecrit = ini.writeBool(P, QStringLiteral("Le_Poste_Est_Serveur"), false)
        && ini.writeString(P, QStringLiteral("Server_Adress"), f.Serveur)
        && ini.writeString(B, QStringLiteral("User"), f.Compte)
        && ini.writeString(B, QStringLiteral("Password"), f.Mot_De_Passe)
        && ini.writeInt(B, QStringLiteral("Port"), f.Port)
        && ini.writeString(B, QStringLiteral("Autorite"), Nom_Autorite_Magasin);
    // The ini file now holds the password, so it is narrowed to its owner even when a write
    // failed.
    QFile::setPermissions(ini.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!ecrit) {
        *erreur = QStringLiteral("Les réglages ne peuvent pas être écrits dans « %1 »!")
                      .arg(QDir::toNativeSeparators(ini.path()));
        return false;
    }
    return true;
}
