#pragma once
// Ajout_Depanneur_Form: a sub-reseller's name and debt, for a new one or a modified one.
// "Enregistrer" refuses the reserved word and an empty name; two sub-resellers may share a
// name. Credit_Modifie() tells whether the user changed the debt, so that an untouched debt is
// never written back over one that moved meanwhile.

#include <QDialog>

class Champ_Montant;
class QLineEdit;
class QPushButton;

class Ajout_Depanneur_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Ajout_Depanneur_Form(QWidget *parent = nullptr);

    void Preparer(const QString &nom, double credit);
    bool Confirme() const { return m_confirme; }
    QString Nom() const;
    double Credit() const;
    bool Credit_Modifie() const;

    void Enregistrer();

    QLineEdit *Depanneur_Name_Edit = nullptr;
    Champ_Montant *Montant_Edit = nullptr;
    QPushButton *Enregistrer_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double m_creditInitial = 0;
    bool m_confirme = false;
};
