#pragma once
// The shop's serial ports as a table: COM number, stable name, the kernel's name now, maker and
// model, whether it answers AT, whose SIM it holds, and which operator uses it. A view only;
// the settings' "Téléphones" page and the first-start assistant fill it.

#include "settings/telephones_boutique.h"

#include <QTableWidget>

class Table_Telephones : public QTableWidget
{
    Q_OBJECT
public:
    enum Colonne { Com, Nom_Stable, Noyau, Modele, Repond_AT, Sim, Affecte, Nb_Colonnes };

    explicit Table_Telephones(QWidget *parent = nullptr);
    void Afficher(const QList<Telephone_Trouve> &telephones, const Par_Operateur<int> &affectation);
};
