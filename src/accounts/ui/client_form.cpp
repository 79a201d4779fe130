#include "accounts/ui/client_form.h"

#include "accounts/comptes_clients.h"
#include "accounts/modele_clients.h"
#include "accounts/montant_compte.h"
#include "accounts/ui/ajout_client_form.h"
#include "accounts/ui/ajout_numero_client_form.h"
#include "accounts/ui/elements_comptes.h"
#include "accounts/ui/reglement_form.h"
#include "entry/numero_saisie.h"
#include "storage/ui/colonnes_grille.h"
#include "storage/ui/disposition_grille.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

enum Role { Role_ID = Qt::UserRole + 1 };

} // namespace

Client_Form::Client_Form(QSqlDatabase db, const QString &dossierProgramme, int userId, Ajout_Client_Form *ajoutClient,
                         Ajout_Numero_Client_Form *ajoutNumero, Reglement_Form *reglement, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dossier(dossierProgramme)
    , m_userId(userId)
    , m_ajoutClient(ajoutClient)
    , m_ajoutNumero(ajoutNumero)
    , m_reglement(reglement)
    , m_modele(new Modele_Clients(this))
    , m_colonnes(new Colonnes_Grille(this))
{
    setObjectName(QStringLiteral("Client_Form"));
    setWindowTitle(QStringLiteral("Client"));
    resize(564, 588);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    creer_controles();
    new Suivi_Disposition(Clients_DBGrids, m_dossier);
}

Client_Form::~Client_Form() = default;

void Client_Form::creer_controles()
{
    Nouveau_Client_Button = Bouton_Compte(QStringLiteral("Nouveau_Client_Button"), QStringLiteral("Nouveau client"), this);
    Modifier_Client_Button = Bouton_Compte(QStringLiteral("Modifier_Client_Button"), QStringLiteral("Modifier client"), this);
    Supprimer_Client_Button = Bouton_Compte(QStringLiteral("Supprimer_Client_Button"), QStringLiteral("Supprimer client"), this);
    auto *entete = new QHBoxLayout;
    entete->addWidget(Titre_Compte(QStringLiteral("Client"), 26, this));
    entete->addStretch();
    entete->addWidget(Nouveau_Client_Button);
    entete->addWidget(Modifier_Client_Button);
    entete->addWidget(Supprimer_Client_Button);

    auto *loupe = new QLabel(this);
    loupe->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(18, 18));
    Search_Edit = new QLineEdit(this);
    Search_Edit->setObjectName(QStringLiteral("Search_Edit"));
    Search_Edit->setPlaceholderText(QStringLiteral("Rechercher"));
    auto *recherche = new QHBoxLayout;
    recherche->addWidget(loupe);
    recherche->addWidget(Search_Edit);

    Clients_DBGrids = Grille_Comptes(QStringLiteral("Clients_DBGrids"), m_colonnes, m_modele, this);

    Exporter_Client_Button = Bouton_Compte(QStringLiteral("Exporter_Client_Button"), QStringLiteral("Exporter client"), this);
    Exporter_Client_Button->setEnabled(false); // the export comes with the spreadsheet work

    Premier_Button = new QToolButton(this);
    Precedent_Button = new QToolButton(this);
    Suivant_Button = new QToolButton(this);
    Dernier_Button = new QToolButton(this);
    const QList<QPair<QToolButton *, QStyle::StandardPixmap>> navigation{
        {Premier_Button, QStyle::SP_MediaSkipBackward},
        {Precedent_Button, QStyle::SP_MediaSeekBackward},
        {Suivant_Button, QStyle::SP_MediaSeekForward},
        {Dernier_Button, QStyle::SP_MediaSkipForward}};
    auto *navigateur = new QHBoxLayout;
    for (const auto &n : navigation) {
        n.first->setIcon(style()->standardIcon(n.second));
        n.first->setFocusPolicy(Qt::NoFocus);
        navigateur->addWidget(n.first);
    }
    navigateur->addStretch();

    auto *gauche = new QVBoxLayout;
    gauche->addWidget(Exporter_Client_Button, 0, Qt::AlignLeft);
    gauche->addWidget(Clients_DBGrids, 1);
    gauche->addLayout(navigateur);

    Numeros_Grid = Grille_Simple(QStringLiteral("Numeros_Grid"), {QStringLiteral("Numéro")}, this);
    Ajouter_Numero_Button = Bouton_Compte(QStringLiteral("Ajouter_Numero_Button"), QStringLiteral("Ajouter numéro"), this);
    Supprimer_Numero_Button = Bouton_Compte(QStringLiteral("Supprimer_Numero_Button"), QStringLiteral("Supprimer numero"), this);
    auto *droite = new QVBoxLayout;
    droite->addWidget(Numeros_Grid, 1);
    droite->addWidget(Ajouter_Numero_Button);
    droite->addWidget(Supprimer_Numero_Button);

    auto *milieu = new QHBoxLayout;
    milieu->addLayout(gauche, 3);
    milieu->addLayout(droite, 2);

    Versements_Grid = Grille_Versements(this);
    Ajouter_Versement_Button = Bouton_Compte(QStringLiteral("Ajouter_Versement_Button"), QStringLiteral("Ajouter versement"), this);
    Modifier_Versement_Button = Bouton_Compte(QStringLiteral("Modifier_Versement_Button"), QStringLiteral("Modifier versement"), this);
    Supprimer_Versement_Button = Bouton_Compte(QStringLiteral("Supprimer_Versement_Button"), QStringLiteral("Supprimer versement"), this);
    auto *boutonsVersement = new QHBoxLayout;
    boutonsVersement->addStretch();
    boutonsVersement->addWidget(Ajouter_Versement_Button);
    boutonsVersement->addWidget(Modifier_Versement_Button);
    boutonsVersement->addWidget(Supprimer_Versement_Button);

    auto *l = new QVBoxLayout(this);
    l->addLayout(entete);
    l->addLayout(recherche);
    l->addLayout(milieu, 3);
    l->addWidget(Titre_Compte(QStringLiteral("Versement"), 18, this));
    l->addWidget(Versements_Grid, 2);
    l->addLayout(boutonsVersement);

    Menu_Clients = new QMenu(this);
    connect(Menu_Clients->addAction(QStringLiteral("Nouveau")), &QAction::triggered, this, &Client_Form::Nouveau_Client);
    connect(Menu_Clients->addAction(QStringLiteral("Modifier")), &QAction::triggered, this, &Client_Form::Modifier_Client);
    connect(Menu_Clients->addAction(QStringLiteral("Supprimer")), &QAction::triggered, this, &Client_Form::Supprimer_Client);
    connect(Clients_DBGrids, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QList<QAction *> actions = Menu_Clients->actions();
        actions.at(1)->setEnabled(m_modele->rowCount() > 0);
        actions.at(2)->setEnabled(m_modele->rowCount() > 0);
        Menu_Clients->popup(Clients_DBGrids->viewport()->mapToGlobal(p));
    });

    connect(Nouveau_Client_Button, &QPushButton::clicked, this, &Client_Form::Nouveau_Client);
    connect(Modifier_Client_Button, &QPushButton::clicked, this, &Client_Form::Modifier_Client);
    connect(Supprimer_Client_Button, &QPushButton::clicked, this, &Client_Form::Supprimer_Client);
    connect(Ajouter_Numero_Button, &QPushButton::clicked, this, &Client_Form::Ajouter_Numero);
    connect(Supprimer_Numero_Button, &QPushButton::clicked, this, &Client_Form::Supprimer_Numero);
    connect(Ajouter_Versement_Button, &QPushButton::clicked, this, &Client_Form::Ajouter_Versement);
    connect(Modifier_Versement_Button, &QPushButton::clicked, this, &Client_Form::Modifier_Versement);
    connect(Supprimer_Versement_Button, &QPushButton::clicked, this, &Client_Form::Supprimer_Versement);
    connect(Premier_Button, &QToolButton::clicked, this, [this] { Aller_A(0); });
    connect(Precedent_Button, &QToolButton::clicked, this, [this] {
        Aller_A(qMax(0, Clients_DBGrids->currentIndex().row() - 1));
    });
    connect(Suivant_Button, &QToolButton::clicked, this, [this] {
        Aller_A(qMin(m_modele->rowCount() - 1, Clients_DBGrids->currentIndex().row() + 1));
    });
    connect(Dernier_Button, &QToolButton::clicked, this, [this] { Aller_A(m_modele->rowCount() - 1); });

    connect(Search_Edit, &QLineEdit::textChanged, this, [this](const QString &texte) {
        const int courant = Client_Courant();
        m_modele->Definir_Recherche(texte.toUpper());
        Positionner(courant);
    });
    Search_Edit->installEventFilter(this);
    connect(Clients_DBGrids->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { Lire_Details(); });
    connect(m_modele, &QAbstractItemModel::modelReset, this, [this] { Lire_Details(); });
    connect(Versements_Grid, &QTableWidget::currentCellChanged, this, [this] { Etat_Boutons(); });
    connect(Numeros_Grid, &QTableWidget::currentCellChanged, this, [this] { Etat_Boutons(); });
}

