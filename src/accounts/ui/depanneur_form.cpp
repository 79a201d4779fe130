#include "accounts/ui/depanneur_form.h"

#include "accounts/modele_clients.h"
#include "accounts/ui/depanneur_nom_form.h"
#include "accounts/ui/elements_comptes.h"
#include "accounts/ui/reglement_form.h"
#include "storage/ui/colonnes_grille.h"

#include <QHBoxLayout>
#include <QKeyEvent>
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

namespace {

const QString Titre_Reglement = QStringLiteral("Réglement dépanneur");
const QString Personne = QStringLiteral("Dépanneur");

} // namespace

Depanneur_Form::Depanneur_Form(QSqlDatabase db, const QString &dossierProgramme, int userId,
                               Ajout_Depanneur_Form *ajout, Reglement_Form *reglement, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dossier(dossierProgramme)
    , m_userId(userId)
    , m_ajout(ajout)
    , m_reglement(reglement)
    , m_modele(new Modele_Clients(this))
    , m_colonnes(new Colonnes_Grille(this))
{
    setObjectName(QStringLiteral("Depanneur_Form"));
    setWindowTitle(QStringLiteral("Client"));
    resize(564, 588);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    creer_controles();
    new Suivi_Disposition(Depanneur_DBGrid, m_dossier);
}

void Depanneur_Form::creer_controles()
{
    Nouveau_Depanneur_Button = Bouton_Compte(QStringLiteral("Nouveau_Depanneur_Button"), QStringLiteral("Nouveau Dépanneur"), this);
    Modifier_Depanneur_Button = Bouton_Compte(QStringLiteral("Modifier_Depanneur_Button"), QStringLiteral("Modifier Dépanneur"), this);
    Supprimer_Depanneur_Button = Bouton_Compte(QStringLiteral("Supprimer_Depanneur_Button"), QStringLiteral("Supprimer Dépanneur"), this);
    auto *entete = new QHBoxLayout;
    entete->addWidget(Titre_Compte(QStringLiteral("Dépanneur"), 26, this));
    entete->addStretch();
    entete->addWidget(Nouveau_Depanneur_Button);
    entete->addWidget(Modifier_Depanneur_Button);
    entete->addWidget(Supprimer_Depanneur_Button);

    auto *loupe = new QLabel(this);
    loupe->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(18, 18));
    Search_Edit = new QLineEdit(this);
    Search_Edit->setObjectName(QStringLiteral("Search_Edit"));
    Search_Edit->setPlaceholderText(QStringLiteral("Rechercher (Entrée: suivant)"));
    auto *recherche = new QHBoxLayout;
    recherche->addWidget(loupe);
    recherche->addWidget(Search_Edit);

    Depanneur_DBGrid = Grille_Comptes(QStringLiteral("Depanneur_DBGrid"), m_colonnes, m_modele, this);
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
    l->addWidget(Depanneur_DBGrid, 3);
    l->addWidget(Titre_Compte(QStringLiteral("Versement"), 18, this));
    l->addWidget(Versements_Grid, 2);
    l->addLayout(boutonsVersement);

    Menu_Depanneurs = new QMenu(this);
    connect(Menu_Depanneurs->addAction(QStringLiteral("Nouveau")), &QAction::triggered, this, &Depanneur_Form::Nouveau_Depanneur);
    connect(Menu_Depanneurs->addAction(QStringLiteral("Modifier")), &QAction::triggered, this, &Depanneur_Form::Modifier_Depanneur);
    connect(Menu_Depanneurs->addAction(QStringLiteral("Supprimer")), &QAction::triggered, this, &Depanneur_Form::Supprimer_Depanneur);
    connect(Depanneur_DBGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QList<QAction *> actions = Menu_Depanneurs->actions();
        actions.at(1)->setEnabled(Depanneur_Courant() != 0);
        actions.at(2)->setEnabled(Depanneur_Courant() != 0);
        Menu_Depanneurs->popup(Depanneur_DBGrid->viewport()->mapToGlobal(p));
    });

    connect(Nouveau_Depanneur_Button, &QPushButton::clicked, this, &Depanneur_Form::Nouveau_Depanneur);
    connect(Modifier_Depanneur_Button, &QPushButton::clicked, this, &Depanneur_Form::Modifier_Depanneur);
    connect(Supprimer_Depanneur_Button, &QPushButton::clicked, this, &Depanneur_Form::Supprimer_Depanneur);
    connect(Ajouter_Versement_Button, &QPushButton::clicked, this, &Depanneur_Form::Ajouter_Versement);
    connect(Modifier_Versement_Button, &QPushButton::clicked, this, &Depanneur_Form::Modifier_Versement);
    connect(Supprimer_Versement_Button, &QPushButton::clicked, this, &Depanneur_Form::Supprimer_Versement);
    connect(Search_Edit, &QLineEdit::textChanged, this,
            [this](const QString &texte) { m_recherche.Definir_Texte(texte.toUpper()); });
    Search_Edit->installEventFilter(this);
    connect(Depanneur_DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Lire_Versements(); });
    connect(m_modele, &QAbstractItemModel::modelReset, this, [this] { Lire_Versements(); });
    connect(Versements_Grid, &QTableWidget::currentCellChanged, this, [this] { Etat_Boutons(); });
}

