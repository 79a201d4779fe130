/*
 * Builds the SQL behind the debt ledger. This covers the movement table, the triggers on
 * client_table and depanneur_table that append a movement for each change of Credit, and triggers
 * that refuse any update or delete of a movement. The program hands its context to those triggers
 * through @kg_ session variables, which Poser_Contexte_Mouvement sets and
 * Effacer_Contexte_Mouvement clears. Mouvoir_Dette sets the context, updates and clears, in that
 * order. Ouvrir_Mouvements_Dette adds one opening movement per account, so the movements sum to
 * the stored credit.
 */
#include "storage/mouvement_dette.h"

#include "storage/sql.h"

namespace {

// Zero means no linked row. It becomes a typed null int, so the session variable is set to NULL
// rather than 0.
QVariant ou_nul(int v)
{
    return v == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(v);
}

// One kind of account, as the generated SQL needs it: the Depanneur value stored in its movements
// (0 or 1), its table, its key column and the prefix of its trigger names.
struct Compte_Table
{
    int depanneur;
    const char *table;
    const char *cle;
    const char *prefixe;
};

const Compte_Table Comptes[] = {{0, "client_table", "Client_ID", "client"},
                                {1, "depanneur_table", "Depanneur_ID", "depanneur"}};

// The movement a trigger writes. Without a reason set by the program the change was made
// outside it: the server account that made it and its host name the culprit.
QString insertion(int depanneur, const QString &id, const QString &montant, const QString &apres, const QString &condition)
{
    // A constant of the program, placed in a trigger's text (no value can be bound there).
    Q_ASSERT(!Raison_Mouvement::Hors_Programme.contains(QLatin1Char('\'')));
    // The SELECT … WHERE %6 writes a row only when the credit really changed. The transfer,
    // payment, user, station and motif columns are kept only while @kg_raison is set, so leftovers
    // from an earlier statement never tag a change made outside the program. Poste then falls back
    // to the host part of USER(). Utilisateur_Base is always the server account.
    return QStringLiteral("INSERT INTO mouvement_dette_table (Depanneur, Compte_ID, Montant, Credit_Apres, Raison, "
                          "Transfert_ID, Versement_ID, User_ID, Utilisateur_Base, Poste, Le, Motif) "
                          "SELECT %1, %2, %3, %4, IFNULL(@kg_raison, '%5'), IF(@kg_raison IS NULL, NULL, @kg_transfert), "
                          "IF(@kg_raison IS NULL, NULL, @kg_versement), IF(@kg_raison IS NULL, NULL, @kg_user), "
                          "LEFT(USER(), 200), LEFT(IFNULL(IF(@kg_raison IS NULL, NULL, @kg_poste), SUBSTRING_INDEX(USER(), '@', -1)), 80), "
                          "NOW(3), IF(@kg_raison IS NULL, NULL, LEFT(@kg_motif, 255)) FROM DUAL WHERE %6")
        .arg(depanneur)
        .arg(id, montant, apres, Raison_Mouvement::Hors_Programme, condition);
}

} // namespace

QString Creation_Table_Mouvements()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS mouvement_dette_table (Mouvement_ID bigint(20) NOT NULL AUTO_INCREMENT, "
                          "Depanneur tinyint(1) NOT NULL DEFAULT 0, Compte_ID int(11) NOT NULL, Montant double NOT NULL, "
                          "Credit_Apres double NOT NULL, Raison varchar(100) NOT NULL, Transfert_ID int(11) DEFAULT NULL, "
                          "Versement_ID int(11) DEFAULT NULL, User_ID int(11) DEFAULT NULL, "
                          "Utilisateur_Base varchar(200) DEFAULT NULL, Poste varchar(80) DEFAULT NULL, Le datetime(3) NOT NULL, "
                          "Motif varchar(255) DEFAULT NULL, PRIMARY KEY (Mouvement_ID), KEY Compte_Le (Depanneur, Compte_ID, Le), KEY Raison_Le (Raison, Le)) "
                          "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");
}

bool Poser_Contexte_Mouvement(QSqlDatabase db, const Contexte_Mouvement &contexte, QString *erreur)
{
    // An empty station or motif is passed as a null value rather than an empty string.
    return Executer_SQL(db,
                        QStringLiteral("SET @kg_raison=?, @kg_transfert=?, @kg_versement=?, @kg_user=?, @kg_poste=?, "
                                       "@kg_motif=?"),
                        {contexte.Raison, ou_nul(contexte.Transfert_ID), ou_nul(contexte.Versement_ID),
                         ou_nul(contexte.User_ID), contexte.Poste.isEmpty() ? QVariant() : QVariant(contexte.Poste),
                         contexte.Motif.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(contexte.Motif)},
                        erreur);
}

// @kg_user and @kg_poste are left set, but the triggers read them only while @kg_raison is
// non-null.
void Effacer_Contexte_Mouvement(QSqlDatabase db)
{
    // A later change on this connection that does not come through here must not inherit the reason.
    Executer_SQL(db, QStringLiteral("SET @kg_raison=NULL, @kg_transfert=NULL, @kg_versement=NULL, @kg_motif=NULL"));
}

