#pragma once
// Client_Form: the client window. Lists the clients (searchable, layout kept in
// "DBGrid_Gros.ini" under "Clients_DBGrids"), the current client's numbers and his payments, and
// runs the client account store's operations from its buttons and the grid's menu: new, modify
// and delete client, add and delete number, add, modify and delete payment (Fenetre_Compte).
// Every change is written at once; a database refusal shows the error box and leaves the views
// as they were.
//
// Opened modally by the main window ("Liste des clients" on the first client, "Voir la fiche du
// client" on the client owning a journal row). Created once at login.

#include "accounts/ui/fenetre_compte.h"
#include "commun/ui/sortie_classeur.h"

class Ajout_Client_Form;
class Ajout_Numero_Client_Form;
class QToolButton;

class Client_Form : public Fenetre_Compte
{
    Q_OBJECT
public:
    Client_Form(QSqlDatabase db, const QString &dossierProgramme, int userId, Ajout_Client_Form *ajoutClient,
                Ajout_Numero_Client_Form *ajoutNumero, Reglement_Form *reglement, QWidget *parent = nullptr);
    ~Client_Form() override;

    // The client shown first at the next opening (0 or unknown: the first client).
    void Definir_Client(int clientId) { m_clientDemande = clientId; }
    // The current client, 0 when the list is empty.
    int Client_Courant() const { return Compte_Courant(); }
    Modele_Clients &Modele() { return *m_modele; }

    void Nouveau_Client();
    void Modifier_Client();
    void Supprimer_Client();
    void Ajouter_Numero();
    void Supprimer_Numero();
    // "Exporter client": the current client's statement, saved where the user chooses.
    void Exporter_Client();
    Sortie_Classeur Sortie;
    // Asks the statement's period (two dates, the current month by default); false: cancelled.
    // Tests replace it.
    std::function<bool(QWidget *parent, QDate &du, QDate &au)> Choisir_Periode_Releve;

    // Button states from the views.
    void Etat_Boutons() override;

    QTableView *Clients_DBGrids = nullptr;
    QTableWidget *Numeros_Grid = nullptr;
    QPushButton *Nouveau_Client_Button = nullptr;
    QPushButton *Modifier_Client_Button = nullptr;
    QPushButton *Supprimer_Client_Button = nullptr;
    QPushButton *Exporter_Client_Button = nullptr;
    QPushButton *Ajouter_Numero_Button = nullptr;
    QPushButton *Supprimer_Numero_Button = nullptr;
    QToolButton *Premier_Button = nullptr;
    QToolButton *Precedent_Button = nullptr;
    QToolButton *Suivant_Button = nullptr;
    QToolButton *Dernier_Button = nullptr;
    QMenu *Menu_Clients = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void Relire(int clientId) override;
    void Lire_Details() override;

private:
    void creer_controles();

    Ajout_Client_Form *m_ajoutClient;
    Ajout_Numero_Client_Form *m_ajoutNumero;
    int m_clientDemande = 0;
};
