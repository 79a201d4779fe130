#pragma once
// TKorvane_Form: the main window "Korvane" shown after login, the shop's workplace. From top
// to bottom: the header bar of actions, the three operator panels (Mobilis, Djezzy, Ooredoo),
// the journal grid of the day and the footer with the day's recap.
//
// It owns the journal copy Transfert (the engine edits it while operations run) and implements
// Interface_Utilisateur, through which the engine shows balances, gauges, state lines, alerts,
// messages and sounds. The session start creates the window, then the engine on the window's
// copy and interface, then hands the engine over (Attacher_Moteur). Windows of later pieces of
// work plug into the header buttons and menu entries with Brancher(); until then those stay
// disabled. Closing the window asks for confirmation, then runs the end of the program.

#include "commun/interface_utilisateur.h"
#include "journal/ui/hote_filtre.h"
#include "journal/actions_operation.h"
#include "journal/menu_journal.h"
#include "journal/recap.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class Execution;
class Grille_Journal;
class Panneau_Operateur;
class Programme;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSoundEffect;
class QToolButton;
class TDetail_Operation_Form;
class Transfert;
class Veille_Journal;
struct Ligne_Transfert;

// Intervals of the main window's timers; tests shorten them.
struct Durees_Fenetre
{
    int Afficher_Credits = 5000; // an on-demand display of hidden balances
    int Alerte_Credit = 1000;    // refresh of the low-balance alert lines
    int Marque_Chargement = 500; // a journal load lasting longer shows the busy mark
};

class TKorvane_Form : public QMainWindow, public Interface_Utilisateur, public Hote_Filtre
{
    Q_OBJECT
public:
    TKorvane_Form(Programme &programme, std::function<void()> finDuProgramme, QWidget *parent = nullptr,
                  const Durees_Fenetre &durees = Durees_Fenetre());
    ~TKorvane_Form() override;

    // The question before closing; also used by the "Quitter" entry.
    static QString Question_Quitter() { return QStringLiteral("Voulez-vous vraiment quitter le logiciel ?"); }

    Transfert &Journal() override { return *m_journal; }
    QWidget &Fenetre_Journal() override { return *this; }
    // The engine, once created on this window's copy and interface; nullptr detaches it.
    void Attacher_Moteur(Execution *moteur);
    Execution *Moteur() const { return m_moteur; }

    // Entries whose windows come with later pieces of work. Brancher enables the button or the
    // menu entry and runs ouvrir on it (after Vue_Du_Jour for the entry dialogs).
    enum class Entree {
        Transfert,        // "Transfert" button, "+", Ctrl+T: the send dialog
        Activation,       // "Activation" button
        Filtre,           // "Filtre" button, Ctrl+R
        Extra,            // "Extra" button
        Manuelle,         // "Op. manuelle" button
        Parametres,       // settings button (administrators)
        USSD,             // menu, administrators
        Liste_Clients,    // menu "Clients"
        Importer_Clients,
        Exporter_Clients,
        Depanneurs,       // menu "Dépanneurs"
        Utilisateurs,     // menu, administrators
        Changer_Mot_De_Passe,
        Distributeur,     // Mobilis panel's header menu
        Enregistrer_Contact, // grid menu, walk-in rows: with the row's Transfert_ID
        Fiche_Client,        // grid menu: with the row's Client_ID
        Fiche_Depanneur,     // grid menu: with the row's Depanneur_ID
        Statistiques,        // menu "Statistiques"
        Imprimer,            // menu: the recap and the journal rows in view, through a preview
        Journal_PDF,         // menu: the same document written to a PDF file
        Controle_Soir,       // menu "Contrôle du soir", administrators
        Aide,                // menu "Aide", F1: the user guide
        A_Propos,            // menu "À propos"
        Changer_Utilisateur, // menu: back to the login, the engine running
        Sauvegarder,         // menu "Sauvegarder maintenant", administrators
        Restaurer,           // menu "Restaurer une sauvegarde", administrators
    };
    void Brancher(Entree entree, std::function<void(int)> ouvrir);
    // A change of user: every entry disabled until the next session's windows plug in again.
    void Debrancher_Tout();
    // What the logged-in user may see (administrators' entries and button).
    void Appliquer_Session();

    // Today's journal view: the journal table (not the archive), today's rows, newest first.
    // Asked off the window's thread unless the copy already holds it.
    void Vue_Du_Jour();
    // Shows the footer's totals (after login and after each successful transfer): the day's,
    // or those of the journal filter while it narrows the view, as the copy keeps them.
    void Afficher_Recap_Du_Jour();
    // The filter window is shown: the footer names a filter only once it is closed.
    void Definir_Filtre_Ouvert(bool ouvert) override;
    // Relaunch of a failed operation (or, once the user accepted it, of one of unknown outcome):
    // a new operation replaces the old row in one transaction.
    void Relancer_Operation(int transfertId);

    // Grid context-menu actions on the row remembered when the menu opened.
    void Relancer_Click();
    void Supprimer_Click();
    void Operation_Paye();
    void Operation_NonPaye();
    // An unknown row settled by a person: "Crédit transféré" (true) / "Crédit non transféré".
    void Regler_Click(bool transfere);
    Auteur_Action auteur() const;
    // State of the context menu for the current row.
    Etat_Menu_Journal Etat_Menu() const;

