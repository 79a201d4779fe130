#pragma once
// Montant_Form: one whole amount (0 to 1 000 000), used by the settings dialog when a row is
// added to the fee table. The caller sets the amount, shows the window, and reads the amount
// when Confirme() is set; the window refuses nothing (0 confirmed is 0).

#include <QDialog>

class Champ_Montant;
class QPushButton;

class Montant_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Montant_Form(QWidget *parent = nullptr);

    void Definir_Montant(int montant);
    int Montant() const;
    bool Confirme() const { return m_confirme; }

    Champ_Montant *Montant_Edit = nullptr;
    QPushButton *Valider_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Valider();
    bool m_confirme = false;
};
