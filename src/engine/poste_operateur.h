#pragma once
// Poste_Operateur: the engine's work on one operator's telephone. It holds that operator's queue
// (operations with their signal checks and balance readings), the link and its timers, the USSD
// dialogue of the transfer under way, the outcome writes of its rows, the balance readings and
// the device's health (signal, battery, a device that answers nothing).
//
// One file per job: poste_operateur.cpp (queue), dialogue_transfert.cpp (USSD dialogue and
// activation SMS), issues_transfert.cpp (outcomes and checks by the balance),
// consultation.cpp (balance and health readings), appareil_muet.cpp (a silent device).
//
// It tells the journal's changes through signals, which Execution passes on to the window's
// copy; whatever decides money is read from the database.

#include "commun/interface_utilisateur.h"
#include "commun/operateur.h"
#include "engine/changement_ligne.h"
#include "engine/contexte_moteur.h"
#include "engine/file_operations.h"
#include "engine/registre_journal.h"
#include "modem/liaison.h"

#include <QList>
#include <QObject>
#include <QTimer>

class Poste_Operateur : public QObject
{
    Q_OBJECT
public:
    Poste_Operateur(Operateur op, Liaison &liaison, const Contexte_Moteur &contexte, QObject *parent = nullptr);
    ~Poste_Operateur() override;

    Operateur Op() const { return m_op; }
    Liaison &Lien() { return m_liaison; }
    // No exchange on the link and no operation taken.
    bool Libre() const;

    // Queues an operation between a signal check and a balance reading (when readings go with
    // each operation).
    void Mettre_En_File(const Ligne_File &ligne);
    // Queues a row alone (an activation SMS) and starts the link when idle.
    void Mettre_En_File_Seule(const Ligne_File &ligne);
    // Takes the first queued row when the link is idle.
    void Envoyer_la_requette();
    // Clears Port_Occupe, then takes the first row.
    void Envoi_Manuel();
    // Ends the current operation and starts the next.
    void Lancer_Operation_Suivante();
    bool Retirer_De_La_File(int transfert_id);

    void Definir_Consulter(bool consulter) { m_consulter = consulter; }
    bool Consulter() const { return m_consulter; }

    // A row of unknown outcome that the next balance reading of this telephone settles.
    void Ajouter_A_Regler(int transfert_id);
    const QList<int> &A_Regler() const { return m_a_regler; }

    // After login: the character set, then the first balance reading.
    void Ecrire_Jeu_Caracteres();
    // A reading asked by the user, only on an idle link.
    bool Demander_Credit();
    // 0 stops the periodic readings.
    void Appliquer_Periode(int minutes);
    // Every timer stops (end of the session).
    void Arreter();

    const File_Operations &File() const { return m_file; }
    double Credit() const { return m_credit; }
    double Bonus() const { return m_bonus; }
    double Credit_Total() const { return m_credit_total; }
    int Compteur_Essais() const { return m_compteur_essais; }
    void Remettre_Compteur_Essais() { m_compteur_essais = 0; }

Q_SIGNALS:
    void Etat_Port_Change(Operateur op, ::Etat_Port etat_port);
    void Operation_Terminee(int transfert_id);
    void Activation_Mobilis_Echouee(const QString &numero, const QString &n_serie, const QString &raison);
    void Ligne_Changee(const Changement_Ligne &changement);
    void Ligne_A_Relire(int transfert_id);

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

    // Small helpers.
    void definir_etat_port(::Etat_Port valeur);
    void son(Son s);
    void credit_label(const QString &texte);
    void journal_jour(const QString &ligne);
    // Runs a write of the link; false when the device could not be reached.
    bool ecrire(const std::function<void()> &ecriture);
    // The cause of the last failed write, as the port named it (its open refused: permission,
    // busy, gone, another operator's SIM); empty when the port gave none.
    QString m_erreur_port;
    QString m_erreur_port_court;
    // The failed transfer's journal message: the cause when the port named one.
    QString message_echec_ecriture(const QString &defaut) const;
    void erreur_sql(const QString &erreur);
    void changer(const Changement_Ligne &changement) { Q_EMIT Ligne_Changee(changement); }

    // Queue.
    void ajouter_paire(int suivant, int precedent, double montant);
    void ajout_file();
    void plus_tard_suivante();
    // Before a transfer: the unknown rows of the telephone are settled by a reading first.
    bool regler_avant_envoi();

