/*
 * Builds the notice a restart shows about transfers whose outcome became unknown. Each id is
 * looked up on its own in transfert_table. A row that is found is listed with its spaced number,
 * its whole-dinar amount, and its date and time. An id whose lookup fails or finds nothing is
 * listed by its number alone. The text ends with how the balance readings and the status filter
 * settle them.
 */
#include "journal/operations_interrompues.h"

#include "journal/ligne_transfert.h"
#include "storage/sql.h"

#include <QSqlQuery>

QString Message_Operations_Interrompues(QSqlDatabase db, const QList<int> &ids)
{
    if (ids.isEmpty())
        return QString();
    QStringList lignes;
    for (int id : ids) {
        bool ok = false;
        // One query per id, so a failed lookup costs only its own line; only transfert_table is
        // searched, not the archive.
        QSqlQuery q = Executer_Requete(db,
                                       QStringLiteral("SELECT Correspondant_Num, Montant_Transfert, Date, Heure FROM transfert_table "
                                                      "WHERE Transfert_ID=?"),
                                       {id}, nullptr, &ok);
        if (ok && q.next())
            lignes << QStringLiteral("- %1, %2, lancé le %3 à %4")
                          .arg(Numero_Affiche(q.value(0).toString()), Formater_Montant_Journal(q.value(1).toDouble()),
                               q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                               q.value(3).toTime().toString(QStringLiteral("HH:mm:ss")));
        else
            lignes << QStringLiteral("- opération n° %1").arg(id);
    }
    // One id gives the singular sentence; two or more give the plural one with the count.
    const QString debut = ids.size() == 1
        ? QStringLiteral("Le programme s'est arrêté pendant un transfert. Son résultat est inconnu: le crédit est peut-être parti.")
        : QStringLiteral("Le programme s'est arrêté pendant %1 transferts. Leur résultat est inconnu: le crédit est peut-être parti.")
              .arg(ids.size());
    return debut + QStringLiteral("\n\n") + lignes.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nLa prochaine lecture du solde de chaque téléphone les règle avant tout autre envoi. Ceux "
                         "qu'elle ne peut pas trancher restent « Résultat inconnu »: retrouvez-les par le filtre "
                         "(Statut « Résultat inconnu ») et réglez-les à la main. Ne les relancez pas avant.");
}
