#pragma once
// Execution: the transfer engine. Created at login, it owns the three operator links
// (Liaisons) and one Poste_Operateur per operator, which runs that operator's queue, USSD
// dialogue, outcome writes, balance readings and device health. Execution writes each launched
// operation (or relaunch) to the journal and hands it to its operator's station; it holds the
// cancellation keys and the outcome writes waiting for the server, shared by the stations.
// It reaches the user only through Interface_Utilisateur, and tells the journal's changes
// through signals (Ligne_Ajoutee, Ligne_Changee, Ligne_A_Relire) that the main window applies
// to its copy (Relier_Copie_Journal).
//
// Callers: the send dialog and the relaunch (Lancer_Operation), the main window (cancellation
// keys, balance clicks, F5, Etat_Port for its menus), the session start
// (Envoyer_Requette_CSCS_GSM_A_Tous), the activation assistant (Ajouter_Activation_Mobilis),
// the settings dialog (Appliquer_Periode_Consultation, the links' COM numbers).
//
// Each link carries one exchange at a time, and no exchange waits for ever: every command the
// engine writes is followed by a no-answer timer that ends the step and moves the link on.

#include "commun/interface_utilisateur.h"
#include "commun/operateur.h"
#include "engine/demande_operation.h"
#include "engine/changement_ligne.h"
#include "engine/contexte_moteur.h"
#include "engine/durees_moteur.h"
#include "engine/ecritures_issues.h"
#include "engine/file_operations.h"
#include "engine/interface_differee.h"
#include "engine/poste_operateur.h"
#include "engine/registre_journal.h"
#include "journal/ligne_transfert.h"
#include "modem/liaisons.h"

#include <QObject>
#include <QSqlDatabase>

#include <memory>

struct Parametres_Globaux;

class Execution : public QObject
{
    Q_OBJECT
public:
    // The settings record must outlive the engine; it is read live (the settings dialog
    // changes it in place).
    Execution(const Parametres_Globaux &parametres, QSqlDatabase db, Interface_Utilisateur *interface_utilisateur,
              const QString &dossier_programme,
              const Durees_Moteur &durees = Durees_Moteur(), QObject *parent = nullptr);
    ~Execution() override;

    Liaisons &Les_Liaisons() { return m_liaisons; }
    Liaison &Liaison_De(Operateur op) { return m_liaisons[op]; }
    Poste_Operateur &Poste(Operateur op) { return *m_postes[op]; }
    const Poste_Operateur &Poste(Operateur op) const { return *m_postes[op]; }

    // Writes the journal row, tells it (Ligne_Ajoutee), queues it for the number's
    // operator between a signal check and a balance reading, and starts the link when idle.
    // Returns the new Transfert_ID, or 0 when the database refused the row (nothing queued;
    // the error in *erreur).
    int Lancer_Operation(const Demande_Operation &demande, QString *erreur = nullptr);

    // Relaunch of a journal row: the new operation copies the stored row, and the old row is
    // replaced in the same transaction (with the debt it still holds): removed when its request
    // never reached a telephone, kept and marked otherwise. Refused, with nothing written, when
    // the old row is gone, waiting or in a dialogue on any station, of unknown outcome or a failure
    // its balance contradicts (settle it first), relaunched already, or failed by an unchanged
    // balance less than the proof wait ago (Attente_Relance() tells how long is left). Returns
    // the new Transfert_ID, 0 otherwise.
    int Relancer_Operation(int ancien_id, int user_id, Registre_Journal::Refus *refus, QString *erreur = nullptr);
    // After a Trop_Tot refusal: the seconds left before that relaunch is allowed.
    int Attente_Relance() const { return m_registre.Attente_Relance(); }

    // At the start of a session: this station's operations that an earlier run left waiting fail
    // (nothing was sent), those it left in a dialogue become of unknown outcome and are settled
    // by the next balance reading of their telephone, before anything else goes out on it.
    // Returns the rows made unknown.
    QList<int> Recuperer_Operations_Interrompues();
    // Unknown rows of the operator that its next balance reading settles.
    const QList<int> &A_Regler(Operateur op) const { return Poste(op).A_Regler(); }

    // The database server is back: the outcomes that could not be written are written now, in
    // order, and the links take their queues again.
    void Reprendre_Apres_Reconnexion();
    // Outcomes waiting for the server.
    int Ecritures_En_Attente() const { return m_ecritures.En_Attente(); }

    // A Mobilis activation SMS (no journal row): to "600" with the number, or to "444" with
    // the identity string when the number is empty.
    void Ajouter_Activation_Mobilis(const QString &numero, const QString &n_serie);

