/*
 * Runs the dialog that takes a new number for an existing client. The owning window calls Preparer
 * with the client's name, runs the dialog, then reads Confirme() and Numero(). showEvent resets
 * the confirmation and puts the cursor at the start of the masked number field. Valider checks the
 * name with Refus_Nom_Client, then checks that the number is not empty, and only then sets the
 * confirmation and accepts. An event filter on both line edits makes Return in the number field
 * move to the name field, and Return in the name field run Valider.
 */
#include "accounts/ui/ajout_numero_client_form.h"

#include "accounts/comptes_clients.h"
#include "commun/numero_saisie.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

Ajout_Numero_Client_Form::Ajout_Numero_Client_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Ajout_Numero_Client_Form"));
    setWindowTitle(QStringLiteral("Numéro du client"));
    // The size is fixed because every child below is placed with absolute geometry instead of a
    // layout.
    setFixedSize(354, 176);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    (new QLabel(QStringLiteral("  Numéro du client"), this))->setGeometry(4, 4, 200, 18);
    Numero_Edit = new QLineEdit(this);
    Numero_Edit->setObjectName(QStringLiteral("Numero_Edit"));
    Numero_Edit->setGeometry(6, 24, 342, 40);
    // The shared mask fixes the shape of the typed number, and Numero() strips its separators
    // again.
    Numero_Edit->setInputMask(Masque_Numero);
    QFont grand(QStringLiteral("DejaVu Sans Mono"));
    grand.setPixelSize(28);
    grand.setBold(true);
    Numero_Edit->setFont(grand);

    (new QLabel(QStringLiteral("  Nom du client"), this))->setGeometry(4, 70, 200, 18);
    auto *etoile = new QLabel(QStringLiteral("*"), this);
    etoile->setGeometry(100, 70, 12, 18);
    etoile->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Client_Name_Edit = new QLineEdit(this);
    Client_Name_Edit->setObjectName(QStringLiteral("Client_Name_Edit"));
    Client_Name_Edit->setGeometry(6, 90, 342, 28);
    QFont gras = Client_Name_Edit->font();
    gras.setBold(true);
    Client_Name_Edit->setFont(gras);

    Valider_Button = new QPushButton(QStringLiteral("Valider"), this);
    Valider_Button->setObjectName(QStringLiteral("Valider_Button"));
    Valider_Button->setGeometry(166, 134, 88, 30);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));
    Annuler_Button->setGeometry(260, 134, 88, 30);
    // Neither button becomes default on focus, so Return in a field is left to the event filter.
    for (QPushButton *b : {Valider_Button, Annuler_Button})
        b->setAutoDefault(false);

    connect(Valider_Button, &QPushButton::clicked, this, &Ajout_Numero_Client_Form::Valider);
    // Annuler rejects without touching m_confirme, so Confirme() stays false after a cancel.
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    Numero_Edit->installEventFilter(this);
    Client_Name_Edit->installEventFilter(this);
}

void Ajout_Numero_Client_Form::Preparer(const QString &nom)
{
    Client_Name_Edit->setText(nom);
    // The name comes from the client window and is shown read-only; clearing the number drops
    // whatever was typed at the last opening.
    Client_Name_Edit->setReadOnly(true);
    Numero_Edit->clear();
}

QString Ajout_Numero_Client_Form::Numero() const
{
    return Numero_Sans_Separateurs(Numero_Edit->text());
}

void Ajout_Numero_Client_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag is reset at each showing, so a dialog reused across openings reports false unless
    // Valider succeeds this time.
    m_confirme = false;
    Numero_Edit->setFocus();
    Numero_Edit->setCursorPosition(0);
}

void Ajout_Numero_Client_Form::Valider()
{
    QString refus = Refus_Nom_Client(Client_Name_Edit->text());
    // The number is checked only when the name passes, so at most one message is shown and the
    // name's refusal comes first.
    if (refus.isEmpty() && Numero().isEmpty())
        refus = QStringLiteral("Le numéro ne doit pas être vide!");
    if (!refus.isEmpty()) {
        QMessageBox::information(this, windowTitle(), refus);
        return;
    }
    m_confirme = true;
    accept();
}

bool Ajout_Numero_Client_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == Numero_Edit)
                Client_Name_Edit->setFocus();
            else
                Valider();
            // Return is consumed in both fields, so QDialog's own handling never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
