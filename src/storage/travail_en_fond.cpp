/*
 * Connexion_De_Fond clones a named connection under a unique "fond_N" name, records any open
 * failure in m_erreur, and closes and removes the clone on destruction.
 */
#include "storage/travail_en_fond.h"

#include "storage/erreur_base.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {
QAtomicInt compteur;
}

Connexion_De_Fond::Connexion_De_Fond(const QString &connexionSource)
    : m_nom(QStringLiteral("fond_%1").arg(compteur.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(connexionSource, m_nom);
    if (!db.open())
        m_erreur = Texte_Erreur_Base(db);
}

Connexion_De_Fond::~Connexion_De_Fond()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_nom, false);
        db.close();
    }
    // Runs only after the inner handle has gone out of scope, as Qt requires before removing a
    // connection.
    QSqlDatabase::removeDatabase(m_nom);
}

QSqlDatabase Connexion_De_Fond::Base() const
{
    return QSqlDatabase::database(m_nom, false);
}