// ------------------------------------------------------------------ views

void Client_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MAJ_Client_2895(m_db, m_dossier);
    Search_Edit->blockSignals(true);
    Search_Edit->clear();
    Search_Edit->blockSignals(false);
    m_modele->Definir_Recherche(QString());
    Lire_Clients(m_clientDemande);
    Search_Edit->setFocus();
}

int Client_Form::Client_Courant() const
{
    const QModelIndex i = Clients_DBGrids->currentIndex();
    if (!i.isValid() || i.row() >= m_modele->rowCount())
        return 0;
    return m_modele->Client(i.row()).Client_ID;
}

void Client_Form::Lire_Clients(int clientId)
{
    bool ok = false;
    QString erreur;
    const QVector<Client_Compte> clients = Comptes_Clients(m_db).Lire_Clients(&ok, &erreur);
    if (!ok) {
        Erreur(erreur);
        return;
    }
    m_modele->Charger(clients);
    Positionner(clientId);
}

void Client_Form::Positionner(int clientId)
{
    const int r = m_modele->Rangee_De(clientId);
    Aller_A(r < 0 ? 0 : r);
}

void Client_Form::Aller_A(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount()) {
        Clients_DBGrids->setCurrentIndex(QModelIndex());
        Lire_Details();
        return;
    }
    const QModelIndex i = m_colonnes->index(rangee, 0);
    Clients_DBGrids->setCurrentIndex(i);
    Clients_DBGrids->selectRow(rangee);
    Clients_DBGrids->scrollTo(i);
    Lire_Details();
}