    // Takes the first queued row of the operator when its link is idle.
    void Envoyer_la_requette(Operateur op) { Poste(op).Envoyer_la_requette(); }
    void Envoyer_la_requette_Djezzy() { Envoyer_la_requette(Djezzy); }
    void Envoyer_la_requette_Ooredoo() { Envoyer_la_requette(Ooredoo); }
    void Envoyer_la_requette_Mobilis() { Envoyer_la_requette(Mobilis); }
    // The "Envoi" buttons of the debugging view: clear Port_Occupe, then take the first row.
    void Envoi_Manuel(Operateur op) { Poste(op).Envoi_Manuel(); }

    // Ends the current operation of the operator and starts the next.
    void Lancer_Operation_Suivante(Operateur op) { Poste(op).Lancer_Operation_Suivante(); }

    // Escape in the main window; the "0" key arms, a second "0" requests.
    void Annuler_operation();
    void Touche_Zero();
    bool Annulation_Demandee() const { return m_annulation.demandee; }
    bool Annulation_Armee() const { return m_annulation.armee; }

    // After login, once the COM numbers are assigned: the character set of every device, then
    // the first balance reading of each operator.
    void Envoyer_Requette_CSCS_GSM_A_Tous();
    // A balance reading asked by the user (click on the balance label, F5): only on an idle
    // link. False when the link is busy.
    bool Demander_Credit(Operateur op) { return Poste(op).Demander_Credit(); }
    // Re-reads Nbr_Minutes_Consultation_Credit: 0 stops the periodic readings.
    void Appliquer_Periode_Consultation();

    // "Ne pas consulter le crédit avec chaque opération": no housekeeping rows from now on.
    void Definir_Consulter_Avec_Chaque_Operation(bool consulter);
    void Definir_Consulter_Avec_Chaque_Operation(Operateur op, bool consulter) { Poste(op).Definir_Consulter(consulter); }
    bool Consulter_Avec_Chaque_Operation(Operateur op) const { return Poste(op).Consulter(); }

    // A queued operation deleted or relaunched from the journal must not be sent afterwards:
    // its row leaves the queue (the balance rows around it no longer point at it). An
    // operation already under way is not touched. True when a row was removed.
    bool Retirer_Operation_De_La_File(Operateur op, int transfert_id) { return Poste(op).Retirer_De_La_File(transfert_id); }
    bool Retirer_Des_Files(int transfert_id);

    ::Etat_Port Etat_Port(Operateur op) { return m_liaisons[op].Etat_Port; }
    const File_Operations &File(Operateur op) const { return Poste(op).File(); }
    double Credit(Operateur op) const { return Poste(op).Credit(); }
    double Bonus(Operateur op) const { return Poste(op).Bonus(); }
    double Credit_Total(Operateur op) const { return Poste(op).Credit_Total(); }
    int Compteur_Essais(Operateur op) const { return Poste(op).Compteur_Essais(); }
    void Remettre_Compteur_Essais(Operateur op) { Poste(op).Remettre_Compteur_Essais(); }

    // Statements run on the journal since creation (benchmark).
    qint64 Nombre_Instructions_SQL() const { return m_registre.Nombre_Instructions(); }

Q_SIGNALS:
    // Etat_Port of a link changed (the main window enables its actions by it).
    void Etat_Port_Change(Operateur op, ::Etat_Port etat_port);
    // An operation's outcome is recorded in the database (status 2 or 3, or message only).
    void Operation_Terminee(int transfert_id);
    // A Mobilis activation SMS (its row's number or identity string) did not go out, or the
    // network never confirmed it; raison says so in the clerk's words.
    void Activation_Mobilis_Echouee(const QString &numero, const QString &n_serie, const QString &raison);

    // The journal's changes, for the window's copy. A row written (launch, relaunch); fields of
    // a row changed; a row to read again from the database (its stored state decides).
    void Ligne_Ajoutee(const Ligne_Transfert &ligne);
    void Ligne_Changee(const Changement_Ligne &changement);
    void Ligne_A_Relire(int transfert_id);

private:
    int lancer(const Demande_Operation &demande, QString *erreur, int remplace, Registre_Journal::Refus *refus);

    const Parametres_Globaux &m_parametres;
    Interface_Differee m_interface;
    QString m_dossier;
    Durees_Moteur m_durees;
    Registre_Journal m_registre;
    Ecritures_Issues m_ecritures;
    Annulation_Clavier m_annulation;
    Liaisons m_liaisons;
    Par_Operateur<std::unique_ptr<Poste_Operateur>> m_postes;
};
