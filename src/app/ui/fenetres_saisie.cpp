/*
 * Builds one session's entry and account dialogs, each parented to the main window and given the
 * database, the program folder and the user id, then registers an opener for each main-window
 * entry through Brancher, which also enables that entry. The send dialog reaches the engine only
 * through two callbacks made here, both reading the guarded m_moteur and giving 0 once the engine
 * is gone. The manual and extra dialogs book their rows into the main window's journal copy
 * through one shared callback. Enregistrer_Contact ties a journal row's number to a client in the
 * store, then names that client on every row of the copy with the same number.
 */
#include "app/ui/fenetres_saisie.h"

#include "accounts/comptes_clients.h"
#include "accounts/ui/ajout_client_form.h"
#include "accounts/ui/ajout_numero_client_form.h"
#include "accounts/ui/client_dialog_form.h"
#include "accounts/ui/client_form.h"
#include "accounts/ui/depanneur_dialog_form.h"
#include "accounts/ui/depanneur_form.h"
#include "accounts/ui/depanneur_nom_form.h"
#include "accounts/ui/reglement_form.h"
#include "app/programme.h"
#include "engine/execution.h"
#include "entry/ui/envoyer_form.h"
#include "entry/ui/operation_extra_form.h"
#include "journal/transfert.h"
#include "app/ui/korvane_form.h"
#include "storage/poste.h"

#include <QMessageBox>

// Delegates with the default Durees_Saisie; the other constructor passes explicit durations on to
// the three operation dialogs.
Fenetres_Saisie::Fenetres_Saisie(Programme &programme, TKorvane_Form &principale, Execution *moteur)
    : Fenetres_Saisie(programme, principale, moteur, Durees_Saisie())
{
}

// Dialogs are built in the order their constructors need each other: Client_Dialog before
// Ajout_Client, then Ajout_Client, Ajout_Numero_Client and Reglement before Clients, and
// Ajout_Depanneur and Reglement before Depanneurs.
Fenetres_Saisie::Fenetres_Saisie(Programme &programme, TKorvane_Form &principale, Execution *moteur,
                                 const Durees_Saisie &durees)
    : QObject(&principale)
    , m_programme(programme)
    , m_principale(principale)
    , m_moteur(moteur)
{
    setObjectName(QStringLiteral("Fenetres_Saisie"));
    QSqlDatabase db = programme.Base();
    const QString dossier = programme.Dossier();
    const int user = programme.Session().User_ID;

    Client_Dialog = new Client_Dialog_Form(db, &principale);
    Client_Seul_Dialog = new Client_Seul_Dialog_Form(db, &principale);
    Ajout_Client = new Ajout_Client_Form(db, Client_Dialog, &principale);
    Ajout_Numero_Client = new Ajout_Numero_Client_Form(&principale);
    Reglement = new Reglement_Form(&principale);
    // The init-capture binds a reference to the program's parameters, so each call reads
    // Seil_Alerte as it stands at that moment, and a setting changed after login counts at the
    // next payment.
    Reglement->Seuil_Confirmation = [&p = programme.Parametres()] { return p.Seil_Alerte; };
    Clients = new Client_Form(db, dossier, user, Ajout_Client, Ajout_Numero_Client, Reglement, &principale);
    Depanneur_Dialog = new Depanneur_Dialog_Form(db, &principale);
    Ajout_Depanneur = new Ajout_Depanneur_Form(&principale);
    Depanneurs = new Depanneur_Form(db, dossier, user, Ajout_Depanneur, Reglement, &principale);

    // Port number of the operator's link, or 0 while no engine is attached; m_moteur is a
    // QPointer, so it also turns null once the engine is destroyed.
    auto comDe = [this](Operateur op) { return m_moteur ? m_moteur->Liaison_De(op).Port().ComNumber() : 0; };
    // Packs the dialog's fields into one Demande_Operation for the engine; with no engine it
    // returns 0 and, when erreur is given, fills it with the message, otherwise it returns
    // whatever Lancer_Operation returns.
    auto lancer = [this](Mode_Operation mode, int userId, const QString &client, const QString &numero, double montant,
                         double supplement, int reponse, const QString &choix, QString *erreur) {
        if (!m_moteur) {
            if (erreur)
                *erreur = QStringLiteral("Le moteur des opérations n'est pas démarré!");
            return 0;
        }
        Demande_Operation d;
        d.Mode_ID = mode;
        d.User_ID = userId;
        d.Client = client;
        d.Numero = numero;
        d.Montant = montant;
        d.Supplement = supplement;
        d.Reponse = reponse;
        d.Choix = choix;
        return m_moteur->Lancer_Operation(d, erreur);
    };
    Envoyer_Form = new TEnvoyer_Form(db, programme.Parametres(), dossier, user, comDe, lancer, Client_Dialog,
                                     &principale, durees);
    // Shared by the manual and extra dialogs: a booked operation goes straight into the main
    // window's journal copy.
    auto ajouterLigne = [this](const Ligne_Transfert &ligne) { m_principale.Journal().Ajouter_Ligne(ligne); };
    Manuelle_Form = new Operation_Manuelle_Form(db, programme.Parametres(), dossier, user, Client_Dialog, ajouterLigne,
                                        &principale, durees);
    Extra_Form = new Operation_Extra_Form(db, programme.Parametres(), dossier, user, Client_Dialog,
                                          Depanneur_Dialog, ajouterLigne, &principale, durees);

    // Entries with an id (journal row, client, sub-reseller) receive the id the grid menu stored;
    // the others ignore their argument, which ouvrir always passes as 0.
    principale.Brancher(TKorvane_Form::Entree::Transfert, [this](int) { Ouvrir_Envoyer(); });
    principale.Brancher(TKorvane_Form::Entree::Liste_Clients, [this](int) { Ouvrir_Clients(0); });
    principale.Brancher(TKorvane_Form::Entree::Fiche_Client, [this](int id) { Ouvrir_Clients(id); });
    principale.Brancher(TKorvane_Form::Entree::Enregistrer_Contact, [this](int id) { Enregistrer_Contact(id); });
    principale.Brancher(TKorvane_Form::Entree::Manuelle, [this](int) { Ouvrir_Manuelle(); });
    principale.Brancher(TKorvane_Form::Entree::Extra, [this](int) { Ouvrir_Extra(); });
    principale.Brancher(TKorvane_Form::Entree::Depanneurs, [this](int) { Ouvrir_Depanneurs(0); });
    principale.Brancher(TKorvane_Form::Entree::Fiche_Depanneur, [this](int id) { Ouvrir_Depanneurs(id); });
}

