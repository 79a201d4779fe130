/*
 * Holds the fee table for the settings grid as rows of start amount, end amount and fee, with the
 * end of the last row stored as Infini. Charger fills the rows from supplement_table, Ajouter and
 * Supprimer_Derniere grow or shrink the rows at the end, and setData edits only the fee. Each
 * change goes through marquer, which raises the changed mark and signals it once. Enregistrer
 * writes the rows back in one transaction, and the Qt overrides show them to the view.
 */
#include "settings/reglages_supplements.h"

#include "storage/sql.h"

#include <QSqlError>

Modele_Supplements::Modele_Supplements(QObject *parent)
    : QAbstractTableModel(parent)
{
}

bool Modele_Supplements::Charger(QSqlDatabase db, QString *erreur)
{
    bool ok = false;
    // ORDER BY Montant_Du puts the rows in the order that Ajouter and Supprimer_Derniere rely on,
    // since both work only on the last row.
    QSqlQuery q = Executer_Requete(
        db, QStringLiteral("SELECT Montant_Du, Montant_Au, Montant FROM supplement_table ORDER BY Montant_Du"), {},
        erreur, &ok);
    if (!ok)
        return false;
    QVector<Ligne> lignes;
    while (q.next())
        lignes.append({q.value(0).toInt(), q.value(1).isNull() ? Infini : q.value(1).toInt(), q.value(2).toInt()});
    // The rows are built first and swapped in inside the reset, so a failed query leaves the model
    // untouched.
    beginResetModel();
    m_lignes = std::move(lignes);
    endResetModel();
    return true;
}

// Modifie_Change is sent only on the first change. Later edits find the mark already set and stay
// silent.
void Modele_Supplements::marquer()
{
    const bool avant = m_modifie;
    m_modifie = true;
    if (!avant)
        Q_EMIT Modifie_Change();
}

// Example: rows {0, Infini, 10}, Ajouter(500) gives {0, 499, 10} and {500, Infini, 10}. With no
// rows, the first row starts at montant with no lower bound checked.
bool Modele_Supplements::Ajouter(int montant)
{
    if (montant > Infini)
        return false;
    if (!m_lignes.isEmpty()) {
        // Equal or lower starts are refused, so every start stays above the one before and no
        // range ends up empty or reversed.
        if (montant <= m_lignes.last().Montant_Du)
            return false;
        // The old last row is cut to end one below the new start. The view is told through
        // dataChanged on that single cell.
        m_lignes.last().Montant_Au = montant - 1;
        const QModelIndex fin = index(int(m_lignes.size()) - 1, Montant_Au);
        Q_EMIT dataChanged(fin, fin);
    }
    const int n = int(m_lignes.size());
    beginInsertRows(QModelIndex(), n, n);
    // A new range always gets the default fee of 10 until it is edited in the grid.
    m_lignes.append({montant, Infini, 10});
    endInsertRows();
    marquer();
    return true;
}

bool Modele_Supplements::Supprimer_Derniere()
{
    // Peut_Supprimer requires at least two rows, so m_lignes.last() below still has a row after
    // the removal.
    if (!Peut_Supprimer())
        return false;
    const int n = int(m_lignes.size()) - 1;
    beginRemoveRows(QModelIndex(), n, n);
    m_lignes.removeLast();
    endRemoveRows();
    // The row that is now last takes over the open end, so the amounts stay covered up to Infini.
    m_lignes.last().Montant_Au = Infini;
    const QModelIndex fin = index(n - 1, Montant_Au);
    Q_EMIT dataChanged(fin, fin);
    marquer();
    return true;
}

bool Modele_Supplements::Enregistrer(QSqlDatabase db, QString *erreur) const
{
    if (!db.transaction()) {
        if (erreur)
            *erreur = Texte_Erreur_Base(db);
        return false;
    }
    // Each step runs only while ok holds. The first failed statement stops the inserts, and the
    // whole transaction is then rolled back.
    bool ok = Executer_SQL(db, QStringLiteral("DELETE FROM supplement_table"), {}, erreur);
    for (const Ligne &l : m_lignes) {
        if (!ok)
            break;
        ok = Executer_SQL(db, QStringLiteral("INSERT INTO supplement_table (Montant_Du, Montant_Au, Montant) VALUES (?, ?, ?)"),
                          {l.Montant_Du, l.Montant_Au, l.Montant}, erreur);
    }
    if (ok && db.commit())
        return true;
    // When a statement failed, erreur keeps what that call wrote. Only a failed commit fills it
    // here.
    if (ok && erreur)
        *erreur = Texte_Erreur_Base(db);
    db.rollback();
    return false;
}

QString Modele_Supplements::Texte_Montant_Au(int montant_au)
{
    return montant_au == Infini ? QStringLiteral("L'infini") : QString::number(montant_au);
}

int Modele_Supplements::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int Modele_Supplements::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NB_COLONNES;
}

QVariant Modele_Supplements::data(const QModelIndex &index, int role) const
{
    // Rows past the end give an empty QVariant instead of reading outside m_lignes.
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const Ligne &l = m_lignes[index.row()];
    // Right alignment is returned for every column, whatever the role asked.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Montant_Du: return l.Montant_Du;
    // Only the display shows "L'infini". EditRole still gives the raw number.
    case Montant_Au: return role == Qt::DisplayRole ? QVariant(Texte_Montant_Au(l.Montant_Au)) : QVariant(l.Montant_Au);
    case Montant: return l.Montant;
    default: return {};
    }
}

bool Modele_Supplements::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the fee column can change, which matches flags(). The amount columns change only
    // through Ajouter and Supprimer_Derniere.
    if (!index.isValid() || index.column() != Montant || role != Qt::EditRole || index.row() >= m_lignes.size())
        return false;
    bool ok = false;
    const int fee = value.toInt(&ok);
    // Text that is not a whole number, such as "12a", and negative fees are refused without
    // marking the model changed.
    if (!ok || fee < 0)
        return false;
    m_lignes[index.row()].Montant = fee;
    Q_EMIT dataChanged(index, index);
    marquer();
    return true;
}

QVariant Modele_Supplements::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Montant_Du: return QStringLiteral("Du montant");
    case Montant_Au: return QStringLiteral("Au montant");
    case Montant: return QStringLiteral("Supplément");
    default: return {};
    }
}

Qt::ItemFlags Modele_Supplements::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the fee cell is editable, so a view's editor never reaches setData for the amount
    // columns.
    if (index.isValid() && index.column() == Montant)
        f |= Qt::ItemIsEditable;
    return f;
}
