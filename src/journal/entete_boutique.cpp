/*
 * Reads the shop's information row and turns it into header lines: one for the place, one for
 * contacts and one for registration numbers, each left out when all its parts are blank. It also
 * keeps the trimmed name and the stored logo. A failed read returns everything empty.
 */
#include "journal/entete_boutique.h"

#include "storage/reglages_informations.h"
#include "storage/sql.h"

namespace {

QString nomWilaya(QSqlDatabase db, int id)
{
    // A zero or negative id means no wilaya is set; no query runs, and the place line simply lacks
    // that part.
    if (id <= 0)
        return QString();
    return Valeur_SQL(db, QStringLiteral("SELECT Wilaya_Nom FROM wilaya_table WHERE Wilaya_ID=?"), {id}).toString();
}

// A blank value adds nothing, and a kept value is trimmed and placed after its label.
void ajouterSiPresent(QStringList &liste, const QString &debut, const QString &valeur)
{
    if (!valeur.trimmed().isEmpty())
        liste << debut + valeur.trimmed();
}

} // namespace

Entete_Boutique Lire_Entete_Boutique(QSqlDatabase db)
{
    Entete_Boutique e;
    Informations_Personnelles info;
    if (!Lire_Informations(db, &info))
        return e;
    e.Raison_Sociale = info.Raison_Sociale.trimmed();
    e.Logo = info.Logo;
    QStringList lieu;
    // The order stays address, postal code, town, wilaya; the duplicate test ignores case, so
    // "ORAN" after "Oran" is dropped.
    for (const QString &partie : {info.Adresse, info.Postal_Code, info.Ville, nomWilaya(db, info.Wilaya_ID)})
        if (!partie.trimmed().isEmpty() && !lieu.contains(partie.trimmed(), Qt::CaseInsensitive))
            lieu << partie.trimmed(); // a town named as its wilaya once
    if (!lieu.isEmpty())
        e.Coordonnees << lieu.join(QStringLiteral(", "));
    QStringList contact;
    ajouterSiPresent(contact, QStringLiteral("Tél: "), info.Tel);
    ajouterSiPresent(contact, QStringLiteral("Fax: "), info.Fax);
    ajouterSiPresent(contact, QStringLiteral("E-Mail: "), info.Email);
    if (!contact.isEmpty())
        e.Coordonnees << contact.join(QStringLiteral("   "));
    QStringList registre;
    ajouterSiPresent(registre, QStringLiteral("RC: "), info.RC);
    ajouterSiPresent(registre, QStringLiteral("IF: "), info.IDentFisc);
    ajouterSiPresent(registre, QStringLiteral("ART: "), info.ART);
    if (!registre.isEmpty())
        e.Coordonnees << registre.join(QStringLiteral("   "));
    return e;
}
