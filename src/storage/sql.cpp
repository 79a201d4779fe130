/*
 * Implements the statement helpers. Executer_Requete is the common path: it either runs the text
 * directly or prepares it and binds values. Executer_SQL and Valeur_SQL hand bound statements to
 * Executer_Preparee and unbound ones to Executer_Requete, and Verifier_Table and Nouvelle_Ligne
 * are built on those two. Failures are reported by writing a French text into the optional erreur
 * pointer through poser, never by throwing. The text builders (Quoter_SQL, Date_SQL, Nombre_SQL,
 * Horodatage) touch no connection.
 */
#include "storage/sql.h"

#include "storage/requetes_preparees.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString texteErreur(const QSqlQuery &q)
{
    // Passes the driver's open state along with the error, or false when the query has no driver.
    return Texte_Erreur_Base(q.lastError(), q.driver() ? q.driver()->isOpen() : false);
}

void poser(QString *erreur, const QString &texte)
{
    // A null pointer means the caller does not want the text.
    if (erreur)
        *erreur = texte;
}

} // namespace

bool Debuter_Transaction(QSqlDatabase db, QString *erreur)
{
    if (db.transaction())
        return true;
    poser(erreur, Texte_Erreur_Base(db));
    return false;
}

bool Valider_Transaction(QSqlDatabase db, QString *erreur)
{
    if (db.commit())
        return true;
    poser(erreur, Texte_Erreur_Base(db));
    // A failed commit is rolled back so the connection does not stay inside the transaction.
    db.rollback();
    return false;
}

bool Est_Identifiant_SQL(const QString &nom)
{
    // Compiled once; "Clients_2" and "_x" match, while "2x", "a-b" and an empty name do not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(nom).hasMatch();
}

QSqlQuery Executer_Requete(QSqlDatabase db, const QString &sql, const QVariantList &valeurs,
                           QString *erreur, bool *ok)
{
    QSqlQuery q(db);
    bool reussi = false;
    if (valeurs.isEmpty()) {
        // Nothing to bind: the plain text protocol accepts every statement (USE, FLUSH...).
        reussi = q.exec(sql);
        if (!reussi)
            poser(erreur, texteErreur(q));
    } else if (!q.prepare(sql)) {
        poser(erreur, texteErreur(q));
    } else {
        // Placeholders are bound by position: valeurs[0] goes to the first '?', and so on.
        for (int i = 0; i < valeurs.size(); ++i)
            q.bindValue(i, valeurs.at(i));
        reussi = q.exec();
        if (!reussi)
            poser(erreur, texteErreur(q));
    }
    // reussi starts false, so a failed prepare also reports false.
    if (ok)
        *ok = reussi;
    return q;
}

bool Executer_SQL(QSqlDatabase db, const QString &sql, const QVariantList &valeurs, QString *erreur)
{
    if (!valeurs.isEmpty())
        return Executer_Preparee(db, sql, valeurs, erreur);
    bool ok = false;
    Executer_Requete(db, sql, valeurs, erreur, &ok);
    return ok;
}

QVariant Valeur_SQL(QSqlDatabase db, const QString &sql, const QVariantList &valeurs, QString *erreur)
{
    if (!valeurs.isEmpty()) {
        QVariant v;
        Executer_Preparee(db, sql, valeurs, erreur, [&v](QSqlQuery &q) {
            // Only the first row is read; v stays invalid when there is none or the statement
            // fails.
            if (q.next())
                v = q.value(0);
        });
        return v;
    }
    bool ok = false;
    QSqlQuery q = Executer_Requete(db, sql, valeurs, erreur, &ok);
    if (!ok || !q.next())
        return QVariant();
    return q.value(0);
}

bool Verifier_Table(QSqlDatabase db, const QString &table, QString *erreur)
{
    if (!Est_Identifiant_SQL(table)) {
        poser(erreur, QStringLiteral("Nom de table invalide: ") + table);
        return false;
    }
    // One row is enough to know the table opens; reading the whole journal at each login is not.
    if (Executer_SQL(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 1")))
        return true;
    // The first read's own error is dropped; e keeps the text of whichever of the repair or the
    // second read failed.
    QString e;
    if (Executer_SQL(db, QStringLiteral("REPAIR TABLE ") + table, {}, &e)
        && Executer_SQL(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 1"), {}, &e))
        return true;
    // The clerk's sentence does not name the table; whoever repairs it needs the name.
    poser(erreur, QStringLiteral("La table %1 ne s'ouvre pas. ").arg(table) + e);
    return false;
}

QString Quoter_SQL(const QString &texte)
{
    QString r = texte;
    // For example, l'eau becomes l''eau.
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return r;
}

QString Date_SQL(const QString &dateTexte)
{
    if (dateTexte.size() != 10)
        return QStringLiteral("NULL");
    // Characters 0-1 are the day, 3-4 the month and 6-9 the year; the separators are not checked.
    return QLatin1Char('\'') + dateTexte.mid(6, 4) + QLatin1Char('-') + dateTexte.mid(3, 2)
        + QLatin1Char('-') + dateTexte.mid(0, 2) + QLatin1Char('\'');
}

QString Nombre_SQL(double valeur)
{
    // QString::number ignores the locale; 'f' keeps large amounts out of exponent notation.
    return QString::number(valeur, 'f', QLocale::FloatingPointShortest);
}

QString Horodatage(const QDateTime &instant)
{
    return instant.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(':')
        + QString::number(instant.time().msec());
}

int Nouvelle_Ligne(QSqlDatabase db, const QString &table, const QString &colonneCle, QString *erreur)
{
    if (!Est_Identifiant_SQL(table) || !Est_Identifiant_SQL(colonneCle)) {
        poser(erreur, QStringLiteral("Nom de table ou de colonne invalide"));
        return 0;
    }
    const QString stamp = Horodatage();
    bool ok = false;
    QSqlQuery q = Executer_Requete(db, QStringLiteral("INSERT INTO ") + table
                                       + QStringLiteral(" (DateHeure) VALUES (?)"),
                                   {stamp}, erreur, &ok);
    if (!ok)
        return 0;
    const QVariant id = q.lastInsertId();
    // An invalid or non-positive id means the driver gave no usable key.
    if (id.isValid() && id.toInt() > 0)
        return id.toInt();
    // A table without an auto-increment key: find the row back by its stamp.
    const QVariant cle = Valeur_SQL(db, QStringLiteral("SELECT ") + colonneCle + QStringLiteral(" FROM ")
                                         + table + QStringLiteral(" WHERE DateHeure=?"),
                                    {stamp}, erreur);
    // toInt() of an invalid QVariant is 0, so a failed lookup also returns 0.
    return cle.toInt();
}
