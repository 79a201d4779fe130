#pragma once
// Depanneur_Form: the sub-reseller window. Lists the sub-resellers in the table's order (layout
// kept in "DBGrid_Gros.ini" under "Depanneur_DBGrid") and the current one's payments, and runs
// the sub-reseller store's operations from its buttons and the grid's menu: new, modify and
// delete, add, modify and delete payment. The search line does not filter the grid: each Enter
// moves the grid to the next sub-reseller whose name contains the text, among those read when
// the window opened.
//
// Opened modally by the main window ("Dépanneur" on the first one, "Voir la  fiche du
// dépanneur" on the sub-reseller of a journal row). Created once at login.

#include "accounts/depanneur_comptes.h"

#include <QDialog>
#include <QSqlDatabase>

class Ajout_Depanneur_Form;
class Colonnes_Grille;
class Modele_Clients;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTableWidget;
class Reglement_Form;

class Depanneur_Form : public QDialog
{
    Q_OBJECT
public:
    Depanneur_Form(QSqlDatabase db, const QString &dossierProgramme, int userId, Ajout_Depanneur_Form *ajout,
                   Reglement_Form *reglement, QWidget *parent = nullptr);

    // The sub-reseller shown first at the next opening (0 or unknown: the first one).
    void Definir_Depanneur(int depanneurId) { m_depanneurDemande = depanneurId; }
    // The current sub-reseller, 0 when the list is empty.
    int Depanneur_Courant() const;
    int Nombre_Depanneurs() const;

    void Nouveau_Depanneur();
    void Modifier_Depanneur();
    void Supprimer_Depanneur();
    void Ajouter_Versement();
    void Modifier_Versement();
    void Supprimer_Versement();
    // Enter in the search line.
    void Rechercher_Suivant();
    void Etat_Boutons();

    QLineEdit *Search_Edit = nullptr;
    QTableView *Depanneur_DBGrid = nullptr;
    QTableWidget *Versements_Grid = nullptr;
    QPushButton *Nouveau_Depanneur_Button = nullptr;
    QPushButton *Modifier_Depanneur_Button = nullptr;
    QPushButton *Supprimer_Depanneur_Button = nullptr;
    QPushButton *Ajouter_Versement_Button = nullptr;
    QPushButton *Modifier_Versement_Button = nullptr;
    QPushButton *Supprimer_Versement_Button = nullptr;
    QMenu *Menu_Depanneurs = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void creer_controles();
    void Lire_Depanneurs(int depanneurId);
    void Aller_A(int rangee);
    void Lire_Versements();
    Depanneur_Compte Courant() const;
    bool Confirmer(const QString &question);
    void Erreur(const QString &texte);

    QSqlDatabase m_db;
    QString m_dossier;
    int m_userId;
    Ajout_Depanneur_Form *m_ajout;
    Reglement_Form *m_reglement;
    Modele_Clients *m_modele; // same columns as the clients grid: Nom and Credit
    Colonnes_Grille *m_colonnes;
    Recherche_Depanneur m_recherche;
    int m_depanneurDemande = 0;
};
