/*
 * Builds the client window on Fenetre_Compte: a client grid over the shared model, a list of the
 * current client's numbers, and the payment area from the base. Each operation runs a helper
 * dialog, writes through a Comptes_Clients built for the call, then reloads with Relire or
 * Lire_Details so the views show what the database holds. A failed write shows Erreur and returns;
 * only the modify path reloads after a failure. Relire and Lire_Details are overrides for the base
 * class, and Lire_Details ends by handing over to the base for payments and button states. The
 * search line narrows the model and keeps the current client selected while he still matches.
 */
#include "accounts/ui/client_form.h"

#include "accounts/comptes_clients.h"
#include "accounts/export_clients.h"
#include "accounts/modele_clients.h"
#include "accounts/ui/ajout_client_form.h"
#include "accounts/ui/ajout_numero_client_form.h"
#include "accounts/ui/elements_comptes.h"
#include "commun/ui/champ_montant.h"
#include "accounts/ui/mouvements_compte_form.h"
#include "commun/numero_saisie.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each number item carries the raw number in this role, while its text shows the number in pairs.
enum Role { Role_ID = Qt::UserRole + 1 };

} // namespace

Client_Form::Client_Form(QSqlDatabase db, const QString &dossierProgramme, int userId, Ajout_Client_Form *ajoutClient,
                         Ajout_Numero_Client_Form *ajoutNumero, Reglement_Form *reglement, QWidget *parent)
    : Fenetre_Compte(db, dossierProgramme, userId, reglement, Titulaire_Versement::Client,
                     QStringLiteral("Règlement client"), QStringLiteral("Client"), parent)
    , Sortie(dossierProgramme)
    , m_ajoutClient(ajoutClient)
    , m_ajoutNumero(ajoutNumero)
{
    setObjectName(QStringLiteral("Client_Form"));
    setWindowTitle(QStringLiteral("Clients"));
    // Held in a std::function so it can be swapped out. By default it asks the statement period
    // with the client title.
    Choisir_Periode_Releve = [](QWidget *parent, QDate &du, QDate &au) {
        return Choisir_Periode(parent, QStringLiteral("Relevé du client"), du, au);
    };
    creer_controles();
}

Client_Form::~Client_Form() = default;

void Client_Form::creer_controles()
{
    Nouveau_Client_Button = Bouton_Compte(QStringLiteral("Nouveau_Client_Button"), QStringLiteral("Nouveau client"), this);
    Modifier_Client_Button = Bouton_Compte(QStringLiteral("Modifier_Client_Button"), QStringLiteral("Modifier client"), this);
    Supprimer_Client_Button = Bouton_Compte(QStringLiteral("Supprimer_Client_Button"), QStringLiteral("Supprimer client"), this);
    auto *entete = new QHBoxLayout;
    entete->addWidget(Titre_Compte(QStringLiteral("Clients"), 26, this));
    entete->addStretch();
    entete->addWidget(Nouveau_Client_Button);
    entete->addWidget(Modifier_Client_Button);
    entete->addWidget(Supprimer_Client_Button);

    QLayout *recherche = Creer_Recherche();
    Clients_DBGrids = Creer_Grille(QStringLiteral("Clients_DBGrids"));

    Exporter_Client_Button = Bouton_Compte(QStringLiteral("Exporter_Client_Button"), QStringLiteral("Exporter client"), this);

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
    Supprimer_Numero_Button = Bouton_Compte(QStringLiteral("Supprimer_Numero_Button"), QStringLiteral("Supprimer numéro"), this);
    auto *droite = new QVBoxLayout;
    droite->addWidget(Numeros_Grid, 1);
    droite->addWidget(Ajouter_Numero_Button);
    droite->addWidget(Supprimer_Numero_Button);

    auto *milieu = new QHBoxLayout;
    milieu->addLayout(gauche, 3);
    milieu->addLayout(droite, 2);

    auto *l = new QVBoxLayout(this);
    l->addLayout(entete);
    l->addLayout(recherche);
    l->addLayout(milieu, 3);
    l->addLayout(Creer_Versements(), 2);

    // The grid menu runs the same three handlers as the header buttons.
    Menu_Clients = Creer_Menu([this] { Nouveau_Client(); }, [this] { Modifier_Client(); }, [this] { Supprimer_Client(); });

    connect(Nouveau_Client_Button, &QPushButton::clicked, this, &Client_Form::Nouveau_Client);
    connect(Modifier_Client_Button, &QPushButton::clicked, this, &Client_Form::Modifier_Client);
    connect(Supprimer_Client_Button, &QPushButton::clicked, this, &Client_Form::Supprimer_Client);
    connect(Exporter_Client_Button, &QPushButton::clicked, this, &Client_Form::Exporter_Client);
    connect(Ajouter_Numero_Button, &QPushButton::clicked, this, &Client_Form::Ajouter_Numero);
    connect(Supprimer_Numero_Button, &QPushButton::clicked, this, &Client_Form::Supprimer_Numero);
    connect(Premier_Button, &QToolButton::clicked, this, [this] { Aller_A(0); });
    connect(Precedent_Button, &QToolButton::clicked, this, [this] {
        // qMax keeps the first row in place. With no current row, -1 - 1 gives -2, which also
        // becomes 0.
        Aller_A(qMax(0, Clients_DBGrids->currentIndex().row() - 1));
    });
    connect(Suivant_Button, &QToolButton::clicked, this, [this] {
        // Capped at the last row. With no current row, -1 + 1 goes to row 0.
        Aller_A(qMin(m_modele->rowCount() - 1, Clients_DBGrids->currentIndex().row() + 1));
    });
    connect(Dernier_Button, &QToolButton::clicked, this, [this] { Aller_A(m_modele->rowCount() - 1); });

    connect(Search_Edit, &QLineEdit::textChanged, this, [this](const QString &texte) {
        // The client is remembered by id before the search changes the rows, then found again. For
        // example, id 12 on row 5 moves to row 1 when the search narrows the list. If he no longer
        // matches, Rangee_De is negative and the first row is taken.
        const int courant = Client_Courant();
        m_modele->Definir_Recherche(texte.toUpper());
        const int r = m_modele->Rangee_De(courant);
        Aller_A(r < 0 ? 0 : r);
    });
    // Changing the number cell refreshes the buttons, so Supprimer numéro follows the grid.
    connect(Numeros_Grid, &QTableWidget::currentCellChanged, this, [this] { Etat_Boutons(); });
}

