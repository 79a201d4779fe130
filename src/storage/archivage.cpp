#include "storage/archivage.h"

#include "storage/sql.h"

namespace {

// An archived row is the same operation when its key and its identity agree; a journal row
// that only shares a key with an archived one (a reused number) stays where it is.
const QString Meme_Operation = QStringLiteral(
    "a.Transfert_ID=t.Transfert_ID AND a.Date<=>t.Date AND a.Heure<=>t.Heure "
    "AND a.Correspondant_Num<=>t.Correspondant_Num AND a.Montant_Transfert<=>t.Montant_Transfert "
    "AND a.DateHeure<=>t.DateHeure");

} // namespace

void Archiver_Operations(QSqlDatabase db, const QDate &aujourdhui)
{
    const QDate limite = aujourdhui.addDays(-30);
    const bool transaction = db.transaction();
    const bool copie = Executer_SQL(
        db,
        QStringLiteral("INSERT INTO transfert_archive_table SELECT t.* FROM transfert_table t WHERE t.Date<? "
                       "AND NOT EXISTS (SELECT 1 FROM transfert_archive_table a WHERE a.Transfert_ID=t.Transfert_ID)"),
        {limite});
    if (!copie) {
        if (transaction)
            db.rollback();
        Executer_SQL(db, QStringLiteral("REPAIR TABLE transfert_archive_table"));
        return;
    }
    const bool suppression = Executer_SQL(
        db,
        QStringLiteral("DELETE t FROM transfert_table t JOIN transfert_archive_table a ON ") + Meme_Operation
            + QStringLiteral(" WHERE t.Date<?"),
        {limite});
    if (!suppression) {
        if (transaction)
            db.rollback();
        Executer_SQL(db, QStringLiteral("REPAIR TABLE transfert_table"));
        return;
    }
    if (transaction && !db.commit())
        db.rollback();
}
