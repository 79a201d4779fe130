/*
 * A modal dialog that creates or modifies a user. The caller must call Preparer_Creation or
 * Preparer_Modification before showing it; these set the mode through m_userId and pick the field
 * that showEvent focuses. "Enregistrer" copies the fields into a Saisie_Utilisateur and passes it
 * to Enregistrer_Utilisateur. A refusal code maps to a message and a field to focus, while success
 * stores the saved key for User_ID_Enregistre. The password fields are emptied whenever the dialog
 * closes.
 */
#include "users/ui/ajout_utilisateur_form.h"

#include "commun/ui/majuscules.h"
#include "users/gestion_utilisateurs.h"
#include "users/utilisateurs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TAjout_Utilisateur_Form::TAjout_Utilisateur_Form(QSqlDatabase db, Cout_Hachage cout, QWidget *parent)
    : QDialog(parent), m_db(db), m_cout(cout)
{
    setObjectName(QStringLiteral("Ajout_Utilisateur_Form"));
    setWindowTitle(QStringLiteral("Ajout ou modification d'un utilisateur"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumWidth(400);

    // Each edit is parented to the dialog, so Qt deletes it with the dialog; masked edits show
    // bullets.
    auto champ = [this](const QString &nom, bool masque) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nom);
        if (masque)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    Nom_User_Edit = champ(QStringLiteral("Nom_User_Edit"), false);
    UserName_Edit = champ(QStringLiteral("UserName_Edit"), false);
    PassWord_Edit = champ(QStringLiteral("PassWord_Edit"), true);
    confirmation_Edit = champ(QStringLiteral("confirmation_Edit"), true);
    Forcer_Majuscules(Nom_User_Edit);
    Forcer_Majuscules(UserName_Edit);
    Nom_User_Edit->setMaxLength(Longueur_Nom_Utilisateur);
    UserName_Edit->setMaxLength(Longueur_UserName);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral(" Nom et prénom *"), Nom_User_Edit);
    form->addRow(QStringLiteral(" Nom d'utilisateur *"), UserName_Edit);
    form->addRow(QStringLiteral(" Mot de passe"), PassWord_Edit);
    form->addRow(QStringLiteral(" Confirmation"), confirmation_Edit);

    auto *type = new QGroupBox(QStringLiteral("Type d'utilisateur"), this);
    RadioButton_Administrateur = new QRadioButton(QStringLiteral("Administrateur"), type);
    RadioButton_Administrateur->setObjectName(QStringLiteral("RadioButton_Administrateur"));
    RadioButton_Simple = new QRadioButton(QStringLiteral("Utilisateur simple"), type);
    RadioButton_Simple->setObjectName(QStringLiteral("RadioButton_Simple"));
    auto *types = new QHBoxLayout(type);
    types->addWidget(RadioButton_Administrateur);
    types->addWidget(RadioButton_Simple);
    // The simple type is the default; both Preparer methods set the type again on each opening.
    RadioButton_Simple->setChecked(true);

    auto *boutons = new QDialogButtonBox(this);
    QPushButton *enregistrer = boutons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole);
    enregistrer->setObjectName(QStringLiteral("Enregistrer_Button"));
    enregistrer->setDefault(true);
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Annuler_Button"));
    // The accept role goes to EnregistrerButtonClick instead of accept(), so the dialog closes
    // only when the save succeeds.
    connect(boutons, &QDialogButtonBox::accepted, this, &TAjout_Utilisateur_Form::EnregistrerButtonClick);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Typed passwords do not stay in a hidden window.
    connect(this, &QDialog::finished, this, [this] {
        PassWord_Edit->clear();
        confirmation_Edit->clear();
    });

    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(type);
    l->addWidget(boutons);
}

void TAjout_Utilisateur_Form::Preparer_Creation()
{
    // A key of 0 tells Enregistrer_Utilisateur to create. Resetting m_enregistre makes a cancelled
    // opening report 0.
    m_userId = 0;
    m_enregistre = 0;
    for (QLineEdit *e : {Nom_User_Edit, UserName_Edit, PassWord_Edit, confirmation_Edit})
        e->clear();
    Nom_User_Edit->setReadOnly(false);
    UserName_Edit->setReadOnly(false);
    RadioButton_Simple->setChecked(true);
    m_premierChamp = Nom_User_Edit;
}

void TAjout_Utilisateur_Form::Preparer_Modification(const Utilisateur &u)
{
    m_userId = u.User_ID;
    m_enregistre = 0;
    Nom_User_Edit->setText(u.Nom);
    UserName_Edit->setText(u.UserName);
    Nom_User_Edit->setReadOnly(true);
    UserName_Edit->setReadOnly(true);
    // Both fields get the same placeholder, so an untouched save passes the confirmation check and
    // keeps the stored password.
    PassWord_Edit->setText(Mot_De_Passe_Inchange());
    confirmation_Edit->setText(Mot_De_Passe_Inchange());
    // Only Type_ID 1 selects the administrator button; every other value shows a simple user.
    if (u.Type_ID == 1)
        RadioButton_Administrateur->setChecked(true);
    else
        RadioButton_Simple->setChecked(true);
    // The names are read-only here, so focus starts on the password, where selectAll lets typing
    // replace the placeholder.
    m_premierChamp = PassWord_Edit;
}

void TAjout_Utilisateur_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The pointer stays null until a Preparer method runs; no field is focused in that case.
    if (m_premierChamp) {
        m_premierChamp->setFocus();
        m_premierChamp->selectAll();
    }
}

void TAjout_Utilisateur_Form::EnregistrerButtonClick()
{
    Saisie_Utilisateur s;
    s.Nom = Nom_User_Edit->text();
    s.UserName = UserName_Edit->text();
    s.Mot_De_Passe = PassWord_Edit->text();
    s.Confirmation = confirmation_Edit->text();
    s.Administrateur = RadioButton_Administrateur->isChecked();

    QString erreur;
    int nouvelId = 0;
    const Refus_Utilisateur r = Enregistrer_Utilisateur(m_db, m_userId, s, &nouvelId, &erreur, m_cout);
    switch (r) {
    case Refus_Utilisateur::Aucun:
        // When modifying, the key is the one being edited. When creating, the store writes the new
        // key into nouvelId, so creating key 12 leaves m_enregistre at 12.
        m_enregistre = m_userId ? m_userId : nouvelId;
        accept();
        return;
    // A database error is shown as critical and the dialog stays open without moving the focus.
    case Refus_Utilisateur::Erreur_Base:
        QMessageBox::critical(this, windowTitle(), erreur);
        return;
    default:
        break;
    }
    QMessageBox::information(this, windowTitle(), Message_Refus(r));
    QLineEdit *fautif = nullptr;
    switch (r) {
    case Refus_Utilisateur::Nom_Vide:
        fautif = Nom_User_Edit;
        break;
    case Refus_Utilisateur::UserName_Vide:
    case Refus_Utilisateur::UserName_Deja_Utilise:
        fautif = UserName_Edit;
        break;
    case Refus_Utilisateur::Mots_De_Passe_Differents:
        fautif = confirmation_Edit;
        break;
    // Any refusal not listed above is treated as a password problem and puts the focus on the
    // password field.
    default:
        fautif = PassWord_Edit;
        break;
    }
    fautif->setFocus();
    fautif->selectAll();
}
