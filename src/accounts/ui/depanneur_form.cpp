/*
 * Builds the sub-reseller window on Fenetre_Compte: a grid of sub-resellers loaded as
 * Client_Compte rows, plus the payment area from the base. The search does not filter the grid.
 * Typing sets the text of m_recherche, and Return in the search line asks it for the next match
 * and moves the grid there. Create, modify and delete run Ajout_Depanneur_Form, write through a
 * Comptes_Depanneurs built for the call and reload with Relire. A failed write shows Erreur.
 */
#include "accounts/ui/depanneur_form.h"

#include "accounts/modele_clients.h"
#include "accounts/ui/depanneur_nom_form.h"
#include "accounts/ui/elements_comptes.h"
#include "commun/ui/champ_montant.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Depanneur_Form::Depanneur_Form(QSqlDatabase db, const QString &dossierProgramme, int userId,
                               Ajout_Depanneur_Form *ajout, Reglement_Form *reglement, QWidget *parent)
    : Fenetre_Compte(db, dossierProgramme, userId, reglement, Titulaire_Versement::Depanneur,
                     QStringLiteral("Règlement dépanneur"), QStringLiteral("Dépanneur"), parent)
    , m_ajout(ajout)
{
    setObjectName(QStringLiteral("Depanneur_Form"));
    setWindowTitle(QStringLiteral("Dépanneurs"));

    Nouveau_Depanneur_Button = Bouton_Compte(QStringLiteral("Nouveau_Depanneur_Button"), QStringLiteral("Nouveau dépanneur"), this);
    Modifier_Depanneur_Button = Bouton_Compte(QStringLiteral("Modifier_Depanneur_Button"), QStringLiteral("Modifier dépanneur"), this);
    Supprimer_Depanneur_Button = Bouton_Compte(QStringLiteral("Supprimer_Depanneur_Button"), QStringLiteral("Supprimer dépanneur"), this);
    auto *entete = new QHBoxLayout;
    entete->addWidget(Titre_Compte(QStringLiteral("Dépanneurs"), 26, this));
    entete->addStretch();
    entete->addWidget(Nouveau_Depanneur_Button);
    entete->addWidget(Modifier_Depanneur_Button);
    entete->addWidget(Supprimer_Depanneur_Button);

    auto *l = new QVBoxLayout(this);
    l->addLayout(entete);
    l->addLayout(Creer_Recherche());
    // The placeholder tells the user that Return moves to the next match.
    Search_Edit->setPlaceholderText(QStringLiteral("Rechercher (Entrée: suivant)"));
    Depanneur_DBGrid = Creer_Grille(QStringLiteral("Depanneur_DBGrid"));
    l->addWidget(Depanneur_DBGrid, 3);
    l->addLayout(Creer_Versements(), 2);
    Menu_Depanneurs = Creer_Menu([this] { Nouveau_Depanneur(); }, [this] { Modifier_Depanneur(); },
                                 [this] { Supprimer_Depanneur(); });

    connect(Nouveau_Depanneur_Button, &QPushButton::clicked, this, &Depanneur_Form::Nouveau_Depanneur);
    connect(Modifier_Depanneur_Button, &QPushButton::clicked, this, &Depanneur_Form::Modifier_Depanneur);
    connect(Supprimer_Depanneur_Button, &QPushButton::clicked, this, &Depanneur_Form::Supprimer_Depanneur);
    connect(Search_Edit, &QLineEdit::textChanged, this,
            [this](const QString &texte) { m_recherche.Definir_Texte(texte.toUpper()); });
}

void Depanneur_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The grid is loaded first, then the search list is read in a separate call.
    Relire(m_depanneurDemande);
    // The search looks in the rows read now; one created later is found at the next opening.
    m_recherche.Definir_Liste(Comptes_Depanneurs(m_db).Lire_Depanneurs());
    // Clearing fires textChanged, so the search text in m_recherche is reset too.
    Search_Edit->clear();
    Search_Edit->setFocus();
}

