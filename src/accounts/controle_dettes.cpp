/*
 * Finds accounts whose stored debt disagrees with the sum of their recorded movements, or that had
 * movements with the outside-program reason since a given date. It also lists one day's hand
 * corrections and deleted payments. Controler_Dettes runs one aggregate query per account kind,
 * clients then sub-resellers, and turns each returned row into a Dette_Inexpliquee with a French
 * sentence. Lire_Corrections_Du_Jour reads movements of two reasons within one day, joined to the
 * account and user names. Both functions only read, with parameters bound through
 * Executer_Requete.
 */
#include "accounts/controle_dettes.h"

#include "accounts/montant_compte.h"
#include "storage/sql.h"

#include <QSqlQuery>

QList<Dette_Inexpliquee> Controler_Dettes(QSqlDatabase db, const QDate &depuis, QString *erreur)
{
    QList<Dette_Inexpliquee> r;
    // A null or invalid date becomes 1900-01-01 at midnight, so the "Le>=?" test counts every
    // outside-program movement ever recorded.
    const QDateTime debut = depuis.isValid() ? depuis.startOfDay() : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // One entry per account kind. depanneur is the value of the movements' Depanneur column (0
    // client, 1 sub-reseller), table and cle are spliced into the SQL, and genre is the word used
    // in the sentence.
    const struct
    {
        Compte_Dette compte;
        int depanneur;
        const char *table;
        const char *cle;
        const char *genre;
    } comptes[] = {{Compte_Dette::Client, 0, "client_table", "Client_ID", "client"},
                   {Compte_Dette::Depanneur, 1, "depanneur_table", "Depanneur_ID", "dépanneur"}};
    for (const auto &c : comptes) {
        // Each account with the sum of its movements and its changes made outside the program,
        // both read through the movements' index on the account.
        const QString sql =
            QStringLiteral("SELECT a.%1, a.Nom, IFNULL(a.Credit, 0) AS Dette, "
                           "(SELECT IFNULL(SUM(m.Montant), 0) FROM mouvement_dette_table m WHERE m.Depanneur=? AND "
                           "m.Compte_ID=a.%1) AS Somme, "
                           "(SELECT COUNT(*) FROM mouvement_dette_table h WHERE h.Depanneur=? AND h.Compte_ID=a.%1 AND "
                           "h.Raison=? AND h.Le>=?) AS Hors FROM %2 a "
                           "HAVING ABS(Dette-Somme)>0.01 OR Hors>0 ORDER BY a.Nom, a.%1")
                .arg(QLatin1String(c.cle), QLatin1String(c.table));
        bool ok = false;
        QString e;
        // The parameters bind in placeholder order: the Depanneur value twice, then the reason,
        // then the start time. HAVING filters on the computed aliases Dette, Somme and Hors, which
        // a WHERE clause could not name.
        QSqlQuery q = Executer_Requete(db, sql, {c.depanneur, c.depanneur, Raison_Mouvement::Hors_Programme, debut}, &e, &ok);
        // A failure on the second kind discards the client rows already collected, so the caller
        // gets either every finding or none.
        if (!ok) {
            if (erreur)
                *erreur = e;
            return {};
        }
        while (q.next()) {
            Dette_Inexpliquee d;
            d.Compte = c.compte;
            d.ID = q.value(0).toInt();
            d.Nom = q.value(1).toString();
            d.Credit = q.value(2).toDouble();
            d.Somme_Mouvements = q.value(3).toDouble();
            d.Mouvements_Hors_Programme = q.value(4).toInt();
            QStringList pourquoi;
            // Rechecked per row because a row may have come back only for its outside-program
            // movements. Example: stored 1500.00 against 1499.995 is within tolerance, while
            // 1499.98 is named.
            if (qAbs(d.Credit - d.Somme_Mouvements) > 0.01)
                pourquoi << QStringLiteral("sa dette (%1) n'est pas la somme de ses mouvements (%2)")
                                .arg(Formater_Montant_Compte(d.Credit), Formater_Montant_Compte(d.Somme_Mouvements));
            if (d.Mouvements_Hors_Programme > 0)
                pourquoi << (d.Mouvements_Hors_Programme == 1
                                 ? QStringLiteral("sa dette a été modifiée une fois hors du programme")
                                 : QStringLiteral("sa dette a été modifiée %1 fois hors du programme")
                                       .arg(d.Mouvements_Hors_Programme));
            // genre holds UTF-8 text ("dépanneur"), hence fromUtf8. Both reasons join with " et ",
            // e.g. "Le client « X »: sa dette (...) n'est pas la somme de ses mouvements (...) et
            // sa dette a été modifiée 2 fois hors du programme."
            d.Raison = QStringLiteral("Le %1 « %2 »: %3.")
                           .arg(QString::fromUtf8(c.genre), d.Nom, pourquoi.join(QStringLiteral(" et ")));
            r << d;
        }
    }
    return r;
}

QList<Correction_Du_Jour> Lire_Corrections_Du_Jour(QSqlDatabase db, const QDate &jour, QString *erreur)
{
    bool ok = false;
    // The half-open window [start of jour, start of the next day) puts a movement at midnight in
    // exactly one day. Errors go straight to *erreur; on failure ok stays false and the loop
    // yields an empty list.
    QSqlQuery q = Executer_Requete(
        db,
        QStringLiteral("SELECT m.Le, m.Depanneur, COALESCE(c.Nom, d.Nom, ''), m.Raison, m.Montant, "
                       "COALESCE(NULLIF(u.Nom, ''), u.UserName, ''), COALESCE(m.Poste, ''), COALESCE(m.Motif, '') "
                       "FROM mouvement_dette_table m "
                       "LEFT JOIN client_table c ON m.Depanneur=0 AND c.Client_ID=m.Compte_ID "
                       "LEFT JOIN depanneur_table d ON m.Depanneur=1 AND d.Depanneur_ID=m.Compte_ID "
                       "LEFT JOIN user_table u ON u.User_ID=m.User_ID "
                       "WHERE m.Raison IN (?, ?) AND m.Le>=? AND m.Le<? ORDER BY m.Le, m.Mouvement_ID"),
        {Raison_Mouvement::Modification, Raison_Mouvement::Suppression_Versement, jour.startOfDay(),
         jour.addDays(1).startOfDay()},
        erreur, &ok);
    QList<Correction_Du_Jour> r;
    while (ok && q.next()) {
        Correction_Du_Jour c;
        c.Le = q.value(0).toDateTime();
        // Any Depanneur value other than 1 is taken as a client.
        c.Compte = q.value(1).toInt() == 1 ? Compte_Dette::Depanneur : Compte_Dette::Client;
        c.Nom = q.value(2).toString();
        // Only two reasons are selected, so anything that is not Modification is a deleted
        // payment.
        c.Genre = q.value(3).toString() == Raison_Mouvement::Modification ? QStringLiteral("Dette corrigée")
                                                                          : QStringLiteral("Versement supprimé");
        c.Montant = q.value(4).toDouble();
        c.Utilisateur = q.value(5).toString();
        c.Poste = q.value(6).toString();
        c.Motif = q.value(7).toString();
        r << c;
    }
    return r;
}
