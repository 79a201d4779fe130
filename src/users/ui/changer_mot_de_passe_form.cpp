/*
 * A modal dialog where the logged-in user changes his own login name and password. It holds its
 * own copy of the session. Each "Valider" runs a chain of checks in which each step calls the next
 * only when it passes, and each refusal goes through Refuser. The current password is checked
 * against the stored digest before any local rule on the new one. Changer_Mot_De_Passe is called
 * last and writes the change. showEvent refills the name and empties the passwords on every
 * opening.
 */
#include "users/ui/changer_mot_de_passe_form.h"

#include "users/gestion_utilisateurs.h"
#include "users/utilisateurs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TChanger_Mot_De_Passe_Form::TChanger_Mot_De_Passe_Form(QSqlDatabase db, const Session_Courante &session,
                                                       Cout_Hachage cout, QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_cout(cout)
{
    setObjectName(QStringLiteral("Changer_Mot_De_Passe_Form"));
    setWindowTitle(QStringLiteral("Changer le mot de passe"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(418, 266);

    auto champ = [this](const QString &nom, bool masque) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nom);
        if (masque)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    UserName_Edit = champ(QStringLiteral("UserName_Edit"), false);
    UserName_Edit->setMaxLength(Longueur_UserName);
    En_cours_Edit = champ(QStringLiteral("En_cours_Edit"), true);
    nouveau_Edit = champ(QStringLiteral("nouveau_Edit"), true);
    confirmation_Edit = champ(QStringLiteral("confirmation_Edit"), true);
    Voir_CheckBox = new QCheckBox(QStringLiteral("Voir les mots de passe"), this);
    Voir_CheckBox->setObjectName(QStringLiteral("Voir_CheckBox"));
    // The checkbox switches the echo mode of all three password fields together.
    connect(Voir_CheckBox, &QCheckBox::toggled, this, &TChanger_Mot_De_Passe_Form::Voir_Les_Mots_De_Passe);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Nom d'utilisateur"), UserName_Edit);
    form->addRow(QStringLiteral("Mot de passe en cours"), En_cours_Edit);
    form->addRow(QStringLiteral("Nouveau mot de passe"), nouveau_Edit);
    form->addRow(QStringLiteral("Confirmation du mot de passe"), confirmation_Edit);
    // An empty label places the checkbox in the field column, under the edits.
    form->addRow(QString(), Voir_CheckBox);

    auto *boutons = new QDialogButtonBox(this);
    QPushButton *valider = boutons->addButton(QStringLiteral("Valider"), QDialogButtonBox::AcceptRole);
    valider->setObjectName(QStringLiteral("Valider_Button"));
    valider->setDefault(true);
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Annuler_Button"));
    connect(boutons, &QDialogButtonBox::accepted, this, &TChanger_Mot_De_Passe_Form::ValiderButtonClick);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Typed passwords do not stay in a hidden window.
    connect(this, &QDialog::finished, this, [this] {
        for (QLineEdit *e : {En_cours_Edit, nouveau_Edit, confirmation_Edit})
            e->clear();
    });

    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addStretch();
    l->addWidget(boutons);
}

void TChanger_Mot_De_Passe_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UserName_Edit->setText(m_session.UserName);
    // Unchecking emits toggled only when the box was checked, which puts the fields back in
    // password echo mode.
    Voir_CheckBox->setChecked(false);
    En_cours_Edit->clear();
    nouveau_Edit->clear();
    confirmation_Edit->clear();
    En_cours_Edit->setFocus();
}

void TChanger_Mot_De_Passe_Form::Voir_Les_Mots_De_Passe(bool voir)
{
    const QLineEdit::EchoMode mode = voir ? QLineEdit::Normal : QLineEdit::Password;
    for (QLineEdit *e : {En_cours_Edit, nouveau_Edit, confirmation_Edit})
        e->setEchoMode(mode);
}

// After the message, the faulty field is focused and selected so the user can retype it at once.
void TChanger_Mot_De_Passe_Form::Refuser(const QString &message, QLineEdit *champ)
{
    QMessageBox::information(this, windowTitle(), message);
    champ->setFocus();
    champ->selectAll();
}

void TChanger_Mot_De_Passe_Form::ValiderButtonClick()
{
    UserName_Pas_Vide_Et_Passer();
}

void TChanger_Mot_De_Passe_Form::UserName_Pas_Vide_Et_Passer()
{
    // The text is trimmed, so a name made only of spaces counts as empty.
    if (UserName_Edit->text().trimmed().isEmpty()) {
        Refuser(Message_Refus(Refus_Changement::UserName_Vide), UserName_Edit);
        return;
    }
    PassWord_Correct_Et_Passer();
}

void TChanger_Mot_De_Passe_Form::PassWord_Correct_Et_Passer()
{
    bool ok = false;
    QString erreur;
    const bool correct = Verifier_Mot_De_Passe_Utilisateur(m_db, m_session.User_ID, En_cours_Edit->text(), &ok, &erreur);
    // A failed query that reports a message stops as a database error. Otherwise the returned
    // verdict decides.
    if (!ok && !erreur.isEmpty()) {
        QMessageBox::critical(this, windowTitle(), erreur);
        return;
    }
    if (!correct) {
        Refuser(Message_Refus(Refus_Changement::Mot_De_Passe_En_Cours_Invalide), En_cours_Edit);
        return;
    }
    Les_PassWord_Identique_Et_Passer();
}

void TChanger_Mot_De_Passe_Form::Les_PassWord_Identique_Et_Passer()
{
    // Equality is checked first. Two empty fields pass this test and are then refused as empty;
    // "abc" typed twice passes both tests and is refused as too short (3 < 8).
    if (nouveau_Edit->text() != confirmation_Edit->text()) {
        Refuser(Message_Refus(Refus_Changement::Confirmation_Differente), confirmation_Edit);
        return;
    }
    // An empty password would let anyone who knows the name in.
    if (nouveau_Edit->text().isEmpty()) {
        Refuser(Message_Refus(Refus_Changement::Nouveau_Mot_De_Passe_Vide), nouveau_Edit);
        return;
    }
    if (Mot_De_Passe_Trop_Court(nouveau_Edit->text())) {
        Refuser(Message_Refus(Refus_Changement::Nouveau_Mot_De_Passe_Trop_Court), nouveau_Edit);
        return;
    }
    Faire_LAction();
}

void TChanger_Mot_De_Passe_Form::Faire_LAction()
{
    QString erreur;
    // The typed name goes to the store as well, so the login name can change here. A name already
    // used is refused on the name field, and any other result closes the dialog.
    const Refus_Changement r = Changer_Mot_De_Passe(m_db, m_session.User_ID, UserName_Edit->text(),
                                                    nouveau_Edit->text(), &erreur, m_cout);
    if (r == Refus_Changement::UserName_Deja_Utilise) {
        Refuser(Message_Refus(r), UserName_Edit);
        return;
    }
    if (r == Refus_Changement::Erreur_Base) {
        QMessageBox::critical(this, windowTitle(), erreur);
        return;
    }
    accept();
}
