/*
 * Builds the amount dialog: a bold whole-number field from 0 to 1 000 000 with Valider and
 * Annuler, where only Valider sets the confirmation flag. Valider is reached by the button or by
 * Enter in the field, which the window's event filter catches before the field sees it. Annuler
 * and Escape reject the dialog without setting the flag. Each showing clears the flag and selects
 * the field's text, so the first key typed replaces the amount.
 */
#include "entry/ui/montant_form.h"

#include "commun/ui/champ_montant.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Montant_Form::Montant_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Montant_Form"));
    setWindowTitle(QStringLiteral("Montant"));
    setFixedSize(262, 123);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *label = new QLabel(QStringLiteral("Montant:"), this);
    Montant_Edit = new Champ_Montant(this);
    Montant_Edit->setObjectName(QStringLiteral("Montant_Edit"));
    // No decimals and this range make value() a whole number between 0 and 1 000 000, which
    // Montant() turns into an int.
    Montant_Edit->setDecimals(0);
    Montant_Edit->setRange(0, 1000000);
    QFont f = Montant_Edit->font();
    f.setPixelSize(20);
    f.setBold(true);
    Montant_Edit->setFont(f);

    Valider_Button = new QPushButton(QStringLiteral("Valider"), this);
    Valider_Button->setObjectName(QStringLiteral("Valider_Button"));
    Valider_Button->setDefault(true);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));

    auto *ligne = new QHBoxLayout;
    ligne->addWidget(label);
    ligne->addWidget(Montant_Edit, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Valider_Button);
    boutons->addWidget(Annuler_Button);
    auto *l = new QVBoxLayout(this);
    l->addLayout(ligne);
    l->addLayout(boutons);

    connect(Valider_Button, &QPushButton::clicked, this, &Montant_Form::Valider);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    Montant_Edit->installEventFilter(this);
}

void Montant_Form::Definir_Montant(int montant)
{
    Montant_Edit->setValue(montant);
}

int Montant_Form::Montant() const
{
    return int(Montant_Edit->value());
}

void Montant_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared at each showing, so a confirmation from an earlier opening does not survive a
    // cancelled reopening.
    m_confirme = false;
    Montant_Edit->setFocus();
    Montant_Edit->selectAll();
}

bool Montant_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Montant_Edit && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed here by returning true, so the default button does not fire a second
        // time and Valider runs once per press.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Valider();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Montant_Form::Valider()
{
    // Commits text still being edited (for example "250" typed but not yet interpreted) before
    // accept, so Montant() reads the amount as shown.
    Montant_Edit->interpretText();
    m_confirme = true;
    accept();
}
