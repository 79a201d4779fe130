#pragma once
// Execution: the transfer engine. Created at login, it owns the three operator links
// (Liaisons), one queue of operations per operator, and every engine timer. It writes each
// launched operation to the journal, runs the USSD dialogue of each queued transfer, records
// the outcomes (database, journal copy, customer debt, sounds), reads the balances around the
// operations and polls the devices' signal and battery. It reaches the user only through
// Interface_Utilisateur; the main window owns the journal copy (Transfert) the engine edits.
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
#include "engine/durees_moteur.h"
#include "engine/file_operations.h"
#include "engine/interface_differee.h"
#include "engine/registre_journal.h"
#include "modem/liaisons.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>

struct Parametres_Globaux;
class Transfert;

class Execution : public QObject
{
    Q_OBJECT
public:
    // The settings record and the journal copy must outlive the engine; the record is read
    // live (the settings dialog changes it in place).
    Execution(const Parametres_Globaux &parametres, QSqlDatabase db, Transfert *journal,
              Interface_Utilisateur *interface_utilisateur, const QString &dossier_programme,
              const Durees_Moteur &durees = Durees_Moteur(), QObject *parent = nullptr);
    ~Execution() override;

    Liaisons &Les_Liaisons() { return m_liaisons; }
    Liaison &Liaison_De(Operateur op) { return m_liaisons[op]; }

    // Writes the journal row, appends it to the journal copy, queues it for the number's
    // operator between a signal check and a balance reading, and starts the link when idle.
    // Returns the new Transfert_ID, or 0 when the database refused the row (nothing queued;
    // the error in *erreur).
    int Lancer_Operation(Mode_Operation mode, int user_id, const QString &client, const QString &numero,
                         double montant, double supplement, int reponse, const QString &choix,
                         QString *erreur = nullptr);

    // Relaunch of a journal row: the new operation copies the stored row, and the old row is
    // replaced in the same transaction (with the debt it still holds): removed when its request
    // never reached a telephone, kept and marked otherwise. Refused, with nothing written, when
    // the old row is gone, waiting or in a dialogue on any station, of unknown outcome (settle it
    // first), or relaunched already. Returns the new Transfert_ID, 0 otherwise.
    int Relancer_Operation(int ancien_id, int user_id, Registre_Journal::Refus *refus, QString *erreur = nullptr);

    // At the start of a session: this station's operations that an earlier run left waiting fail
    // (nothing was sent), those it left in a dialogue become of unknown outcome and are settled
    // by the next balance reading of their telephone, before anything else goes out on it.
    // Returns the rows made unknown.
    QList<int> Recuperer_Operations_Interrompues();
    // Unknown rows of the operator that its next balance reading settles.
    const QList<int> &A_Regler(Operateur op) const { return etat(op).a_regler; }

    // The database server is back: the outcomes that could not be written are written now, in
    // order, and the links take their queues again.
    void Reprendre_Apres_Reconnexion();
    // Outcomes waiting for the server.
    int Ecritures_En_Attente() const { return int(m_ecritures_en_attente.size()); }

    // A Mobilis activation SMS (no journal row): to "600" with the number, or to "444" with
    // the identity string when the number is empty.
    void Ajouter_Activation_Mobilis(const QString &numero, const QString &n_serie);

    // Takes the first queued row of the operator when its link is idle.
    void Envoyer_la_requette(Operateur op);
    void Envoyer_la_requette_Djezzy() { Envoyer_la_requette(Djezzy); }
    void Envoyer_la_requette_Ooredoo() { Envoyer_la_requette(Ooredoo); }
    void Envoyer_la_requette_Mobilis() { Envoyer_la_requette(Mobilis); }
    // The "Envoi" buttons of the debugging view: clear Port_Occupe, then take the first row.
    void Envoi_Manuel(Operateur op);

    // Ends the current operation of the operator and starts the next.
    void Lancer_Operation_Suivante(Operateur op);

    // Escape in the main window; the "0" key arms, a second "0" requests.
    void Annuler_operation();
    void Touche_Zero();
    bool Annulation_Demandee() const { return m_annulation_demandee; }
    bool Annulation_Armee() const { return m_annulation_armee; }

