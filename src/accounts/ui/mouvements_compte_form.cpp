/*
 * Shows the movement statement of one debt over a period, and offers a separate period picker.
 * Preparer must run first: it stores the account kind and id, sets the period to the current month
 * and calls Lire. The "Afficher" button calls Lire again with whatever dates the two fields then
 * hold. Lire asks Lire_Releve for the statement and fills the title, the two balance labels and
 * one read-only row per movement. Choisir_Periode does not use the window at all; it only returns
 * two dates.
 */
#include "accounts/ui/mouvements_compte_form.h"

#include "accounts/montant_compte.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The date fields of the window and of Choisir_Periode are all made here, so they share the
// calendar pop-up and the dd/MM/yyyy format.
QDateEdit *champ_date(const QString &nom, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(nom);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Amount cells are right-aligned so the figures line up; the other cells keep the default
// alignment.
QTableWidgetItem *cellule(const QString &texte, bool montant = false)
{
    auto *i = new QTableWidgetItem(texte);
    if (montant)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

} // namespace

QDate Debut_Du_Mois(const QDate &jour)
{
    // Day 1 of jour's month and year.
    return QDate(jour.year(), jour.month(), 1);
}

QDate Fin_Du_Mois(const QDate &jour)
{
    // daysInMonth yields 28 to 31, so in a leap-year February the last day is the 29th.
    return QDate(jour.year(), jour.month(), jour.daysInMonth());
}

Mouvements_Compte_Form::Mouvements_Compte_Form(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("Mouvements_Compte_Form"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 520);
    Du_Edit = champ_date(QStringLiteral("Du_Edit"), this);
    Au_Edit = champ_date(QStringLiteral("Au_Edit"), this);
    auto *afficher = new QPushButton(QStringLiteral("Afficher"), this);
    afficher->setObjectName(QStringLiteral("Afficher_Button"));
    // Not auto-default, so this button does not become the one Enter presses when it has focus.
    afficher->setAutoDefault(false);
    auto *periode = new QHBoxLayout;
    periode->addWidget(new QLabel(QStringLiteral("Du"), this));
    periode->addWidget(Du_Edit);
    periode->addWidget(new QLabel(QStringLiteral("au"), this));
    periode->addWidget(Au_Edit);
    periode->addWidget(afficher);
    periode->addStretch();

    Debut_Label = new QLabel(this);
    Debut_Label->setObjectName(QStringLiteral("Debut_Label"));
    Fin_Label = new QLabel(this);
    Fin_Label->setObjectName(QStringLiteral("Fin_Label"));
    QFont gras = Fin_Label->font();
    gras.setBold(true);
    Debut_Label->setFont(gras);
    Fin_Label->setFont(gras);

    // Seven columns, one for each cell Lire sets per row.
    Mouvements_Grid = new QTableWidget(0, 7, this);
    Mouvements_Grid->setObjectName(QStringLiteral("Mouvements_Grid"));
    Mouvements_Grid->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Motif"), QStringLiteral("Montant"),
                                                QStringLiteral("Dette après"), QStringLiteral("Opération / versement"),
                                                QStringLiteral("Utilisateur"), QStringLiteral("Poste")});
    Mouvements_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Mouvements_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Mouvements_Grid->setAlternatingRowColors(true);
    Mouvements_Grid->verticalHeader()->hide();
    Mouvements_Grid->horizontalHeader()->setStretchLastSection(true);

    auto *fermer = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto *l = new QVBoxLayout(this);
    l->addLayout(periode);
    l->addWidget(Debut_Label);
    l->addWidget(Mouvements_Grid, 1);
    l->addWidget(Fin_Label);
    l->addWidget(fermer);

    connect(afficher, &QPushButton::clicked, this, &Mouvements_Compte_Form::Lire);
    // The Close button has the reject role, so pressing it closes the dialog through rejected.
    connect(fermer, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Mouvements_Compte_Form::Preparer(Compte_Dette compte, int id)
{
    // The kind and id are kept because "Afficher" calls Lire later with no arguments.
    m_compte = compte;
    m_id = id;
    const QDate aujourdhui = QDate::currentDate();
    Du_Edit->setDate(Debut_Du_Mois(aujourdhui));
    Au_Edit->setDate(Fin_Du_Mois(aujourdhui));
    Lire();
}

void Mouvements_Compte_Form::Lire()
{
    QString erreur;
    // A failed read comes back as an empty optional, with its message in erreur.
    const std::optional<Releve_Compte> r = Lire_Releve(m_db, m_compte, m_id, Du_Edit->date(), Au_Edit->date(), &erreur);
    // The rows are cleared before the check, so a failed read leaves no rows from the previous
    // account or period on screen.
    Mouvements_Grid->setRowCount(0);
    if (!r) {
        Debut_Label->clear();
        Fin_Label->clear();
        QMessageBox::critical(this, windowTitle(), erreur);
        return;
    }
    // "client" for Compte_Dette::Client; any other kind reads "dépanneur".
    const QString genre = m_compte == Compte_Dette::Client ? QStringLiteral("client") : QStringLiteral("dépanneur");
    setWindowTitle(QStringLiteral("Mouvements de la dette du %1 %2").arg(genre, r->Nom));
    Debut_Label->setText(QStringLiteral("Dette au %1: %2")
                             .arg(r->Du.toString(QStringLiteral("dd/MM/yyyy")), Formater_Montant_Compte(r->Dette_Debut)));
    Fin_Label->setText(QStringLiteral("Dette au %1: %2   (dette actuelle: %3)")
                           .arg(r->Au.toString(QStringLiteral("dd/MM/yyyy")), Formater_Montant_Compte(r->Dette_Fin),
                                Formater_Montant_Compte(r->Credit_Actuel)));
    // The row count is set once up front; the loop then fills each row's seven cells in order.
    Mouvements_Grid->setRowCount(int(r->Lignes.size()));
    for (int i = 0; i < r->Lignes.size(); ++i) {
        const Mouvement_Compte &m = r->Lignes.at(i);
        Mouvements_Grid->setItem(i, 0, cellule(m.Le.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
        Mouvements_Grid->setItem(i, 1, cellule(m.Raison));
        Mouvements_Grid->setItem(i, 2, cellule(Formater_Montant_Compte(m.Montant), true));
        Mouvements_Grid->setItem(i, 3, cellule(Formater_Montant_Compte(m.Credit_Apres), true));
        Mouvements_Grid->setItem(i, 4, cellule(Texte_Origine(m)));
        Mouvements_Grid->setItem(i, 5, cellule(m.Utilisateur));
        Mouvements_Grid->setItem(i, 6, cellule(m.Poste));
    }
    Mouvements_Grid->resizeColumnsToContents();
    // Brings the last row of Lignes into view. An empty list is skipped, since there is no row to
    // scroll to.
    if (!r->Lignes.isEmpty())
        Mouvements_Grid->scrollToBottom();
}

// du and au are read and written. An invalid date is replaced by the bound of the current month.
// On OK both are written back; on cancel both stay untouched.
bool Choisir_Periode(QWidget *parent, const QString &titre, QDate &du, QDate &au)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("Periode_Form"));
    d.setWindowTitle(titre);
    d.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QDateEdit *debut = champ_date(QStringLiteral("Du_Edit"), &d);
    QDateEdit *fin = champ_date(QStringLiteral("Au_Edit"), &d);
    debut->setDate(du.isValid() ? du : Debut_Du_Mois(QDate::currentDate()));
    fin->setDate(au.isValid() ? au : Fin_Du_Mois(QDate::currentDate()));
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    auto *f = new QFormLayout(&d);
    f->addRow(new QLabel(QStringLiteral("Période du relevé"), &d));
    f->addRow(QStringLiteral("Du"), debut);
    f->addRow(QStringLiteral("Au"), fin);
    f->addRow(boutons);
    // This replaces a plain accept. An end date strictly before the start shows a message and
    // keeps the dialog open; equal dates are accepted.
    QObject::connect(boutons, &QDialogButtonBox::accepted, &d, [&] {
        if (fin->date() < debut->date()) {
            QMessageBox::information(&d, titre, QStringLiteral("La date de fin doit suivre la date de début!"));
            return;
        }
        d.accept();
    });
    QObject::connect(boutons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // exec blocks until the dialog closes. The two date fields are children of the stack dialog d,
    // so they are read before d is destroyed when the function returns.
    if (d.exec() != QDialog::Accepted)
        return false;
    du = debut->date();
    au = fin->date();
    return true;
}
