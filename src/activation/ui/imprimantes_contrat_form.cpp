/*
 * Edits, for each of three operators, a printer name and two margins laid out in a grid, and saves
 * them through Ecrire_Reglage_Impression. Ouvrir reloads every widget from the saved settings and
 * the installed printers before each modal run, so edits from a cancelled run do not carry over.
 * enregistrer checks all three operators' margins before writing any of them, then writes operator
 * by operator and closes the dialog only when every write succeeds.
 */
#include "activation/ui/imprimantes_contrat_form.h"

#include "activation/contrat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TImprimantes_Contrat_Form::TImprimantes_Contrat_Form(const QString &dossier_programme, QWidget *parent)
    : QDialog(parent), m_dossier(dossier_programme)
{
    setObjectName(QStringLiteral("Imprimantes_Contrat_Form"));
    setWindowTitle(QStringLiteral("Imprimantes des contrats"));
    auto *grille = new QGridLayout;
    grille->addWidget(new QLabel(QStringLiteral("Imprimante"), this), 0, 1);
    grille->addWidget(new QLabel(QStringLiteral("Marge supérieure (mm)"), this), 0, 2);
    grille->addWidget(new QLabel(QStringLiteral("Marge gauche (mm)"), this), 0, 3);
    int ligne = 1;
    // Each widget is stored by operator code and named after the operator, for example
    // "Imprimante_" followed by its name.
    for (Operateur op : {Djezzy, Mobilis, Ooredoo}) {
        grille->addWidget(new QLabel(Nom_Operateur(op), this), ligne, 0);
        auto *imprimante = new QComboBox(this);
        imprimante->setObjectName(QStringLiteral("Imprimante_") + Nom_Operateur(op));
        imprimante->setMinimumWidth(220);
        auto marge = [this](const QString &nom) {
            auto *s = new QSpinBox(this);
            s->setObjectName(nom);
            // The spin box allows only −300 to 300 mm; Refus_Marges makes the finer check when
            // saving.
            s->setRange(-300, 300);
            return s;
        };
        auto *sup = marge(QStringLiteral("Marge_Sup_") + Nom_Operateur(op));
        auto *gau = marge(QStringLiteral("Marge_Gau_") + Nom_Operateur(op));
        grille->addWidget(imprimante, ligne, 1);
        grille->addWidget(sup, ligne, 2);
        grille->addWidget(gau, ligne, 3);
        Imprimante.insert(op, imprimante);
        Marge_Sup.insert(op, sup);
        Marge_Gau.insert(op, gau);
        ++ligne;
    }
    auto *boutons = new QDialogButtonBox(this);
    QPushButton *enregistrer = boutons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole);
    enregistrer->setObjectName(QStringLiteral("Enregistrer_Button"));
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    // Enregistrer calls enregistrer instead of accepting, so a refused margin or a failed write
    // keeps the dialog open.
    connect(enregistrer, &QPushButton::clicked, this, &TImprimantes_Contrat_Form::enregistrer);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grille);
    l->addWidget(boutons);
}

bool TImprimantes_Contrat_Form::Ouvrir()
{
    const QStringList installees = QPrinterInfo::availablePrinterNames();
    for (Operateur op : {Djezzy, Mobilis, Ooredoo}) {
        const Reglage_Impression r = Lire_Reglage_Impression(m_dossier, op);
        QComboBox *c = Imprimante[op];
        c->clear();
        // The blank first entry lets "no printer" be chosen; it is saved as an empty name, which
        // Imprimer then reports.
        c->addItem(QString());
        c->addItems(installees);
        // A printer that is gone stays named, so the user sees what the contracts expected.
        if (!r.imprimante.isEmpty() && !installees.contains(r.imprimante))
            c->addItem(r.imprimante);
        // On a non-editable combo this selects the matching entry; an empty name selects the blank
        // entry.
        c->setCurrentText(r.imprimante);
        Marge_Sup[op]->setValue(r.marge_sup);
        Marge_Gau[op]->setValue(r.marge_gau);
    }
    return exec() == QDialog::Accepted;
}

void TImprimantes_Contrat_Form::enregistrer()
{
    for (Operateur op : {Djezzy, Mobilis, Ooredoo}) {
        const QString refus = Refus_Marges(op, Marge_Sup[op]->value(), Marge_Gau[op]->value());
        if (!refus.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), refus);
            // Focus goes to the top margin of the first operator refused.
            Marge_Sup[op]->setFocus();
            return;
        }
    }
    for (Operateur op : {Djezzy, Mobilis, Ooredoo}) {
        const Reglage_Impression r{Imprimante[op]->currentText(), Marge_Sup[op]->value(), Marge_Gau[op]->value()};
        // A failed write stops the loop; operators written before it stay saved.
        if (!Ecrire_Reglage_Impression(m_dossier, op, r)) {
            QMessageBox::critical(this, windowTitle(),
                                  QStringLiteral("Le fichier \"Parametres_Imprimante.ini\" n'a pas pu être écrit!"));
            return;
        }
    }
    accept();
}
