#pragma once
// Modele_Supplements: the fee table (supplement_table) as the settings dialog edits it, a grid
// model with the columns "Montant Du", "Montant Au" and "Montant". The rows always partition the
// amounts: each row starts one above the previous row's end and the last ends at 1000000,
// shown "L'infini". Only the fee is typed in the grid; rows are added at a new start amount
// (Ajouter) or the last one is removed (Supprimer_Derniere), both keeping the partition.
//
// The changed mark, once set, stays set for the life of the model (the dialog keeps one model
// for the whole run), so every later confirmation rewrites the table from what the grid shows.
// Enregistrer replaces the whole table in one transaction: it is written whole or not at all.

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QVector>

class Modele_Supplements : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonne { Montant_Du, Montant_Au, Montant, NB_COLONNES };
    static constexpr int Infini = 1000000;

    struct Ligne
    {
        int Montant_Du = 0;
        int Montant_Au = Infini;
        int Montant = 10;
        bool operator==(const Ligne &o) const
        {
            return Montant_Du == o.Montant_Du && Montant_Au == o.Montant_Au && Montant == o.Montant;
        }
    };

    explicit Modele_Supplements(QObject *parent = nullptr);

    // Reads the table ordered by Montant_Du; the changed mark stays as it is.
    bool Charger(QSqlDatabase db, QString *erreur = nullptr);
    const QVector<Ligne> &Lignes() const { return m_lignes; }

    // A new range from montant to the end. False ("Montant hors intervale") when montant is
    // not above the last row's start, or beyond the end; nothing changes then.
    bool Ajouter(int montant);
    static QString Message_Hors_Intervale() { return QStringLiteral("Montant hors intervale"); }
    static QString Question_Supprimer()
    {
        return QStringLiteral("Voulez-vous vraiment supprimer la dernière ligne ?");
    }
    bool Peut_Supprimer() const { return m_lignes.size() > 1; }
    // Removes the last row; the new last row ends at 1000000. False with one row or none.
    bool Supprimer_Derniere();

    bool Modifie() const { return m_modifie; }

    // Delete, then one insert per row, all in one transaction; rolled back on any failure.
    bool Enregistrer(QSqlDatabase db, QString *erreur = nullptr) const;

    static QString Texte_Montant_Au(int montant_au);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void Modifie_Change();

private:
    void marquer();
    QVector<Ligne> m_lignes;
    bool m_modifie = false;
};
