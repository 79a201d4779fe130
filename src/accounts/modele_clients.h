#pragma once
// Modele_Clients: the clients grid of the client window as a table model: every client read
// from the store, shown through the search text (a name containing it, without regard to case;
// the text is matched as text). Columns are named by field ("Nom", "Credit") for the grid layout
// persistence; the debt is shown as "# ### ##0.00 DA" and sorted on its value.

#include "accounts/comptes_clients.h"

#include <QAbstractTableModel>
#include <QVector>

class Modele_Clients : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonne { Col_Nom, Col_Credit, Nb_Colonnes };
    enum Role { Role_Client_ID = Qt::UserRole + 1, Role_Brut };

    explicit Modele_Clients(QObject *parent = nullptr);

    void Charger(QVector<Client_Compte> clients);
    void Definir_Recherche(const QString &texte);
    QString Recherche() const { return m_recherche; }

    // Row showing the client, -1 when hidden or absent.
    int Rangee_De(int clientId) const;
    const Client_Compte &Client(int rangee) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void filtrer();

    QVector<Client_Compte> m_tous;
    QVector<int> m_vue; // indexes into m_tous
    QString m_recherche;
};