int Depanneur_Form::Nombre_Depanneurs() const
{
    return m_modele->rowCount();
}

void Depanneur_Form::Relire(int depanneurId)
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
    Charger(lignes, depanneurId);
}

void Depanneur_Form::Etat_Boutons()
{
    Fenetre_Compte::Etat_Boutons();
    const bool present = Compte_Courant() != 0;
    Modifier_Depanneur_Button->setEnabled(present);
    Supprimer_Depanneur_Button->setEnabled(present);
}

void Depanneur_Form::Rechercher_Suivant()
{
    // A blank search does nothing, not even the no-result message.
    if (Search_Edit->text().trimmed().isEmpty())
        return;
    const int id = m_recherche.Suivant();
    // 0 means there is no match for the current text.
    if (id == 0) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("La recherche n'a donné aucun résultat!"));
        return;
    }
    const int r = m_modele->Rangee_De(id);
    // A negative row means the id is not in the grid, and the selection then stays where it is.
    if (r >= 0)
        Aller_A(r);
}

void Depanneur_Form::Nouveau_Depanneur()
{
    m_ajout->Preparer(QString(), 0);
    // On creation the credit is always editable, while Modifier_Depanneur depends on
    // Correction_Permise.
    m_ajout->Montant_Edit->setReadOnly(false);
    m_ajout->exec();
    if (!m_ajout->Confirme())
        return;
    QString erreur;
    const int id = Comptes_Depanneurs(m_db, Auteur()).Creer_Depanneur(m_ajout->Nom(), m_ajout->Credit(), &erreur);
    if (id == 0) {
        Erreur(erreur);
        return;
    }
    Relire(id);
}

void Depanneur_Form::Modifier_Depanneur()
{
    // Null when the grid has no current row.
    const Client_Compte *d = Courant();
    if (!d)
        return;
    const int id = d->Client_ID;
    const QString nom = d->Nom;
    // The correction is computed against this credit shown in the grid.
    const double montree = d->Credit;
    m_ajout->Preparer(nom, montree);
    m_ajout->Montant_Edit->setReadOnly(!Correction_Permise());
    m_ajout->exec();
    if (!m_ajout->Confirme())
        return;
    // The debt moves by what was typed minus what was shown, once the reason is given.
    std::optional<Correction_Dette> correction;
    // A credit change without permission is dropped, and only the name is written.
    if (m_ajout->Credit_Modifie() && Correction_Permise()) {
        bool annulee = false;
        correction = Preparer_Correction(nom, montree, m_ajout->Credit(), &annulee);
        if (annulee)
            return;
    }
    QString erreur;
    if (!Comptes_Depanneurs(m_db, Auteur()).Modifier_Depanneur(id, m_ajout->Nom(), correction, &erreur)) {
        Erreur(erreur);
        Relire(id); // the debt as stored now
        return;
    }
    Relire(id);
}

void Depanneur_Form::Supprimer_Depanneur()
{
    const Client_Compte *d = Courant();
    if (!d || !Confirmer(QStringLiteral("Voulez-vous vraiment supprimer le dépanneur « ") + d->Nom + QStringLiteral(" » ?")))
        return;
    // Saved before the delete and clamped after the reload: deleting row 2 of 3 rows gives qMin(2,
    // 1), so the new last row.
    const int rangee = Depanneur_DBGrid->currentIndex().row();
    QString erreur;
    if (!Comptes_Depanneurs(m_db, Auteur()).Supprimer_Depanneur(d->Client_ID, &erreur)) {
        Erreur(erreur);
        return;
    }
    Relire(0);
    Aller_A(qMin(rangee, m_modele->rowCount() - 1));
}

bool Depanneur_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Search_Edit && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Return runs the next search and is consumed; every other key goes on to the base filter.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Rechercher_Suivant();
            return true;
        }
    }
    return Fenetre_Compte::eventFilter(watched, event);
}