    // Dialogue.
    void demarrer_transfert();
    void demarrer_sms();
    void etape_sms(int generation, int etape, const QString &destination, const QString &texte);
    void echec_ecriture(bool dialogue);
    void Flexy_Traitement(const QString &reponse);
    void Envoyer_Confirmation(const QString &reponse);
    bool Envoyer_Annulation();
    void sans_reponse();

    // Outcomes.
    void procedure_envoi_en_cours();
    void procedure_Confirmation();
    void procedure_Succes(const QString &reponse, bool livraison);
    void procedure_Echec(const QString &reponse, bool jamais_envoyee = false);
    // The request reached the telephone and no outcome came back.
    void procedure_Inconnue(const QString &message);
    void procedure_Annulation();
    // The balance read after an operation settles or checks its row; the precedent's check is
    // kept for the rows still watched.
    void verifier_par_solde(int transfert_id, double chiffre, bool precedent);
    // After a reading: the rows still watched are compared with what moved the balance that no
    // operation explains (dernier: the previous reading of this session).
    void surveiller(int precedent, std::optional<double> dernier, double chiffre, const QList<int> &verifies);
    void ajouter_surveillee(int transfert_id, double montant);
    void lecture_de_preuve();

    // Consultation and health.
    // A balance reading starts: the link turns to consultation and the request is written (or
    // the panel says why nothing can be read).
    void Commencer_Lecture_Solde();
    // Writes the operator's balance request and arms its no-answer timer; false when refused or
    // not written.
    bool Ecrire_Requete_Solde();
    void Envoyer_Requette_CSQ();
    void ecrire_suite(const QString &commande, bool trace_csq);
    void Consultation_Traitement(const QString &reponse);
    void enregistrer_lecture(const QString &reponse, qsizetype position);
    void Afficher_Les_Credits();
    void reessayer_ou_renoncer();
    // The reading ends: no timer, the link idle.
    void liberer_lecture();
    void fin_consultation(bool batterie, const QString &reponse);
    void Procedure_Reponse_Inattendu_Consultation();
    void sans_reponse_consultation();
    void sans_reponse_ping();
    void liaison_reinitialisee();
    void premiere_lecture();
    void lecture_periodique();

    // A device that answers nothing at all, and its return.
    void appareil_muet();
    void appareil_revenu();
    void afficher_muet();
    void echouer_file_muette();
    void sonder();
    // A new port the settings gave a busy link, once it is idle.
    bool appliquer_port_differe();

    const Operateur m_op;
    Liaison &m_liaison;
    const Parametres_Globaux &m_parametres;
    Registre_Journal &m_registre;
    Interface_Utilisateur *m_ui;
    const Durees_Moteur &m_durees;
    const QString &m_dossier;
    Ecritures_Issues &m_ecritures;
    Annulation_Clavier &m_annulation;

    File_Operations m_file;
    bool m_consulter = true;
    int m_credit_precedent_id = 0;
    int m_credit_suivant_id = 0;
    // Rows whose request reached the telephone without a known outcome: the next balance
    // reading settles them, and no transfer goes out on the telephone before it is tried.
    QList<int> m_a_regler;
    bool m_reglement_tente = false;
    // Rows whose outcome the balance could not prove yet (unchanged too soon after the request),
    // and failures by the balance whose late debit may still come: every reading checks them
    // until Delai_Preuve has passed. immobile: no unexplained movement seen since.
    struct Surveillee
    {
        int Transfert_ID = 0;
        double Montant = 0;
        bool immobile = true;
    };
    QList<Surveillee> m_surveillees;
    std::optional<double> m_dernier_chiffre;
    std::optional<Registre_Journal::Verification> m_verif_precedent;
    Ligne_File m_courante;
    int m_compteur_essais = 0;
    double m_credit = 0;
    double m_bonus = 0;
    double m_credit_total = 0;
    QString m_texte_credit = QStringLiteral("En attente..");

    Etape m_etape = Etape::Aucune;
    Attente_Consultation m_attente = Attente_Consultation::Aucune;
    bool m_lecture_faite = false;
    bool m_alerte_reseau = false; // "Problème de réseau" shown, the balance asked again until it answers
    int m_inattendus = 0;
    int m_generation_sms = 0;

    QTimer m_attente_timer;
    QTimer m_attente_credit_timer;
    QTimer m_ping_timer;
    QTimer m_cscs_timer;
    QTimer m_credit_requette_timer;
    QTimer m_sonde_timer;     // the device is silent: "AT" until it answers
    QTimer m_preuve_timer;    // a reading once a watched row's wait is over
};
