/*
 * Implements the shared chooser, which puts a name filter line over a case-insensitive proxy of a
 * standard item model that Lire fills at each showing. Each row keeps the id and the raw number in
 * custom roles on its first-column item. The second column shows the number in pairs, and only
 * when numbers are listed. showEvent reloads the rows, reselects the row matching the last choice
 * and focuses the name line. Choisir copies the current row's values and accepts, and done clears
 * the filter line on every close. Subclasses override Lire and add their rows through
 * Ajouter_Ligne.
 */
#include "accounts/ui/client_dialog_form.h"

#include "commun/ui/majuscules.h"
#include "commun/numero_saisie.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The roles start above Qt::UserRole so they never overlap the display text, and both are stored
// on the column 0 item.
enum Role { Role_Client_ID = Qt::UserRole + 1, Role_Numero };
}

Choix_Client_Form::Choix_Client_Form(QSqlDatabase db, bool avecNumeros, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_avecNumeros(avecNumeros)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("Clients"));
    setFixedSize(500, 527);

    Titre_Label = new QLabel(QStringLiteral("Clients"), this);
    QFont ft = Titre_Label->font();
    ft.setPixelSize(24);
    ft.setBold(true);
    Titre_Label->setFont(ft);

    Nom_Edit = new QLineEdit(this);
    Nom_Edit->setObjectName(QStringLiteral("Nom_Edit"));
    Nom_Edit->setPlaceholderText(QStringLiteral("Rechercher un client"));
    Forcer_Majuscules(Nom_Edit);

    m_modele = new QStandardItemModel(this);
    m_modele->setHorizontalHeaderLabels(m_avecNumeros ? QStringList{QStringLiteral("Nom"), QStringLiteral("Numéro")}
                                                      : QStringList{QStringLiteral("Nom")});
    m_filtre = new QSortFilterProxyModel(this);
    m_filtre->setSourceModel(m_modele);
    // Only the name column is matched by the filter, even when the number column is shown.
    m_filtre->setFilterKeyColumn(0);
    m_filtre->setFilterCaseSensitivity(Qt::CaseInsensitive);

    Grille = new QTableView(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setModel(m_filtre);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->setAlternatingRowColors(true);
    Grille->verticalHeader()->hide();
    Grille->horizontalHeader()->setStretchLastSection(true);
    Grille->setColumnWidth(0, m_avecNumeros ? 300 : 460);

    OK_Button = new QPushButton(QStringLiteral("OK"), this);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    OK_Button->setDefault(true);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OK_Button);
    boutons->addWidget(Annuler_Button);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Titre_Label);
    l->addWidget(Nom_Edit);
    l->addWidget(Grille, 1);
    l->addLayout(boutons);

    connect(Nom_Edit, &QLineEdit::textChanged, this, [this](const QString &texte) {
        // The text is matched as a fixed string, not a pattern. When the current row is filtered
        // out, the first visible row is selected; with no rows left, Selectionner clears the
        // current index.
        m_filtre->setFilterFixedString(texte.toUpper());
        if (!Grille->currentIndex().isValid())
            Selectionner(0);
    });
    connect(OK_Button, &QPushButton::clicked, this, &Choix_Client_Form::Choisir);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grille, &QTableView::doubleClicked, this, &Choix_Client_Form::Choisir);
    Nom_Edit->installEventFilter(this);
}

int Choix_Client_Form::Nombre_Lignes() const
{
    return m_filtre->rowCount();
}

void Choix_Client_Form::Ajouter_Ligne(int id, const QString &nom, const QString &numero)
{
    QList<QStandardItem *> rangee;
    auto *n = new QStandardItem(nom);
    n->setData(id, Role_Client_ID);
    // The raw number is kept for matching in showEvent and for Numero_Tel(), while the visible
    // column shows it in pairs.
    n->setData(numero, Role_Numero);
    rangee << n;
    if (m_avecNumeros)
        rangee << new QStandardItem(Numero_Par_Paires(numero));
    m_modele->appendRow(rangee);
}

void Choix_Client_Form::Lire()
{
    // A client with several numbers gives one row per number in the first branch, and exactly one
    // row in the second.
    Comptes_Clients comptes(m_db);
    // A read error leaves the list empty.
    if (m_avecNumeros) {
        for (const Numero_De_Client &c : comptes.Lire_Numeros_Clients())
            Ajouter_Ligne(c.Client_ID, c.Nom, c.Numero_Tel);
    } else {
        for (const Client_Compte &c : comptes.Lire_Clients())
            Ajouter_Ligne(c.Client_ID, c.Nom);
    }
}

void Choix_Client_Form::Selectionner(int rangee)
{
    // Any out-of-range row, including row 0 of an empty list, clears the current index, so Choisir
    // then does nothing.
    if (rangee < 0 || rangee >= m_filtre->rowCount()) {
        Grille->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex i = m_filtre->index(rangee, 0);
    Grille->setCurrentIndex(i);
    Grille->selectRow(rangee);
    Grille->scrollTo(i);
}

void Choix_Client_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_choisi = false;
    // The old rows are removed first because Lire only appends.
    m_modele->removeRows(0, m_modele->rowCount());
    Lire();
    // Falls back to the first row when the last choice is no longer listed.
    int rangee = 0;
    for (int r = 0; r < m_filtre->rowCount(); ++r) {
        const QModelIndex i = m_filtre->index(r, 0);
        // With numbers shown, one client can own several rows, so the number must match too for
        // the selection to land on the row chosen last time.
        if (i.data(Role_Client_ID).toInt() == m_clientId
            && (!m_avecNumeros || i.data(Role_Numero).toString() == m_numeroTel)) {
            rangee = r;
            break;
        }
    }
    Selectionner(rangee);
    Nom_Edit->setFocus();
}

void Choix_Client_Form::Choisir()
{
    const QModelIndex i = Grille->currentIndex();
    if (!i.isValid())
        return;
    // The current index may sit on the number column, but the values live on the column 0 item.
    const QModelIndex n = i.siblingAtColumn(0);
    m_clientId = n.data(Role_Client_ID).toInt();
    m_nom = n.data().toString();
    m_numeroTel = n.data(Role_Numero).toString();
    m_choisi = true;
    accept();
}

void Choix_Client_Form::done(int resultat)
{
    // Clearing the line also empties the proxy filter through textChanged, so the next opening
    // starts with every row visible, whether the dialog was accepted or cancelled.
    Nom_Edit->clear();
    QDialog::done(resultat);
}

bool Choix_Client_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Nom_Edit && event->type() == QEvent::KeyPress) {
        // The name line keeps the focus; the arrows walk the list.
        const int k = static_cast<QKeyEvent *>(event)->key();
        // -1 when there is no current row, so Down then selects row 0.
        const int r = Grille->currentIndex().isValid() ? Grille->currentIndex().row() : -1;
        // Down on the last row and Up on the first are not consumed and go to the line edit's
        // normal handling.
        if (k == Qt::Key_Down && r + 1 < m_filtre->rowCount()) {
            Selectionner(r + 1);
            return true;
        }
        if (k == Qt::Key_Up && r > 0) {
            Selectionner(r - 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString Client_Dialog_Form::Numero_Espace() const
{
    // Built from the stored raw number each time, so it follows the latest Choisir.
    return Numero_Par_Paires(m_numeroTel);
}
