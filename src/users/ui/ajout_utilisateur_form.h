#pragma once
// TAjout_Utilisateur_Form: "Ajout ou modification d'un utilisateur", opened modally by the users window
// to create a user or to modify the current one. "Enregistrer" runs the store's checks in
// their order and saves; a refusal shows its message and leaves the dialog open. In the
// modification mode the names are read-only and both password fields hold the placeholder,
// which keeps the stored password when saved untouched.

#include "users/mot_de_passe.h"

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QRadioButton;
struct Utilisateur;

class TAjout_Utilisateur_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TAjout_Utilisateur_Form(QSqlDatabase db, Cout_Hachage cout = Cout_Hachage::Interactif,
                                     QWidget *parent = nullptr);

    // Empty fields, editable names, "Utilisateur simple", focus on the name.
    void Preparer_Creation();
    // The user's names (read-only), the placeholder in both password fields, his type.
    void Preparer_Modification(const Utilisateur &u);

    // The user saved by the last opening: his key, 0 when nothing was saved.
    int User_ID_Enregistre() const { return m_enregistre; }

    void EnregistrerButtonClick();

    QLineEdit *Nom_User_Edit = nullptr;
    QLineEdit *UserName_Edit = nullptr;
    QLineEdit *PassWord_Edit = nullptr;
    QLineEdit *confirmation_Edit = nullptr;
    QRadioButton *RadioButton_Administrateur = nullptr;
    QRadioButton *RadioButton_Simple = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSqlDatabase m_db;
    Cout_Hachage m_cout;
    int m_userId = 0; // 0: creation
    int m_enregistre = 0;
    QLineEdit *m_premierChamp = nullptr;
};
