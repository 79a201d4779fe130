/*
 * Builds the number display and runs the fast-input guard on it. Every key press in the field
 * hides the guard message and, when Garde_A_Relancer accepts the text on display, restarts a
 * single-shot timer of durees.Garde_Saisie. When that timer fires with a complete mobile number on
 * display, the field is emptied and the guard message is shown. Enter and Escape both close the
 * window, and Numero() gives the caller the field's text passed through Numero_En_Attente.
 */
#include "entry/ui/numero_form.h"

#include "commun/numero_saisie.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Numero_Form::Numero_Form(QWidget *parent, const Durees_Saisie &durees)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Numero_Form"));
    setWindowTitle(QStringLiteral("Numéro"));
    setFixedSize(1000, 171);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Numero_Edit = new QLineEdit(this);
    Numero_Edit->setObjectName(QStringLiteral("Numero_Edit"));
    Numero_Edit->setInputMask(Masque_Numero);
    Numero_Edit->setMaxLength(Longueur_Numero_Affiche);
    Numero_Edit->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(147);
    Numero_Edit->setFont(f);
    Numero_Edit->setStyleSheet(QStringLiteral("QLineEdit { color: lime; background: black; border: none; }"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Numero_Edit);
    Garde_Label = new QLabel(this);
    Garde_Label->setObjectName(QStringLiteral("Garde_Label"));
    Garde_Label->setAlignment(Qt::AlignCenter);
    Garde_Label->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    Garde_Label->hide();
    l->addWidget(Garde_Label);

    Numero_Edit_Timer.setSingleShot(true);
    Numero_Edit_Timer.setInterval(durees.Garde_Saisie);
    connect(&Numero_Edit_Timer, &QTimer::timeout, this, &Numero_Form::Numero_Edit_TimerTimer);
    // Enter in the field closes the window (as Escape does): the caller reads the field anyway.
    connect(Numero_Edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    Numero_Edit->installEventFilter(this);
}

QString Numero_Form::Numero() const
{
    // The "_" blanks of the mask are turned into spaces before the text goes through
    // Numero_En_Attente.
    return Numero_En_Attente(Numero_Edit->displayText().replace(QLatin1Char('_'), QLatin1Char(' ')));
}

void Numero_Form::Vider()
{
    Numero_Edit->clear();
    Garde_Label->hide();
}

void Numero_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Numero_Edit->setFocus();
    // The cursor goes to the start so typing fills the mask from its first position.
    Numero_Edit->setCursorPosition(0);
}

bool Numero_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Numero_Edit && event->type() == QEvent::KeyPress) {
        Garde_Label->hide();
        // The filter sees the press before the field does, so this test runs on the text as it was
        // before this key.
        if (Garde_A_Relancer(Numero_Edit->displayText()))
            Numero_Edit_Timer.start();
    }
    return QDialog::eventFilter(watched, event);
}

void Numero_Form::Numero_Edit_TimerTimer()
{
    Numero_Edit_Timer.stop();
    // Only a number already complete when the delay runs out is emptied; a partial number stays as
    // typed.
    if (Numero_Mobile_Complet(Numero_Edit->displayText())) {
        Numero_Edit->clear();
        Garde_Label->setText(Message_Garde_Saisie());
        Garde_Label->show();
    }
}
