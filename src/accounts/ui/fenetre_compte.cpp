/*
 * Provides the base dialog shared by the client and sub-reseller windows. A derived window builds
 * its parts with Creer_Recherche, Creer_Grille, Creer_Menu and Creer_Versements, then loads
 * accounts with Charger. A change of the grid's current row, or a model reset, calls Lire_Details,
 * which refills the payments grid for the current account and then Etat_Boutons. Payment actions
 * go through the shared Reglement_Form or Motif_Correction_Form and write through versements(); on
 * success they call the derived Relire with the account id. Creer_Grille must come before
 * Creer_Menu, and Creer_Versements before any details are read, because each of these dereferences
 * widgets the earlier one created.
 */
#include "accounts/ui/fenetre_compte.h"
#include "storage/horloge_serveur.h"

#include "accounts/modele_clients.h"
#include "accounts/ui/elements_comptes.h"
#include "accounts/montant_compte.h"
#include "accounts/ui/motif_correction_form.h"
#include "accounts/ui/mouvements_compte_form.h"
#include "accounts/ui/reglement_form.h"
#include "storage/poste.h"
#include "commun/ui/colonnes_grille.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

Fenetre_Compte::Fenetre_Compte(QSqlDatabase db, const QString &dossierProgramme, int userId, Reglement_Form *reglement,
                               Titulaire_Versement titulaire, const QString &titreReglement, const QString &personne,
                               QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dossier(dossierProgramme)
    , m_userId(userId)
    , m_modele(new Modele_Clients(this))
    , m_colonnes(new Colonnes_Grille(this))
    , m_reglement(reglement)
    , m_titulaire(titulaire)
    , m_titreReglement(titreReglement)
    , m_personne(personne)
{
    resize(760, 600);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QLayout *Fenetre_Compte::Creer_Recherche()
{
    auto *loupe = new QLabel(this);
    loupe->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(18, 18));
    Search_Edit = new QLineEdit(this);
    Search_Edit->setObjectName(QStringLiteral("Search_Edit"));
    Search_Edit->setPlaceholderText(QStringLiteral("Rechercher"));
    // The filter lets eventFilter catch mouse presses on the search line.
    Search_Edit->installEventFilter(this);
    auto *recherche = new QHBoxLayout;
    recherche->addWidget(loupe);
    recherche->addWidget(Search_Edit);
    return recherche;
}

QTableView *Fenetre_Compte::Creer_Grille(const QString &nom)
{
    m_grille = Grille_Comptes(nom, m_colonnes, m_modele, this);
    // Details are re-read both when the row changes and when the model is reset. A reset emits no
    // currentRowChanged, yet the payments shown could belong to a row that is gone.
    connect(m_grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { Lire_Details(); });
    connect(m_modele, &QAbstractItemModel::modelReset, this, [this] { Lire_Details(); });
    // The watcher finds its saved section through the objectName that Grille_Comptes has just set.
    new Suivi_Disposition(m_grille, m_dossier);
    return m_grille;
}

QMenu *Fenetre_Compte::Creer_Menu(std::function<void()> nouveau, std::function<void()> modifier,
                                  std::function<void()> supprimer)
{
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Nouveau")), &QAction::triggered, this, std::move(nouveau));
    connect(menu->addAction(QStringLiteral("Modifier")), &QAction::triggered, this, std::move(modifier));
    connect(menu->addAction(QStringLiteral("Supprimer")), &QAction::triggered, this, std::move(supprimer));
    connect(m_grille, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &p) {
        const QList<QAction *> actions = menu->actions();
        // Actions 1 and 2 are Modifier and Supprimer in the order they were added. They are
        // enabled just before each pop-up from the account current at that moment; Nouveau always
        // stays enabled.
        actions.at(1)->setEnabled(Compte_Courant() != 0);
        actions.at(2)->setEnabled(Compte_Courant() != 0);
        menu->popup(m_grille->viewport()->mapToGlobal(p));
    });
    return menu;
}