bool Mouvoir_Dette(QSqlDatabase db, Compte_Dette compte, int id, double montant, const Contexte_Mouvement &contexte,
                   QString *erreur)
{
    if (!Poser_Contexte_Mouvement(db, contexte, erreur))
        return false;
    // A relative update lets several stations add to one credit without reading it first; IFNULL
    // makes a NULL credit count as 0, so adding 5 to NULL gives 5. A missing id updates no row, so
    // no trigger fires and nothing is recorded.
    const QString sql = compte == Compte_Dette::Client
        ? QStringLiteral("UPDATE client_table SET Credit=IFNULL(Credit, 0)+? WHERE Client_ID=?")
        : QStringLiteral("UPDATE depanneur_table SET Credit=IFNULL(Credit, 0)+? WHERE Depanneur_ID=?");
    const bool ok = Executer_SQL(db, sql, {montant, id}, erreur);
    // Cleared whether or not the update succeeded, so the reason does not outlive this call on the
    // connection.
    Effacer_Contexte_Mouvement(db);
    return ok;
}

bool Installer_Mouvements_Dette(QSqlDatabase db, QString *erreur)
{
    // A table made before the reason typed by a person was kept gets its column first: the
    // triggers below write it.
    QStringList l = {Creation_Table_Mouvements(),
                     QStringLiteral("ALTER TABLE mouvement_dette_table ADD COLUMN IF NOT EXISTS Motif varchar(255) "
                                    "DEFAULT NULL"),
                     // The evening check reads the day's corrections by reason and time.
                     QStringLiteral("ALTER TABLE mouvement_dette_table ADD INDEX IF NOT EXISTS Raison_Le (Raison, Le)")};
    // Three triggers per kind of account. Example: a client's Credit going from 10 to 25 records
    // Montant 25-10 = 15 with Credit_Apres 25. Deleting a client at 25 records -25 with
    // Credit_Apres 0. Inserting one at 0 records nothing.
    for (const Compte_Table &c : Comptes) {
        const QString cle = QLatin1String(c.cle);
        const QString table = QLatin1String(c.table);
        const QString prefixe = QLatin1String(c.prefixe);
        const QString ancien = QStringLiteral("IFNULL(OLD.Credit, 0)");
        const QString nouveau = QStringLiteral("IFNULL(NEW.Credit, 0)");
        l << QStringLiteral("CREATE OR REPLACE TRIGGER %1_dette_ajout AFTER INSERT ON %2 FOR EACH ROW ")
                     .arg(prefixe, table)
                + insertion(c.depanneur, QStringLiteral("NEW.") + cle, nouveau, nouveau, nouveau + QStringLiteral("<>0"))
          << QStringLiteral("CREATE OR REPLACE TRIGGER %1_dette_modification AFTER UPDATE ON %2 FOR EACH ROW ")
                     .arg(prefixe, table)
                + insertion(c.depanneur, QStringLiteral("NEW.") + cle, nouveau + QLatin1Char('-') + ancien, nouveau,
                            nouveau + QStringLiteral("<>") + ancien)
          << QStringLiteral("CREATE OR REPLACE TRIGGER %1_dette_suppression AFTER DELETE ON %2 FOR EACH ROW ")
                     .arg(prefixe, table)
                + insertion(c.depanneur, QStringLiteral("OLD.") + cle, QLatin1Char('-') + ancien, QStringLiteral("0"),
                            ancien + QStringLiteral("<>0"));
    }
    // IF NOT EXISTS keeps existing guard triggers, whereas CREATE OR REPLACE above rewrites the
    // ledger triggers. SIGNAL makes any UPDATE or DELETE of a movement fail with its message.
    l << QStringLiteral("CREATE TRIGGER IF NOT EXISTS mouvement_dette_intouchable BEFORE UPDATE ON mouvement_dette_table "
                        "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='Un mouvement de dette ne se modifie pas.'")
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS mouvement_dette_ineffacable BEFORE DELETE ON mouvement_dette_table "
                        "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='Un mouvement de dette ne se supprime pas.'");
    // Run in list order, stopping at the first failure; the table and its Motif column come before
    // the triggers that write them.
    for (const QString &instruction : l)
        if (!Executer_SQL(db, instruction, {}, erreur))
            return false;
    return true;
}

bool Ouvrir_Mouvements_Dette(QSqlDatabase db, QString *erreur)
{
    for (const Compte_Table &c : Comptes) {
        const QString somme = QStringLiteral("IFNULL((SELECT SUM(m.Montant) FROM mouvement_dette_table m WHERE "
                                             "m.Depanneur=%1 AND m.Compte_ID=c.%2), 0)")
                                  .arg(c.depanneur)
                                  .arg(QLatin1String(c.cle));
        // The opening amount is the stored credit minus the sum of the account's existing
        // movements, so afterwards they sum to the credit. Example: credit 40 with movements
        // summing to 15 gives an opening of 25. Differences under 0.005 are taken as rounding. An
        // account that already has a movement with this reason is skipped, so a rerun adds
        // nothing.
        const QString sql =
            QStringLiteral("INSERT INTO mouvement_dette_table (Depanneur, Compte_ID, Montant, Credit_Apres, Raison, "
                           "Utilisateur_Base, Le) SELECT %1, c.%2, IFNULL(c.Credit, 0)-%3, IFNULL(c.Credit, 0), ?, "
                           "LEFT(USER(), 200), NOW(3) FROM %4 c WHERE ABS(IFNULL(c.Credit, 0)-%3)>=0.005 AND NOT EXISTS "
                           "(SELECT 1 FROM mouvement_dette_table o WHERE o.Depanneur=%1 AND o.Compte_ID=c.%2 AND o.Raison=?)")
                .arg(c.depanneur)
                .arg(QLatin1String(c.cle), somme, QLatin1String(c.table));
        // The reason is bound twice: once as the value written, once in the NOT EXISTS test.
        if (!Executer_SQL(db, sql, {Raison_Mouvement::Mise_A_Jour, Raison_Mouvement::Mise_A_Jour}, erreur))
            return false;
    }
    return true;
}
