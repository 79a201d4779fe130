/*
 * A modal dialog that collects a full name, a login name and a password typed twice, checks them
 * in a fixed order, and only then inserts an administrator row through Creer_Utilisateur, using
 * the program's database and hashing cost. On success it stores the chosen login name in the Login
 * section of the Structure_Gros ini file in the program folder and accepts. A failed check or a
 * database error shows a message and leaves the dialog open with its contents. The constructor
 * builds the fields and wires "Enregistrer" to EnregistrerButtonClick and "Annuler" to reject.
 */
#include "users/ui/premier_administrateur_form.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/programme.h"
#include "commun/ui/majuscules.h"
#include "storage/sql.h"
#include "users/utilisateurs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TPremier_Administrateur_Form::TPremier_Administrateur_Form(Programme &programme, QWidget *parent)
    : QDialog(parent), m_programme(programme)
{
    setObjectName(QStringLiteral("Premier_Administrateur_Form"));
    setWindowTitle(QStringLiteral("Premier administrateur"));
    // The intro states the minimum password length through %1, filled from
    // Longueur_Min_Mot_De_Passe.
    auto *intro = new QLabel(QStringLiteral("La base de données ne contient encore aucun utilisateur.\n"
                                            "Créez le compte de l'administrateur du magasin.\n"
                                            "Son mot de passe doit contenir au moins %1 caractères.")
                                 .arg(Longueur_Min_Mot_De_Passe), this);
    Nom_User_Edit = new QLineEdit(this);
    UserName_Edit = new QLineEdit(this);
    PassWord_Edit = new QLineEdit(this);
    // Both password fields hide what is typed. The confirmation is compared with the password only
    // when saving.
    PassWord_Edit->setEchoMode(QLineEdit::Password);
    confirmation_Edit = new QLineEdit(this);
    confirmation_Edit->setEchoMode(QLineEdit::Password);
    Forcer_Majuscules(Nom_User_Edit);
    Forcer_Majuscules(UserName_Edit);
    // The limits equal the user_table column lengths, 50 each, so typing stops at the 50th
    // character instead of the insert failing.
    Nom_User_Edit->setMaxLength(Longueur_Nom_Utilisateur);
    UserName_Edit->setMaxLength(Longueur_UserName);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nom et prénom *"), Nom_User_Edit);
    form->addRow(QStringLiteral("Nom d'utilisateur *"), UserName_Edit);
    form->addRow(QStringLiteral("Mot de passe *"), PassWord_Edit);
    form->addRow(QStringLiteral("Confirmation"), confirmation_Edit);
    auto *boutons = new QDialogButtonBox(this);
    // As the default button, "Enregistrer" is also triggered by Enter in any field.
    boutons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole)->setDefault(true);
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    // Accepted goes to the checks, not straight to accept(), so the dialog only closes once the
    // row exists.
    connect(boutons, &QDialogButtonBox::accepted, this, &TPremier_Administrateur_Form::EnregistrerButtonClick);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(boutons);
}

void TPremier_Administrateur_Form::EnregistrerButtonClick()
{
    QString message;
    QLineEdit *fautif = nullptr;
    // The first failing check wins, in this order: name, login, empty password, short password,
    // confirmation. The name and login are trimmed, so "   " counts as empty. The password is not
    // trimmed, so three spaces pass the emptiness test and are judged by length.
    if (Nom_User_Edit->text().trimmed().isEmpty()) {
        message = QStringLiteral("Le nom ne doit pas être vide!");
        fautif = Nom_User_Edit;
    } else if (UserName_Edit->text().trimmed().isEmpty()) {
        message = QStringLiteral("Le nom d'utilisateur ne doit pas être vide!");
        fautif = UserName_Edit;
    } else if (PassWord_Edit->text().isEmpty()) {
        message = QStringLiteral("Le mot de passe ne doit pas être vide!");
        fautif = PassWord_Edit;
    } else if (Mot_De_Passe_Trop_Court(PassWord_Edit->text())) {
        message = Message_Mot_De_Passe_Trop_Court();
        fautif = PassWord_Edit;
    } else if (PassWord_Edit->text() != confirmation_Edit->text()) {
        message = QStringLiteral("Les deux mots de passe ne sont pas identiques!");
        fautif = confirmation_Edit;
    }
    // Each failing branch sets fautif, so a non-null value means a refusal. Focus moves to the
    // field to correct.
    if (fautif) {
        QMessageBox::information(this, windowTitle(), message);
        fautif->setFocus();
        return;
    }
    QString erreur;
    // The trimmed name and login are stored, and true makes the account an administrator. A
    // negative result means the insert failed, and erreur then holds the database text.
    if (Creer_Utilisateur(m_programme.Base(), Nom_User_Edit->text().trimmed(), UserName_Edit->text().trimmed(),
                          PassWord_Edit->text(), true, &erreur, m_programme.Cout()) < 0) {
        QMessageBox::critical(this, QStringLiteral("Erreur"), erreur);
        return;
    }
    // The login window that follows proposes the account just created.
    IniFile(m_programme.Dossier(), Fichiers_Ini::Structure_Gros)
        .writeString(QStringLiteral("Login"), QStringLiteral("UserName"), Quoter_SQL(UserName_Edit->text().trimmed()));
    // This is reached only after the row was inserted and the ini entry written.
    accept();
}