QLayout *Fenetre_Compte::Creer_Versements()
{
    Versements_Grid = Grille_Versements(this);
    Ajouter_Versement_Button = Bouton_Compte(QStringLiteral("Ajouter_Versement_Button"), QStringLiteral("Ajouter versement"), this);
    Modifier_Versement_Button = Bouton_Compte(QStringLiteral("Modifier_Versement_Button"), QStringLiteral("Modifier versement"), this);
    Supprimer_Versement_Button = Bouton_Compte(QStringLiteral("Supprimer_Versement_Button"), QStringLiteral("Supprimer versement"), this);
    Mouvements_Button = Bouton_Compte(QStringLiteral("Mouvements_Button"), QStringLiteral("Mouvements de la dette"), this);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(Mouvements_Button);
    boutons->addStretch();
    boutons->addWidget(Ajouter_Versement_Button);
    boutons->addWidget(Modifier_Versement_Button);
    boutons->addWidget(Supprimer_Versement_Button);
    auto *l = new QVBoxLayout;
    l->addWidget(Titre_Compte(QStringLiteral("Versements"), 18, this));
    l->addWidget(Versements_Grid, 1);
    l->addLayout(boutons);

    connect(Ajouter_Versement_Button, &QPushButton::clicked, this, &Fenetre_Compte::Ajouter_Versement);
    connect(Modifier_Versement_Button, &QPushButton::clicked, this, &Fenetre_Compte::Modifier_Versement);
    connect(Supprimer_Versement_Button, &QPushButton::clicked, this, &Fenetre_Compte::Supprimer_Versement);
    // Moving between payments refreshes the buttons, since Modifier and Supprimer depend on a
    // payment being present.
    connect(Versements_Grid, &QTableWidget::currentCellChanged, this, [this] { Etat_Boutons(); });
    connect(Mouvements_Button, &QPushButton::clicked, this, &Fenetre_Compte::Afficher_Mouvements);
    return l;
}

// ------------------------------------------------------------------ views

const Client_Compte *Fenetre_Compte::Courant() const
{
    const QModelIndex i = m_grille->currentIndex();
    // The row of the view's index is used as the model's row. The check against the model's row
    // count turns a stale index into nullptr.
    if (!i.isValid() || i.row() >= m_modele->rowCount())
        return nullptr;
    return &m_modele->Client(i.row());
}

int Fenetre_Compte::Compte_Courant() const
{
    const Client_Compte *c = Courant();
    // An id of 0 stands for "no current account" in every method of this window.
    return c ? c->Client_ID : 0;
}

void Fenetre_Compte::Charger(const QVector<Client_Compte> &comptes, int id)
{
    m_modele->Charger(comptes);
    // An id that is not in the list, including 0, falls back to row 0. With an empty list, Aller_A
    // clears the current index instead.
    const int r = m_modele->Rangee_De(id);
    Aller_A(r < 0 ? 0 : r);
}

void Fenetre_Compte::Aller_A(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount()) {
        // An out-of-range row clears the current index and still reads details, so the payments
        // grid ends up empty.
        m_grille->setCurrentIndex(QModelIndex());
        Lire_Details();
        return;
    }
    const QModelIndex i = m_colonnes->index(rangee, 0);
    m_grille->setCurrentIndex(i);
    m_grille->selectRow(rangee);
    m_grille->scrollTo(i);
    Lire_Details();
}

void Fenetre_Compte::Lire_Details()
{
    const int id = Compte_Courant();
    // The payments grid is emptied first, so when there is no current account it stays empty.
    Versements_Grid->setRowCount(0);
    if (id != 0)
        Remplir_Versements(*Versements_Grid, versements().Lire(id));
    Etat_Boutons();
}

void Fenetre_Compte::Etat_Boutons()
{
    const bool present = Compte_Courant() != 0;
    Ajouter_Versement_Button->setEnabled(present);
    if (Mouvements_Button)
        Mouvements_Button->setEnabled(present);
    const bool paiements = present && Versements_Grid->rowCount() > 0;
    Modifier_Versement_Button->setEnabled(paiements);
    // Deleting a payment also needs the correction permission, which Definir_Correction_Permise
    // sets.
    Supprimer_Versement_Button->setEnabled(paiements && m_correctionPermise);
}

bool Fenetre_Compte::Demander_Motif(const QString &titre, const QString &question, double avant, double apres,
                                    QString *motif)
{
    Motif_Correction_Form f(titre, question, Formater_Montant_Compte(avant), Formater_Montant_Compte(apres), this);
    // A dialog that is accepted but has an empty reason counts as a refusal, so every correction
    // that goes ahead carries a reason.
    if (f.exec() != QDialog::Accepted || f.Motif().isEmpty())
        return false;
    *motif = f.Motif();
    return true;
}

std::optional<Correction_Dette> Fenetre_Compte::Preparer_Correction(const QString &nom, double montree, double saisie,
                                                                   bool *annulee)
{
    *annulee = false;
    QString motif;
    // A '+' is added when saisie is at least montree. For example, 100 shown and 120 entered gives
    // '+' followed by the formatted 20, and equal amounts give '+' followed by the formatted zero.
    if (!Demander_Motif(QStringLiteral("Correction de la dette"), QStringLiteral("Corriger à la main la dette de « %1 » (%2) ?")
                            .arg(nom, (saisie >= montree ? QStringLiteral("+") : QString()) + Formater_Montant_Compte(saisie - montree)),
                        montree, saisie, &motif)) {
        *annulee = true;
        return std::nullopt;
    }
    // *annulee is true exactly when nullopt is returned; otherwise the result holds the amount
    // shown, the amount entered and the reason.
    return Correction_Dette{montree, saisie, motif};
}

