/*
 * Reads and changes the payments of one holder kind. Each change to an amount runs in a database
 * transaction together with its debt movement. Transaction_Compte begins a transaction when built
 * and rolls it back when destroyed unless Valider has committed it, so every early return in
 * Ajouter, Modifier and Supprimer undoes its partial writes. Every query binds drapeau() against
 * Versement_Depanneur, so the other kind's payments are never read or changed.
 */
#include "accounts/versements_comptes.h"

#include "storage/sql.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction_Compte::Transaction_Compte(QSqlDatabase db, QString *erreur)
    : m_db(db)
    , m_ouverte(db.transaction())
{
    // If the transaction cannot begin, m_ouverte stays false and the database's error text is
    // passed back.
    if (!m_ouverte && erreur)
        *erreur = Texte_Erreur_Base(m_db);
}

Transaction_Compte::~Transaction_Compte()
{
    if (m_ouverte)
        m_db.rollback();
}

bool Transaction_Compte::Valider(QString *erreur)
{
    if (!m_ouverte)
        return false;
    // Cleared before the commit, so the destructor never rolls back a committed transaction; after
    // a failed commit, the rollback below is the only one.
    m_ouverte = false;
    if (m_db.commit())
        return true;
    if (erreur)
        *erreur = Texte_Erreur_Base(m_db);
    m_db.rollback();
    return false;
}

QVector<Versement_Client> Versements_Comptes::Lire(int titulaireId, bool *ok, QString *erreur) const
{
    QVector<Versement_Client> r;
    bool reussi = false;
    QSqlQuery q = Executer_Requete(
        m_db,
        QStringLiteral("SELECT v.Versement_ID, v.Client_ID, v.User_ID, u.Nom, v.Date, v.Montant, v.DateHeure "
                       "FROM versement_table v LEFT JOIN user_table u ON u.User_ID=v.User_ID "
                       "WHERE v.Client_ID=? AND v.Versement_Depanneur=? ORDER BY v.Versement_ID"),
        {titulaireId, drapeau()}, erreur, &reussi);
    if (ok)
        *ok = reussi;
    // A failed query returns an empty vector.
    while (reussi && q.next()) {
        Versement_Client v;
        v.Versement_ID = q.value(0).toInt();
        v.Client_ID = q.value(1).toInt();
        v.User_ID = q.value(2).toInt();
        v.User = q.value(3).toString();
        v.Date = q.value(4).toDate();
        v.Montant = q.value(5).toDouble();
        v.DateHeure = q.value(6).toString();
        r.append(v);
    }
    return r;
}

int Versements_Comptes::Ajouter(int titulaireId, double montant, const QDate &date, int userId, QString *erreur)
{
    Transaction_Compte t(m_db, erreur);
    if (!t.Ouverte())
        return 0;
    const int id = Nouvelle_Ligne(m_db, QStringLiteral("versement_table"), QStringLiteral("Versement_ID"), erreur);
    // An id of 0 or less means no row was created; returning here rolls back the transaction.
    if (id <= 0)
        return 0;
    // The debt moves by minus the amount, so a payment of 100 lowers it by 100. The movement
    // records the userId passed in, together with this object's station, and is tied to the new
    // payment id.
    if (!Executer_SQL(m_db,
                      QStringLiteral("UPDATE versement_table SET User_ID=?, Client_ID=?, Date=?, Montant=?, "
                                     "Versement_Depanneur=? WHERE Versement_ID=?"),
                      {userId, titulaireId, date, montant, drapeau(), id}, erreur)
        || !Mouvoir_Dette(m_db, compte(), titulaireId, -montant,
                          Contexte(Raison_Mouvement::Versement, {userId, m_auteur.Poste}, 0, id), erreur))
        return 0;
    // 0 signals every failure; it can never be a real id, because an id of 0 or less was already
    // refused above.
    return t.Valider(erreur) ? id : 0;
}

bool Versements_Comptes::Modifier(int versementId, double nouveauMontant, QString *erreur)
{
    Transaction_Compte t(m_db, erreur);
    if (!t.Ouverte())
        return false;
    // The stored amount, not the one the window showed: another station may have changed it.
    bool ok = false;
    // FOR UPDATE locks the row until commit, so a concurrent change to the same payment waits for
    // this one.
    QSqlQuery q = Executer_Requete(m_db,
                                   QStringLiteral("SELECT Client_ID, Montant FROM versement_table "
                                                  "WHERE Versement_ID=? AND Versement_Depanneur=? FOR UPDATE"),
                                   {versementId, drapeau()}, erreur, &ok);
    if (!ok)
        return false;
    if (!q.next()) {
        if (erreur)
            *erreur = QStringLiteral("Ce versement n'existe plus!");
        return false;
    }
    const int titulaireId = q.value(0).toInt();
    const double ancien = q.value(1).toDouble();
    // The debt moves by the old amount minus the new one: a payment changed from 100 to 60 raises
    // the debt by 40.
    return Executer_SQL(m_db, QStringLiteral("UPDATE versement_table SET Montant=? WHERE Versement_ID=?"),
                        {nouveauMontant, versementId}, erreur)
        && Mouvoir_Dette(m_db, compte(), titulaireId, ancien - nouveauMontant,
                         Contexte(Raison_Mouvement::Modification_Versement, m_auteur, 0, versementId), erreur)
        && t.Valider(erreur);
}

bool Versements_Comptes::Supprimer(int versementId, QString *erreur, const QString &motif)
{
    Transaction_Compte t(m_db, erreur);
    if (!t.Ouverte())
        return false;
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db,
                                   QStringLiteral("SELECT Client_ID, Montant FROM versement_table "
                                                  "WHERE Versement_ID=? AND Versement_Depanneur=? FOR UPDATE"),
                                   {versementId, drapeau()}, erreur, &ok);
    if (!ok)
        return false;
    if (!q.next()) // already gone: its amount was given back by whoever deleted it
        return t.Valider(erreur);
    const int titulaireId = q.value(0).toInt();
    const double montant = q.value(1).toDouble();
    // The deleted payment's amount is added back to the debt: deleting 100 raises it by 100. The
    // reason is trimmed and cut to 255 characters, the same limit as the reason dialog's field.
    return Executer_SQL(m_db, QStringLiteral("DELETE FROM versement_table WHERE Versement_ID=?"), {versementId}, erreur)
        && Mouvoir_Dette(m_db, compte(), titulaireId, montant,
                         Contexte(Raison_Mouvement::Suppression_Versement, m_auteur, 0, versementId, motif.trimmed().left(255)),
                         erreur)
        && t.Valider(erreur);
}
