/*
 * Builds a fixed-size payment dialog laid out with absolute positions: an icon, the person label
 * with the read-only name, the amount field and the date. Preparer fills the fields before each
 * showing. showEvent clears the confirmed flag and puts focus on the amount with its text
 * selected, so a dialog reused across payments never reports an earlier OK. OK checks the amount
 * against Seuil_Confirmation through Confirmer_Montant before setting the flag and accepting. An
 * event filter on the inner widgets of the amount and date fields selects their text when clicked.
 */
#include "accounts/ui/reglement_form.h"

#include "commun/ui/champ_montant.h"

#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

Reglement_Form::Reglement_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Reglement_Form"));
    setFixedSize(457, 133);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
    image->setGeometry(10, 10, 56, 56);

    Person_Type_Label = new QLabel(this);
    Person_Type_Label->setObjectName(QStringLiteral("Person_Type_Label"));
    Person_Type_Label->setGeometry(76, 10, 80, 24);
    Client_Edit = new QLineEdit(this);
    Client_Edit->setObjectName(QStringLiteral("Client_Edit"));
    Client_Edit->setGeometry(160, 10, 287, 24);
    // The name can be neither edited nor focused, so Tab moves only between the amount, the date
    // and the buttons.
    Client_Edit->setReadOnly(true);
    Client_Edit->setFocusPolicy(Qt::NoFocus);
    QFont gras = Client_Edit->font();
    gras.setBold(true);
    Client_Edit->setFont(gras);

    (new QLabel(QStringLiteral("Montant"), this))->setGeometry(76, 44, 80, 24);
    Montant_Versement_Edit = new Champ_Montant(this);
    Montant_Versement_Edit->setObjectName(QStringLiteral("Montant_Versement_Edit"));
    Montant_Versement_Edit->setGeometry(160, 44, 140, 26);
    Montant_Versement_Edit->setDecimals(2);
    // Negative amounts are refused by the field itself; 0 is allowed.
    Montant_Versement_Edit->setRange(0, 1e9);
    Montant_Versement_Edit->setFont(gras);

    (new QLabel(QStringLiteral("Date"), this))->setGeometry(306, 44, 34, 24);
    Date_Edit = new QDateEdit(this);
    Date_Edit->setObjectName(QStringLiteral("Date_Edit"));
    Date_Edit->setGeometry(342, 44, 105, 26);
    Date_Edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Date_Edit->setCalendarPopup(true);

    OK_Button = new QPushButton(QStringLiteral("OK"), this);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    OK_Button->setGeometry(263, 94, 88, 30);
    // OK is the default button and Annuler is not auto-default, so Enter confirms the payment.
    OK_Button->setDefault(true);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));
    Annuler_Button->setGeometry(359, 94, 88, 30);
    Annuler_Button->setAutoDefault(false);

    connect(OK_Button, &QPushButton::clicked, this, [this] {
        // Commits typed text that the field has not yet taken as its value. For example, if "150"
        // is typed and OK clicked at once, 150 is read rather than the previous value.
        Montant_Versement_Edit->interpretText();
        // An unset Seuil_Confirmation gives 0, which the header defines as never asking.
        const double seuil = Seuil_Confirmation ? Seuil_Confirmation() : 0;
        // Returning without accept keeps the dialog open, with the flag still false.
        if (!Montant_Versement_Edit->Confirmer_Montant(seuil, QStringLiteral("enregistrer un versement de")))
            return;
        m_confirme = true;
        accept();
    });
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    // Mouse presses reach the spin boxes' inner editor children rather than the boxes themselves,
    // so the filter is installed on every child.
    for (QObject *o : Montant_Versement_Edit->children())
        o->installEventFilter(this);
    for (QObject *o : Date_Edit->children())
        o->installEventFilter(this);
}

void Reglement_Form::Preparer(const QString &titre, const QString &personne, const QString &nom, double montant,
                              const QDate &date)
{
    setWindowTitle(titre);
    Person_Type_Label->setText(personne);
    Client_Edit->setText(nom);
    Montant_Versement_Edit->setValue(montant);
    Date_Edit->setDate(date);
}

double Reglement_Form::Montant() const
{
    return Montant_Versement_Edit->value();
}

QDate Reglement_Form::Date() const
{
    return Date_Edit->date();
}

void Reglement_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reset on each showing, so Confirme() reflects only this showing.
    m_confirme = false;
    Montant_Versement_Edit->setFocus();
    Montant_Versement_Edit->selectAll();
}

bool Reglement_Form::eventFilter(QObject *watched, QEvent *event)
{
    // A click selects the field's whole text.
    if (event->type() == QEvent::MouseButtonPress) {
        // singleShot(0) delays selectAll until the press has been handled; otherwise the press,
        // which places the cursor, would undo the selection.
        if (watched->parent() == Montant_Versement_Edit)
            QTimer::singleShot(0, Montant_Versement_Edit, [this] { Montant_Versement_Edit->selectAll(); });
        else if (watched->parent() == Date_Edit)
            QTimer::singleShot(0, Date_Edit, [this] { Date_Edit->selectAll(); });
    }
    // The event is still passed on, so the click itself is not swallowed.
    return QDialog::eventFilter(watched, event);
}
