#pragma once
// Modele_Utilisateurs: the users list of the users window as a table model. Columns are named
// by field ("Nom", "UserName", "Type", "Actif_Text") for the grid layout persistence; the type
// and state are the calculated texts of the store; every other row is tinted light blue.

#include "users/gestion_utilisateurs.h"

#include <QAbstractTableModel>
#include <QVector>

class Modele_Utilisateurs : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonne { Col_Nom, Col_UserName, Col_Type, Col_Etat, Nb_Colonnes };
    enum Role { Role_User_ID = Qt::UserRole + 1 };

    explicit Modele_Utilisateurs(QObject *parent = nullptr);

    void Charger(QVector<Utilisateur> utilisateurs);
    // Row of the user, -1 when absent.
    int Rangee_De(int userId) const;
    const Utilisateur &Utilisateur_A(int rangee) const { return m_liste.at(rangee); }
    // The row takes the new state at once, without reading the table again.
    void Definir_Actif(int rangee, int actif);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Utilisateur> m_liste;
};
