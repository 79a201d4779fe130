/*
 * Builds and runs the read behind the journal grid. Requete_Lignes_Journal and
 * Requete_Lignes_Par_ID produce SQL text with its bound values in order, and Lire_Utilisateurs
 * loads the user names. Lire_Lignes_Journal executes a request, appends each row to the copy,
 * converts day and second counts to dates and times, and finishes each row with
 * TransfertCalcFields. Lire_Lignes_Journal reads columns by position in the order select_de lists
 * them, so the two must change together.
 */
#include "journal/requete_journal.h"

#include "storage/sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The customer's name comes from a left join on the number (unique in client_numero_table),
// which returns the same rows as a per-row subselect at a fraction of the cost. Dates and times
// come as day and second counts, which read faster than their texts.
QString select_de(const QString &table)
{
    // Columns 20 to 25 are the settlement columns Lire_Reglement reads from index 20. The text
    // ends in "and ", so the caller's condition must follow it.
    return QStringLiteral(
               "select t.Transfert_ID, t.Mode_ID, t.Correspondant_Num, t.Nom, t.Montant_Transfert, "
               "t.Message_Transfert, t.User_ID, t.Status, to_days(t.Date) as Jours, time_to_sec(t.Heure) as Secondes, "
               "t.Ancien_Credit, t.Supplement, t.Reponse, t.Nouveau_Credit, t.Choix, t.Operation_Payee, t.DateHeure, "
               "t.Depanneur_ID, c.Nom as client, cn.Client_ID as Client_ID_Recherche, t.Requete_Envoyee, "
               "t.Verification, t.Ecart, t.Remplacee_Par, t.Supprimee, t.Message_Initial from ")
        + table
        + QStringLiteral(" t left join client_numero_table cn on cn.Numero_Tel=t.Correspondant_Num"
                         " left join client_table c on c.Client_ID=cn.Client_ID where t.Transfert_ID<>0 and ");
}

// to_days('1970-01-01') is 719528, the Julian day of that date 2440588.
constexpr qint64 Decalage_Jours = 2440588 - 719528;

// The server's order for an index name; the copy sorts the same way (a few texts compare
// differently, which the copy's own sort settles).
QString ordre_sql(const QString &index)
{
    // A name ending in _DESC sorts descending and one ending in _ASC ascending; a name with
    // neither suffix falls back to Transfert_ID descending. "Montant_Transfert_asc" becomes "
    // order by Montant_Transfert, Transfert_ID".
    QString base = index.toUpper();
    bool desc = true;
    if (base.endsWith(QLatin1String("_DESC"))) {
        base.chop(5);
    } else if (base.endsWith(QLatin1String("_ASC"))) {
        base.chop(4);
        desc = false;
    } else {
        base = QStringLiteral("TRANSFERT_ID");
    }
    // Keys are upper case because the name was upper-cased. %1 places the direction after Jours,
    // so both date keys sort the same way: descending gives "Jours desc, Secondes desc,
    // Transfert_ID desc".
    static const QHash<QString, QString> colonnes = {
        {QStringLiteral("NOM_DU_USER_CALCULE"), QStringLiteral("User_ID")},
        {QStringLiteral("MODE_CALCULE"), QStringLiteral("Mode_ID")},
        {QStringLiteral("NOM_CALCULE"), QStringLiteral("client")},
        {QStringLiteral("CORRESPONDANT_NUM"), QStringLiteral("Correspondant_Num")},
        {QStringLiteral("OPERATEUR_CALCULE"), QStringLiteral("Correspondant_Num")},
        {QStringLiteral("MONTANT_TRANSFERT"), QStringLiteral("Montant_Transfert")},
        {QStringLiteral("DATE_HEURE_CALCULE"), QStringLiteral("Jours%1, Secondes")},
        {QStringLiteral("ANCIEN_CREDIT"), QStringLiteral("Ancien_Credit")},
        {QStringLiteral("NOUVEAU_CREDIT"), QStringLiteral("Nouveau_Credit")},
        {QStringLiteral("DIFFERENCE_CREDIT"), QStringLiteral("abs(Ancien_Credit-Nouveau_Credit)")},
        {QStringLiteral("STATUS_CALCULE"), QStringLiteral("Status")},
        {QStringLiteral("MESSAGE_TRANSFERT"), QStringLiteral("Message_Transfert")},
        {QStringLiteral("IMAGE"), QStringLiteral("ifnull(Operation_Payee, 0)")},
    };
    const QString sens = desc ? QStringLiteral(" desc") : QString();
    const QString cle = colonnes.value(base);
    // A name missing from the table sorts by Transfert_ID in the requested direction.
    if (cle.isEmpty())
        return QStringLiteral(" order by Transfert_ID") + sens;
    return QStringLiteral(" order by ") + (cle.contains(QLatin1String("%1")) ? cle.arg(sens) : cle) + sens
        + QStringLiteral(", Transfert_ID") + sens;
}

} // namespace