    // After login, once the COM numbers are assigned: the character set of every device, then
    // the first balance reading of each operator.
    void Envoyer_Requette_CSCS_GSM_A_Tous();
    // A balance reading asked by the user (click on the balance label, F5): only on an idle
    // link. False when the link is busy.
    bool Demander_Credit(Operateur op);
    // Re-reads Nbr_Minutes_Consultation_Credit: 0 stops the periodic readings.
    void Appliquer_Periode_Consultation();

    // "Ne pas consulter le crédit avec chaque opération": no housekeeping rows from now on.
    void Definir_Consulter_Avec_Chaque_Operation(bool consulter);
    void Definir_Consulter_Avec_Chaque_Operation(Operateur op, bool consulter);
    bool Consulter_Avec_Chaque_Operation(Operateur op) const;

    // A queued operation deleted or relaunched from the journal must not be sent afterwards:
    // its row leaves the queue (the balance rows around it no longer point at it). An
    // operation already under way is not touched. True when a row was removed.
    bool Retirer_Operation_De_La_File(Operateur op, int transfert_id);
    bool Retirer_Des_Files(int transfert_id);

    int Etat_Port(Operateur op) { return m_liaisons[op].Etat_Port; }
    const File_Operations &File(Operateur op) const { return etat(op).file; }
    double Credit(Operateur op) const { return etat(op).credit; }
    double Bonus(Operateur op) const { return etat(op).bonus; }
    double Credit_Total(Operateur op) const { return etat(op).credit_total; }
    int Compteur_Essais(Operateur op) const { return etat(op).compteur_essais; }
    void Remettre_Compteur_Essais(Operateur op) { etat(op).compteur_essais = 0; }

    // Statements run on the journal since creation (benchmark).
    qint64 Nombre_Instructions_SQL() const { return m_registre.Nombre_Instructions(); }

Q_SIGNALS:
    // Etat_Port of a link changed (the main window enables its actions by it).
    void Etat_Port_Change(Operateur op, int etat_port);
    // An operation's outcome is recorded in the database (status 2 or 3, or message only).
    void Operation_Terminee(int transfert_id);
    // A Mobilis activation SMS (its row's number or identity string) did not go out, or the
    // network never confirmed it; raison says so in the clerk's words.
    void Activation_Mobilis_Echouee(const QString &numero, const QString &n_serie, const QString &raison);

private:
    // Where a transfer dialogue stands.
    enum class Etape {
        Aucune,
        Requete_Envoyee,
        Confirmation_Envoyee,
        Annulation_Envoyee,
        Echec_Ecriture,   // the device could not be written: wait, then move on
        SMS,              // activation SMS under way
    };
    // What a consultation waits for.
    enum class Attente_Consultation {
        Aucune,
        Requete_Credit,   // the balance request: silence resets the port and asks again
        Suite,            // "*700#", "AT+CSQ", "AT+CBC", the Mobilis "1": silence ends the reading
        Echec_Ecriture,   // a write failed: the reading ends after the no-answer time
    };

    struct Etat_Operateur
    {
        File_Operations file;
        bool consulter = true;
        int credit_precedent_id = 0;
        int credit_suivant_id = 0;
        // Rows whose request reached the telephone without a known outcome: the next balance
        // reading settles them, and no transfer goes out on the telephone before it is tried.
        QList<int> a_regler;
        bool reglement_tente = false;
        Ligne_File courante;
        int compteur_essais = 0;
        double credit = 0;
        double bonus = 0;
        double credit_total = 0;
        QString texte_credit = QStringLiteral("En attente..");

        Etape etape = Etape::Aucune;
        Attente_Consultation attente = Attente_Consultation::Aucune;
        bool lecture_faite = false;
        int inattendus = 0;
        int generation_sms = 0;

        QTimer attente_timer;
        QTimer attente_credit_timer;
        QTimer ping_timer;
        QTimer cscs_timer;
        QTimer credit_requette_timer;
        QTimer sonde_timer;     // the device is silent: "AT" until it answers
    };

    Etat_Operateur &etat(Operateur op);
    const Etat_Operateur &etat(Operateur op) const;

