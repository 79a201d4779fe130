/*
 * SQL for the payments whose holder kind is unknown: the one-time classification after the
 * upgrade, the list of payments still marked, the column that keeps their customer, and the filing
 * of one payment. Each payment's Client_ID is matched against client_table and depanneur_table to
 * decide its kind.
 */
#include "accounts/versements_a_classer.h"

#include "storage/sql.h"

#include <QSqlQuery>

void Classer_Versements_Anciens(QSqlDatabase db)
{
    // Both conditions are spliced into the statements as text; v is the alias of versement_table
    // in each of them.
    const QString client = QStringLiteral("EXISTS (SELECT 1 FROM client_table c WHERE c.Client_ID=v.Client_ID)");
    const QString depanneur =
        QStringLiteral("EXISTS (SELECT 1 FROM depanneur_table d WHERE d.Depanneur_ID=v.Client_ID)");
    // Failures ignored as for every upgrade step (a table missing in a very old database).
    Executer_SQL(db, QStringLiteral("UPDATE versement_table v SET Versement_Depanneur=1 WHERE %1 AND NOT %2")
                         .arg(depanneur, client));
    // An id found in both tables, or in neither, gets the mark Versement_A_Classer. Rows whose id
    // is only a client's are updated by neither statement.
    Executer_SQL(db, QStringLiteral("UPDATE versement_table v SET Versement_Depanneur=? WHERE (%1 AND %2) "
                                    "OR (NOT %1 AND NOT %2)")
                         .arg(depanneur, client),
                 {Versement_A_Classer});
}

QVector<Versement_Ambigu> Lire_Versements_A_Classer(QSqlDatabase db, bool *ok, QString *erreur)
{
    QVector<Versement_Ambigu> r;
    bool reussi = false;
    // The client name is joined on Client_A_Classer when it is set, and on Client_ID otherwise;
    // the sub-reseller name is joined on Client_ID only. A missing name reads as an empty string.
    QSqlQuery q = Executer_Requete(
        db,
        QStringLiteral("SELECT v.Versement_ID, v.Client_ID, v.Date, v.Montant, c.Nom, d.Nom FROM versement_table v "
                       "LEFT JOIN client_table c ON c.Client_ID=COALESCE(v.Client_A_Classer, v.Client_ID) "
                       "LEFT JOIN depanneur_table d ON d.Depanneur_ID=v.Client_ID "
                       "WHERE v.Versement_Depanneur=? ORDER BY v.Versement_ID"),
        {Versement_A_Classer}, erreur, &reussi);
    if (ok)
        *ok = reussi;
    // A failed query yields an empty vector, with *ok set to false.
    while (reussi && q.next())
        r.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(), q.value(3).toDouble(),
                  q.value(4).toString(), q.value(5).toString()});
    return r;
}

bool Ajouter_Client_A_Classer(QSqlDatabase db)
{
    // IF EXISTS and IF NOT EXISTS make the statement repeatable and leave a missing table alone.
    return Executer_SQL(db, QStringLiteral("ALTER TABLE IF EXISTS versement_table ADD COLUMN IF NOT EXISTS Client_A_Classer int(11) "
                                           "DEFAULT NULL"));
}

bool Classer_Versement(QSqlDatabase db, int versementId, bool depanneur, QString *erreur)
{
    // Filed as a client's (0), Client_ID takes Client_A_Classer when it is set; filed as a
    // sub-reseller's, Client_ID stays as it is. Client_A_Classer is cleared either way. The flag
    // is bound twice because there are two placeholders, and the mark test stops a payment that
    // was already filed from being filed again.
    return Executer_SQL(db, QStringLiteral("UPDATE versement_table SET Versement_Depanneur=?, Client_ID=IF(?, Client_ID, "
                                           "COALESCE(Client_A_Classer, Client_ID)), Client_A_Classer=NULL "
                                           "WHERE Versement_ID=? AND Versement_Depanneur=?"),
                        {depanneur ? 1 : 0, depanneur ? 1 : 0, versementId, Versement_A_Classer}, erreur);
}
