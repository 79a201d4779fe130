/*
 * Lists the payments marked Versement_A_Classer and lets the user file the selected one as a
 * client's or a sub-reseller's. Relire fills the grid from Lire_Versements_A_Classer and reports
 * whether any remain, so the opener can avoid showing an empty window. After each filing the list
 * is read again, and the dialog accepts itself once nothing is left. "Plus tard" rejects the
 * dialog and leaves the remaining payments marked.
 */
#include "accounts/ui/versements_a_classer_form.h"

#include "accounts/montant_compte.h"
#include "accounts/versements_a_classer.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Versements_A_Classer_Form::Versements_A_Classer_Form(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("Versements_A_Classer_Form"));
    setWindowTitle(QStringLiteral("Versements à classer"));
    resize(720, 400);
    auto *texte = new QLabel(
        QStringLiteral("Ces versements viennent d'une ancienne version du programme, qui ne distinguait pas les "
                       "versements des clients de ceux des dépanneurs. Leur numéro de titulaire désigne à la fois un "
                       "client et un dépanneur, ou personne: ils ne figurent sur aucune fiche tant que vous ne les "
                       "avez pas classés. Les dettes ne changent pas en les classant."),
        this);
    texte->setWordWrap(true);
    Versements_Grid = new QTableWidget(0, 5, this);
    Versements_Grid->setObjectName(QStringLiteral("Versements_Grid"));
    Versements_Grid->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("Date"), QStringLiteral("Montant"),
                                                QStringLiteral("Client"), QStringLiteral("Dépanneur")});
    Versements_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since classer acts only on the current row.
    Versements_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Versements_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Versements_Grid->horizontalHeader()->setStretchLastSection(true);
    Versements_Grid->verticalHeader()->hide();
    Client_Button = new QPushButton(QStringLiteral("Versement du client"), this);
    Depanneur_Button = new QPushButton(QStringLiteral("Versement du dépanneur"), this);
    Plus_Tard_Button = new QPushButton(QStringLiteral("Plus tard"), this);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(Client_Button);
    boutons->addWidget(Depanneur_Button);
    boutons->addStretch();
    boutons->addWidget(Plus_Tard_Button);
    auto *l = new QVBoxLayout(this);
    l->addWidget(texte);
    l->addWidget(Versements_Grid, 1);
    l->addLayout(boutons);
    // false files the payment as a client's, true as a sub-reseller's; the same flag is passed on
    // to Classer_Versement.
    connect(Client_Button, &QPushButton::clicked, this, [this] { classer(false); });
    connect(Depanneur_Button, &QPushButton::clicked, this, [this] { classer(true); });
    connect(Plus_Tard_Button, &QPushButton::clicked, this, &QDialog::reject);
}

bool Versements_A_Classer_Form::Relire()
{
    const QVector<Versement_Ambigu> v = Lire_Versements_A_Classer(m_db);
    // Shrinking to v.size() drops the rows of payments filed since the last read; the cells that
    // remain are replaced by new items below.
    Versements_Grid->setRowCount(v.size());
    for (int r = 0; r < v.size(); ++r) {
        const Versement_Ambigu &a = v.at(r);
        const QStringList cellules = {
            QString::number(a.Versement_ID), a.Date.toString(QStringLiteral("dd/MM/yyyy")),
            Formater_Montant_Compte(a.Montant),
            a.Client.isEmpty() ? QStringLiteral("(aucun n° %1)").arg(a.Titulaire_ID) : a.Client,
            a.Depanneur.isEmpty() ? QStringLiteral("(aucun n° %1)").arg(a.Titulaire_ID) : a.Depanneur};
        for (int c = 0; c < cellules.size(); ++c) {
            auto *item = new QTableWidgetItem(cellules.at(c));
            // The payment id is stored under UserRole in every cell of the row; classer reads it
            // from column 0.
            item->setData(Qt::UserRole, a.Versement_ID);
            Versements_Grid->setItem(r, c, item);
        }
    }
    // Selects the first row right after each read, including after a filing, so the buttons have a
    // row to act on.
    if (!v.isEmpty())
        Versements_Grid->selectRow(0);
    return !v.isEmpty();
}

void Versements_A_Classer_Form::classer(bool depanneur)
{
    const int r = Versements_Grid->currentRow();
    // With no current row, as on an empty grid, nothing happens.
    if (r < 0)
        return;
    QString erreur;
    // On failure the error is shown and the list is not read again, so the row stays where it was.
    if (!Classer_Versement(m_db, Versements_Grid->item(r, 0)->data(Qt::UserRole).toInt(), depanneur, &erreur)) {
        QMessageBox::critical(this, windowTitle(), erreur);
        return;
    }
    // Relire returning false means no payment is left, so the dialog closes as accepted.
    if (!Relire())
        accept();
}
