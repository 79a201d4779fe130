#include "engine/ui/execution_form.h"

#include "engine/execution.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

int rang(Operateur op)
{
    return op == Djezzy ? 0 : (op == Ooredoo ? 1 : 2);
}

QPlainTextEdit *volet_texte(const QString &nom)
{
    auto *t = new QPlainTextEdit;
    t->setObjectName(nom);
    t->setReadOnly(true);
    t->setMaximumBlockCount(5000);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    return t;
}

} // namespace

TExecution_Form::TExecution_Form(Execution *moteur, int user_id, QWidget *parent)
    : QWidget(parent)
    , m_moteur(moteur)
    , m_user_id(user_id)
{
    setObjectName(QStringLiteral("Execution_Form"));
    setWindowTitle(QStringLiteral("Exécution"));
    auto *racine = new QVBoxLayout(this);

    auto *lancement = new QHBoxLayout;
    Numero_Edit = new QLineEdit;
    Numero_Edit->setObjectName(QStringLiteral("Numero_Edit"));
    Numero_Edit->setPlaceholderText(QStringLiteral("Numéro"));
    Numero_Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), Numero_Edit));
    Montant_Edit = new QDoubleSpinBox;
    Montant_Edit->setObjectName(QStringLiteral("Montant_Edit"));
    Montant_Edit->setRange(0, 1000000);
    Montant_Edit->setDecimals(0);
    Montant_Edit->setValue(100);
    Montant_Edit->setSuffix(QStringLiteral(" DA"));
    Lancer_Button = new QPushButton(QStringLiteral("Lancer"));
    Lancer_Button->setObjectName(QStringLiteral("Lancer_Button"));
    lancement->addWidget(new QLabel(QStringLiteral("Transfert:")));
    lancement->addWidget(Numero_Edit);
    lancement->addWidget(Montant_Edit);
    lancement->addWidget(Lancer_Button);
    lancement->addStretch();
    racine->addLayout(lancement);
    connect(Lancer_Button, &QPushButton::clicked, this, &TExecution_Form::Lancer_Click);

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
            if (op == Djezzy)
                volet(op).reponse->clear();
            m_moteur->Envoi_Manuel(op);
            Rafraichir_Etat(op);
        });
        Rafraichir_Etat(op);
    }
    racine->addLayout(grille, 1);
    connect(m_moteur, &Execution::Etat_Port_Change, this, [this](Operateur op, int) { Rafraichir_Etat(op); });
    // The view never outlives the engine it shows (the engine goes first at program end).
    connect(m_moteur, &QObject::destroyed, this, &QObject::deleteLater);
    resize(1100, 600);
}

TExecution_Form::Volet &TExecution_Form::volet(Operateur op)
{
    return m_volets[rang(op)];
}

const TExecution_Form::Volet &TExecution_Form::volet(Operateur op) const
{
    return m_volets[rang(op)];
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
    static const char *const etats[] = {"Libre", "Flexy", "Consultation"};
    const int e = m_moteur->Etat_Port(op);
    volet(op).etat->setText(QStringLiteral("Etat: ") + QLatin1String(e >= 0 && e <= 2 ? etats[e] : "?")
                            + QStringLiteral("   File: ") + QString::number(m_moteur->File(op).size()));
}

void TExecution_Form::Lancer_Click()
{
    const QString numero = Numero_Edit->text();
    const Operateur op = Operateur_Du_Numero(numero);
    if (numero.size() != 10 || op == Aucun_Operateur)
        return;
    QString erreur;
    if (m_moteur->Lancer_Operation(1, m_user_id, QString(), numero, Montant_Edit->value(), 0, 1,
                                   QStringLiteral("TRANSFERT"), &erreur) == 0)
        volet(op).memo->appendPlainText(erreur);
    Rafraichir_Etat(op);
}