// ------------------------------------------------------------------ views

void Depanneur_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Lire_Depanneurs(m_depanneurDemande);
    // The search looks in the rows read now; one created later is found at the next opening.
    m_recherche.Definir_Liste(Comptes_Depanneurs(m_db).Lire_Depanneurs());
    Search_Edit->clear();
    Search_Edit->setFocus();
}

int Depanneur_Form::Nombre_Depanneurs() const
{
    return m_modele->rowCount();
}

int Depanneur_Form::Depanneur_Courant() const
{
    return Courant().Depanneur_ID;
}

Depanneur_Compte Depanneur_Form::Courant() const
{
    const QModelIndex i = Depanneur_DBGrid->currentIndex();
    if (!i.isValid() || i.row() >= m_modele->rowCount())
        return {};
    const Client_Compte &c = m_modele->Client(i.row());
    return {c.Client_ID, c.Nom, c.Credit};
}

void Depanneur_Form::Lire_Depanneurs(int depanneurId)
{
    bool ok = false;
    QString erreur;
    const QVector<Depanneur_Compte> liste = Comptes_Depanneurs(m_db).Lire_Depanneurs(false, &ok, &erreur);
    if (!ok) {
        Erreur(erreur);
        return;
    }
    QVector<Client_Compte> lignes;
    lignes.reserve(liste.size());
    for (const Depanneur_Compte &d : liste)
        lignes.append({d.Depanneur_ID, d.Nom, d.Credit});
    m_modele->Charger(lignes);
    const int r = m_modele->Rangee_De(depanneurId);
    Aller_A(r < 0 ? 0 : r);
}

void Depanneur_Form::Aller_A(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount()) {
        Depanneur_DBGrid->setCurrentIndex(QModelIndex());
        Lire_Versements();
        return;
    }
    const QModelIndex i = m_colonnes->index(rangee, 0);
    Depanneur_DBGrid->setCurrentIndex(i);
    Depanneur_DBGrid->selectRow(rangee);
    Depanneur_DBGrid->scrollTo(i);
    Lire_Versements();
}

void Depanneur_Form::Lire_Versements()
{
    const int id = Depanneur_Courant();
    Versements_Grid->setRowCount(0);
    if (id != 0)
        Remplir_Versements(*Versements_Grid, Comptes_Depanneurs(m_db).Lire_Versements(id));
    Etat_Boutons();
}

void Depanneur_Form::Etat_Boutons()
{
    const bool present = Depanneur_Courant() != 0;
    Modifier_Depanneur_Button->setEnabled(present);
    Supprimer_Depanneur_Button->setEnabled(present);
    Ajouter_Versement_Button->setEnabled(present);
    const bool versements = present && Versements_Grid->rowCount() > 0;
    Modifier_Versement_Button->setEnabled(versements);
    Supprimer_Versement_Button->setEnabled(versements);
}

bool Depanneur_Form::Confirmer(const QString &question)
{
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void Depanneur_Form::Erreur(const QString &texte)
{
    QMessageBox::critical(this, windowTitle(), texte);
}

void Depanneur_Form::Rechercher_Suivant()
{
    if (Search_Edit->text().trimmed().isEmpty())
        return;
    const int id = m_recherche.Suivant();
    if (id == 0) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("La recherche n'a donné aucun résultat!"));
        return;
    }
    const int r = m_modele->Rangee_De(id);
    if (r >= 0)
        Aller_A(r);
}