void Client_Form::Lire_Details()
{
    const int id = Client_Courant();
    Numeros_Grid->setRowCount(0);
    Versements_Grid->setRowCount(0);
    if (id != 0) {
        Comptes_Clients comptes(m_db);
        const QStringList numeros = comptes.Lire_Numeros(id);
        Numeros_Grid->setRowCount(int(numeros.size()));
        for (int r = 0; r < numeros.size(); ++r) {
            auto *item = new QTableWidgetItem(Numero_Par_Paires(numeros.at(r)));
            item->setData(Role_ID, numeros.at(r));
            Numeros_Grid->setItem(r, 0, item);
        }
        if (!numeros.isEmpty())
            Numeros_Grid->setCurrentCell(0, 0);
        Remplir_Versements(*Versements_Grid, comptes.Lire_Versements(id));
    }
    Etat_Boutons();
}

void Client_Form::Etat_Boutons()
{
    const bool clients = m_modele->rowCount() > 0 && Client_Courant() != 0;
    Modifier_Client_Button->setEnabled(clients);
    Supprimer_Client_Button->setEnabled(clients);
    Ajouter_Versement_Button->setEnabled(clients);
    Ajouter_Numero_Button->setEnabled(clients);
    const bool versements = clients && Versements_Grid->rowCount() > 0;
    Modifier_Versement_Button->setEnabled(versements);
    Supprimer_Versement_Button->setEnabled(versements);
    Supprimer_Numero_Button->setEnabled(clients && Numeros_Grid->rowCount() > 0);
    Premier_Button->setEnabled(clients);
    Precedent_Button->setEnabled(clients);
    Suivant_Button->setEnabled(clients);
    Dernier_Button->setEnabled(clients);
}

int Client_Form::Versement_Courant(double *montant) const
{
    return Versement_Choisi(*Versements_Grid, montant);
}

