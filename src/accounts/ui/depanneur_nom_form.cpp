/*
 * Runs the name-and-debt dialog for one sub-reseller. The caller fills it with Preparer, shows it,
 * then reads Confirme, Nom, Credit and Credit_Modifie. The widgets come from
 * Creer_Champs_Nom_Credit. Enter in the name field moves to the amount, and Enter in the amount
 * saves. Confirme is reset each time the dialog is shown and is set only by an Enregistrer that
 * passes the name check, so a dialog that is cancelled or closed reads as not confirmed.
 */
#include "accounts/ui/depanneur_nom_form.h"

#include "accounts/comptes_clients.h"
#include "accounts/ui/elements_comptes.h"
#include "commun/ui/champ_montant.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

Ajout_Depanneur_Form::Ajout_Depanneur_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Ajout_Depanneur_Form"));
    setWindowTitle(QStringLiteral("Dépanneur"));
    const Champs_Nom_Credit c = Creer_Champs_Nom_Credit(this, QStringLiteral("  Nom du dépanneur"),
                                                        QStringLiteral("Depanneur_Name_Edit"), 364);
    Depanneur_Name_Edit = c.Nom;
    Montant_Edit = c.Credit;
    Enregistrer_Button = c.Enregistrer;
    Annuler_Button = c.Annuler;

    connect(Enregistrer_Button, &QPushButton::clicked, this, &Ajout_Depanneur_Form::Enregistrer);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    // Both fields are filtered so that Enter can be caught before the dialog handles it.
    Depanneur_Name_Edit->installEventFilter(this);
    Montant_Edit->installEventFilter(this);
    // The amount field's inner children are filtered too, because mouse presses land on them and
    // not on Montant_Edit itself; eventFilter recognises them by their parent.
    for (QObject *o : Montant_Edit->children())
        o->installEventFilter(this);
}

void Ajout_Depanneur_Form::Preparer(const QString &nom, double credit)
{
    Depanneur_Name_Edit->setText(nom);
    // This is kept so that Credit_Modifie compares the field against the amount it was prepared
    // with.
    m_creditInitial = credit;
    Montant_Edit->setValue(credit);
}

QString Ajout_Depanneur_Form::Nom() const
{
    return Depanneur_Name_Edit->text().trimmed();
}

double Ajout_Depanneur_Form::Credit() const
{
    return Montant_Edit->value();
}

bool Ajout_Depanneur_Form::Credit_Modifie() const
{
    return Credit_Change(*Montant_Edit, m_creditInitial);
}

void Ajout_Depanneur_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_confirme = false;
    Depanneur_Name_Edit->setFocus();
}

void Ajout_Depanneur_Form::Enregistrer()
{
    // This commits any text still being typed into the field's value before Credit and
    // Credit_Modifie read it.
    Montant_Edit->interpretText();
    // Same refusals as a client's name; namesakes are allowed here.
    const QString refus = Refus_Nom_Client(Nom());
    if (!refus.isEmpty()) {
        QMessageBox::information(this, windowTitle(), refus);
        return;
    }
    m_confirme = true;
    // m_confirme is set before accept(), so a caller that reads Confirme after exec returns sees
    // true.
    accept();
}

bool Ajout_Depanneur_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        const bool entree = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (watched == Depanneur_Name_Edit && entree) {
            Montant_Edit->setFocus();
            Montant_Edit->selectAll();
            return true;
        }
        if (watched == Montant_Edit && entree) {
            Enregistrer();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched->parent() == Montant_Edit) {
        // The selection is delayed by a zero timer so it runs after the press has placed the
        // cursor; selecting at once would be undone by that same click.
        QTimer::singleShot(0, Montant_Edit, [this] { Montant_Edit->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}