void Fenetre_Compte::Definir_Correction_Permise(bool permise)
{
    m_correctionPermise = permise;
    // The tooltip is empty when deletion is permitted and explains the refusal when it is not.
    Supprimer_Versement_Button->setToolTip(permise ? QString()
                                                   : QStringLiteral("Réservé aux administrateurs (voir les paramètres)."));
    // The buttons are refreshed at once, so the change of permission shows without waiting for a
    // row change.
    Etat_Boutons();
}

bool Fenetre_Compte::Confirmer(const QString &question)
{
    // No is the default button, so pressing Enter declines.
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void Fenetre_Compte::Erreur(const QString &texte)
{
    QMessageBox::critical(this, windowTitle(), texte);
}

Auteur_Mouvement Fenetre_Compte::Auteur() const
{
    // The author pairs the logged-in user with the station identifier read from the program
    // folder.
    return {m_userId, Identifiant_Poste(m_dossier)};
}

void Fenetre_Compte::Afficher_Mouvements()
{
    const int id = Compte_Courant();
    if (id == 0)
        return;
    // The movements window is created on first use and reused afterwards.
    if (!Mouvements)
        Mouvements = new Mouvements_Compte_Form(m_db, this);
    Mouvements->Preparer(m_titulaire == Titulaire_Versement::Depanneur ? Compte_Dette::Depanneur : Compte_Dette::Client,
                         id);
    Mouvements->exec();
}

// ------------------------------------------------------------------ payments

void Fenetre_Compte::Ajouter_Versement()
{
    const Client_Compte *c = Courant();
    if (!c)
        return;
    // The id is copied now because c points into the model, and Relire reloads that model.
    const int id = c->Client_ID;
    // A new payment starts at 0 and on the server's current date.
    m_reglement->Preparer(m_titreReglement, m_personne, c->Nom, 0, Horloge_Serveur::Aujourdhui());
    m_reglement->exec();
    if (!m_reglement->Confirme())
        return;
    QString erreur;
    // Ajouter returns 0 on failure and fills erreur; nothing is reloaded in that case.
    if (versements().Ajouter(id, m_reglement->Montant(), m_reglement->Date(), m_userId, &erreur) == 0) {
        Erreur(erreur);
        return;
    }
    Relire(id);
}

void Fenetre_Compte::Modifier_Versement()
{
    const Client_Compte *c = Courant();
    double ancien = 0;
    // versement is 0 when the payments grid has no current row; ancien then stays 0.
    const int versement = Versement_Choisi(*Versements_Grid, &ancien);
    if (!c || versement == 0)
        return;
    const int id = c->Client_ID;
    // The form opens with the payment's old amount already filled in.
    m_reglement->Preparer(m_titreReglement, m_personne, c->Nom, ancien, Horloge_Serveur::Aujourdhui());
    m_reglement->exec();
    if (!m_reglement->Confirme())
        return;
    // The date is not written back: a payment keeps the day it was received.
    QString erreur;
    if (!versements().Modifier(versement, m_reglement->Montant(), &erreur)) {
        Erreur(erreur);
        return;
    }
    Relire(id);
}

void Fenetre_Compte::Supprimer_Versement()
{
    const Client_Compte *c = Courant();
    double montant = 0;
    const int versement = Versement_Choisi(*Versements_Grid, &montant);
    // The permission is checked again here, and not only through the button's enabled state.
    if (!c || versement == 0 || !m_correctionPermise)
        return;
    const int id = c->Client_ID;
    QString motif;
    if (!Demander_Motif(QStringLiteral("Suppression d'un versement"), QStringLiteral("Supprimer le versement de %1 de « %2 » ? Sa dette remonte d'autant.")
                            .arg(Formater_Montant_Compte(montant), c->Nom),
                        c->Credit, c->Credit + montant, &motif))
        return;
    QString erreur;
    if (!versements().Supprimer(versement, &erreur, motif)) {
        Erreur(erreur);
        return;
    }
    // Relire reloads from the id copied earlier, not from c, which the reload replaces.
    Relire(id);
}

bool Fenetre_Compte::eventFilter(QObject *watched, QEvent *event)
{
    // A click in the search line selects its text.
    if (watched == Search_Edit && event->type() == QEvent::MouseButtonPress)
        QTimer::singleShot(0, Search_Edit, [this] { Search_Edit->selectAll(); });
    return QDialog::eventFilter(watched, event);
}
