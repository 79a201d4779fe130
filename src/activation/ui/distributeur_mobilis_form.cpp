/*
 * A modal dialog lists the Mobilis distributors as radio buttons, one per entry of
 * Distributeurs_Mobilis() in that order, so Radios[i] matches entry i of that list. Ouvrir checks
 * the button whose code matches the one read from the program folder, centres the window and runs
 * it. Enregistrer writes the chosen code back to the folder and accepts. A missing choice or a
 * failed write keeps the dialog open with a message, so Ouvrir returns true only once the code is
 * saved.
 */
#include "activation/ui/distributeur_mobilis_form.h"

#include "activation/distributeur_mobilis.h"
#include "engine/requetes.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TDistributeur_Mobilis_Form::TDistributeur_Mobilis_Form(const QString &dossier_programme, QWidget *parent)
    : QDialog(parent), m_dossier(dossier_programme)
{
    setObjectName(QStringLiteral("Distributeur_Mobilis_Form"));
    setWindowTitle(QStringLiteral("Distributeur \"Mobilis\""));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    setFixedWidth(424);
    auto *titre = new QLabel(QStringLiteral("Distributeur \"Mobilis\""), this);
    QFont f = titre->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    titre->setFont(f);
    auto *groupe = new QGroupBox(QStringLiteral("Choisir un distributeur"), this);
    auto *g = new QVBoxLayout(groupe);
    for (const Distributeur_Mobilis &d : Distributeurs_Mobilis()) {
        auto *r = new QRadioButton(d.libelle, groupe);
        r->setObjectName(QStringLiteral("RadioButton_") + d.code);
        g->addWidget(r);
        Radios << r;
    }
    Enregistrer_Button = new QPushButton(QStringLiteral("Enregistrer"), this);
    Enregistrer_Button->setObjectName(QStringLiteral("Enregistrer_Button"));
    Enregistrer_Button->setDefault(true);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Enregistrer_Button);
    boutons->addWidget(Annuler_Button);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titre);
    l->addWidget(groupe);
    l->addLayout(boutons);
    connect(Enregistrer_Button, &QPushButton::clicked, this, &TDistributeur_Mobilis_Form::EnregistrerButtonClick);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
}

bool TDistributeur_Mobilis_Form::Ouvrir()
{
    const QString code = Get_Additionnel_Cod_Mobilis(m_dossier);
    for (int i = 0; i < Radios.size(); ++i) {
        // Exclusivity is lifted while the states are set, so every button can end up unchecked
        // when no entry matches the stored code, for example when it is empty or unknown.
        Radios[i]->setAutoExclusive(false);
        Radios[i]->setChecked(Distributeurs_Mobilis()[i].code == code);
        Radios[i]->setAutoExclusive(true);
    }
    // Centres the dialog on the primary screen's available area, only when such a screen exists.
    if (QScreen *ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

void TDistributeur_Mobilis_Form::EnregistrerButtonClick()
{
    QString code;
    // The group is exclusive again after Ouvrir, so at most one button is checked and its entry's
    // code is taken.
    for (int i = 0; i < Radios.size(); ++i)
        if (Radios[i]->isChecked())
            code = Distributeurs_Mobilis()[i].code;
    if (code.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Il faut choisir un distributeur!"));
        return;
    }
    // On a failed write the dialog stays open with what was chosen, so the user can try again or
    // cancel.
    if (!Enregistrer_Code_Distributeur(m_dossier, code)) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Le fichier \"Structure_Gros.ini\" n'a pas pu être écrit!"));
        return;
    }
    accept();
}
