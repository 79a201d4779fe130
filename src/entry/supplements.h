#pragma once
// Table_Supplements: the fee table (supplement_table) as the entry windows hold it. It is read
// again at every opening of a window, so a change made in the settings dialog is seen by the
// next transfer. Calculer_Supplement walks the rows by Montant_Du and keeps the last row whose
// range holds the amount (both ends included): overlapping rows resolve to the greatest
// Montant_Du, an amount in no row carries no fee.

#include <QSqlDatabase>
#include <QString>
#include <QVector>

struct Ligne_Supplement
{
    int Montant_Du = 0;
    int Montant_Au = 0;
    int Montant = 0;
};

class Table_Supplements
{
public:
    // False with the database error; the table then keeps its previous rows.
    bool Recharger_Supplements(QSqlDatabase db, QString *erreur = nullptr);
    void Definir_Lignes(QVector<Ligne_Supplement> lignes); // sorted here by Montant_Du
    const QVector<Ligne_Supplement> &Lignes() const { return m_lignes; }

    int Calculer_Supplement(qint64 montant) const;

private:
    QVector<Ligne_Supplement> m_lignes;
};
