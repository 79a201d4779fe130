/*
 * Computes a period's sales figures for the shop with a few grouped queries over the journal and
 * its archive. Calculer_Statistiques orders the dates and picks days or months, then lireTotaux
 * folds totals per status and per operator into one row per interval. lireClients then fills the
 * two customer rankings. Any query failure leaves Ok false with the error in Erreur.
 */
#include "stats/statistiques.h"

#include "storage/sql.h"

#include <QSqlQuery>

namespace {

// One SELECT per journal table, the period's condition inside each, joined by UNION ALL.
QString lesDeuxTables(const QString &select)
{
    // The %1 in select is replaced by each table name, and the two selects are glued into one
    // UNION ALL.
    return select.arg(QStringLiteral("transfert_table")) + QStringLiteral(" UNION ALL ")
        + select.arg(QStringLiteral("transfert_archive_table"));
}

QDate debutIntervalle(const QDate &jour, bool parMois)
{
    // By month, any day maps to the first of its month, so 17/03 becomes 01/03. By day it is
    // unchanged.
    return parMois ? QDate(jour.year(), jour.month(), 1) : jour;
}

bool lireTotaux(QSqlDatabase db, Statistiques_Periode &s)
{
    const QString sql = QStringLiteral("SELECT Date, Op, Status, SUM(N), SUM(M), SUM(S) FROM (")
        + lesDeuxTables(QStringLiteral(
            "SELECT Date, SUBSTRING(Correspondant_Num, 2, 1) AS Op, Status, COUNT(*) AS N,"
            " SUM(Montant_Transfert) AS M, SUM(Supplement) AS S FROM %1"
            " WHERE Date BETWEEN ? AND ? GROUP BY Date, Op, Status"))
        + QStringLiteral(") t GROUP BY Date, Op, Status");
    bool ok = false;
    // Each table's select has its own two placeholders, hence Du and Au bound twice.
    QSqlQuery q = Executer_Requete(db, sql, {s.Du, s.Au, s.Du, s.Au}, &s.Erreur, &ok);
    if (!ok)
        return false;

    QMap<QDate, int> rang;
    // Every interval gets a row, empty ones too, and rang records its index. By month, 15/01 to
    // 10/03 gives 01/01, 01/02 and 01/03.
    for (QDate d = debutIntervalle(s.Du, s.Par_Mois); d <= s.Au; d = s.Par_Mois ? d.addMonths(1) : d.addDays(1)) {
        rang.insert(d, int(s.Ventes.size()));
        s.Ventes.append({d, {}});
    }
    while (q.next()) {
        const QDate jour = q.value(0).toDate();
        // The single kept character is prefixed with "0" so Operateur_Du_Numero can read it as a
        // number's start.
        const Operateur op = Operateur_Du_Numero(QStringLiteral("0") + q.value(1).toString());
        const int status = q.value(2).toInt();
        const int n = q.value(3).toInt();
        const double montant = q.value(4).toDouble();
        s.Operations += n;
        // Every status counts in Operations. Status 2 adds count, amount and fee, and per operator
        // only when the operator is known. Statuses 3, 4 and 5 feed failures, received and
        // shortfall, and any other status is only counted.
        switch (status) {
        case 2: {
            s.Succes += n;
            s.Envoye += montant;
            s.Supplement += q.value(5).toDouble();
            if (op != Aucun_Operateur) {
                s.Envoye_Par_Operateur[op] += montant;
                // A date outside the built intervals gives -1 and is left out of the chart rows.
                const int i = rang.value(debutIntervalle(jour, s.Par_Mois), -1);
                if (i >= 0)
                    s.Ventes[i].Par_Operateur[op] += montant;
            }
            break;
        }
        case 3: s.Echecs += n; break;
        case 4: s.Recu += montant; break;
        case 5: s.Manque += montant; break;
        default: break;
        }
    }
    return true;
}

bool lireClients(QSqlDatabase db, Statistiques_Periode &s, int nombre)
{
    // Each sale counts for the customer it was charged to when it was taken (Client_Debite),
    // not for whoever owns its number today: a walk-in stays a walk-in.
    const QString sql = QStringLiteral("SELECT c.Nom, SUM(t.M) AS Total FROM (")
        + lesDeuxTables(QStringLiteral("SELECT Client_Debite AS Client_ID, SUM(Montant_Transfert) AS M FROM %1"
                                       " WHERE Date BETWEEN ? AND ? AND Status=2 AND Client_Debite IS NOT NULL"
                                       " GROUP BY Client_Debite"))
        + QStringLiteral(") t JOIN client_table c ON c.Client_ID=t.Client_ID"
                         " GROUP BY c.Client_ID, c.Nom HAVING Total>0 ORDER BY Total DESC, c.Nom LIMIT ?");
    bool ok = false;
    // nombre is bound to LIMIT, capping the best-customer list.
    QSqlQuery q = Executer_Requete(db, sql, {s.Du, s.Au, s.Du, s.Au, nombre}, &s.Erreur, &ok);
    if (!ok)
        return false;
    while (q.next())
        s.Meilleurs_Clients.append({q.value(0).toString(), q.value(1).toDouble()});

    // Debts are read from the customers' current Credit, not from the period.
    q = Executer_Requete(db, QStringLiteral("SELECT Nom, Credit FROM client_table WHERE Credit>0"
                                            " ORDER BY Credit DESC, Nom LIMIT ?"),
                         {nombre}, &s.Erreur, &ok);
    if (!ok)
        return false;
    while (q.next())
        s.Plus_Grosses_Dettes.append({q.value(0).toString(), q.value(1).toDouble()});
    return true;
}

} // namespace

Statistiques_Periode Calculer_Statistiques(QSqlDatabase db, const QDate &du, const QDate &au, int nombreClients)
{
    Statistiques_Periode s;
    // Reversed dates are swapped, so 10/05 to 01/05 is read as 01/05 to 10/05.
    s.Du = qMin(du, au);
    s.Au = qMax(du, au);
    // Both ends count. 01/01 to 03/03 of a common year is 62 days and stays daily, while 01/01 to
    // 04/03 is 63 and goes monthly.
    s.Par_Mois = s.Du.daysTo(s.Au) + 1 > Jours_Max_Par_Jour;
    if (!db.isOpen()) {
        s.Erreur = QStringLiteral("La base de données n'est pas accessible!");
        return s;
    }
    // The && skips the customer queries once the totals fail, leaving Ok false.
    s.Ok = lireTotaux(db, s) && lireClients(db, s, nombreClients);
    return s;
}

QString Libelle_Intervalle(const QDate &debut, bool parMois)
{
    // A day shows as "dd/MM" and a month as "MM/yyyy".
    return debut.toString(parMois ? QStringLiteral("MM/yyyy") : QStringLiteral("dd/MM"));
}