    // F4: the detail window of the current row.
    void Afficher_Detail();
    // F5: a balance reading on every operator.
    void Consulter_Tous_Les_Credits();
    // Click on an operator's balance.
    void Credit_Clique(Operateur op);
    // "Ne pas consulter le crédit avec chaque opération" of an operator's balance.
    void Ne_Plus_Consulter(Operateur op);
    // The show-balances button: hidden balances visible for a while.
    void Afficher_Credits_Click();
    // After every change of the grid: balance labels and footer as the hiding mode says.
    void Afficher_Soldes();

    // Low-balance flags (the engine after each reading, the settings dialog when confirmed).
    bool Alerte_Credit(Operateur op) const;

    // Interface_Utilisateur.
    void Afficher_Message(const QString &texte) override;
    void Afficher_Erreur(const QString &texte) override;
    // The red notice of a lost database server; when the server is back the journal is read again.
    void Afficher_Etat_Base(bool perdue);
    // Reads the rows of the current view again, off the window's thread.
    void Relire_Vue();
    QLabel *Base_Perdue_Label = nullptr;
    bool Poser_Question(const QString &texte) override;
    void Jouer_Son(Son son) override;
    void Afficher_Credit(Operateur op, const QString &texte) override;
    void Afficher_Bonus(Operateur op, const QString &texte) override;
    void Afficher_Attente(Operateur op, const QString &texte) override;
    void Afficher_Signal(Operateur op, int valeur) override;
    void Afficher_Batterie(Operateur op, int niveau, bool en_charge) override;
    void Afficher_Appareil_Muet(Operateur op, bool muet) override;
    void Rafraichir_Recap() override;
    void Definir_Alerte_Credit(Operateur op, bool credit_bas) override;
    void Afficher_Fenetre_Contrat() override;
    // What Afficher_Fenetre_Contrat opens (the contract window, wired at session start).
    void Definir_Fenetre_Contrat(std::function<void()> montrer) { m_contrat = std::move(montrer); }

    // Controls others and tests reach.
    Panneau_Operateur *Panneau(Operateur op) const;
    Grille_Journal *Main_DBG_Gros = nullptr;
    QPushButton *Transfert_Button = nullptr;
    QPushButton *Activation_Button = nullptr;
    QPushButton *Rechercher_Button = nullptr;
    QPushButton *Extra_Button = nullptr;
    QPushButton *Manuelle_Button = nullptr;
    QToolButton *Menu_Button = nullptr;
    QToolButton *Parametres_Button = nullptr;
    QToolButton *Afficher_Credits_Button = nullptr;
    QLabel *Recap_Label = nullptr;
    QProgressBar *Chargement_Barre = nullptr; // busy mark of a journal load
    QTimer Chargement_Timer;
    QMenu *Menu_Principal = nullptr;
    QMenu *Menu_Grille = nullptr;
    QTimer Afficher_Credits_Timer;
    QTimer Alerte_Credit_Timer;
    TDetail_Operation_Form *Detail_Form = nullptr;

    QAction *Action(Entree entree) const { return m_actions.value(int(entree)); }
    QAction *Relancer_Action = nullptr;
    QAction *Supprimer_Action = nullptr;
    QAction *Payee_Action = nullptr;
    QAction *Non_Payee_Action = nullptr;
    QAction *Separateur_Reglement = nullptr;
    QAction *Transfere_Action = nullptr;
    QAction *Non_Transfere_Action = nullptr;
    QAction *Separateur_Fiche = nullptr;
    QAction *Separateur_Paiement = nullptr;
    QAction *Quitter_Action = nullptr;
    QAction *Mise_A_Jour_Action = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the row's stored state into the copy; false (the user told) when it is gone.
    bool ligne_a_jour(int transfertId);
    // Relaunch and delete: the row as stored now, neither under way nor of unknown outcome
    // (the clerk is told why otherwise).
    bool ligne_relancable_ou_supprimable(int transfertId);
    // An action that changed nothing: says why and shows the row as stored.
    void issue_action(int transfertId, Issue_Action issue, const QString &erreur);
    void marquer_payee(bool payee);

    void creer_entete();
    void creer_menus();
    void creer_menu_grille();
    void Commencer();
    void appliquer_etat_menu();
    void ouvrir(Entree entree);
    void titre_clique(int colonne);
    void vue_chargee(bool ok, const QString &erreur);
    bool touche(QKeyEvent *event);
    void Alerte_Credit_TimerTimer();
    void Afficher_Credits_TimerTimer();
    void soldes_plus_tard();
    Operateur operateur_de(const Ligne_Transfert &ligne) const;
    Etat_Port etat_port(Operateur op) const;
    QString texte_recap() const;
    void memoriser_ligne_menu();

    Programme &m_programme;
    std::function<void()> m_fin;
    bool m_fini = false;
    std::unique_ptr<Transfert> m_journal;
    std::unique_ptr<Veille_Journal> m_veille; // the other stations' changes, into m_journal
    Execution *m_moteur = nullptr;
    Durees_Fenetre m_durees;

    Par_Operateur<Panneau_Operateur *> m_panneaux;
    QHash<int, QAction *> m_actions;
    QHash<int, std::function<void(int)>> m_ouvertures;

    bool m_filtreOuvert = false;
    bool m_affichageALaDemande = false;
    bool m_soldesPrevus = false;
    bool m_toucheDansLaGrille = false;
    Par_Operateur<bool> m_alertes;
    QHash<int, QSoundEffect *> m_sons;

    // The row the context menu was opened on.
    int m_menuTransfertId = 0;
    int m_menuClientId = 0;
    int m_menuDepanneurId = 0;
    QString m_menuNumero;
    std::function<void()> m_contrat;
};
