#pragma once
// Fenetres_Saisie: the transfer entry and client account windows of one session, created at
// login with the main window and the engine, and plugged into the main window: "Transfert" / "+"
// opens the send dialog, "Liste des clients" and "Voir la fiche du client" the client window,
// "Enregistrer le contact" gives a walk-in row's number to a new or existing client, "Dépanneurs" and
// "Voir la fiche du dépanneur" open the sub-reseller window, "Op. manuelle" and "Extra" the
// manual-operation windows. Other
// windows reach the shared choosers here (the journal filter, the manual operations).
//
// Lives as a child of the main window; the engine may go first at the end of the program.

#include <QObject>
#include <QPointer>

class Ajout_Client_Form;
class Ajout_Depanneur_Form;
class Ajout_Numero_Client_Form;
class Client_Dialog_Form;
class Client_Form;
class Client_Seul_Dialog_Form;
class Depanneur_Dialog_Form;
class Depanneur_Form;
class Execution;
class Operation_Manuelle_Form;
class Operation_Extra_Form;
class Programme;
class Reglement_Form;
class TEnvoyer_Form;
class TKorvane_Form;
struct Durees_Saisie;

class Fenetres_Saisie : public QObject
{
    Q_OBJECT
public:
    Fenetres_Saisie(Programme &programme, TKorvane_Form &principale, Execution *moteur);
    Fenetres_Saisie(Programme &programme, TKorvane_Form &principale, Execution *moteur, const Durees_Saisie &durees);

    TEnvoyer_Form *Envoyer_Form = nullptr;
    Client_Form *Clients = nullptr;
    Ajout_Client_Form *Ajout_Client = nullptr;
    Ajout_Numero_Client_Form *Ajout_Numero_Client = nullptr;
    Reglement_Form *Reglement = nullptr;
    Client_Dialog_Form *Client_Dialog = nullptr;
    Client_Seul_Dialog_Form *Client_Seul_Dialog = nullptr;
    Depanneur_Form *Depanneurs = nullptr;
    Ajout_Depanneur_Form *Ajout_Depanneur = nullptr;
    Depanneur_Dialog_Form *Depanneur_Dialog = nullptr;
    Operation_Manuelle_Form *Manuelle_Form = nullptr;
    Operation_Extra_Form *Extra_Form = nullptr;

    void Ouvrir_Envoyer();
    void Ouvrir_Clients(int clientId);
    void Ouvrir_Depanneurs(int depanneurId);
    // "Op. manuelle" and "Extra": an operation made outside the program, booked to the journal.
    void Ouvrir_Manuelle();
    void Ouvrir_Extra();
    // "Enregistrer le contact" on the journal row.
    void Enregistrer_Contact(int transfertId);

private:
    // Whether the logged-in user may correct debts and delete payments (the shop's setting).
    bool correction_permise() const;

    Programme &m_programme;
    TKorvane_Form &m_principale;
    QPointer<Execution> m_moteur;
};
