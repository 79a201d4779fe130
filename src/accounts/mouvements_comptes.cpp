/*
 * Reads one debt account's movements and builds its statement. Every query selects the account by
 * the depanneur flag and the id, with dates bounded by borne. Lire_Releve checks that the account
 * exists and sums the earlier movements into the opening debt. It then calls Lire_Mouvements for
 * the period and adds the line amounts to get the closing debt. Any failed step returns nullopt
 * with the error text.
 */
#include "accounts/mouvements_comptes.h"

#include "commun/numero_saisie.h"
#include "storage/sql.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

// The stored Depanneur column: 1 for a depanneur's debt, 0 for a client's.
int drapeau(Compte_Dette compte)
{
    return compte == Compte_Dette::Depanneur ? 1 : 0;
}

// Bounds for Le>=start and Le<end: an end date becomes the start of the next day, so the whole day
// au counts; au on 10 March gives Le before 11 March 00:00. A null date gives a far-past or
// far-future bound, leaving that side open.
QVariant borne(const QDate &d, bool fin)
{
    if (!d.isValid())
        return fin ? QVariant(QDateTime(QDate(9999, 12, 31), QTime(0, 0))) : QVariant(QDateTime(QDate(1000, 1, 1), QTime(0, 0)));
    return fin ? d.addDays(1).startOfDay() : d.startOfDay();
}

// Lets callers pass a null pointer when they do not want the error text.
void poser(QString *erreur, const QString &texte)
{
    if (erreur)
        *erreur = texte;
}

} // namespace

QString Texte_Origine(const Mouvement_Compte &m)
{
    // When a movement carries both a journal key and a payment key, the journal text is the one
    // returned.
    if (m.Transfert_ID != 0) {
        QString t = QStringLiteral("Opération n° %1").arg(m.Transfert_ID);
        // The amount is written without decimals with French grouping, and its narrow and
        // non-breaking spaces become plain spaces, e.g. 1500 gives "1 500".
        if (!m.Numero.isEmpty())
            t += QStringLiteral(" (%1, %2 DA)")
                     .arg(Numero_Par_Paires(m.Numero),
                          QLocale(QLocale::French).toString(m.Montant_Operation, 'f', 0).replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0xA0), QLatin1Char(' ')));
        return t;
    }
    if (m.Versement_ID != 0)
        return QStringLiteral("Versement n° %1").arg(m.Versement_ID);
    return QString();
}

