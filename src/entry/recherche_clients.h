#pragma once
// Recherche_Clients: the client numbers an entry window reads when it opens (one row per
// registered number, by name then number) and the two look-ups it makes on them: the owner of
// the number being typed, and the suggestions for the name being typed. Matching is done in
// memory on the text itself, so an apostrophe or a "%" in a name is just a character.

#include "accounts/comptes_clients.h"

#include <QString>
#include <QVector>

#include <optional>

class Recherche_Clients
{
public:
    void Definir(QVector<Numero_De_Client> lignes) { m_lignes = std::move(lignes); }
    void Vider() { m_lignes.clear(); }
    const QVector<Numero_De_Client> &Lignes() const { return m_lignes; }

    // The row whose number is exactly this one (separators ignored).
    std::optional<Numero_De_Client> Par_Numero(const QString &numero) const;
    // Rows whose name contains the text (without regard to case), in order, at most max.
    QVector<Numero_De_Client> Suggestions(const QString &nom, int max = 8) const;

private:
    QVector<Numero_De_Client> m_lignes;
};

// A suggestion as the list shows it: the name, two spaces, the number in pairs.
QString Texte_Suggestion(const Numero_De_Client &ligne);
