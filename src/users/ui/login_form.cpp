/*
 * The login window. It asks for a name and password and hands them to Programme::Valider_Login. On
 * acceptance it starts the session through Entrer_Et_Commencer, hides itself and emits
 * Session_Ouverte; Escape or "Annuler" emits Annulee. Each showing centres the window, reloads the
 * remembered name and clears the password. An event filter selects a field's whole text when it is
 * clicked.
 */
#include "users/ui/login_form.h"

#include "app/programme.h"
#include "commun/ui/majuscules.h"
#include "commun/ui/police_programme.h"
#include "users/utilisateurs.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TLogin_Form::TLogin_Form(Programme &programme, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), m_programme(programme)
{
    setObjectName(QStringLiteral("Login_Form"));
    setWindowTitle(QStringLiteral("Korvane Gros, version du 13 juin 2024"));
    setFixedSize(463, 191);

    auto *cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("Cadre"));
    cadre->setStyleSheet(QStringLiteral(
        "#Cadre { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f4e79, stop:1 #2e75b6);"
        " border: 1px solid #163a5a; }"
        "QLabel { color: white; font-size: 12px; }"
        "#Titre { font-size: 20px; font-weight: bold; }"
        "QLineEdit { padding: 3px; font-size: 13px; }"
        "QPushButton { min-width: 90px; padding: 4px; }"));
    // An empty font name keeps the default font. Otherwise a rule appended to the sheet applies
    // that family to the labels.
    const QString police = Charger_Police_Programme(m_programme.Dossier());
    if (!police.isEmpty())
        cadre->setStyleSheet(cadre->styleSheet() + QStringLiteral("QLabel { font-family: \"%1\"; }").arg(police));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(cadre);

    auto *titre = new QLabel(QStringLiteral("Korvane Gros"), cadre);
    titre->setObjectName(QStringLiteral("Titre"));
    auto *Label4 = new QLabel(QStringLiteral("Nom d'utilisateur"), cadre);
    auto *Label3 = new QLabel(QStringLiteral("Mot de passe"), cadre);
    Username_Edit = new QLineEdit(cadre);
    Username_Edit->setObjectName(QStringLiteral("Username_Edit"));
    Username_Edit->setMaxLength(Longueur_UserName);
    Password_Edit = new QLineEdit(cadre);
    Password_Edit->setObjectName(QStringLiteral("Password_Edit"));
    Password_Edit->setEchoMode(QLineEdit::Password);
    Valider_Boutton = new QPushButton(QStringLiteral("Entrer"), cadre);
    Valider_Boutton->setDefault(true);
    Annuler_Boutton = new QPushButton(QStringLiteral("Annuler"), cadre);
    // Said as a version: a bare date in the corner reads as today's.
    Version_Label = new QLabel(QStringLiteral("Version du 13 juin 2024"), cadre);

    auto *grid = new QGridLayout(cadre);
    grid->setContentsMargins(18, 12, 18, 12);
    grid->addWidget(titre, 0, 0, 1, 2);
    // The title spans columns 0 and 1, the version sits at the top right in column 2, and each
    // edit spans columns 1 and 2.
    grid->addWidget(Version_Label, 0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(Username_Edit, 1, 1, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Password_Edit, 2, 1, 1, 2);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Valider_Boutton);
    boutons->addWidget(Annuler_Boutton);
    grid->addLayout(boutons, 3, 0, 1, 3);

    Forcer_Majuscules(Username_Edit);
    Username_Edit->installEventFilter(this);
    Password_Edit->installEventFilter(this);
    // Enter in the name moves to the password, and Enter in the password validates.
    connect(Username_Edit, &QLineEdit::returnPressed, this, [this] { Password_Edit->setFocus(); });
    connect(Password_Edit, &QLineEdit::returnPressed, this, &TLogin_Form::Valider_BouttonClick);
    connect(Valider_Boutton, &QPushButton::clicked, this, &TLogin_Form::Valider_BouttonClick);
    // Signal-to-signal connection: a click on "Annuler" emits Annulee directly.
    connect(Annuler_Boutton, &QPushButton::clicked, this, &TLogin_Form::Annulee);
}

void TLogin_Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // screen() can be null, in which case the window keeps its position. Otherwise its centre is
    // placed on the centre of the available area.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    Username_Edit->setText(m_programme.Nom_Utilisateur_Enregistre());
    Password_Edit->clear();
    // With a remembered name, the user only has to type the password.
    if (Username_Edit->text().isEmpty())
        Username_Edit->setFocus();
    else
        Password_Edit->setFocus();
}

bool TLogin_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    // The press is not consumed, so the edit still receives it.
    return QWidget::eventFilter(watched, event);
}

void TLogin_Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT Annulee();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TLogin_Form::Valider_BouttonClick()
{
    QString erreur;
    // The name is kept so the same text that was validated is passed to Entrer_Et_Commencer.
    const QString nom = Username_Edit->text();
    const Resultat_Login r = m_programme.Valider_Login(nom, Password_Edit->text(), &erreur);
    switch (r) {
    case Resultat_Login::Accepte:
        Password_Edit->clear(); // the clear password is not kept anywhere
        m_programme.Entrer_Et_Commencer(nom);
        hide();
        Q_EMIT Session_Ouverte();
        return;
    case Resultat_Login::Erreur_Base:
        QMessageBox::critical(this, QStringLiteral("Erreur"), erreur);
        return;
    default:
        // Any other result shows its message from Message_Login and selects the password for
        // retyping; the name is kept.
        QMessageBox::information(this, windowTitle(), Message_Login(r));
        Password_Edit->setFocus();
        Password_Edit->selectAll();
        return;
    }
}
