/*
 * Reads the column and index descriptions of the shop's schema from information_schema and turns
 * each result row into one pipe-joined text line. Null fields are written as <null>, so a null
 * stays distinct from an empty text.
 */
#include "support/schema_test.h"

#include "storage/sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

QStringList Schema_Base(QSqlDatabase db, const QStringList &tables)
{
    QStringList lignes;
    // Table names are lowered and pasted into the IN list. An empty list adds no filter, so every
    // table of the schema is read.
    const QString filtre = tables.isEmpty()
        ? QString()
        : QStringLiteral(" AND table_name IN ('") + tables.join(QStringLiteral("','")).toLower() + QStringLiteral("')");
    const QStringList requetes = {
        QStringLiteral("SELECT table_name, ordinal_position, column_name, column_type, is_nullable, column_default, "
                       "extra, collation_name FROM information_schema.columns WHERE table_schema='korvane_gros'")
            + filtre + QStringLiteral(" ORDER BY table_name, ordinal_position"),
        QStringLiteral("SELECT table_name, index_name, seq_in_index, column_name, non_unique FROM "
                       "information_schema.statistics WHERE table_schema='korvane_gros'")
            + filtre + QStringLiteral(" ORDER BY table_name, index_name, seq_in_index")};
    for (const QString &sql : requetes) {
        QSqlQuery q = Executer_Requete(db, sql);
        while (q.next()) {
            QStringList champs;
            for (int i = 0; i < q.record().count(); ++i)
                champs << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            lignes << champs.join(QLatin1Char('|'));
        }
    }
    return lignes;
}
