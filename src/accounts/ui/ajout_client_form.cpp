/*
 * A modal dialog for a client's name and debt, used to create a client, to modify one, or to save
 * a walk-in contact. Preparer sets the usage and fills the fields, then showEvent reloads every
 * client's id and name for the suggestions. Typing the name lists up to eight matches in ListBox1.
 * m_choisi holds the client picked from that list or from the chooser, and any typed change clears
 * it; m_remplissage mutes Nom_Change while the code writes the name itself. Enregistrer validates,
 * then sets m_confirme and accepts.
 */
#include "accounts/ui/ajout_client_form.h"

#include "accounts/comptes_clients.h"
#include "accounts/ui/client_dialog_form.h"
#include "accounts/ui/elements_comptes.h"
#include "commun/ui/champ_montant.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

Ajout_Client_Form::Ajout_Client_Form(QSqlDatabase db, Client_Dialog_Form *choixClient, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_choixClient(choixClient)
{
    setObjectName(QStringLiteral("Ajout_Client_Form"));
    setWindowTitle(QStringLiteral("Client"));
    // The shared helper builds the name, debt and button widgets; only their pointers are kept
    // here.
    const Champs_Nom_Credit c = Creer_Champs_Nom_Credit(this, QStringLiteral("  Nom du client"),
                                                        QStringLiteral("Client_Name_Edit"), 326);
    Client_Name_Edit = c.Nom;
    Montant_Edit = c.Credit;
    Enregistrer_Button = c.Enregistrer;
    Annuler_Button = c.Annuler;
    Rechercher_Client_Button = new QToolButton(this);
    Rechercher_Client_Button->setObjectName(QStringLiteral("Rechercher_Client_Button"));
    Rechercher_Client_Button->setGeometry(336, 26, 34, 28);
    Rechercher_Client_Button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Rechercher_Client_Button->setFocusPolicy(Qt::NoFocus);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(1, 56, 375, 88);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    ListBox1->hide();
    // Starts hidden and is raised so that, once shown, it draws over the widgets below the name
    // field.
    ListBox1->raise();

    connect(Client_Name_Edit, &QLineEdit::textChanged, this, &Ajout_Client_Form::Nom_Change);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { Prendre(ListBox1->row(i), true); });
    connect(Rechercher_Client_Button, &QToolButton::clicked, this, &Ajout_Client_Form::Rechercher_Client);
    connect(Enregistrer_Button, &QPushButton::clicked, this, &Ajout_Client_Form::Enregistrer);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    Client_Name_Edit->installEventFilter(this);
    Montant_Edit->installEventFilter(this);
    // The debt field's children are filtered too, so that a click inside its inner editor is
    // caught by eventFilter.
    for (QObject *o : Montant_Edit->children())
        o->installEventFilter(this);
}

void Ajout_Client_Form::Preparer(Usage usage, const QString &nom, double credit, int clientModifie)
{
    m_usage = usage;
    // Kept only when modifying, so Client_Du_Nom excludes that one client from the name check.
    m_clientModifie = usage == Usage::Modification ? clientModifie : 0;
    // Modifying: the client himself counts as picked, so his own name is his.
    m_choisi = m_clientModifie;
    // Set around setText so that Nom_Change does not clear m_choisi or show suggestions.
    m_remplissage = true;
    Client_Name_Edit->setText(usage == Usage::Contact ? QString() : nom);
    m_remplissage = false;
    // A contact starts with no debt, and the field is read-only.
    m_creditInitial = usage == Usage::Contact ? 0 : credit;
    Montant_Edit->setValue(m_creditInitial);
    Montant_Edit->setReadOnly(usage == Usage::Contact);
    ListBox1->hide();
}

QString Ajout_Client_Form::Nom() const
{
    return Client_Name_Edit->text().trimmed();
}

double Ajout_Client_Form::Credit() const
{
    return Montant_Edit->value();
}

bool Ajout_Client_Form::Credit_Modifie() const
{
    return Credit_Change(*Montant_Edit, m_creditInitial);
}

void Ajout_Client_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reset at every opening, so a window reopened after a save starts unconfirmed; the list is
    // read again to include clients added since.
    m_confirme = false;
    m_clients.clear();
    for (const Client_Compte &c : Comptes_Clients(m_db).Lire_Clients())
        m_clients.append({c.Client_ID, c.Nom});
    Client_Name_Edit->setFocus();
}

void Ajout_Client_Form::Nom_Change(const QString &nom)
{
    // Ignores names written by the code and changes made while the window is hidden.
    if (m_remplissage || !isVisible())
        return;
    // Any typed change drops the pick, so an edited name is checked again as a new name.
    m_choisi = 0;
    ListBox1->clear();
    if (nom.isEmpty()) {
        ListBox1->hide();
        return;
    }
    for (const auto &c : m_clients) {
        if (ListBox1->count() >= 8)
            break;
        // Case-insensitive containment in m_clients order: typing "ali" lists both "ALI BEN" and
        // "KHALIL", and the search stops at eight matches.
        if (c.second.contains(nom.toUpper(), Qt::CaseInsensitive)) {
            auto *item = new QListWidgetItem(c.second, ListBox1);
            item->setData(Qt::UserRole, c.first);
        }
    }
    if (ListBox1->count() == 0) {
        ListBox1->hide();
        return;
    }
    // Nothing selected: Enter keeps what was typed unless the user moves to a suggestion.
    ListBox1->setCurrentRow(-1);
    ListBox1->show();
    ListBox1->raise();
}

