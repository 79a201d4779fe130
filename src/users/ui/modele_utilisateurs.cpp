/*
 * A table model over a vector of Utilisateur. Charger replaces the whole list with a model reset,
 * and Definir_Actif changes one row's state in place. data maps each column to a field or a
 * calculated text, tints odd rows and exposes the key through Role_User_ID. headerData gives the
 * shown titles, and under Qt::UserRole the field names.
 */
#include "users/ui/modele_utilisateurs.h"

#include <QColor>

Modele_Utilisateurs::Modele_Utilisateurs(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void Modele_Utilisateurs::Charger(QVector<Utilisateur> utilisateurs)
{
    // The reset makes attached views drop their indexes and selection before the vector is
    // swapped.
    beginResetModel();
    m_liste = std::move(utilisateurs);
    endResetModel();
}

int Modele_Utilisateurs::Rangee_De(int userId) const
{
    // Linear search that returns the first row with that key.
    for (int i = 0; i < m_liste.size(); ++i)
        if (m_liste.at(i).User_ID == userId)
            return i;
    return -1;
}

void Modele_Utilisateurs::Definir_Actif(int rangee, int actif)
{
    // A row outside the list is ignored, including the -1 returned by Rangee_De.
    if (rangee < 0 || rangee >= m_liste.size())
        return;
    m_liste[rangee].Actif = actif;
    // The whole row, columns 0 to 3, is reported changed so the state text redraws.
    Q_EMIT dataChanged(index(rangee, 0), index(rangee, Nb_Colonnes - 1));
}

int Modele_Utilisateurs::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_liste.size());
}

int Modele_Utilisateurs::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Nb_Colonnes;
}

QVariant Modele_Utilisateurs::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_liste.size())
        return {};
    const Utilisateur &u = m_liste.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Col_Nom:
            return u.Nom;
        case Col_UserName:
            return u.UserName;
        case Col_Type:
            return Texte_Type(u.Type_ID);
        case Col_Etat:
            return Texte_Etat(u.Actif);
        default:
            return {};
        }
    case Qt::BackgroundRole:
        // Rows 1, 3, 5 and so on are tinted, while row 0 keeps the view's background.
        if (index.row() % 2 == 1)
            return QColor(213, 240, 255);
        return {};
    // The key is returned whatever the column, so a view can find the user from any cell.
    case Role_User_ID:
        return u.User_ID;
    default:
        return {};
    }
}

QVariant Modele_Utilisateurs::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Nb_Colonnes)
        return {};
    static const char *const champs[] = {"Nom", "UserName", "Type", "Actif_Text"};
    static const char *const titres[] = {"Nom", "Nom d'utilisateur", "Type", "État"};
    // Section 3, for example, gives "Actif_Text" under UserRole and "État" for display.
    if (role == Qt::UserRole)
        return QString::fromLatin1(champs[section]);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(titres[section]);
    return {};
}
