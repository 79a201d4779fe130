#pragma once
// TPremier_Administrateur_Form: shown once, when the database has no user yet, to create the
// first administrator. Nothing is created until the checks pass.

#include <QDialog>

class QLineEdit;
class Programme;

class TPremier_Administrateur_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TPremier_Administrateur_Form(Programme &programme, QWidget *parent = nullptr);

    QLineEdit *Nom_User_Edit = nullptr;
    QLineEdit *UserName_Edit = nullptr;
    QLineEdit *PassWord_Edit = nullptr;
    QLineEdit *confirmation_Edit = nullptr;

    void EnregistrerButtonClick();

private:
    Programme &m_programme;
};
