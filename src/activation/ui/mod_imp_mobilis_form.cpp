/*
 * Shows a modal dialog where the user picks one of two contract kinds with radio buttons. Demander
 * clears both buttons, runs the dialog and returns the stored choice. The OK button goes through
 * ok(), which keeps the dialog open until a button is checked and then stores Mobilis_Simple or
 * Win_Control. Annuler, or closing the window, makes Demander return 0.
 */
#include "activation/ui/mod_imp_mobilis_form.h"

#include "activation/contrat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TMod_Imp_Mobilis_Form::TMod_Imp_Mobilis_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Mod_Imp_Mobilis_Form"));
    setWindowTitle(QStringLiteral("Choisir le type de contrat"));
    auto *titre = new QLabel(QStringLiteral("Choisir le type de contrat"), this);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    Simple_Radio = new QRadioButton(QStringLiteral("Mobilis simple"), this);
    Simple_Radio->setObjectName(QStringLiteral("Simple_Radio"));
    Win_Control_Radio = new QRadioButton(QStringLiteral("Win control"), this);
    Win_Control_Radio->setObjectName(QStringLiteral("Win_Control_Radio"));
    OK_Button = new QPushButton(QStringLiteral("OK"), this);
    OK_Button->setDefault(true);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OK_Button);
    boutons->addWidget(Annuler_Button);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titre);
    l->addWidget(Simple_Radio);
    l->addWidget(Win_Control_Radio);
    l->addLayout(boutons);
    connect(OK_Button, &QPushButton::clicked, this, &TMod_Imp_Mobilis_Form::ok);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
}

int TMod_Imp_Mobilis_Form::Demander()
{
    m_choix = 0;
    for (QRadioButton *r : {Simple_Radio, Win_Control_Radio}) {
        // Qt will not uncheck a checked auto-exclusive radio button, so exclusivity is turned off
        // while the button is cleared and turned back on afterwards.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // Any result other than Accepted, including closing the window, overwrites the choice with 0.
    if (exec() != QDialog::Accepted)
        m_choix = 0;
    return m_choix;
}

void TMod_Imp_Mobilis_Form::ok()
{
    // Shows a message and returns without accept(), so the dialog stays open for another try.
    if (!Simple_Radio->isChecked() && !Win_Control_Radio->isChecked()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Il faut choisir un type de contrat!"));
        return;
    }
    m_choix = Simple_Radio->isChecked() ? Mobilis_Simple : Win_Control;
    accept();
}
