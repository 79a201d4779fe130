#include "accounts/ui/depanneur_nom_form.h"

#include "accounts/comptes_clients.h"
#include "accounts/ui/majuscules.h"
#include "entry/ui/champ_montant.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

Ajout_Depanneur_Form::Ajout_Depanneur_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Ajout_Depanneur_Form"));
    setWindowTitle(QStringLiteral("Dépanneur"));
    setFixedSize(377, 176);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *nom = new QLabel(QStringLiteral("  Nom du dépanneur"), this);
    nom->setGeometry(4, 6, 200, 18);
    Depanneur_Name_Edit = new QLineEdit(this);
    Depanneur_Name_Edit->setObjectName(QStringLiteral("Depanneur_Name_Edit"));
    Depanneur_Name_Edit->setGeometry(6, 26, 364, 28);
    QFont gras = Depanneur_Name_Edit->font();
    gras.setBold(true);
    gras.setPixelSize(16);
    Depanneur_Name_Edit->setFont(gras);
    Forcer_Majuscules(Depanneur_Name_Edit);

    auto *credit = new QLabel(QStringLiteral("  Crédit"), this);
    credit->setGeometry(4, 62, 200, 18);
    Montant_Edit = new Champ_Montant(this);
    Montant_Edit->setObjectName(QStringLiteral("Montant_Edit"));
    Montant_Edit->setGeometry(6, 82, 200, 30);
    Montant_Edit->setFont(gras);
    // A debt keeps its decimals and may be negative (paid in advance).
    Montant_Edit->setDecimals(2);
    Montant_Edit->setRange(-1e12, 1e12);

    Enregistrer_Button = new QPushButton(QStringLiteral("Enregistrer"), this);
    Enregistrer_Button->setObjectName(QStringLiteral("Enregistrer_Button"));
    Enregistrer_Button->setGeometry(190, 134, 88, 30);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));
    Annuler_Button->setGeometry(282, 134, 88, 30);
    for (QPushButton *b : {Enregistrer_Button, Annuler_Button})
        b->setAutoDefault(false);

    connect(Enregistrer_Button, &QPushButton::clicked, this, &Ajout_Depanneur_Form::Enregistrer);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    Depanneur_Name_Edit->installEventFilter(this);
    Montant_Edit->installEventFilter(this);
    for (QObject *o : Montant_Edit->children())
        o->installEventFilter(this);
}

void Ajout_Depanneur_Form::Preparer(const QString &nom, double credit)
{
    Depanneur_Name_Edit->setText(nom);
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
    return Montant_Edit->value() != Montant_Edit->valueFromText(Montant_Edit->textFromValue(m_creditInitial));
}

void Ajout_Depanneur_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_confirme = false;
    Depanneur_Name_Edit->setFocus();
}

void Ajout_Depanneur_Form::Enregistrer()
{
    Montant_Edit->interpretText();
    // Same refusals as a client's name; namesakes are allowed here.
    const QString refus = Refus_Nom_Client(Nom());
    if (!refus.isEmpty()) {
        QMessageBox::information(this, windowTitle(), refus);
        return;
    }
    m_confirme = true;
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
        QTimer::singleShot(0, Montant_Edit, [this] { Montant_Edit->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}
