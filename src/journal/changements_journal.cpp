/*
 * Keeps and reads an ordered log of journal changes held by the server. Triggers on
 * transfert_table add a row naming the changed transfer to journal_changements, and that row's
 * auto-increment key serves as its stamp. A reader starts from the newest stamp as its mark, then
 * reads the stamps after it together with the rows they name. Marque_Suivante decides how far the
 * mark may move when a stamp is missing from the run. Elaguer_Changements_Journal trims old stamps
 * in batches, counting back from the newest one.
 */
#include "journal/changements_journal.h"

#include "journal/requete_journal.h"
#include "storage/sql.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

bool Installer_Changements_Journal(QSqlDatabase db, QString *erreur)
{
    QStringList l = {QStringLiteral("CREATE TABLE IF NOT EXISTS journal_changements (Changement_ID bigint(20) NOT NULL "
                                    "AUTO_INCREMENT, Transfert_ID int(11) NOT NULL, PRIMARY KEY (Changement_ID)) "
                                    "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci")};
    // Each entry gives the trigger's name, its event and the row alias that holds Transfert_ID: a
    // delete only has OLD, while an insert or an update has NEW.
    const char *const declencheurs[][3] = {{"journal_ajout", "INSERT", "NEW"},
                                           {"journal_modification", "UPDATE", "NEW"},
                                           {"journal_suppression", "DELETE", "OLD"}};
    for (const auto &d : declencheurs)
        l << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON transfert_table FOR EACH ROW "
                            "INSERT INTO journal_changements (Transfert_ID) VALUES (%3.Transfert_ID)")
                 .arg(QLatin1String(d[0]), QLatin1String(d[1]), QLatin1String(d[2]));
    // Stops at the first failing statement and keeps the earlier ones; IF NOT EXISTS lets a later
    // run finish the rest.
    for (const QString &instruction : l)
        if (!Executer_SQL(db, instruction, {}, erreur))
            return false;
    return true;
}

qint64 Derniere_Marque_Journal(QSqlDatabase db, QString *erreur)
{
    QSqlQuery q(db);
    // MAX over an empty table is NULL, which IFNULL turns into 0, so 0 means no stamps and -1
    // stays free for failure.
    if (!q.exec(QStringLiteral("SELECT IFNULL(MAX(Changement_ID), 0) FROM journal_changements")) || !q.next()) {
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
        return -1;
    }
    return q.value(0).toLongLong();
}

qint64 Elaguer_Changements_Journal(QSqlDatabase db, qint64 garder, int lotsMax, QString *erreur)
{
    // The cutoff is fixed once, so stamps that triggers write while the batches run are never
    // reached.
    const qint64 derniere = Derniere_Marque_Journal(db, erreur);
    if (derniere < 0)
        return -1;
    constexpr int Lot = Lot_Elagage_Changements;
    qint64 parties = 0;
    // Example: newest 50000 and garder 20000 remove ids up to 30000, at most Lot per statement;
    // with dense ids that is three full batches, and the fourth removes nothing, which is short,
    // so the loop ends.
    for (int lot = 0; lot < lotsMax; ++lot) {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("DELETE FROM journal_changements WHERE Changement_ID<=? "
                                      "ORDER BY Changement_ID LIMIT %1").arg(Lot))) {
            if (erreur)
                *erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
            return -1;
        }
        q.addBindValue(derniere - garder);
        if (!q.exec()) {
            if (erreur)
                *erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
            return -1;
        }
        parties += q.numRowsAffected();
        if (q.numRowsAffected() < Lot)
            break;
    }
    return parties;
}

Changements_Journal Lire_Changements_Journal(QSqlDatabase db, qint64 depuis, bool avecArchive, int limite)
{
    Changements_Journal r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT Changement_ID, Transfert_ID FROM journal_changements "
                                  "WHERE Changement_ID>? ORDER BY Changement_ID LIMIT ?"))) {
        r.erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
        return r;
    }
    q.addBindValue(depuis);
    q.addBindValue(limite);
    if (!q.exec()) {
        r.erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
        return r;
    }
    // A transfer changed several times in one look is listed once, at its first stamp, while
    // marques keeps every stamp for Marque_Suivante.
    QSet<int> vus;
    while (q.next()) {
        r.marques << q.value(0).toLongLong();
        const int id = q.value(1).toInt();
        if (!vus.contains(id)) {
            vus.insert(id);
            r.transferts << id;
        }
    }
    // With no stamps the look succeeds without a second query.
    if (r.transferts.isEmpty()) {
        r.ok = true;
        return r;
    }
    // The rows by their keys, in one statement per table.
    const Requete_Journal requete = Requete_Lignes_Par_ID(avecArchive, r.transferts);
    QString erreur;
    if (!Lire_Lignes_Journal(db, requete, Lire_Utilisateurs(db), r.lignes, {}, &erreur)) {
        r.erreur = erreur;
        return r;
    }
    r.ok = true;
    return r;
}

// Example: depuis 10 and marques 11,12,14,15. The walk stops at 12, which is not the last stamp.
// The first time this happens, ecartDepuis takes maintenant and 12 is returned, so 13 is read
// again next time. Once attente has passed, 15 is returned and ecartDepuis is cleared. With
// marques 11,12,13 the answer is 13. With an empty list, depuis is returned and ecartDepuis is
// left as it was.
qint64 Marque_Suivante(qint64 depuis, const QList<qint64> &marques, qint64 maintenant, qint64 attente,
                       qint64 &ecartDepuis)
{
    if (marques.isEmpty())
        return depuis;
    qint64 suivie = depuis;
    for (const qint64 m : marques) {
        if (m != suivie + 1)
            break;
        suivie = m;
    }
    if (suivie == marques.last()) {
        ecartDepuis = 0;
        return suivie;
    }
    if (ecartDepuis == 0)
        ecartDepuis = maintenant;
    if (maintenant - ecartDepuis < attente)
        return suivie;
    ecartDepuis = 0;
    return marques.last();
}