Requete_Journal Requete_Lignes_Journal(bool avecArchive, const Filtre_Journal &filtre, const QString &index,
                                       int limite)
{
    Requete_Journal r;
    const QString condition = filtre.Condition_SQL(r.valeurs, QStringLiteral("t"));
    const QString ordre = ordre_sql(index);
    // A limite of zero or less reads every row.
    const QString fin = limite > 0 ? QStringLiteral(" limit %1").arg(limite) : QString();
    r.sql = select_de(QStringLiteral("transfert_table")) + condition;
    if (avecArchive) {
        const QVariantList une_fois = r.valeurs;
        const QString archive = select_de(QStringLiteral("transfert_archive_table")) + condition;
        // With a limit, each table is ordered and limited inside its own parentheses, then the
        // union is ordered and limited again. A limit of 100 thus returns at most 100 rows, drawn
        // from the first 100 of each table.
        if (limite > 0)
            r.sql = QLatin1Char('(') + r.sql + ordre + fin + QStringLiteral(") union all (") + archive + ordre + fin
                + QLatin1Char(')');
        else
            r.sql += QStringLiteral(" union all ") + archive;
        // The condition now appears twice, so its values are bound a second time from the copy
        // taken before any were added.
        r.valeurs += une_fois;
    }
    r.sql += ordre + fin;
    return r;
}

// Ids are bound to '?' markers rather than written into the text; with the archive, each id is
// bound twice.
Requete_Journal Requete_Lignes_Par_ID(bool avecArchive, const QList<int> &ids)
{
    Requete_Journal r;
    QStringList marques;
    for (const int id : ids) {
        marques << QStringLiteral("?");
        r.valeurs << id;
    }
    const QString condition = QStringLiteral("t.Transfert_ID in (") + marques.join(QLatin1Char(',')) + QLatin1Char(')');
    r.sql = select_de(QStringLiteral("transfert_table")) + condition;
    if (avecArchive) {
        const QVariantList une_fois = r.valeurs;
        r.sql += QStringLiteral(" union all ") + select_de(QStringLiteral("transfert_archive_table")) + condition;
        r.valeurs += une_fois;
    }
    return r;
}

QHash<int, QString> Lire_Utilisateurs(QSqlDatabase db)
{
    QHash<int, QString> u;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failed query returns an empty map, so every row then gets an empty user name.
    if (q.exec(QStringLiteral("select User_ID, Nom from user_table"))) {
        while (q.next())
            u.insert(q.value(0).toInt(), q.value(1).toString());
    }
    return u;
}

bool Lire_Lignes_Journal(QSqlDatabase db, const Requete_Journal &requete, const QHash<int, QString> &utilisateurs,
                         Lignes_Journal &lignes, const std::function<bool()> &annule,
                         QString *erreur)
{
    QSqlQuery q(db);
    // Forward-only lets the driver skip keeping rows for moving backwards.
    q.setForwardOnly(true);
    bool ok = q.prepare(requete.sql);
    if (ok) {
        for (const QVariant &v : requete.valeurs)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
        return false;
    }
    int n = 0;
    while (q.next()) {
        // annule is asked once every 1024 rows (n 1024, 2048, ...), and an empty annule never
        // cancels. A cancellation returns false with erreur cleared, which tells it apart from a
        // failure, and the rows already appended stay in lignes.
        if ((++n & 1023) == 0 && annule && annule()) {
            if (erreur)
                erreur->clear();
            return false;
        }
        Ligne_Transfert &l = lignes.emplace_back(); // built in place: no copy of its texts
        l.Transfert_ID = q.value(0).toInt();
        l.Mode_ID = Mode_Lu(q.value(1));
        l.Correspondant_Num = q.value(2).toString();
        l.Nom = q.value(3).toString();
        l.Montant_Transfert = q.value(4).toDouble();
        l.Message_Transfert = q.value(5).toString();
        l.User_ID = q.value(6).toInt();
        l.Status = Statut_Lu(q.value(7));
        const QVariant jours = q.value(8);
        // A NULL day count leaves Date invalid, and the date text then leaves that part blank.
        if (!jours.isNull())
            l.Date = QDate::fromJulianDay(jours.toLongLong() + Decalage_Jours);
        const QVariant secondes = q.value(9);
        if (!secondes.isNull())
            l.Heure = QTime::fromMSecsSinceStartOfDay(int(secondes.toLongLong() % 86400) * 1000);
        const QVariant ancien = q.value(10);
        if (!ancien.isNull())
            l.Ancien_Credit = ancien.toDouble();
        l.Supplement = q.value(11).toDouble();
        l.Reponse = q.value(12).toInt();
        const QVariant nouveau = q.value(13);
        if (!nouveau.isNull())
            l.Nouveau_Credit = nouveau.toDouble();
        l.Choix = q.value(14).toString();
        const QVariant payee = q.value(15);
        if (!payee.isNull())
            l.Operation_Payee = payee.toInt();
        l.DateHeure = q.value(16).toString();
        const QVariant depanneur = q.value(17);
        if (!depanneur.isNull())
            l.Depanneur_ID = depanneur.toInt();
        l.client = q.value(18).toString();
        l.Client_ID = q.value(19).toInt();
        // The settlement columns start at index 20, matching select_de.
        Lire_Reglement(l, q, 20);
        // A user id missing from the map gives an empty name.
        l.Nom_Du_User = utilisateurs.value(l.User_ID);
        // Runs last, once every column and the user name are set, because the calculated fields
        // derive from them.
        TransfertCalcFields(l);
    }
    return true;
}
