// Moving journal rows older than 30 days to the archive: the boundary, rows copied whole,
// and never a row deleted that the archive did not receive.
#include "storage/archivage.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Fixed reference date, passed explicitly to Archiver_Operations, so the 30-day boundary does not
// depend on the day the test runs.
const QDate Aujourdhui(2024, 6, 13);

// Inserts one complete journal row. An invalid QDate is stored as a typed NULL date. DateHeure is
// set to "stamp <id>", so every row differs and whole-row comparisons can tell rows apart.
void inserer(int id, const QDate &date, const QString &numero = QStringLiteral("0661000001"),
             double montant = 1000)
{
    QString erreur;
    QVERIFY2(Executer_SQL(Serveur_Test::Base(),
                          QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, Nom, "
                                         "Montant_Transfert, Message_Transfert, User_ID, Status, Date, Heure, "
                                         "Ancien_Credit, Supplement, Reponse, Nouveau_Credit, Choix, Operation_Payee, "
                                         "DateHeure, Depanneur_ID) VALUES (?, 1, ?, NULL, ?, 'CONFIRMATION ENVOYÉE', 2, "
                                         "2, ?, '10:00:00', 5000.5, 10, 1, 4000.5, 'TRANSFERT', 1, ?, 3)"),
                          {id, numero, montant, date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate)),
                           QStringLiteral("stamp %1").arg(id)},
                          &erreur),
             qPrintable(erreur));
}

// Returns the Transfert_ID values of a table in ascending order, so comparisons ignore insertion
// order.
QList<int> cles(const QString &table)
{
    QList<int> r;
    QSqlQuery q = Executer_Requete(Serveur_Test::Base(),
                                   QStringLiteral("SELECT Transfert_ID FROM ") + table + QStringLiteral(" ORDER BY 1"));
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

// Returns every column of the row with that id, or an empty list if there is none, so a copy can
// be compared column by column with its source.
QVariantList ligne(const QString &table, int id)
{
    QSqlQuery q = Executer_Requete(Serveur_Test::Base(),
                                   QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE Transfert_ID=?"),
                                   {id});
    QVariantList r;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
    return r;
}

} // namespace

class TestStorageArchivage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Resets the test server before each test, so rows left by one test never reach the next.
    void init() { Serveur_Test::Reinitialiser(); }

    // With today 2024-06-13: row 1 (2024-05-13, 31 days) and row 3 (400 days) move to the archive.
    // Row 2 (2024-05-14, exactly 30 days) and row 4 (today) stay. Row 5 has no date and also
    // stays.
    void limite_des_30_jours()
    {
        inserer(1, Aujourdhui.addDays(-31));
        inserer(2, Aujourdhui.addDays(-30));
        inserer(3, Aujourdhui.addDays(-400));
        inserer(4, Aujourdhui);
        inserer(5, QDate());
        // Taken before archiving, so the archived copy can be shown to carry every column
        // unchanged.
        const QVariantList avant = ligne(QStringLiteral("transfert_table"), 1);

        Archiver_Operations(Serveur_Test::Base(), Aujourdhui);

        QCOMPARE(cles(QStringLiteral("transfert_table")), (QList<int>{2, 4, 5}));
        QCOMPARE(cles(QStringLiteral("transfert_archive_table")), (QList<int>{1, 3}));
        QCOMPARE(ligne(QStringLiteral("transfert_archive_table"), 1), avant);

        // Run again: nothing more moves, nothing is doubled.
        Archiver_Operations(Serveur_Test::Base(), Aujourdhui);
        // The second run must be idempotent: the same keys remain in both tables.
        QCOMPARE(cles(QStringLiteral("transfert_table")), (QList<int>{2, 4, 5}));
        QCOMPARE(cles(QStringLiteral("transfert_archive_table")), (QList<int>{1, 3}));
    }

    // A row already in the archive (an interrupted earlier run) leaves the journal; a different
    // operation that only shares its number with an archived one stays in the journal.
    void deja_archivee_et_numero_repris()
    {
        // Both rows are old enough to move, and both are first copied into the archive by hand.
        // Row 2's archived copy is then altered, so it is a different operation sharing the
        // number. Row 1's copy stays identical to its journal row.
        inserer(1, Aujourdhui.addDays(-40));
        inserer(2, Aujourdhui.addDays(-40));
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_archive_table SELECT * FROM transfert_table")));
        QVERIFY(Executer_SQL(db, QStringLiteral("UPDATE transfert_archive_table SET Correspondant_Num='0770000000', "
                                                "DateHeure='autre' WHERE Transfert_ID=2")));
        // Taken before archiving, to show the existing archive row is neither overwritten nor
        // duplicated.
        const QVariantList archivee2 = ligne(QStringLiteral("transfert_archive_table"), 2);

        Archiver_Operations(db, Aujourdhui);

        QCOMPARE(cles(QStringLiteral("transfert_table")), (QList<int>{2}));
        QCOMPARE(cles(QStringLiteral("transfert_archive_table")), (QList<int>{1, 2}));
        QCOMPARE(ligne(QStringLiteral("transfert_archive_table"), 2), archivee2);
    }

    // The archive cannot receive the rows: the journal keeps every one of them.
    void copie_impossible()
    {
        inserer(1, Aujourdhui.addDays(-31));
        inserer(2, Aujourdhui.addDays(-60));
        QSqlDatabase db = Serveur_Test::Base();
        // With one column fewer, the archive no longer has the journal's layout, so copying whole
        // rows into it fails.
        QVERIFY(Executer_SQL(db, QStringLiteral("ALTER TABLE transfert_archive_table DROP COLUMN Depanneur_ID")));

        Archiver_Operations(db, Aujourdhui);

        // Both old rows stay in the journal because the copy failed, and the archive stays empty.
        QCOMPARE(cles(QStringLiteral("transfert_table")), (QList<int>{1, 2}));
        QCOMPARE(cles(QStringLiteral("transfert_archive_table")), QList<int>{});
    }
};

QTEST_GUILESS_MAIN(TestStorageArchivage)
#include "tst_storage_archivage.moc"