bool Client_Form::Confirmer(const QString &question)
{
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void Client_Form::Erreur(const QString &texte)
{
    QMessageBox::critical(this, windowTitle(), texte);
}

// ------------------------------------------------------------------ operations

void Client_Form::Nouveau_Client()
{
    m_ajoutClient->Preparer(Ajout_Client_Form::Usage::Creation, QString(), 0);
    m_ajoutClient->exec();
    if (!m_ajoutClient->Confirme())
        return;
    // A client picked among the suggestions already exists: he is shown, no namesake is made.
    int id = m_ajoutClient->Client_Choisi();
    if (id == 0) {
        QString erreur;
        id = Comptes_Clients(m_db).Creer_Client(m_ajoutClient->Nom(), m_ajoutClient->Credit(), &erreur);
        if (id == 0) {
            Erreur(erreur);
            return;
        }
    }
    Lire_Clients(id);
}

void Client_Form::Modifier_Client()
{
    const int id = Client_Courant();
    if (id == 0)
        return;
    const Client_Compte c = m_modele->Client(Clients_DBGrids->currentIndex().row());
    m_ajoutClient->Preparer(Ajout_Client_Form::Usage::Modification, c.Nom, c.Credit, id);
    m_ajoutClient->exec();
    if (!m_ajoutClient->Confirme())
        return;
    const std::optional<double> credit =
        m_ajoutClient->Credit_Modifie() ? std::optional<double>(m_ajoutClient->Credit()) : std::nullopt;
    QString erreur;
    if (!Comptes_Clients(m_db).Modifier_Client(id, m_ajoutClient->Nom(), credit, &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Clients(id);
}

void Client_Form::Supprimer_Client()
{
    const int id = Client_Courant();
    if (id == 0)
        return;
    const QString nom = m_modele->Client(Clients_DBGrids->currentIndex().row()).Nom;
    if (!Confirmer(QStringLiteral("Voulez vous vraiment supprimer le client «") + nom + QStringLiteral("»?")))
        return;
    const int rangee = Clients_DBGrids->currentIndex().row();
    QString erreur;
    if (!Comptes_Clients(m_db).Supprimer_Client(id, &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Clients(0);
    Aller_A(qMin(rangee, m_modele->rowCount() - 1));
}

void Client_Form::Ajouter_Numero()
{
    const int id = Client_Courant();
    if (id == 0)
        return;
    m_ajoutNumero->Preparer(m_modele->Client(Clients_DBGrids->currentIndex().row()).Nom);
    m_ajoutNumero->exec();
    if (!m_ajoutNumero->Confirme())
        return;
    QString erreur;
    if (!Comptes_Clients(m_db).Ajouter_Numero(id, m_ajoutNumero->Numero(), &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Details();
}

void Client_Form::Supprimer_Numero()
{
    const int r = Numeros_Grid->currentRow();
    QTableWidgetItem *item = r >= 0 ? Numeros_Grid->item(r, 0) : nullptr;
    if (!item || !Confirmer(QStringLiteral("Voulez vous vraiment supprimer ce numéro?")))
        return;
    QString erreur;
    if (!Comptes_Clients(m_db).Supprimer_Numero(item->data(Role_ID).toString(), &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Details();
}

void Client_Form::Ajouter_Versement()
{
    const int id = Client_Courant();
    if (id == 0)
        return;
    m_reglement->Preparer(QStringLiteral("Réglement client"), QStringLiteral("Client"),
                          m_modele->Client(Clients_DBGrids->currentIndex().row()).Nom, 0, QDate::currentDate());
    m_reglement->exec();
    if (!m_reglement->Confirme())
        return;
    QString erreur;
    if (Comptes_Clients(m_db).Ajouter_Versement(id, m_reglement->Montant(), m_reglement->Date(), m_userId, &erreur) == 0) {
        Erreur(erreur);
        return;
    }
    Lire_Clients(id);
}

void Client_Form::Modifier_Versement()
{
    const int id = Client_Courant();
    double ancien = 0;
    const int versement = Versement_Courant(&ancien);
    if (id == 0 || versement == 0)
        return;
    m_reglement->Preparer(QStringLiteral("Réglement client"), QStringLiteral("Client"),
                          m_modele->Client(Clients_DBGrids->currentIndex().row()).Nom, ancien, QDate::currentDate());
    m_reglement->exec();
    if (!m_reglement->Confirme())
        return;
    // The date is not written back: a payment keeps the day it was received.
    QString erreur;
    if (!Comptes_Clients(m_db).Modifier_Versement(versement, m_reglement->Montant(), &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Clients(id);
}

void Client_Form::Supprimer_Versement()
{
    const int id = Client_Courant();
    const int versement = Versement_Courant();
    if (id == 0 || versement == 0 || !Confirmer(QStringLiteral("Voulez vous vraiment supprimer ce versement?")))
        return;
    QString erreur;
    if (!Comptes_Clients(m_db).Supprimer_Versement(versement, &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Clients(id);
}

// ------------------------------------------------------------------ events

bool Client_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Search_Edit && event->type() == QEvent::MouseButtonPress) {
        QTimer::singleShot(0, Search_Edit, [this] { Search_Edit->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}
