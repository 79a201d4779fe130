#pragma once
// Depanneur_Form: the sub-reseller window. Lists the sub-resellers in the table's order (layout
// kept in "DBGrid_Gros.ini" under "Depanneur_DBGrid") and the current one's payments, and runs
// the sub-reseller store's operations from its buttons and the grid's menu: new, modify and
// delete, add, modify and delete payment. The search line does not filter the grid: each Enter
// moves the grid to the next sub-reseller whose name contains the text, among those read when
// the window opened.
//
// Opened modally by the main window ("Dépanneurs" on the first one, "Voir la fiche du
// dépanneur" on the sub-reseller of a journal row). Created once at login.

#include "accounts/depanneur_comptes.h"
#include "accounts/ui/fenetre_compte.h"

class Ajout_Depanneur_Form;

class Depanneur_Form : public Fenetre_Compte
{
    Q_OBJECT
public:
    Depanneur_Form(QSqlDatabase db, const QString &dossierProgramme, int userId, Ajout_Depanneur_Form *ajout,
                   Reglement_Form *reglement, QWidget *parent = nullptr);

    // The sub-reseller shown first at the next opening (0 or unknown: the first one).
    void Definir_Depanneur(int depanneurId) { m_depanneurDemande = depanneurId; }
    int Depanneur_Courant() const { return Compte_Courant(); }
    int Nombre_Depanneurs() const;

    void Nouveau_Depanneur();
    void Modifier_Depanneur();
    void Supprimer_Depanneur();
    // Enter in the search line.
    void Rechercher_Suivant();

    QTableView *Depanneur_DBGrid = nullptr;
    QPushButton *Nouveau_Depanneur_Button = nullptr;
    QPushButton *Modifier_Depanneur_Button = nullptr;
    QPushButton *Supprimer_Depanneur_Button = nullptr;
    QMenu *Menu_Depanneurs = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Relire(int depanneurId) override;
    void Etat_Boutons() override;

private:
    Ajout_Depanneur_Form *m_ajout;
    Recherche_Depanneur m_recherche;
    int m_depanneurDemande = 0;
};