void Fenetres_Saisie::Ouvrir_Envoyer()
{
    Envoyer_Form->setWindowTitle(QStringLiteral("Transfert de crédit ordinaire"));
    Envoyer_Form->Definir_Mode(1);
    Envoyer_Form->exec();
}

void Fenetres_Saisie::Ouvrir_Manuelle()
{
    Manuelle_Form->setWindowTitle(QStringLiteral("Opération manuelle"));
    Manuelle_Form->Definir_Mode(1989);
    Manuelle_Form->exec();
}

void Fenetres_Saisie::Ouvrir_Extra()
{
    Extra_Form->setWindowTitle(QStringLiteral("Opération en extra"));
    Extra_Form->Definir_Mode(1);
    Extra_Form->exec();
}

void Fenetres_Saisie::Ouvrir_Clients(int clientId)
{
    // The permission is worked out again at each opening, so a change of the shop's setting counts
    // from the next one.
    Clients->Definir_Correction_Permise(correction_permise());
    Clients->Definir_Client(clientId);
    Clients->exec();
}

bool Fenetres_Saisie::correction_permise() const
{
    return Correction_Dette_Permise(m_programme.Session().Administrateur,
                                    m_programme.Parametres().Correction_Dette_Utilisateurs);
}

void Fenetres_Saisie::Ouvrir_Depanneurs(int depanneurId)
{
    Depanneurs->Definir_Correction_Permise(correction_permise());
    Depanneurs->Definir_Depanneur(depanneurId);
    Depanneurs->exec();
}

void Fenetres_Saisie::Enregistrer_Contact(int transfertId)
{
    Transfert &journal = m_principale.Journal();
    const Ligne_Transfert *ligne = journal.Ligne_Par_ID(transfertId);
    // A row absent from the copy ends the action silently.
    if (!ligne)
        return;
    // The number is copied out before the modal dialog runs, so the later steps no longer use
    // ligne.
    const QString numero = ligne->Correspondant_Num;

    Ajout_Client->Preparer(Ajout_Client_Form::Usage::Contact);
    Ajout_Client->exec();
    if (!Ajout_Client->Confirme())
        return;
    const QString nom = Ajout_Client->Nom();
    QString erreur;
    // The store records the contact for the chosen client or a new one, tagged with the user and
    // this station, and returns the client id, or 0 with a message in erreur.
    const int clientId = Comptes_Clients(m_programme.Base(), {m_programme.Session().User_ID,
                                                              Identifiant_Poste(m_programme.Dossier())})
                             .Enregistrer_Contact(Ajout_Client->Client_Choisi(), nom, transfertId, &erreur);
    // On failure the row is reloaded from the store, so the copy shows what was actually kept.
    if (clientId == 0) {
        QMessageBox::critical(&m_principale, m_principale.windowTitle(), erreur);
        journal.Recharger_Ligne(transfertId);
        return;
    }
    // Every row of the copy to that number now names its client, not only the one clicked.
    QList<int> lignes;
    // Ids are gathered first and the rows changed only after the walk ends, so no row is modified
    // while Pour_Chaque_Ligne still goes through them; three rows to the same number give three
    // ids and three changes.
    journal.Pour_Chaque_Ligne([&](const Ligne_Transfert &l) {
        if (l.Correspondant_Num == numero)
            lignes << l.Transfert_ID;
    });
    for (int id : lignes)
        journal.Modifier_Ligne(id, [&](Ligne_Transfert &l) {
            l.client = nom;
            l.Client_ID = clientId;
        });
}
