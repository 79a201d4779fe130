#pragma once
// Sellect_Num_Form: the quick-pick list, a black captionless window of ten rows (slot 1 to 10)
// holding the favourite numbers of "Numeros_Rapides.ini", read once when the window is created.
// Down and Up move the selection round the filled slots, Enter or "Valider" takes the selected
// number, "Annuler" closes; no other key closes it. The entry dialogs open it on "#".

#include "entry/numeros_rapides.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;

class Sellect_Num_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Sellect_Num_Form(const QString &dossierProgramme, QWidget *parent = nullptr);

    int Nombre() const { return int(m_entrees.size()); }
    // The selected slot (1 to 10), 0 when the list is empty.
    int Selection() const;
    bool Choisi() const { return m_choisi; }
    QString Numero_Choisi() const { return m_numeroChoisi; }

    void Descendre();
    void Monter();
    void Valider();

    QLabel *Num_Label[10] = {};
    QLabel *Nom_Label[10] = {};
    QLabel *ID_Label[10] = {};
    QLabel *Image[10] = {};
    QPushButton *Valider_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;
    QLineEdit *Cache_Edit = nullptr; // outside the visible area, holds the focus

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Afficher_Selection();

    QVector<Numero_Rapide> m_entrees; // by slot
    int m_selection = 0;              // 1-based rank among the entries, 0 for none
    bool m_choisi = false;
    QString m_numeroChoisi;
    QFont m_normal;
    QFont m_selectionnee;
};