    void definir_etat_port(Operateur op, int valeur);
    void son(Son s);
    void credit_label(Operateur op, const QString &texte);
    void journal_jour(Operateur op, const QString &ligne);
    // Runs a write of the link; false when the device could not be reached.
    bool ecrire(const std::function<void()> &ecriture);
    bool ligne_libre(Operateur op);

    // Queues.
    void mettre_en_file(Operateur op, const Ligne_File &ligne);
    void ajouter_paire(Operateur op, int suivant, int precedent, double montant);
    void ajout_file();
    void plus_tard_suivante(Operateur op);

    // Dialogue.
    void demarrer_transfert(Operateur op);
    void demarrer_sms(Operateur op);
    void etape_sms(Operateur op, int generation, int etape, const QString &destination, const QString &texte);
    void echec_ecriture(Operateur op, bool dialogue);
    void Flexy_Traitement(Operateur op, const QString &reponse);
    void Envoyer_Confirmation(Operateur op, const QString &reponse);
    bool Envoyer_Annulation(Operateur op);

    // Outcomes.
    void procedure_envoi_en_cours(Operateur op);
    void procedure_Confirmation(Operateur op);
    void procedure_Succes(Operateur op, const QString &reponse, bool livraison);
    void procedure_Echec(Operateur op, const QString &reponse, bool jamais_envoyee = false);
    // The request reached the telephone and no outcome came back.
    void procedure_Inconnue(Operateur op, const QString &message);
    // The balance read after an operation settles or checks its row.
    void verifier_par_solde(int transfert_id, double chiffre);
    // Before a transfer: the unknown rows of the telephone are settled by a reading first.
    bool regler_avant_envoi(Operateur op);
    void procedure_Annulation(Operateur op);
    void sans_reponse(Operateur op);
    void erreur_sql(const QString &erreur);
    // Runs an outcome write; when the server is gone it waits (in order) for the reconnection.
    void ecrire_issue(const std::function<bool(QString *)> &ecriture);
    int lancer(Mode_Operation mode, int user_id, const QString &client, const QString &numero, double montant,
               double supplement, int reponse, const QString &choix, QString *erreur, int remplace,
               Registre_Journal::Refus *refus);

    // Consultation and health.
    void Envoyer_Requette_credit(Operateur op);
    bool Envoyer_Requette_Credit(Operateur op);
    void Envoyer_Requette_CSQ(Operateur op);
    void ecrire_suite(Operateur op, const QString &commande, bool trace_csq);
    void Consultation_Traitement(Operateur op, const QString &reponse);
    void enregistrer_lecture(Operateur op, const QString &reponse, qsizetype position);
    void Afficher_Les_Credits(Operateur op);
    void reessayer_ou_renoncer(Operateur op);
    // The reading ends: no timer, the link idle.
    void liberer_lecture(Operateur op);
    void fin_consultation(Operateur op, bool batterie, const QString &reponse);
    void Procedure_Reponse_Inattendu_Consultation(Operateur op);
    void sans_reponse_consultation(Operateur op);
    void sans_reponse_ping(Operateur op);
    void liaison_reinitialisee(Operateur op);
    void premiere_lecture(Operateur op);
    void lecture_periodique(Operateur op);

    // A device that answers nothing at all, and its return.
    void appareil_muet(Operateur op);
    void appareil_revenu(Operateur op);
    void afficher_muet(Operateur op);
    void echouer_file_muette(Operateur op);
    void sonder(Operateur op);
    // A new port the settings gave a busy link, once it is idle.
    bool appliquer_port_differe(Operateur op);

    const Parametres_Globaux &m_parametres;
    Transfert *m_journal;
    Interface_Differee m_interface;
    Interface_Utilisateur *m_ui;
    QString m_dossier;
    Durees_Moteur m_durees;
    Registre_Journal m_registre;
    Liaisons m_liaisons;
    std::array<Etat_Operateur, 3> m_etats;
    bool m_annulation_demandee = false;
    bool m_annulation_armee = false;
    std::deque<std::function<bool(QString *)>> m_ecritures_en_attente;
};