// ------------------------------------------------------------------ views

void Client_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MAJ_Client_2895(m_db, m_dossier);
    // Signals are blocked so clearing does not run the search handler before the reload; the
    // model's search is then reset directly.
    Search_Edit->blockSignals(true);
    Search_Edit->clear();
    Search_Edit->blockSignals(false);
    m_modele->Definir_Recherche(QString());
    // Opens on the client set by Definir_Client.
    Relire(m_clientDemande);
    Search_Edit->setFocus();
}

void Client_Form::Relire(int clientId)
{
    bool ok = false;
    QString erreur;
    const QVector<Client_Compte> clients = Comptes_Clients(m_db).Lire_Clients(&ok, &erreur);
    // On a read error the grid keeps what it showed before.
    if (!ok) {
        Erreur(erreur);
        return;
    }
    Charger(clients, clientId);
}

void Client_Form::Lire_Details()
{
    const int id = Client_Courant();
    // Emptied first, so with no current client, or a client without numbers, the list ends up
    // empty.
    Numeros_Grid->setRowCount(0);
    if (id != 0) {
        const QStringList numeros = Comptes_Clients(m_db).Lire_Numeros(id);
        Numeros_Grid->setRowCount(int(numeros.size()));
        for (int r = 0; r < numeros.size(); ++r) {
            auto *item = new QTableWidgetItem(Numero_Par_Paires(numeros.at(r)));
            // Supprimer_Numero reads back the raw number stored here.
            item->setData(Role_ID, numeros.at(r));
            Numeros_Grid->setItem(r, 0, item);
        }
        // The first number becomes current so it can be deleted at once.
        if (!numeros.isEmpty())
            Numeros_Grid->setCurrentCell(0, 0);
    }
    Fenetre_Compte::Lire_Details(); // the payments, then the button states
}

void Client_Form::Etat_Boutons()
{
    Fenetre_Compte::Etat_Boutons();
    const bool clients = Client_Courant() != 0;
    Modifier_Client_Button->setEnabled(clients);
    Supprimer_Client_Button->setEnabled(clients);
    Exporter_Client_Button->setEnabled(clients);
    Ajouter_Numero_Button->setEnabled(clients);
    // Deleting a number also needs at least one row in the numbers list.
    Supprimer_Numero_Button->setEnabled(clients && Numeros_Grid->rowCount() > 0);
    Premier_Button->setEnabled(clients);
    Precedent_Button->setEnabled(clients);
    Suivant_Button->setEnabled(clients);
    Dernier_Button->setEnabled(clients);
}

// ------------------------------------------------------------------ operations

