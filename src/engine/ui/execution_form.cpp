/*
 * Builds one column per operator with a state label, a trace pane, a reply pane (not for Mobilis)
 * and a send button, and wires each to that operator's Liaison taken from the engine. Trace and
 * reply lines are appended as the link emits them. The label is refreshed on every port-state
 * signal from the engine and after each manual send. The form holds the engine by a non-owning
 * pointer and deletes itself when the engine is destroyed.
 */
#include "engine/ui/execution_form.h"

#include "engine/execution.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPlainTextEdit *volet_texte(const QString &nom)
{
    auto *t = new QPlainTextEdit;
    t->setObjectName(nom);
    t->setReadOnly(true);
    // Each pane keeps at most 5000 lines, dropping the oldest, so a long run's trace does not grow
    // without bound.
    t->setMaximumBlockCount(5000);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    return t;
}

} // namespace

TExecution_Form::TExecution_Form(Execution *moteur, QWidget *parent)
    : QWidget(parent)
    , m_moteur(moteur)
{
    setObjectName(QStringLiteral("Execution_Form"));
    setWindowTitle(QStringLiteral("Exécution"));
    auto *racine = new QVBoxLayout(this);

    auto *grille = new QHBoxLayout;
    for (Operateur op : {Djezzy, Ooredoo, Mobilis}) {
        const QString nom = Nom_Operateur(op);
        auto *boite = new QGroupBox(nom);
        auto *colonne = new QVBoxLayout(boite);
        Volet &v = volet(op);
        v.etat = new QLabel;
        v.envoi = new QPushButton(QStringLiteral("Envoi ") + nom);
        v.envoi->setObjectName(nom + QStringLiteral("_Envoi_Button"));
        v.memo = volet_texte(nom + QStringLiteral("_Memo"));
        colonne->addWidget(v.etat);
        colonne->addWidget(v.memo, 3);
        // Mobilis gets no reply pane, so its v.reponse stays null and Memo_Reponse returns null
        // for it; the connect below and the clear on send test or avoid that null.
        if (op != Mobilis) {
            v.reponse = volet_texte(QStringLiteral("UpDate_") + nom + QStringLiteral("_Memo"));
            colonne->addWidget(v.reponse, 1);
        }
        colonne->addWidget(v.envoi);
        grille->addWidget(boite);

        Liaison &l = m_moteur->Liaison_De(op);
        connect(&l, &Liaison::Trace, v.memo, &QPlainTextEdit::appendPlainText);
        if (v.reponse)
            connect(&l, &Liaison::Lignes_Reponse, v.reponse, [r = v.reponse](const QStringList &lignes) {
                for (const QString &ligne : lignes)
                    r->appendPlainText(ligne);
            });
        connect(v.envoi, &QPushButton::clicked, this, [this, op] {
            // Only Djezzy's reply pane is emptied before a manual send; Ooredoo's keeps its
            // earlier lines.
            if (op == Djezzy)
                volet(op).reponse->clear();
            m_moteur->Envoi_Manuel(op);
            Rafraichir_Etat(op);
        });
        Rafraichir_Etat(op);
    }
    racine->addLayout(grille, 1);
    connect(m_moteur, &Execution::Etat_Port_Change, this, [this](Operateur op, Etat_Port) { Rafraichir_Etat(op); });
    // The view never outlives the engine it shows (the engine goes first at program end).
    connect(m_moteur, &QObject::destroyed, this, &QObject::deleteLater);
    resize(1100, 600);
}

TExecution_Form::Volet &TExecution_Form::volet(Operateur op)
{
    return m_volets[op];
}

const TExecution_Form::Volet &TExecution_Form::volet(Operateur op) const
{
    return m_volets[op];
}

QPlainTextEdit *TExecution_Form::Memo(Operateur op) const
{
    return volet(op).memo;
}

QPlainTextEdit *TExecution_Form::Memo_Reponse(Operateur op) const
{
    return volet(op).reponse;
}

QPushButton *TExecution_Form::Bouton_Envoi(Operateur op) const
{
    return volet(op).envoi;
}

void TExecution_Form::Rafraichir_Etat(Operateur op)
{
    // The integer value of Etat_Port indexes this table, and any value outside 0..2 shows "?".
    // Example: value 1 with three queued items gives "État: Flexy   File: 3".
    static const char *const etats[] = {"Libre", "Flexy", "Consultation"};
    const int e = int(m_moteur->Etat_Port(op));
    volet(op).etat->setText(QStringLiteral("État: ") + QLatin1String(e >= 0 && e <= 2 ? etats[e] : "?")
                            + QStringLiteral("   File: ") + QString::number(m_moteur->File(op).size()));
}