QVector<Mouvement_Compte> Lire_Mouvements(QSqlDatabase db, Compte_Dette compte, int id, const QDate &du,
                                          const QDate &au, bool *ok, QString *erreur)
{
    QVector<Mouvement_Compte> r;
    // Set by Executer_Requete; while it is false the loop reads no row and an empty list is
    // returned.
    bool reussi = false;
    // A movement names its journal row by key: read from the journal, else from the archive.
    QSqlQuery q = Executer_Requete(
        db,
        QStringLiteral("SELECT m.Mouvement_ID, m.Le, m.Raison, m.Montant, m.Credit_Apres, IFNULL(m.Transfert_ID, 0), "
                       "COALESCE(t.Correspondant_Num, a.Correspondant_Num, ''), "
                       "COALESCE(t.Montant_Transfert, a.Montant_Transfert, 0), IFNULL(m.Versement_ID, 0), "
                       "COALESCE(u.Nom, m.Utilisateur_Base, ''), IFNULL(m.Poste, ''), IFNULL(m.Motif, '') FROM mouvement_dette_table m "
                       "LEFT JOIN transfert_table t ON t.Transfert_ID=m.Transfert_ID "
                       "LEFT JOIN transfert_archive_table a ON a.Transfert_ID=m.Transfert_ID AND t.Transfert_ID IS NULL "
                       "LEFT JOIN user_table u ON u.User_ID=m.User_ID "
                       "WHERE m.Depanneur=? AND m.Compte_ID=? AND m.Le>=? AND m.Le<? ORDER BY m.Mouvement_ID"),
        {drapeau(compte), id, borne(du, false), borne(au, true)}, erreur, &reussi);
    if (ok)
        *ok = reussi;
    // Columns are read by position, so these indexes must follow the SELECT list: 9 is the user
    // name falling back to the stored server account, and 11 is the motive.
    while (reussi && q.next()) {
        Mouvement_Compte m;
        m.Mouvement_ID = q.value(0).toLongLong();
        m.Le = q.value(1).toDateTime();
        // A correction by hand reads with the reason its author gave.
        m.Raison = q.value(11).toString().isEmpty() ? q.value(2).toString()
                                                    : q.value(2).toString() + QStringLiteral(": ") + q.value(11).toString();
        m.Montant = q.value(3).toDouble();
        m.Credit_Apres = q.value(4).toDouble();
        m.Transfert_ID = q.value(5).toInt();
        m.Numero = q.value(6).toString();
        m.Montant_Operation = q.value(7).toDouble();
        m.Versement_ID = q.value(8).toInt();
        m.Utilisateur = q.value(9).toString();
        m.Poste = q.value(10).toString();
        // The opening movement written when the ledger began: named for a customer reading his
        // statement, without the server account that wrote it.
        if (m.Raison == Raison_Mouvement::Mise_A_Jour) {
            // Reached only when no motive was appended, since a motive makes Raison differ from
            // Mise_A_Jour.
            m.Raison = QStringLiteral("Solde d'ouverture");
            m.Utilisateur.clear();
        }
        r.append(m);
    }
    return r;
}

std::optional<Releve_Compte> Lire_Releve(QSqlDatabase db, Compte_Dette compte, int id, const QDate &du,
                                         const QDate &au, QString *erreur)
{
    const bool depanneur = compte == Compte_Dette::Depanneur;
    QString e;
    bool ok = false;
    QSqlQuery q = Executer_Requete(db,
                                   depanneur ? QStringLiteral("SELECT Nom, IFNULL(Credit, 0) FROM depanneur_table WHERE Depanneur_ID=?")
                                             : QStringLiteral("SELECT Nom, IFNULL(Credit, 0) FROM client_table WHERE Client_ID=?"),
                                   {id}, &e, &ok);
    if (!ok) {
        poser(erreur, e);
        return std::nullopt;
    }
    // A query that runs but finds no row means the account is gone, which is reported apart from a
    // read failure.
    if (!q.next()) {
        poser(erreur, depanneur ? QStringLiteral("Ce dépanneur n'existe plus!") : QStringLiteral("Ce client n'existe plus!"));
        return std::nullopt;
    }
    Releve_Compte r;
    r.Nom = q.value(0).toString();
    r.Credit_Actuel = q.value(1).toDouble();
    r.Du = du;
    r.Au = au;
    // Opening debt: the sum of every movement strictly before the start of du; with a null du the
    // bound is the year 1000.
    const QVariant avant = Valeur_SQL(db,
                                      QStringLiteral("SELECT IFNULL(SUM(Montant), 0) FROM mouvement_dette_table "
                                                     "WHERE Depanneur=? AND Compte_ID=? AND Le<?"),
                                      {drapeau(compte), id, borne(du, false)}, &e);
    // An invalid value is taken as the failure of the sum query.
    if (!avant.isValid()) {
        poser(erreur, e);
        return std::nullopt;
    }
    r.Dette_Debut = avant.toDouble();
    r.Lignes = Lire_Mouvements(db, compte, id, du, au, &ok, &e);
    if (!ok) {
        poser(erreur, e);
        return std::nullopt;
    }
    // Built from the lines rather than copied from Credit_Actuel, so it is the debt at the end of
    // the period and can differ from the current debt when movements follow au.
    r.Dette_Fin = r.Dette_Debut;
    for (const Mouvement_Compte &m : r.Lignes)
        r.Dette_Fin += m.Montant;
    return r;
}
