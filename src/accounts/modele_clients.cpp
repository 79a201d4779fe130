/*
 * Keeps every loaded client in m_tous and, in m_vue, the indexes of those whose name contains the
 * search text. filtrer rebuilds m_vue on each load or search change, between beginResetModel and
 * endResetModel, so attached views drop their old rows first. Each row lookup goes through m_vue
 * to m_tous, so row numbers count only the clients shown.
 */
#include "accounts/modele_clients.h"

#include "accounts/montant_compte.h"

Modele_Clients::Modele_Clients(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void Modele_Clients::Charger(QVector<Client_Compte> clients)
{
    beginResetModel();
    m_tous = std::move(clients);
    // filtrer runs inside the reset so that views never read m_vue indexes that point past a new,
    // shorter m_tous.
    filtrer();
    endResetModel();
}

void Modele_Clients::Definir_Recherche(const QString &texte)
{
    beginResetModel();
    m_recherche = texte;
    filtrer();
    endResetModel();
}

// An empty search keeps every client, and m_vue always stays in m_tous order.
void Modele_Clients::filtrer()
{
    m_vue.clear();
    for (int i = 0; i < m_tous.size(); ++i)
        if (m_recherche.isEmpty() || m_tous.at(i).Nom.contains(m_recherche, Qt::CaseInsensitive))
            m_vue.append(i);
}

// Searches only the shown rows, so a loaded client hidden by the search returns -1.
int Modele_Clients::Rangee_De(int clientId) const
{
    for (int r = 0; r < m_vue.size(); ++r)
        if (m_tous.at(m_vue.at(r)).Client_ID == clientId)
            return r;
    return -1;
}

// rangee must be below rowCount(), as it indexes m_vue directly.
const Client_Compte &Modele_Clients::Client(int rangee) const
{
    return m_tous.at(m_vue.at(rangee));
}

int Modele_Clients::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_vue.size());
}

int Modele_Clients::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Nb_Colonnes;
}

QVariant Modele_Clients::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_vue.size())
        return {};
    const Client_Compte &c = Client(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Any column but Col_Nom is the debt: displayed as formatted text, while Role_Brut returns
        // the raw double so sorting compares values.
        return index.column() == Col_Nom ? QVariant(c.Nom) : QVariant(Formater_Montant_Compte(c.Credit));
    case Role_Brut:
        return index.column() == Col_Nom ? QVariant(c.Nom) : QVariant(c.Credit);
    case Role_Client_ID:
        return c.Client_ID;
    default:
        return {};
    }
}

QVariant Modele_Clients::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Qt::UserRole gives the field name kept by the grid layout persistence, and DisplayRole gives
    // the heading shown.
    if (role == Qt::UserRole)
        return section == Col_Nom ? QStringLiteral("Nom") : QStringLiteral("Credit");
    if (role == Qt::DisplayRole)
        return section == Col_Nom ? QStringLiteral("Nom") : QStringLiteral("Dette");
    return {};
}
