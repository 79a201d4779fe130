/*
 * Loads the fee ranges from supplement_table, keeps them sorted by their lower bound, and finds
 * the fee for an amount.
 */
#include "entry/supplements.h"

#include "storage/sql.h"

#include <QSqlQuery>

#include <algorithm>

bool Table_Supplements::Recharger_Supplements(QSqlDatabase db, QString *erreur)
{
    bool ok = false;
    QSqlQuery q = Executer_Requete(db, QStringLiteral("SELECT Montant_Du, Montant_Au, Montant FROM supplement_table ORDER BY Montant_Du"),
                                   {}, erreur, &ok);
    // On a database failure, m_lignes is left untouched.
    if (!ok)
        return false;
    QVector<Ligne_Supplement> lignes;
    while (q.next())
        lignes.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    Definir_Lignes(std::move(lignes));
    return true;
}

void Table_Supplements::Definir_Lignes(QVector<Ligne_Supplement> lignes)
{
    // Because the sort is stable, rows with equal Montant_Du keep their incoming order, so the
    // later one of them wins in Calculer_Supplement.
    std::stable_sort(lignes.begin(), lignes.end(),
                     [](const Ligne_Supplement &a, const Ligne_Supplement &b) { return a.Montant_Du < b.Montant_Du; });
    m_lignes = std::move(lignes);
}

int Table_Supplements::Calculer_Supplement(qint64 montant) const
{
    int resultat = 0;
    // With rows [0,1000]→20 and [500,2000]→30, an amount of 700 gives 30 (the last match wins),
    // and 3000 gives 0.
    for (const Ligne_Supplement &l : m_lignes)
        if (l.Montant_Du <= montant && montant <= l.Montant_Au)
            resultat = l.Montant;
    return resultat;
}