void Ajout_Client_Form::Prendre(int rangee, bool versEnregistrer)
{
    QListWidgetItem *item = ListBox1->item(rangee);
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    m_remplissage = true;
    Client_Name_Edit->setText(item->text());
    m_remplissage = false;
    m_choisi = id;
    ListBox1->hide();
    // A mouse pick moves the focus to save; a keyboard pick passes false, and eventFilter then
    // moves to the debt field.
    if (versEnregistrer)
        Enregistrer_Button->setFocus();
}

void Ajout_Client_Form::Rechercher_Client()
{
    ListBox1->hide();
    if (!m_choixClient)
        return;
    // Waits until the chooser closes; its name and id are taken only when it reports a choice.
    m_choixClient->exec();
    if (m_choixClient->Choisi()) {
        m_remplissage = true;
        Client_Name_Edit->setText(m_choixClient->Nom());
        m_remplissage = false;
        m_choisi = m_choixClient->Client_ID();
    }
}

void Ajout_Client_Form::Enregistrer()
{
    // Commits a debt still being typed, so that Credit() reads the value shown.
    Montant_Edit->interpretText();
    const QString refus = Refus_Nom_Client(Nom());
    if (!refus.isEmpty()) {
        QMessageBox::information(this, windowTitle(), refus);
        return;
    }
    Comptes_Clients comptes(m_db);
    bool homonyme = false;
    // Modifying: a name borne by another client is refused, and his own name always passes.
    // Otherwise an exact existing name is refused only when it was typed rather than picked, e.g.
    // typing "ALI" with no pick while ALI exists.
    if (m_usage == Usage::Modification) {
        // Another client of that name, typed or picked.
        homonyme = comptes.Client_Du_Nom(Nom(), m_clientModifie) != 0;
    } else {
        homonyme = m_choisi == 0 && comptes.Client_Du_Nom(Nom()) != 0;
    }
    if (homonyme) {
        ListBox1->hide();
        QMessageBox::information(this, windowTitle(), QStringLiteral("Ce nom existe déjà!"));
        return;
    }
    ListBox1->hide();
    // Only creation warns here; a contact given to a picked client is accepted silently, and the
    // caller reads Client_Choisi.
    if (m_usage == Usage::Creation && m_choisi != 0) {
        // An existing client was picked: nothing is created, and a typed debt is not lost unsaid.
        QString texte = QStringLiteral("Le client « %1 » existe déjà: sa fiche va être affichée.").arg(Nom());
        if (Credit() != 0)
            texte += QStringLiteral("\nLa dette saisie n'est pas enregistrée: utilisez « Modifier client » pour "
                                    "changer sa dette.");
        QMessageBox::information(this, windowTitle(), texte);
    }
    m_confirme = true;
    accept();
}

bool Ajout_Client_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool entree = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // A first Escape closes the suggestions, and a second one cancels the dialog.
        if (k->key() == Qt::Key_Escape) {
            if (ListBox1->isVisible())
                ListBox1->hide();
            else
                reject();
            return true;
        }
        if (watched == Client_Name_Edit) {
            if (ListBox1->isVisible()) {
                const int r = ListBox1->currentRow();
                // A current row of -1 means no suggestion is selected; Down stops at the last one.
                if (k->key() == Qt::Key_Down) {
                    if (r + 1 < ListBox1->count())
                        ListBox1->setCurrentRow(r + 1);
                    return true;
                }
                if (k->key() == Qt::Key_Up) {
                    ListBox1->setCurrentRow(r - 1); // above the first: back to the typed name
                    return true;
                }
                // Enter takes the selected suggestion, or keeps the typed name and hides the list;
                // both then move to the debt field.
                if (entree && r >= 0)
                    Prendre(r, false);
                else if (entree)
                    ListBox1->hide();
            }
            if (entree) {
                Montant_Edit->setFocus();
                Montant_Edit->selectAll();
                return true;
            }
        }
        // Enter in the debt field saves, so typing a name then pressing Enter twice completes the
        // form.
        if (watched == Montant_Edit && entree) {
            Enregistrer();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched->parent() == Montant_Edit) {
        // The selection is deferred by a zero-delay timer so that it runs after the click has
        // placed its cursor, which would otherwise clear it.
        ListBox1->hide();
        QTimer::singleShot(0, Montant_Edit, [this] { Montant_Edit->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void Ajout_Client_Form::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere else in the dialog closes the suggestions.
    ListBox1->hide();
    QDialog::mousePressEvent(event);
}

void Ajout_Client_Form::done(int resultat)
{
    // Hides the list on every close, accepted or rejected, so it is not still shown at the next
    // opening.
    ListBox1->hide();
    QDialog::done(resultat);
}
