#pragma once
// TChanger_Mot_De_Passe_Form: "Changer le mot de passe", opened modally from the main menu by
// any logged-in user to change his own login name and password. "Valider" runs the chain
// UserName_Pas_Vide_Et_Passer -> PassWord_Correct_Et_Passer -> Les_PassWord_Identique_Et_Passer
// -> Faire_LAction; a refusal shows its message and the dialog stays open. The current password
// is checked against the user's stored digest, so after a change the new password is the
// current one.

#include "users/mot_de_passe.h"
#include "users/session.h"

#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QLineEdit;

class TChanger_Mot_De_Passe_Form : public QDialog
{
    Q_OBJECT
public:
    TChanger_Mot_De_Passe_Form(QSqlDatabase db, const Session_Courante &session,
                               Cout_Hachage cout = Cout_Hachage::Interactif, QWidget *parent = nullptr);

    void ValiderButtonClick();
    void UserName_Pas_Vide_Et_Passer();
    void PassWord_Correct_Et_Passer();
    void Les_PassWord_Identique_Et_Passer();
    void Faire_LAction();

    QLineEdit *UserName_Edit = nullptr;
    QLineEdit *En_cours_Edit = nullptr;
    QLineEdit *nouveau_Edit = nullptr;
    QLineEdit *confirmation_Edit = nullptr;
    QCheckBox *Voir_CheckBox = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Refuser(const QString &message, QLineEdit *champ);
    void Voir_Les_Mots_De_Passe(bool voir);

    QSqlDatabase m_db;
    Session_Courante m_session;
    Cout_Hachage m_cout;
};
