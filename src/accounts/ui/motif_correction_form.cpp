/*
 * Builds the dialog that asks for a reason before a debt changes by hand. It shows a question, the
 * debt before and after (after in bold), a reason field capped at 255 characters, and the
 * Confirmer and Annuler buttons. Confirmer is enabled only while the reason holds something other
 * than spaces. Motif() hands the trimmed text to the caller once the dialog has been accepted.
 */
#include "accounts/ui/motif_correction_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Motif_Correction_Form::Motif_Correction_Form(const QString &titre, const QString &question, const QString &avant,
                                             const QString &apres, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Motif_Correction_Form"));
    setWindowTitle(titre);
    auto *colonne = new QVBoxLayout(this);
    Question_Label = new QLabel(question, this);
    Question_Label->setWordWrap(true);
    colonne->addWidget(Question_Label);
    auto *chiffres = new QFormLayout;
    Avant_Label = new QLabel(avant, this);
    Apres_Label = new QLabel(apres, this);
    QFont gras = Apres_Label->font();
    gras.setBold(true);
    Apres_Label->setFont(gras);
    chiffres->addRow(QStringLiteral("Dette avant:"), Avant_Label);
    chiffres->addRow(QStringLiteral("Dette après:"), Apres_Label);
    Motif_Edit = new QLineEdit(this);
    Motif_Edit->setObjectName(QStringLiteral("Motif_Edit"));
    Motif_Edit->setMaxLength(255);
    Motif_Edit->setPlaceholderText(QStringLiteral("Obligatoire: pourquoi ce changement"));
    chiffres->addRow(QStringLiteral("Motif:"), Motif_Edit);
    colonne->addLayout(chiffres);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    Confirmer_Button = new QPushButton(QStringLiteral("Confirmer"), this);
    Confirmer_Button->setObjectName(QStringLiteral("Confirmer_Button"));
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    boutons->addWidget(Confirmer_Button);
    boutons->addWidget(Annuler_Button);
    colonne->addLayout(boutons);
    // Starts disabled because the field starts empty and textChanged has not fired yet.
    Confirmer_Button->setEnabled(false);
    // With Annuler as the default button, Enter pressed in the reason field rejects the dialog, so
    // confirming takes a deliberate click on Confirmer.
    Annuler_Button->setDefault(true);
    connect(Motif_Edit, &QLineEdit::textChanged, this,
            [this](const QString &t) { Confirmer_Button->setEnabled(!t.trimmed().isEmpty()); });
    connect(Confirmer_Button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

QString Motif_Correction_Form::Motif() const
{
    // Trimmed the same way as the enabling check, so " oubli " is returned as "oubli".
    return Motif_Edit->text().trimmed();
}