// ------------------------------------------------------------------ operations

void Depanneur_Form::Nouveau_Depanneur()
{
    m_ajout->Preparer(QString(), 0);
    m_ajout->exec();
    if (!m_ajout->Confirme())
        return;
    QString erreur;
    const int id = Comptes_Depanneurs(m_db).Creer_Depanneur(m_ajout->Nom(), m_ajout->Credit(), &erreur);
    if (id == 0) {
        Erreur(erreur);
        return;
    }
    Lire_Depanneurs(id);
}

void Depanneur_Form::Modifier_Depanneur()
{
    const Depanneur_Compte d = Courant();
    if (d.Depanneur_ID == 0)
        return;
    m_ajout->Preparer(d.Nom, d.Credit);
    m_ajout->exec();
    if (!m_ajout->Confirme())
        return;
    const std::optional<double> credit =
        m_ajout->Credit_Modifie() ? std::optional<double>(m_ajout->Credit()) : std::nullopt;
    QString erreur;
    if (!Comptes_Depanneurs(m_db).Modifier_Depanneur(d.Depanneur_ID, m_ajout->Nom(), credit, &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Depanneurs(d.Depanneur_ID);
}

void Depanneur_Form::Supprimer_Depanneur()
{
    const Depanneur_Compte d = Courant();
    if (d.Depanneur_ID == 0
        || !Confirmer(QStringLiteral("Voulez vous vraiment supprimer le Depanneur «") + d.Nom + QStringLiteral("»?")))
        return;
    const int rangee = Depanneur_DBGrid->currentIndex().row();
    QString erreur;
    if (!Comptes_Depanneurs(m_db).Supprimer_Depanneur(d.Depanneur_ID, &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Depanneurs(0);
    Aller_A(qMin(rangee, m_modele->rowCount() - 1));
}

void Depanneur_Form::Ajouter_Versement()
{
    const Depanneur_Compte d = Courant();
    if (d.Depanneur_ID == 0)
        return;
    m_reglement->Preparer(Titre_Reglement, Personne, d.Nom, 0, QDate::currentDate());
    m_reglement->exec();
    if (!m_reglement->Confirme())
        return;
    QString erreur;
    if (Comptes_Depanneurs(m_db).Ajouter_Versement_Depanneur(d.Depanneur_ID, m_reglement->Montant(),
                                                             m_reglement->Date(), m_userId, &erreur)
        == 0) {
        Erreur(erreur);
        return;
    }
    Lire_Depanneurs(d.Depanneur_ID);
}

void Depanneur_Form::Modifier_Versement()
{
    const Depanneur_Compte d = Courant();
    double ancien = 0;
    const int versement = Versement_Choisi(*Versements_Grid, &ancien);
    if (d.Depanneur_ID == 0 || versement == 0)
        return;
    m_reglement->Preparer(Titre_Reglement, Personne, d.Nom, ancien, QDate::currentDate());
    m_reglement->exec();
    if (!m_reglement->Confirme())
        return;
    // The date is not written back: a payment keeps the day it was received.
    QString erreur;
    if (!Comptes_Depanneurs(m_db).Modifier_Versement_Depanneur(versement, m_reglement->Montant(), &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Depanneurs(d.Depanneur_ID);
}

void Depanneur_Form::Supprimer_Versement()
{
    const int id = Depanneur_Courant();
    const int versement = Versement_Choisi(*Versements_Grid);
    if (id == 0 || versement == 0 || !Confirmer(QStringLiteral("Voulez vous vraiment supprimer ce versement?")))
        return;
    QString erreur;
    if (!Comptes_Depanneurs(m_db).Supprimer_Versement_Depanneur(versement, &erreur)) {
        Erreur(erreur);
        return;
    }
    Lire_Depanneurs(id);
}

// ------------------------------------------------------------------ events

bool Depanneur_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Search_Edit) {
        if (event->type() == QEvent::MouseButtonPress) {
            QTimer::singleShot(0, Search_Edit, [this] { Search_Edit->selectAll(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                Rechercher_Suivant();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
