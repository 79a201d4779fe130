/*
 * Builds a modal, read-only dialog for one journal row: a form of caption and value pairs made
 * from Legendes, and a memo holding the operator's message. Afficher_Ligne fills the value labels
 * by position, so its list of texts must follow the captions' order. Return or Enter closes the
 * dialog like OK, including when the memo has focus, through the event filter installed in the
 * constructor.
 */
#include "journal/ui/detail_operation_form.h"

#include "journal/ligne_transfert.h"
#include "journal/ui/grille_journal.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// This order is the one Afficher_Ligne's list of texts must follow. A caption added here with no
// matching text gets an empty value, because textes.value(i) returns an empty string past the end
// of the list.
QStringList TDetail_Operation_Form::Legendes()
{
    return {QStringLiteral("Utilisateur:"), QStringLiteral("Mode:"), QStringLiteral("Client:"),
            QStringLiteral("Numéro:"), QStringLiteral("Montant:"), QStringLiteral("Date et heure:"),
            QStringLiteral("Crédit avant:"), QStringLiteral("Crédit après:"),
            QStringLiteral("Différence de crédit:"), QStringLiteral("Statut:"), QStringLiteral("Opérateur:")};
}

TDetail_Operation_Form::TDetail_Operation_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Detail_Operation_Form"));
    setWindowTitle(QStringLiteral("Détail de l'opération"));
    setModal(true);
    setStyleSheet(QStringLiteral("QLabel { font-size:14px; } QLabel#Valeur { font-weight:bold; }"));

    auto *formulaire = new QFormLayout;
    formulaire->setLabelAlignment(Qt::AlignRight);
    formulaire->setHorizontalSpacing(12);
    // One value label per caption, appended to Valeurs in the same order, so Valeurs[i] sits
    // beside Legendes()[i].
    for (const QString &l : Legendes()) {
        auto *valeur = new QLabel(this);
        valeur->setObjectName(QStringLiteral("Valeur"));
        // Selectable by mouse, so a value such as a number can be copied, but never edited.
        valeur->setTextInteractionFlags(Qt::TextSelectableByMouse);
        valeur->setMinimumWidth(260);
        formulaire->addRow(new QLabel(l, this), valeur);
        Valeurs << valeur;
    }
    auto *titreMessage = new QLabel(QStringLiteral("Message opérateur"), this);
    titreMessage->setStyleSheet(QStringLiteral("font-weight:bold;"));
    Message_Memo = new QPlainTextEdit(this);
    Message_Memo->setObjectName(QStringLiteral("Message_Memo"));
    Message_Memo->setReadOnly(true);
    Message_Memo->setMinimumHeight(90);
    // The filter lets Return or Enter pressed in the memo accept the dialog (see eventFilter).
    Message_Memo->installEventFilter(this);
    auto *boutons = new QDialogButtonBox(this);
    OK_Button = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OK_Button->setDefault(true);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(formulaire);
    layout->addWidget(titreMessage);
    layout->addWidget(Message_Memo, 1);
    layout->addWidget(boutons);
    setSizeGripEnabled(false);
    // At least 460 pixels wide, and taller when the contents need it.
    resize(sizeHint().expandedTo(QSize(460, 0)));
}

void TDetail_Operation_Form::Afficher_Ligne(const Ligne_Transfert &l)
{
    // A missing credit figure shows as an empty value rather than as 0.
    const auto montant = [](const std::optional<double> &v) {
        return v ? Formater_Montant_Journal(*v) : QString();
    };
    const QStringList textes{l.Nom_Du_User_Calcule,
                             l.Mode_Calcule,
                             l.Nom_Calcule,
                             Numero_Affiche(l.Correspondant_Num),
                             Formater_Montant_Journal(l.Montant_Transfert),
                             l.Date_Heure_Calcule,
                             montant(l.Ancien_Credit),
                             montant(l.Nouveau_Credit),
                             montant(l.Difference_Credit),
                             l.Status_Calcule,
                             l.Operateur_Calcule};
    for (int i = 0; i < Valeurs.size(); ++i)
        Valeurs[i]->setText(textes.value(i));
    // A settled row shows the text it first received beside the settlement's.
    if (!l.Message_Initial.isEmpty() && l.Message_Initial != l.Message_Transfert)
        Message_Memo->setPlainText(QStringLiteral("Premier message: ") + l.Message_Initial
                                   + QStringLiteral("\nRèglement: ") + l.Message_Transfert);
    else
        Message_Memo->setPlainText(l.Message_Transfert);
    // With focus on OK, Return pressed right after opening closes the dialog.
    OK_Button->setFocus();
}

bool TDetail_Operation_Form::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the memo are intercepted; every other event goes on to QDialog's
    // handling.
    if (watched == Message_Memo && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            accept();
            // Returning true keeps the key from reaching the memo.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
