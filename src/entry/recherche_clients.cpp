/*
 * Searches the in-memory client rows. Par_Numero compares separator-free numbers exactly and
 * returns the first match. Suggestions keeps the rows whose names match, in stored order, up to
 * the cap. Texte_Suggestion formats one row for the list.
 */
#include "entry/recherche_clients.h"

#include "commun/numero_saisie.h"

std::optional<Numero_De_Client> Recherche_Clients::Par_Numero(const QString &numero) const
{
    const QString n = Numero_Sans_Separateurs(numero);
    // An empty number matches nobody, even a row whose number is empty.
    if (n.isEmpty())
        return std::nullopt;
    for (const Numero_De_Client &l : m_lignes)
        if (l.Numero_Tel == n)
            return l;
    return std::nullopt;
}

QVector<Numero_De_Client> Recherche_Clients::Suggestions(const QString &nom, int max) const
{
    QVector<Numero_De_Client> r;
    for (const Numero_De_Client &l : m_lignes) {
        // The cap is checked before each test, so a max of 0 or less returns an empty list.
        if (r.size() >= max)
            break;
        if (l.Nom.contains(nom, Qt::CaseInsensitive))
            r.append(l);
    }
    return r;
}

QString Texte_Suggestion(const Numero_De_Client &ligne)
{
    return ligne.Nom + QStringLiteral("  ") + Numero_Par_Paires(ligne.Numero_Tel);
}
