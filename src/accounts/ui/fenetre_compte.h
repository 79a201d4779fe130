#pragma once
// Fenetre_Compte: what the client window and the sub-reseller window share. A searchable line,
// the accounts grid ("Nom", "Crédit"; layout kept under the grid's name), the grid's pop-up
// menu "Nouveau", "Modifier", "Supprimer", and the payments of the current account with "Ajouter
// versement", "Modifier versement", "Supprimer versement" through the payment window. Each
// window adds its own header, its own account operations and, for clients, the numbers panel.
//
// Payments are those of one kind of holder (Versements_Comptes): a window never lists or moves
// the other kind's. Every change is written at once; a database refusal shows the error box
// and leaves the views as they were.

#include "accounts/correction_dette.h"
#include "accounts/versements_comptes.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class Colonnes_Grille;
class Modele_Clients;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTableWidget;
class Mouvements_Compte_Form;
class Reglement_Form;
struct Client_Compte;

class Fenetre_Compte : public QDialog
{
    Q_OBJECT
public:
    // The current account's id, 0 when the list is empty.
    int Compte_Courant() const;

    // "Mouvements du crédit": the current account's movements in their window.
    void Afficher_Mouvements();

    void Ajouter_Versement();
    void Modifier_Versement();
    void Supprimer_Versement();

    // Whether this user may correct a debt by hand and delete a payment (Correction_Dette_Permise).
    void Definir_Correction_Permise(bool permise);
    bool Correction_Permise() const { return m_correctionPermise; }

    QLineEdit *Search_Edit = nullptr;
    QTableWidget *Versements_Grid = nullptr;
    QPushButton *Ajouter_Versement_Button = nullptr;
    QPushButton *Modifier_Versement_Button = nullptr;
    QPushButton *Supprimer_Versement_Button = nullptr;
    QPushButton *Mouvements_Button = nullptr;
    Mouvements_Compte_Form *Mouvements = nullptr;

protected:
    // titreReglement and personne: the payment window's caption and person label.
    Fenetre_Compte(QSqlDatabase db, const QString &dossierProgramme, int userId, Reglement_Form *reglement,
                   Titulaire_Versement titulaire, const QString &titreReglement, const QString &personne,
                   QWidget *parent);

    // Builders, called once by the window's constructor.
    QLayout *Creer_Recherche();
    QTableView *Creer_Grille(const QString &nom);
    QMenu *Creer_Menu(std::function<void()> nouveau, std::function<void()> modifier,
                      std::function<void()> supprimer);
    // The payments grid with its button row under it.
    QLayout *Creer_Versements();

    // Reads the accounts again and shows the one given (the first when absent).
    virtual void Relire(int id) = 0;
    // After the current account changed: its details (payments, and the window's own).
    virtual void Lire_Details();
    virtual void Etat_Boutons();

    void Charger(const QVector<Client_Compte> &comptes, int id);
    void Aller_A(int rangee);
    const Client_Compte *Courant() const;
    bool Confirmer(const QString &question);
    void Erreur(const QString &texte);
    // Asks for the reason of a change of debt, showing it before and after; false: cancelled.
    bool Demander_Motif(const QString &titre, const QString &question, double avant, double apres, QString *motif);
    // A correction of the debt shown for account nom, typed by hand: its reason asked first.
    std::optional<Correction_Dette> Preparer_Correction(const QString &nom, double montree, double saisie, bool *annulee);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The user and station recorded with the debt movements this window causes.
    Auteur_Mouvement Auteur() const;

    QSqlDatabase m_db;
    QString m_dossier;
    int m_userId;
    Modele_Clients *m_modele;   // one row per account: id, Nom, Credit
    Colonnes_Grille *m_colonnes;
    QTableView *m_grille = nullptr;

private:
    Versements_Comptes versements() const { return Versements_Comptes(m_db, m_titulaire, Auteur()); }

    Reglement_Form *m_reglement;
    bool m_correctionPermise = true;
    Titulaire_Versement m_titulaire;
    QString m_titreReglement;
    QString m_personne;
};
