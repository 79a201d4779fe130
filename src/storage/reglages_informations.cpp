/*
 * Reads and saves the shop's single particulars row, and the wilaya list, through the storage SQL
 * helpers. Enregistrer_Informations first reads the six operator columns of the current row. It
 * then deletes every row and inserts the new particulars with those six values appended. All of
 * this runs in one transaction that any failed step rolls back.
 */
#include "storage/reglages_informations.h"

#include "storage/sql.h"

#include <QSqlError>
#include <QVariantList>

namespace {

// The same text names the columns in both the SELECT and the INSERT, so the six values read keep
// their place.
const QString Colonnes_Operateurs = QStringLiteral(
    "Point_Vente_Djezzy, Distributeur_Djezzy, Point_Vente_Mobilis, Distributeur_Mobilis, "
    "Point_Vente_Ooredoo, Distributeur_Ooredoo");

// A null QString is turned into an empty one, so the column receives text rather than a null
// value.
QVariant texte(const QString &s)
{
    // An empty field is stored as an empty text, as the shop typed it.
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

} // namespace

bool Informations_Personnelles::operator==(const Informations_Personnelles &o) const
{
    // Compares the twelve dialog fields only; the operator columns are not part of the record.
    return Raison_Sociale == o.Raison_Sociale && RC == o.RC && IDentFisc == o.IDentFisc && ART == o.ART
        && Adresse == o.Adresse && Wilaya_ID == o.Wilaya_ID && Ville == o.Ville && Postal_Code == o.Postal_Code
        && Tel == o.Tel && Fax == o.Fax && Email == o.Email && Logo == o.Logo;
}

bool Lire_Informations(QSqlDatabase db, Informations_Personnelles *info, QString *erreur)
{
    bool ok = false;
    QSqlQuery q = Executer_Requete(
        db,
        QStringLiteral("SELECT Raison_Sociale, RC, IDentFisc, ART, Adresse, Wilaya_ID, Ville, Postal_Code, Tel, Fax, "
                       "Email, logo FROM informations_personnelles_table LIMIT 1"),
        {}, erreur, &ok);
    if (!ok)
        return false;
    Informations_Personnelles i;
    // With no row every field keeps its default, so an empty table still reads as success.
    if (q.next()) {
        i.Raison_Sociale = q.value(0).toString();
        i.RC = q.value(1).toString();
        i.IDentFisc = q.value(2).toString();
        i.ART = q.value(3).toString();
        i.Adresse = q.value(4).toString();
        // A NULL Wilaya_ID maps to 0, matching how saving stores 0 as NULL.
        i.Wilaya_ID = q.value(5).isNull() ? 0 : q.value(5).toInt();
        i.Ville = q.value(6).toString();
        i.Postal_Code = q.value(7).toString();
        i.Tel = q.value(8).toString();
        i.Fax = q.value(9).toString();
        i.Email = q.value(10).toString();
        i.Logo = q.value(11).toByteArray();
    }
    *info = i;
    return true;
}

bool Enregistrer_Informations(QSqlDatabase db, const Informations_Personnelles &info, QString *erreur)
{
    // A failed start has nothing to roll back, hence the direct return.
    if (!db.transaction()) {
        if (erreur)
            *erreur = Texte_Erreur_Base(db);
        return false;
    }
    auto echec = [&] {
        db.rollback();
        return false;
    };

    QVariantList operateurs;
    bool ok = false;
    QSqlQuery q = Executer_Requete(
        db, QStringLiteral("SELECT ") + Colonnes_Operateurs + QStringLiteral(" FROM informations_personnelles_table LIMIT 1"),
        {}, erreur, &ok);
    if (!ok)
        return echec();
    // Without an old row, the six columns are inserted as typed null strings.
    const bool ancienne = q.next();
    for (int c = 0; c < 6; ++c)
        operateurs << (ancienne ? q.value(c) : QVariant(QMetaType::fromType<QString>()));
    // Frees the result set before the DELETE runs on the same connection.
    q.finish();

    if (!Executer_SQL(db, QStringLiteral("DELETE FROM informations_personnelles_table"), {}, erreur))
        return echec();

    // The order follows the INSERT's column list, not the struct: Adresse comes second and
    // Postal_Code after Email. These twelve values plus the six operator ones fill the eighteen
    // placeholders.
    QVariantList valeurs{texte(info.Raison_Sociale),
                         texte(info.Adresse),
                         texte(info.RC),
                         texte(info.IDentFisc),
                         texte(info.ART),
                         info.Wilaya_ID > 0 ? QVariant(info.Wilaya_ID) : QVariant(QMetaType::fromType<int>()),
                         texte(info.Ville),
                         texte(info.Tel),
                         texte(info.Fax),
                         texte(info.Email),
                         texte(info.Postal_Code),
                         info.Logo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(info.Logo)};
    valeurs << operateurs;
    if (!Executer_SQL(db,
                      QStringLiteral("INSERT INTO informations_personnelles_table (Raison_Sociale, Adresse, RC, IDentFisc, "
                                     "ART, Wilaya_ID, Ville, Tel, Fax, Email, Postal_Code, logo, ")
                          + Colonnes_Operateurs
                          + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      valeurs, erreur))
        return echec();
    // A refused commit still goes through echec, so the transaction is rolled back.
    if (!db.commit()) {
        if (erreur)
            *erreur = Texte_Erreur_Base(db);
        return echec();
    }
    return true;
}

QList<QPair<int, QString>> Lire_Wilayas(QSqlDatabase db, QString *erreur, bool *ok)
{
    bool reussi = false;
    QSqlQuery q = Executer_Requete(db, QStringLiteral("SELECT Wilaya_ID, Wilaya_Nom FROM wilaya_table ORDER BY Wilaya_ID"),
                                   {}, erreur, &reussi);
    if (ok)
        *ok = reussi;
    QList<QPair<int, QString>> liste;
    // On a failed query the list stays empty; only *ok tells that apart from a table with no rows.
    while (reussi && q.next())
        liste.append({q.value(0).toInt(), q.value(1).toString()});
    return liste;
}
