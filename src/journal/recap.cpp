/*
 * Sums the journal totals on the server and formats them for the footer. recap_des_tables runs one
 * aggregate per table and adds the results in an outer select; Calculer_Recap and its variants
 * only choose the tables and the condition. Compter_Ligne adjusts held totals row by row, and
 * Texte_Recap assembles the footer from grouped numbers, leaving out the parts that are zero.
 */
#include "journal/recap.h"

#include "storage/sql.h"

#include <QSqlQuery>

#include <cmath>

namespace {

QString grouper(qint64 n)
{
    // Groups the digits of the magnitude, then puts the sign back in front: -1234567 gives "-1 234
    // 567".
    const QString chiffres = QString::number(n < 0 ? -n : n);
    QString out;
    const qsizetype l = chiffres.size();
    for (qsizetype i = 0; i < l; ++i) {
        if (i > 0 && (l - i) % 3 == 0)
            out.append(QLatin1Char(' '));
        out.append(chiffres.at(i));
    }
    return n < 0 ? QLatin1Char('-') + out : out;
}

QString partie(const QString &debut, double valeur)
{
    const QString texte = Formater_Nombre_Recap(valeur);
    // A total that rounds to 0 drops its whole part: 0.4 gives "0" and no part, while -0.6 gives
    // "-1" and stays.
    if (texte == QLatin1String("0"))
        return QString();
    return debut + texte + QStringLiteral(" DA");
}

} // namespace

namespace {

// The totals of each table are summed where the table is (a covering index does it), then
// added: a union of the rows themselves would copy every matching row into a temporary table.
Recap_Journal recap_des_tables(QSqlDatabase db, const QStringList &tables, const QString &condition,
                               const QVariantList &valeurs)
{
    // COALESCE makes a table with no matching row give 0 rather than NULL. The condition appears
    // once per table, so valeurs is appended once per table below to keep the '?' markers and
    // bound values in step.
    const QString par_table =
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN Status=2 THEN Montant_Transfert END), 0) AS ENVOYE, "
                       "COALESCE(SUM(CASE WHEN Status=2 THEN Supplement END), 0) AS SUPPLEMENT, "
                       "COALESCE(SUM(CASE WHEN Status=4 THEN Montant_Transfert END), 0) AS RECU, "
                       "COALESCE(SUM(CASE WHEN Status=5 THEN Montant_Transfert END), 0) AS MANQUE, "
                       "COUNT(*) AS NOMBRE FROM %1 WHERE (")
        + condition + QLatin1Char(')');
    QStringList selects;
    QVariantList toutes;
    for (const QString &t : tables) {
        selects << par_table.arg(t);
        toutes += valeurs;
    }
    // The outer SUM adds the one aggregate row each table returns.
    const QString sql = QStringLiteral("SELECT SUM(ENVOYE), SUM(SUPPLEMENT), SUM(RECU), SUM(MANQUE), SUM(NOMBRE) FROM (")
        + selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") u");
    bool ok = false;
    QSqlQuery q = Executer_Requete(db, sql, toutes, nullptr, &ok);
    Recap_Journal r;
    // A failed query or no row keeps the defaults: every total 0 and Nombre -1, the mark of a
    // count not read.
    if (!ok || !q.next())
        return r;
    // A value that does not convert counts as 0.
    auto lire = [&](int i) {
        bool lu = false;
        const double v = q.value(i).toDouble(&lu);
        return lu ? v : 0.0;
    };
    r.Envoye = lire(0);
    r.Supplement = lire(1);
    r.Recu = lire(2);
    r.Manque = lire(3);
    r.Nombre = q.value(4).toLongLong();
    return r;
}

} // namespace

Recap_Journal Calculer_Recap(QSqlDatabase db, const QString &condition, const QVariantList &valeurs)
{
    return recap_des_tables(db, {QStringLiteral("transfert_table"), QStringLiteral("transfert_archive_table")},
                            condition, valeurs);
}

Recap_Journal Calculer_Recap_Archive(QSqlDatabase db, const QString &condition, const QVariantList &valeurs)
{
    return recap_des_tables(db, {QStringLiteral("transfert_archive_table")}, condition, valeurs);
}

// Only success, reception and shortfall move the totals, and Nombre is left unchanged. Calling
// with signe -1 for a row's old values and 1 for its new ones moves a changed row from one total
// to another.
void Compter_Ligne(Recap_Journal &r, Statut_Transfert status, double montant, double supplement, int signe)
{
    switch (status) {
    case Statut_Transfert::Succes:
        r.Envoye += signe * montant;
        r.Supplement += signe * supplement;
        break;
    case Statut_Transfert::Reception: r.Recu += signe * montant; break;
    case Statut_Transfert::Manque: r.Manque += signe * montant; break;
    default: break;
    }
}

Recap_Journal Calculer_Recap_Du_Jour(QSqlDatabase db, const QDate &jour)
{
    return Calculer_Recap(db, QStringLiteral("Date=?"), {jour});
}

QString Formater_Nombre_Recap(double valeur)
{
    return grouper(qint64(std::llround(valeur)));
}

QString Texte_Nombre_Operations(qint64 nombre)
{
    // Singular for -1, 0 and 1, plural otherwise.
    return grouper(nombre) + (nombre < 2 && nombre > -2 ? QStringLiteral(" opération") : QStringLiteral(" opérations"));
}

QString Texte_Recap(int nombreOperations, const Recap_Journal &recap)
{
    return Texte_Nombre_Operations(nombreOperations) + QStringLiteral(" ")
        + partie(QStringLiteral(" Crédit envoyé: "), recap.Envoye)
        + partie(QStringLiteral(" Supplément: "), recap.Supplement)
        + partie(QStringLiteral(" Crédit reçu: "), recap.Recu)
        + partie(QStringLiteral(" Manque: "), recap.Manque);
}