void Client_Form::Nouveau_Client()
{
    // Creation mode starts with an empty name and a credit of 0.
    m_ajoutClient->Preparer(Ajout_Client_Form::Usage::Creation, QString(), 0);
    m_ajoutClient->exec();
    if (!m_ajoutClient->Confirme())
        return;
    // A client picked among the suggestions already exists: he is shown, no namesake is made.
    int id = m_ajoutClient->Client_Choisi();
    // 0 means no existing client was picked among the suggestions. Creer_Client also returns 0
    // when it fails.
    if (id == 0) {
        QString erreur;
        id = Comptes_Clients(m_db, Auteur()).Creer_Client(m_ajoutClient->Nom(), m_ajoutClient->Credit(), &erreur);
        if (id == 0) {
            Erreur(erreur);
            return;
        }
    }
    // Reloading on the new id makes him the current client.
    Relire(id);
}

void Client_Form::Modifier_Client()
{
    const int id = Client_Courant();
    if (id == 0)
        return;
    const Client_Compte c = m_modele->Client(Clients_DBGrids->currentIndex().row());
    m_ajoutClient->Preparer(Ajout_Client_Form::Usage::Modification, c.Nom, c.Credit, id);
    // The credit can be edited only when corrections are allowed.
    m_ajoutClient->Montant_Edit->setReadOnly(!Correction_Permise());
    m_ajoutClient->exec();
    if (!m_ajoutClient->Confirme())
        return;
    // The debt moves by what was typed minus what was shown, once the reason is given.
    std::optional<Correction_Dette> correction;
    // Both conditions must hold. A credit change without permission is dropped, the correction
    // stays empty, and only the name is written.
    if (m_ajoutClient->Credit_Modifie() && Correction_Permise()) {
        bool annulee = false;
        correction = Preparer_Correction(c.Nom, c.Credit, m_ajoutClient->Credit(), &annulee);
        if (annulee)
            return;
    }
    QString erreur;
    if (!Comptes_Clients(m_db, Auteur()).Modifier_Client(id, m_ajoutClient->Nom(), correction, &erreur)) {
        Erreur(erreur);
        // Reloads even after a refusal, so the view shows the stored debt, not the typed one.
        Relire(id); // the debt as stored now
        return;
    }
    Relire(id);
}

void Client_Form::Supprimer_Client()
{
    const int id = Client_Courant();
    if (id == 0)
        return;
    const QString nom = m_modele->Client(Clients_DBGrids->currentIndex().row()).Nom;
    if (!Confirmer(QStringLiteral("Voulez-vous vraiment supprimer le client « ") + nom + QStringLiteral(" » ?")))
        return;
    // The row is saved before the delete. After Relire(0) it is clamped: deleting row 4 of 5
    // leaves 4 rows, and qMin(4, 3) lands on the new last row.
    const int rangee = Clients_DBGrids->currentIndex().row();
    QString erreur;
    if (!Comptes_Clients(m_db, Auteur()).Supprimer_Client(id, &erreur)) {
        Erreur(erreur);
        return;
    }
    Relire(0);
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
    // The number goes without separators, and any refusal comes back in erreur.
    if (!Comptes_Clients(m_db).Ajouter_Numero(id, m_ajoutNumero->Numero(), &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Details();
}

void Client_Form::Supprimer_Numero()
{
    const int r = Numeros_Grid->currentRow();
    // No item when the number list is empty or nothing is current.
    QTableWidgetItem *item = r >= 0 ? Numeros_Grid->item(r, 0) : nullptr;
    if (!item || !Confirmer(QStringLiteral("Voulez-vous vraiment supprimer ce numéro ?")))
        return;
    QString erreur;
    // The deletion is keyed by the raw number string alone.
    if (!Comptes_Clients(m_db).Supprimer_Numero(item->data(Role_ID).toString(), &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Details();
}

void Client_Form::Exporter_Client()
{
    const int id = Client_Courant();
    if (id == 0)
        return;
    const QModelIndex i = Clients_DBGrids->currentIndex();
    // The file name starts from the column 0 text of the current row.
    const QString nom = m_modele->data(m_modele->index(i.row(), 0)).toString();
    QString fichier = nom.simplified();
    // After whitespace is collapsed, each character outside ASCII letters, digits, underscore,
    // space and hyphen becomes an underscore. For example, "DUPONT & FILS" gives "DUPONT _ FILS",
    // and accented letters are replaced too.
    fichier.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_ -]")), QStringLiteral("_"));
    // The statement's period, the current month unless the user chooses another.
    QDate du, au;
    // An unset chooser or a cancelled period stops here, before any file is asked for.
    if (!Choisir_Periode_Releve || !Choisir_Periode_Releve(this, du, au))
        return;
    // The name is cut to 60 characters. The lambda captures the id and dates by value and runs
    // only when Sortie has a path.
    Sortie.Enregistrer(this, QStringLiteral("Client %1.xlsx").arg(fichier.left(60)),
                       [this, id, du, au](const QString &chemin, QString *erreur) {
                           return Exporter_Releve_Client(m_db, id, du, au, chemin, erreur);
                       });
}
