/*
 * Implements the sub-reseller account store and the window's search. Comptes_Depanneurs reads and
 * writes depanneur_table through the SQL helpers. Debt changes go through Mouvoir_Dette or
 * Corriger_Dette inside a Transaction_Compte. Payments are delegated to a Versements_Comptes built
 * on each call for sub-reseller holders. Recherche_Depanneur keeps a list, a trimmed text and the
 * matching IDs; setting either the list or the text rebuilds the matches from the first, and
 * Suivant steps through them.
 */
#include "accounts/depanneur_comptes.h"

#include "storage/sql.h"

#include <QSqlQuery>

QVector<Depanneur_Compte> Comptes_Depanneurs::Lire_Depanneurs(bool parNom, bool *ok, QString *erreur) const
{
    QVector<Depanneur_Compte> r;
    bool reussi = false;
    QSqlQuery q = Executer_Requete(m_db,
                                   parNom ? QStringLiteral("SELECT Depanneur_ID, Nom, Credit FROM depanneur_table "
                                                           "ORDER BY Nom, Depanneur_ID")
                                          : QStringLiteral("SELECT Depanneur_ID, Nom, Credit FROM depanneur_table "
                                                           "ORDER BY Depanneur_ID"),
                                   {}, erreur, &reussi);
    // *ok is set separately because an empty vector alone cannot tell "no sub-resellers" from a
    // failed query.
    if (ok)
        *ok = reussi;
    while (reussi && q.next())
        r.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()});
    return r;
}

std::optional<Depanneur_Compte> Comptes_Depanneurs::Lire_Depanneur(int depanneurId, QString *erreur) const
{
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT Depanneur_ID, Nom, Credit FROM depanneur_table WHERE Depanneur_ID=?"),
                                   {depanneurId}, erreur, &ok);
    // A failed query and a missing row both give nullopt; only the failure sets *erreur.
    if (!ok || !q.next())
        return std::nullopt;
    return Depanneur_Compte{q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()};
}

QVector<Versement_Client> Comptes_Depanneurs::Lire_Versements(int depanneurId, bool *ok, QString *erreur) const
{
    return versements().Lire(depanneurId, ok, erreur);
}

int Comptes_Depanneurs::Creer_Depanneur(const QString &nom, double credit, QString *erreur)
{
    // Every early return below happens before Valider, so the transaction is never validated with
    // part of the work done.
    Transaction_Compte t(m_db, erreur);
    if (!t.Ouverte())
        return 0;
    // The row starts with Credit 0, and the initial debt is then booked as a Creation movement.
    // The debt therefore equals the sum of its movements from the start, which is what
    // Controler_Dettes checks.
    const int id = Nouvelle_Ligne(m_db, QStringLiteral("depanneur_table"), QStringLiteral("Depanneur_ID"), erreur);
    if (id <= 0
        || !Executer_SQL(m_db, QStringLiteral("UPDATE depanneur_table SET Nom=?, Credit=0 WHERE Depanneur_ID=?"),
                         {nom.trimmed(), id}, erreur)
        || (credit != 0
            && !Mouvoir_Dette(m_db, Compte_Dette::Depanneur, id, credit,
                              Contexte(Raison_Mouvement::Creation, m_auteur), erreur)))
        return 0;
    return t.Valider(erreur) ? id : 0;
}

bool Comptes_Depanneurs::Modifier_Depanneur(int depanneurId, const QString &nom,
                                            const std::optional<Correction_Dette> &correction, QString *erreur)
{
    // Without a correction only the name changes, in a single statement without a transaction.
    if (!correction)
        return Executer_SQL(m_db, QStringLiteral("UPDATE depanneur_table SET Nom=? WHERE Depanneur_ID=?"),
                            {nom.trimmed(), depanneurId}, erreur);
    Transaction_Compte t(m_db, erreur);
    if (!t.Ouverte())
        return false;
    // The correction runs first and the && chain stops at the first failure. A refused correction
    // therefore leaves the name unchanged too, and Valider is reached only when both steps
    // succeeded.
    return Corriger_Dette(m_db, Compte_Dette::Depanneur, depanneurId, *correction, m_auteur, erreur)
        && Executer_SQL(m_db, QStringLiteral("UPDATE depanneur_table SET Nom=? WHERE Depanneur_ID=?"),
                        {nom.trimmed(), depanneurId}, erreur)
        && t.Valider(erreur);
}

bool Comptes_Depanneurs::Supprimer_Depanneur(int depanneurId, QString *erreur)
{
    // The debt that goes with the account is its last movement.
    const bool ok = Poser_Contexte_Mouvement(m_db, Contexte(Raison_Mouvement::Suppression_Compte, m_auteur), erreur)
        && Executer_SQL(m_db, QStringLiteral("DELETE FROM depanneur_table WHERE Depanneur_ID=?"), {depanneurId}, erreur);
    Effacer_Contexte_Mouvement(m_db);
    return ok;
}

int Comptes_Depanneurs::Ajouter_Versement_Depanneur(int depanneurId, double montant, const QDate &date, int userId,
                                                    QString *erreur)
{
    // versements() builds a fresh Versements_Comptes for Titulaire_Versement::Depanneur on each
    // call, so these calls reach only sub-reseller payments.
    return versements().Ajouter(depanneurId, montant, date, userId, erreur);
}

bool Comptes_Depanneurs::Modifier_Versement_Depanneur(int versementId, double nouveauMontant, QString *erreur)
{
    return versements().Modifier(versementId, nouveauMontant, erreur);
}

bool Comptes_Depanneurs::Supprimer_Versement_Depanneur(int versementId, QString *erreur, const QString &motif)
{
    return versements().Supprimer(versementId, erreur, motif);
}

void Recherche_Depanneur::Definir_Liste(QVector<Depanneur_Compte> liste)
{
    m_liste = std::move(liste);
    // Filtering again at once keeps the matches in step with a list reloaded while a text is
    // typed.
    filtrer();
}

void Recherche_Depanneur::Definir_Texte(const QString &texte)
{
    m_texte = texte.trimmed();
    filtrer();
}

void Recherche_Depanneur::filtrer()
{
    m_resultats.clear();
    // Resetting the position makes the first Enter after any change return the first match. An
    // empty text leaves no match at all.
    m_position = 0;
    if (m_texte.isEmpty())
        return;
    // Matched as text: an apostrophe or a percent sign is just a character.
    for (const Depanneur_Compte &d : m_liste)
        if (d.Nom.contains(m_texte, Qt::CaseInsensitive))
            m_resultats << d.Depanneur_ID;
}

int Recherche_Depanneur::Suivant()
{
    if (m_resultats.isEmpty())
        return 0;
    // Wraps around: with three matches, calls return the first, second and third, then the first
    // again.
    if (m_position >= m_resultats.size())
        m_position = 0;
    return m_resultats.at(m_position++);
}
