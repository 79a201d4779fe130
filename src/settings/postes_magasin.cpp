/*
 * Puts the server on the shop's network and adds stations. The listening interface is picked from
 * the live IPv4 interfaces, and its address and subnet are stored in [Base] of the server settings
 * file. That stored address then decides whether a station can be added. Adding one creates a
 * database account limited to the subnet and writes the station file, removing the account again
 * when the file cannot be written. Ecouter_Sur_Reseau and its certificates must therefore come
 * before Ajouter_Poste_Magasin can succeed.
 */
#include "settings/postes_magasin.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/certificats.h"
#include "storage/fichier_poste.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {
const QString Section_Base = QStringLiteral("Base");
}

QString Interface_Reseau::Texte() const
{
    return QStringLiteral("%1 — %2/%3").arg(Nom, Adresse).arg(Prefixe);
}

QList<Interface_Reseau> Interfaces_Reseau(bool avecBoucle)
{
    QList<Interface_Reseau> r;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        // Interfaces that are down or not running are skipped. Each IPv4 address of a kept
        // interface gives its own entry, so one interface may appear several times, and IPv6
        // addresses never appear.
        if (!(i.flags() & QNetworkInterface::IsUp) || !(i.flags() & QNetworkInterface::IsRunning))
            continue;
        if ((i.flags() & QNetworkInterface::IsLoopBack) && !avecBoucle)
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            r << Interface_Reseau{i.humanReadableName(), e.ip().toString(), e.prefixLength()};
        }
    }
    return r;
}

bool Ecouter_Sur_Reseau(const QString &dossierProgramme, const Interface_Reseau &interface, QString *erreur)
{
    // The subnet is computed before anything is written, so an address without a usable network
    // leaves the certificates and settings untouched.
    const QString sousReseau = Hote_Sous_Reseau(interface.Adresse, interface.Prefixe);
    if (sousReseau.isEmpty()) {
        if (erreur)
            *erreur = QStringLiteral("L'interface « %1 » n'a pas d'adresse de réseau utilisable.").arg(interface.Texte());
        return false;
    }
    if (!Creer_Certificats(dossierProgramme, {interface.Adresse}, erreur))
        return false;
    IniFile ini(dossierProgramme, Fichiers_Ini::Parametre_Gros);
    if (!ini.writeString(Section_Base, QStringLiteral("Adresse_Ecoute"), interface.Adresse)
        || !ini.writeString(Section_Base, QStringLiteral("Sous_Reseau"), sousReseau)) {
        if (erreur)
            *erreur = QStringLiteral("Les réglages ne peuvent pas être écrits dans « %1 »!").arg(ini.path());
        return false;
    }
    return true;
}

QString Adresse_Reseau_Magasin(const QString &dossierProgramme)
{
    const QString a = IniFile(dossierProgramme, Fichiers_Ini::Parametre_Gros)
                          .readString(Section_Base, QStringLiteral("Adresse_Ecoute"), QStringLiteral("127.0.0.1"))
                          .trimmed();
    const QHostAddress h(a);
    // 127.0.0.1 counts only once the network was chosen for it (Sous_Reseau written).
    if (h.isNull() || h == QHostAddress::AnyIPv4 || h == QHostAddress::Any)
        return QString();
    if (h.isLoopback() && !IniFile(dossierProgramme, Fichiers_Ini::Parametre_Gros).hasKey(Section_Base, QStringLiteral("Sous_Reseau")))
        return QString();
    return h.toString();
}

bool Ajouter_Poste_Magasin(QSqlDatabase proprietaire, const QString &dossierProgramme, const QString &chemin,
                           Acces_Poste *acces, QString *erreur)
{
    const QString adresse = Adresse_Reseau_Magasin(dossierProgramme);
    const QByteArray autorite = Lire_Autorite(dossierProgramme);
    if (adresse.isEmpty() || autorite.isEmpty() || !Tls_Pret(dossierProgramme)) {
        if (erreur)
            *erreur = QStringLiteral("Le serveur n'écoute pas encore sur le réseau du magasin: choisissez d'abord le "
                                     "réseau (« Écouter sur ce réseau »), puis redémarrez Korvane Gros sur ce poste.");
        return false;
    }
    const IniFile ini(dossierProgramme, Fichiers_Ini::Parametre_Gros);
    // The subnet written by Ecouter_Sur_Reseau limits where the account is admitted from; when it
    // is missing, one is derived from the listening address with prefix 24.
    QString hote = ini.readString(Section_Base, QStringLiteral("Sous_Reseau")).trimmed();
    if (hote.isEmpty())
        hote = Hote_Sous_Reseau(adresse, 24);
    Acces_Poste a;
    if (!Ajouter_Poste(proprietaire, hote, &a, erreur))
        return false;
    Fichier_Poste f;
    f.Serveur = adresse;
    f.Port = ini.readInt(Section_Base, QStringLiteral("Port"), 3306);
    f.Compte = a.Compte;
    f.Mot_De_Passe = a.Mot_De_Passe;
    f.Autorite = autorite;
    if (!Ecrire_Fichier_Poste(chemin, f, erreur)) {
        // The account created just above is removed so that a failed file leaves no account
        // behind; the removal's own error is not reported.
        Retirer_Poste(proprietaire, a.Compte, nullptr);
        return false;
    }
    if (acces)
        *acces = a;
    return true;
}
