/*
 * Builds and drives the main window: header buttons, one panel per operator, the journal grid over
 * a Transfert copy, and a status bar holding the recap, the busy mark and the lost-database
 * notice. Each entry is a QAction kept in m_actions under its Entree, disabled until Brancher
 * registers an opener; ouvrir and the grid menu call those openers. An engine attached with
 * Attacher_Moteur feeds the copy, while its readings reach the panels through the Afficher_*
 * methods. Balance refreshes merge into one queued Afficher_Soldes per burst. An application-wide
 * event filter handles the shortcuts, and closing asks before finDuProgramme runs.
 */
#include "app/ui/korvane_form.h"
#include "storage/horloge_serveur.h"

#include "engine/sons.h"

#include "app/programme.h"
#include "engine/copie_journal.h"
#include "engine/execution.h"
#include "journal/actions_operation.h"
#include "journal/ligne_transfert.h"
#include "journal/transfert.h"
#include "journal/veille_journal.h"
#include "journal/ui/detail_operation_form.h"
#include "journal/ui/grille_journal.h"
#include "app/ui/panneau_operateur.h"
#include "commun/ui/cadence_affichage.h"
#include "storage/poste.h"
#include "storage/sql.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QStatusBar>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot sit inside a namespace, hence this free function; the function-local
// static makes the registration run once however many windows are built.
static void initialiserRessourcesUi()
{
    // The pictures live in the static korvane_ui library: register them once.
    static const bool fait = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    Q_UNUSED(fait);
}

namespace {

// Header push button whose tooltip carries its shortcut; NoFocus keeps a click from moving
// keyboard focus off the grid.
QPushButton *bouton(const QString &nom, const QString &texte, const QString &astuce, QWidget *parent)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setToolTip(astuce);
    b->setMinimumSize(112, 38);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton *boutonIcone(const QString &nom, const QString &icone, const QString &astuce, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nom);
    b->setIcon(QIcon(icone));
    b->setIconSize(QSize(28, 28));
    b->setToolTip(astuce);
    b->setMinimumSize(44, 38);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Order matters: the journal copy exists before the grid that shows it, the header and the
// operator panels exist before creer_menus, which uses Menu_Button and the Mobilis panel, and
// Commencer runs last once every widget is in place.
TKorvane_Form::TKorvane_Form(Programme &programme, std::function<void()> finDuProgramme, QWidget *parent,
                             const Durees_Fenetre &durees)
    : QMainWindow(parent), m_programme(programme), m_fin(std::move(finDuProgramme)),
      m_journal(std::make_unique<Transfert>(programme.Base())), m_durees(durees)
{
    initialiserRessourcesUi();
    setObjectName(QStringLiteral("Korvane_Form"));
    new Cadence_Affichage(this);
    setWindowTitle(QStringLiteral("Korvane"));
    // The styles select widgets by object name, so renaming Korvane_Form, Entete or Recap_Label
    // loses their look.
    setStyleSheet(QStringLiteral(
        "#Korvane_Form { background:#e9edf2; }"
        "#Entete { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f4e79, stop:1 #2e6da4); }"
        "#Entete QPushButton { font-size:15px; font-weight:bold; color:#0b2a5b; background:#f4f6f9;"
        " border:1px solid #0e3560; border-radius:4px; padding:4px 10px; }"
        "#Entete QPushButton:hover { background:white; }"
        "#Entete QPushButton:disabled { color:#8a96a6; background:#c9d2dd; }"
        "#Entete QToolButton { background:#f4f6f9; border:1px solid #0e3560; border-radius:4px; }"
        "#Entete QToolButton:disabled { background:#9fb0c4; }"
        "#Recap_Label { font-size:16px; font-weight:bold; color:#0b2a5b; padding:2px 8px; }"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    setCentralWidget(central);

    creer_entete();
    // creer_entete parents the header to the window; addWidget moves it into the central layout
    // here.
    layout->addWidget(findChild<QWidget *>(QStringLiteral("Entete")));

    auto *panneaux = new QWidget(central);
    panneaux->setObjectName(QStringLiteral("Panneaux"));
    auto *panneauxLayout = new QHBoxLayout(panneaux);
    panneauxLayout->setContentsMargins(0, 0, 0, 0);
    panneauxLayout->setSpacing(0);
    for (Operateur op : Tous_Les_Operateurs) {
        auto *p = new Panneau_Operateur(op, panneaux);
        p->setFixedHeight(158);
        m_panneaux[op] = p;
        // Only the Djezzy panel stretches; Commencer fixes the widths of the other two.
        panneauxLayout->addWidget(p, op == Djezzy ? 1 : 0);
        connect(p, &Panneau_Operateur::Credit_Clique, this, [this, op] { Credit_Clique(op); });
        connect(p, &Panneau_Operateur::Ne_Plus_Consulter, this, [this, op] { Ne_Plus_Consulter(op); });
    }
    layout->addWidget(panneaux);

    Main_DBG_Gros = new Grille_Journal(*m_journal, m_programme.Dossier(), central);
    layout->addWidget(Main_DBG_Gros, 1);
    connect(Main_DBG_Gros, &Grille_Journal::Titre_Clique, this, &TKorvane_Form::titre_clique);
    Main_DBG_Gros->installEventFilter(this);

    // The recap takes the status bar's stretch; the busy bar and the lost-database notice are
    // permanent widgets on the right, both hidden until needed.
    Recap_Label = new QLabel(statusBar());
    Recap_Label->setObjectName(QStringLiteral("Recap_Label"));
    statusBar()->addWidget(Recap_Label, 1);
    Chargement_Barre = new QProgressBar(statusBar());
    Chargement_Barre->setObjectName(QStringLiteral("Chargement_Barre"));
    Chargement_Barre->setRange(0, 0); // busy, no known end
    Chargement_Barre->setFormat(QStringLiteral("Chargement du journal..."));
    Chargement_Barre->setTextVisible(true);
    Chargement_Barre->setFixedWidth(260);
    Chargement_Barre->hide();
    statusBar()->addPermanentWidget(Chargement_Barre);
    Base_Perdue_Label = new QLabel(statusBar());
    Base_Perdue_Label->setObjectName(QStringLiteral("Base_Perdue_Label"));
    Base_Perdue_Label->setStyleSheet(QStringLiteral("QLabel { color: white; background: #b00000; font-weight: bold; padding: 2px 8px; }"));
    Base_Perdue_Label->setText(QStringLiteral("Serveur de la base de données injoignable: reconnexion en cours. "
                                              "Les résultats des envois en cours seront enregistrés à son retour."));
    Base_Perdue_Label->hide();
    statusBar()->addPermanentWidget(Base_Perdue_Label);
    statusBar()->setSizeGripEnabled(false);
    // Only a load that lasts shows the busy mark.
    Chargement_Timer.setObjectName(QStringLiteral("Chargement_Timer"));
    Chargement_Timer.setSingleShot(true);
    // Marque_Chargement is how long a load must last before the busy bar shows.
    Chargement_Timer.setInterval(m_durees.Marque_Chargement);
    connect(&Chargement_Timer, &QTimer::timeout, Chargement_Barre, &QWidget::show);
    // A load start while the delay already runs, or while the bar already shows, changes nothing,
    // so repeated starts never push the mark further back.
    connect(m_journal.get(), &Transfert::Chargement_Commence, this, [this] {
        if (!Chargement_Timer.isActive() && !Chargement_Barre->isVisible())
            Chargement_Timer.start();
    });
    // vue_chargee stops the delay and hides the bar at the end of every load, whether it succeeded
    // or failed.
    connect(m_journal.get(), &Transfert::Vue_Chargee, this, &TKorvane_Form::vue_chargee);
    // A large view's first page and totals: shown at once, the busy mark stays until the rest is in.
    connect(m_journal.get(), &Transfert::Vue_Partielle, this, [this] {
        Main_DBG_Gros->Montrer_Index();
        Main_DBG_Gros->Aller_A_La_Rangee(0);
        Afficher_Soldes();
    });
    connect(m_journal.get(), &Transfert::Recap_Change, this, &TKorvane_Form::soldes_plus_tard);

    creer_menus();
    creer_menu_grille();
    Detail_Form = new TDetail_Operation_Form(this);

    Afficher_Credits_Timer.setObjectName(QStringLiteral("Afficher_Credits_Timer"));
    Afficher_Credits_Timer.setSingleShot(true);
    // Length of one on-demand credits display.
    Afficher_Credits_Timer.setInterval(m_durees.Afficher_Credits);
    connect(&Afficher_Credits_Timer, &QTimer::timeout, this, &TKorvane_Form::Afficher_Credits_TimerTimer);
    Alerte_Credit_Timer.setObjectName(QStringLiteral("Alerte_Credit_Timer"));
    // Not single-shot: at each tick the alert labels are set from m_alertes.
    Alerte_Credit_Timer.setInterval(m_durees.Alerte_Credit);
    connect(&Alerte_Credit_Timer, &QTimer::timeout, this, &TKorvane_Form::Alerte_Credit_TimerTimer);
    Alerte_Credit_Timer.start();

    // "After every repaint of the grid": once per burst of changes of the copy.
    connect(m_journal.get(), &QAbstractItemModel::modelReset, this, &TKorvane_Form::soldes_plus_tard);
    connect(m_journal.get(), &QAbstractItemModel::layoutChanged, this, &TKorvane_Form::soldes_plus_tard);
    connect(m_journal.get(), &QAbstractItemModel::rowsInserted, this, &TKorvane_Form::soldes_plus_tard);
    connect(m_journal.get(), &QAbstractItemModel::rowsRemoved, this, &TKorvane_Form::soldes_plus_tard);
    connect(m_journal.get(), &QAbstractItemModel::dataChanged, this, &TKorvane_Form::soldes_plus_tard);

    // Installed on the whole application, so key presses reach eventFilter before the focused
    // control; the destructor removes it.
    qApp->installEventFilter(this);
    Commencer();
}

TKorvane_Form::~TKorvane_Form()
{
    // Removed first, so no key press reaches a window that is being destroyed.
    qApp->removeEventFilter(this);
}

void TKorvane_Form::creer_entete()
{
    auto *entete = new QFrame(this);
    entete->setObjectName(QStringLiteral("Entete"));
    auto *l = new QHBoxLayout(entete);
    l->setContentsMargins(8, 6, 8, 6);
    l->setSpacing(8);
    // The third argument is the tooltip, here the key that touche maps to the same entry.
    Transfert_Button = bouton(QStringLiteral("Transfert_Button"), QStringLiteral("Transfert"), QStringLiteral("+"), entete);
    Activation_Button = bouton(QStringLiteral("Activation_Button"), QStringLiteral("Activation"), QStringLiteral("Ctrl+A"), entete);
    Rechercher_Button = bouton(QStringLiteral("Rechercher_Button"), QStringLiteral("Filtre"), QStringLiteral("Ctrl+R"), entete);
    Extra_Button = bouton(QStringLiteral("Extra_Button"), QStringLiteral("Extra"), QString(), entete);
    Manuelle_Button = bouton(QStringLiteral("Manuelle_Button"), QStringLiteral("Op. manuelle"), QString(), entete);
    Menu_Button = boutonIcone(QStringLiteral("Menu_Button"), QStringLiteral(":/ui/menu.png"), QStringLiteral("Menu"), entete);
    Parametres_Button = boutonIcone(QStringLiteral("Parametres_Button"), QStringLiteral(":/ui/parametres.png"),
                                    QStringLiteral("Paramètres"), entete);
    Afficher_Credits_Button = boutonIcone(QStringLiteral("Afficher_Credits_Button"), QStringLiteral(":/ui/afficher_credits.png"),
                                          QStringLiteral("Afficher les crédits"), entete);
    for (QPushButton *b : {Transfert_Button, Activation_Button, Rechercher_Button, Extra_Button, Manuelle_Button})
        l->addWidget(b);
    l->addStretch();
    l->addWidget(Afficher_Credits_Button);
    l->addWidget(Parametres_Button);
    l->addWidget(Menu_Button);

    // One QAction per entry, stored in m_actions; the button only mirrors it: its enabled state
    // follows the action's changed signal, and a click triggers the action, which calls ouvrir.
    // Both start disabled until Brancher registers an opener.
    auto brancher = [this](QAbstractButton *b, Entree e) {
        auto *a = new QAction(b->text(), this);
        a->setEnabled(false);
        m_actions.insert(int(e), a);
        b->setEnabled(false);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        connect(b, &QAbstractButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::triggered, this, [this, e] { ouvrir(e); });
    };
    brancher(Transfert_Button, Entree::Transfert);
    brancher(Activation_Button, Entree::Activation);
    brancher(Rechercher_Button, Entree::Filtre);
    brancher(Extra_Button, Entree::Extra);
    brancher(Manuelle_Button, Entree::Manuelle);
    brancher(Parametres_Button, Entree::Parametres);
    connect(Afficher_Credits_Button, &QToolButton::clicked, this, &TKorvane_Form::Afficher_Credits_Click);
}

void TKorvane_Form::creer_menus()
{
    Menu_Principal = new QMenu(this);
    Menu_Principal->setObjectName(QStringLiteral("Menu_Principal"));
    // Menu entries get the same disabled QAction and the same route to ouvrir; the action is
    // returned so a shortcut can be added to it.
    auto entree = [this](QMenu *menu, const QString &texte, Entree e) {
        QAction *a = menu->addAction(texte);
        a->setEnabled(false);
        m_actions.insert(int(e), a);
        connect(a, &QAction::triggered, this, [this, e] { ouvrir(e); });
        return a;
    };
    entree(Menu_Principal, QStringLiteral("USSD"), Entree::USSD);
    // Not stored in m_actions, so neither Brancher nor Debrancher_Tout changes its state.
    Mise_A_Jour_Action = Menu_Principal->addAction(QStringLiteral("Mise à jour du logiciel"));
    Mise_A_Jour_Action->setEnabled(false);
    Menu_Principal->addSeparator();
    QMenu *clients = Menu_Principal->addMenu(QStringLiteral("Clients"));
    entree(clients, QStringLiteral("Liste des clients"), Entree::Liste_Clients);
    entree(clients, QStringLiteral("Importer liste des clients"), Entree::Importer_Clients);
    entree(clients, QStringLiteral("Exporter liste des clients"), Entree::Exporter_Clients);
    entree(Menu_Principal, QStringLiteral("Dépanneurs"), Entree::Depanneurs);
    entree(Menu_Principal, QStringLiteral("Utilisateurs"), Entree::Utilisateurs);
    entree(Menu_Principal, QStringLiteral("Changer le mot de passe"), Entree::Changer_Mot_De_Passe);
    Menu_Principal->addSeparator();
    entree(Menu_Principal, QStringLiteral("Statistiques"), Entree::Statistiques);
    entree(Menu_Principal, QStringLiteral("Contrôle du soir"), Entree::Controle_Soir);
    entree(Menu_Principal, QStringLiteral("Imprimer le journal"), Entree::Imprimer);
    entree(Menu_Principal, QStringLiteral("Journal en PDF"), Entree::Journal_PDF);
    Menu_Principal->addSeparator();
    entree(Menu_Principal, QStringLiteral("Sauvegarder maintenant"), Entree::Sauvegarder);
    entree(Menu_Principal, QStringLiteral("Restaurer une sauvegarde"), Entree::Restaurer);
    Menu_Principal->addSeparator();
    // The F1 shortcut is shown on the entry; touche handles the key itself by triggering this
    // action.
    entree(Menu_Principal, QStringLiteral("Aide"), Entree::Aide)->setShortcut(QKeySequence(Qt::Key_F1));
    entree(Menu_Principal, QStringLiteral("À propos"), Entree::A_Propos);
    Menu_Principal->addSeparator();
    entree(Menu_Principal, QStringLiteral("Changer d'utilisateur"), Entree::Changer_Utilisateur);
    Quitter_Action = Menu_Principal->addAction(QStringLiteral("Quitter"));
    // Quitter only closes the window; closeEvent asks for confirmation.
    connect(Quitter_Action, &QAction::triggered, this, &QWidget::close);
    connect(Menu_Button, &QToolButton::clicked, this, [this] { Menu_Principal->popup(QCursor::pos()); });

    Panneau_Operateur *mobilis = Panneau(Mobilis);
    // The Distributeur entry lives in the Mobilis panel's own header menu, yet it is registered in
    // m_actions like the others.
    entree(mobilis->Entete_Menu, QStringLiteral("Distributeur"), Entree::Distributeur);
}

void TKorvane_Form::creer_menu_grille()
{
    Menu_Grille = new QMenu(this);
    Menu_Grille->setObjectName(QStringLiteral("Menu_Grille"));
    // Relancer and Supprimer are not Entree actions: they call this window's own handlers, and
    // appliquer_etat_menu sets their state before each popup.
    Relancer_Action = Menu_Grille->addAction(QStringLiteral("Relancer"));
    connect(Relancer_Action, &QAction::triggered, this, &TKorvane_Form::Relancer_Click);
    Supprimer_Action = Menu_Grille->addAction(QStringLiteral("Supprimer"));
    Supprimer_Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Supprimer_Action->setShortcutContext(Qt::WidgetShortcut); // shown only: the window handles the key
    connect(Supprimer_Action, &QAction::triggered, this, &TKorvane_Form::Supprimer_Click);
    Separateur_Fiche = Menu_Grille->addSeparator();
    // Grid entries hold a pointer to the id field, so the id is read when the entry is triggered,
    // after memoriser_ligne_menu stored it; they call the opener directly with that id instead of
    // going through ouvrir, which passes 0.
    auto entree = [this](const QString &texte, Entree e, const int *id) {
        QAction *a = Menu_Grille->addAction(texte);
        a->setEnabled(false);
        m_actions.insert(int(e), a);
        connect(a, &QAction::triggered, this, [this, e, id] {
            const auto f = m_ouvertures.value(int(e));
            if (f)
                f(*id);
        });
        return a;
    };
    entree(QStringLiteral("Enregistrer le contact"), Entree::Enregistrer_Contact, &m_menuTransfertId);
    entree(QStringLiteral("Voir la fiche du client"), Entree::Fiche_Client, &m_menuClientId);
    entree(QStringLiteral("Voir la fiche du dépanneur"), Entree::Fiche_Depanneur, &m_menuDepanneurId);
    Separateur_Paiement = Menu_Grille->addSeparator();
    Payee_Action = Menu_Grille->addAction(QStringLiteral("Opération payée"));
    connect(Payee_Action, &QAction::triggered, this, &TKorvane_Form::Operation_Paye);
    Non_Payee_Action = Menu_Grille->addAction(QStringLiteral("Opération non payée"));
    connect(Non_Payee_Action, &QAction::triggered, this, &TKorvane_Form::Operation_NonPaye);
    Separateur_Reglement = Menu_Grille->addSeparator();
    Transfere_Action = Menu_Grille->addAction(QStringLiteral("Crédit transféré"));
    connect(Transfere_Action, &QAction::triggered, this, [this] { Regler_Click(true); });
    Non_Transfere_Action = Menu_Grille->addAction(QStringLiteral("Crédit non transféré"));
    connect(Non_Transfere_Action, &QAction::triggered, this, [this] { Regler_Click(false); });

    // The entries' states are worked out and the row's ids stored before the menu shows, both from
    // the grid's current row.
    connect(Main_DBG_Gros, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        appliquer_etat_menu();
        memoriser_ligne_menu();
        Menu_Grille->popup(Main_DBG_Gros->viewport()->mapToGlobal(pos));
    });
}

void TKorvane_Form::Brancher(Entree entree, std::function<void(int)> ouvrir)
{
    // A second Brancher for the same entry replaces the first opener.
    m_ouvertures.insert(int(entree), std::move(ouvrir));
    if (QAction *a = Action(entree))
        a->setEnabled(true);
}

void TKorvane_Form::Debrancher_Tout()
{
    // Clears every opener and disables every registered action, grid entries included; each comes
    // back only with a new Brancher.
    m_ouvertures.clear();
    for (QAction *a : std::as_const(m_actions))
        a->setEnabled(false);
}

void TKorvane_Form::Appliquer_Session()
{
    // These entries are hidden, not disabled, for non-administrators; the Action calls rely on
    // creer_menus having made each action.
    const bool admin = m_programme.Session().Administrateur;
    Parametres_Button->setVisible(admin);
    Action(Entree::Utilisateurs)->setVisible(admin);
    Action(Entree::USSD)->setVisible(admin);
    Action(Entree::Controle_Soir)->setVisible(admin);
}

void TKorvane_Form::ouvrir(Entree entree)
{
    // An entry with no opener does nothing.
    const auto f = m_ouvertures.value(int(entree));
    if (!f)
        return;
    switch (entree) {
    case Entree::Transfert:
    case Entree::Extra:
    case Entree::Manuelle:
        // The entry windows first switch the grid back to today's journal.
        Vue_Du_Jour();
        break;
    default:
        break;
    }
    // From here the id argument is always 0; only the grid menu passes a row's id.
    f(0);
}

void TKorvane_Form::Commencer()
{
    // The other stations' operations from now on; the load below brings the earlier ones.
    m_veille = std::make_unique<Veille_Journal>(*m_journal, m_programme.Base());
    QString erreur;
    // A failed start is only logged, and the window still loads today's rows.
    if (!m_veille->Demarrer(Veille_Journal::Intervalle_Ms, &erreur))
        qWarning("Suivi des autres postes impossible: %s", qPrintable(erreur));
    // Today's rows only, read off the window's thread; older ones when a view asks for them.
    m_journal->Definir_Filtre(Filtre_Journal::Du_Jour(Horloge_Serveur::Aujourdhui()));
    // Today's view in the day order; Vue_Partielle and vue_chargee then show it.
    m_journal->Demander_Vue(Transfert::Source_Journal, Filtre_Journal::Du_Jour(Horloge_Serveur::Aujourdhui()),
                            Transfert::Index_Du_Jour);

    Appliquer_Session();

    // Bonus labels start empty; Afficher_Soldes and Afficher_Bonus fill them as readings arrive.
    for (Panneau_Operateur *p : m_panneaux)
        p->Bonus_Label->clear();

    Main_DBG_Gros->Restaurer_Disposition_Grille();
    Main_DBG_Gros->Montrer_Index();

    // Panels a third of the screen each; Djezzy in the middle takes what is left.
    const QScreen *ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    // A 1920-pixel screen gives Mobilis 638 and Ooredoo 639 pixels, with the remainder, at most
    // 643, going to Djezzy; with no screen at all, 1280 gives 424, 425 and at most 431.
    const int largeur = ecran ? ecran->geometry().width() : 1280;
    Panneau(Mobilis)->setFixedWidth(largeur / 3 - 2);
    Panneau(Ooredoo)->setFixedWidth(largeur / 3 - 1);
    setGeometry(ecran ? ecran->availableGeometry() : QRect(0, 0, 1280, 800));

    // No credit alert until the engine reports one.
    m_alertes = {};
    Afficher_Credits_Button->setEnabled(m_programme.Parametres().Masquer_Les_Credits);
    Main_DBG_Gros->Aller_A_La_Rangee(0);
    Afficher_Soldes();
}

void TKorvane_Form::Attacher_Moteur(Execution *moteur)
{
    // The previous engine's connections to this window are cut and its link to the copy undone
    // before the new one is taken, so two engines never feed the same copy.
    if (m_moteur) {
        disconnect(m_moteur, nullptr, this, nullptr);
        Delier_Copie_Journal(*m_moteur, *m_journal);
    }
    m_moteur = moteur;
    // A null engine only detaches.
    if (!m_moteur)
        return;
    // The copy shows what the engine wrote to the journal.
    Relier_Copie_Journal(*m_moteur, *m_journal);
    // Each operator's retry counter starts over with the new engine.
    for (Operateur op : Tous_Les_Operateurs)
        m_moteur->Remettre_Compteur_Essais(op);
    // The pointer is cleared when the engine is destroyed, so every later m_moteur check skips it.
    connect(m_moteur, &QObject::destroyed, this, [this] { m_moteur = nullptr; });
}

Panneau_Operateur *TKorvane_Form::Panneau(Operateur op) const
{
    // Aucun_Operateur gives null, which the Afficher_* callers check.
    return op == Aucun_Operateur ? nullptr : m_panneaux[op];
}

Etat_Port TKorvane_Form::etat_port(Operateur op) const
{
    // With no engine every port counts as Libre.
    return m_moteur ? m_moteur->Etat_Port(op) : Etat_Port::Libre;
}

Operateur TKorvane_Form::operateur_de(const Ligne_Transfert &ligne) const
{
    return Operateur_Du_Numero(ligne.Correspondant_Num);
}

// ---------------------------------------------------------------- journal view

void TKorvane_Form::Vue_Du_Jour()
{
    const Filtre_Journal jour = Filtre_Journal::Du_Jour(Horloge_Serveur::Aujourdhui());
    Transfert &j = *m_journal;
    // Already showing today's journal with no load running: only the order is reset, with no
    // reload.
    if (!j.Chargement_En_Cours() && j.source() == Transfert::Source_Journal && j.Filtre() == jour) {
        if (j.Index() != Transfert::Index_Du_Jour)
            j.Definir_Index(Transfert::Index_Du_Jour); // today's rows are few: sorted here
    } else {
        j.Demander_Vue(Transfert::Source_Journal, jour, Transfert::Index_Du_Jour);
    }
    Main_DBG_Gros->Montrer_Index();
    Afficher_Soldes();
}

void TKorvane_Form::vue_chargee(bool ok, const QString &erreur)
{
    // The busy mark is taken down whatever the outcome.
    Chargement_Timer.stop();
    Chargement_Barre->hide();
    if (!ok) {
        // The copy keeps its rows; a journal table that cannot be read is repaired.
        Verifier_Table(m_programme.Base(), QStringLiteral("transfert_table"));
        Afficher_Erreur(erreur);
        return;
    }
    if (!m_journal->Vue_Continuee()) { // else the user may already be reading the first page
        Main_DBG_Gros->Montrer_Index();
        Main_DBG_Gros->Aller_A_La_Rangee(0);
    }
    Afficher_Soldes();
}

void TKorvane_Form::Definir_Filtre_Ouvert(bool ouvert)
{
    // While the filter window is open, the recap drops its filtered prefix; see texte_recap.
    m_filtreOuvert = ouvert;
    Afficher_Soldes();
}

void TKorvane_Form::titre_clique(int colonne)
{
    // Up to a few tens of thousands of rows the copy sorts itself; beyond, the server sends
    // the same rows in the new order, off the window's thread.
    if (m_journal->Basculer_Index(colonne).isEmpty())
        return;
    Main_DBG_Gros->Montrer_Index();
    Main_DBG_Gros->Aller_A_La_Rangee(0);
}

// ---------------------------------------------------------------- recap and balances

void TKorvane_Form::Afficher_Recap_Du_Jour()
{
    // The copy keeps the totals of the rows in view (read with each load, moved by each
    // changed row): nothing to ask the server here.
    Afficher_Soldes();
}

void TKorvane_Form::Rafraichir_Recap()
{
    Afficher_Recap_Du_Jour();
}

QString TKorvane_Form::texte_recap() const
{
    const QString texte = Texte_Recap(m_journal->Nombre_Operations(), m_journal->Recap());
    // Anything but today's journal gets the "Journal filtré: " prefix, unless the filter window is
    // open.
    const bool du_jour = m_journal->source() == Transfert::Source_Journal
        && m_journal->Filtre() == Filtre_Journal::Du_Jour(Horloge_Serveur::Aujourdhui());
    return du_jour || m_filtreOuvert ? texte : QStringLiteral("Journal filtré: ") + texte;
}

void TKorvane_Form::soldes_plus_tard()
{
    // Coalesces: the first call of a burst queues one Afficher_Soldes, and later calls return here
    // until it runs; a load that inserts rows and then resets the model costs a single refresh.
    if (m_soldesPrevus)
        return;
    m_soldesPrevus = true;
    // The queued call runs after the current signal handling returns, once the copy's changes of
    // that burst are done.
    QMetaObject::invokeMethod(this, [this] {
        m_soldesPrevus = false;
        Afficher_Soldes();
    }, Qt::QueuedConnection);
}

void TKorvane_Form::Afficher_Soldes()
{
    const bool masquer = m_programme.Parametres().Masquer_Les_Credits;
    // Figures show when credits are not masked, or during an on-demand display.
    const bool visibles = !masquer || m_affichageALaDemande;
    if (m_moteur) {
        for (Operateur op : Tous_Les_Operateurs) {
            Panneau_Operateur *p = Panneau(op);
            // Read from the engine at each call, whatever the panels last showed.
            const double credit = m_moteur->Credit(op);
            const double bonus = m_moteur->Bonus(op);
            // A zero credit or bonus leaves the label's current text as it is.
            if (credit != 0)
                p->Credit_Label->setText(visibles ? QStringLiteral("Crédit total: ") + Formater_Montant_Credit(credit)
                                                        + QStringLiteral(" DA")
                                                  : QStringLiteral("Crédit total: Masqué"));
            if (bonus != 0)
                p->Bonus_Label->setText(visibles ? QStringLiteral("Bonus: ") + Formater_Montant_Credit(bonus)
                                                       + QStringLiteral(" DA")
                                                 : QStringLiteral("Bonus: Masqué"));
        }
    }
    // Texte_Recap_Masque replaces the whole recap while credits are hidden.
    Recap_Label->setText(visibles ? texte_recap() : Texte_Recap_Masque());
    // The show-credits button is useful only while credits are masked and not already shown.
    Afficher_Credits_Button->setEnabled(masquer && !m_affichageALaDemande);
}

void TKorvane_Form::Afficher_Credits_Click()
{
    m_affichageALaDemande = true;
    Afficher_Soldes();
    // Restarting with the interval ends the on-demand display that long after the last click.
    Afficher_Credits_Timer.start(m_durees.Afficher_Credits);
}

void TKorvane_Form::Afficher_Credits_TimerTimer()
{
    Afficher_Credits_Timer.stop();
    m_affichageALaDemande = false;
    Afficher_Soldes();
}

void TKorvane_Form::Alerte_Credit_TimerTimer()
{
    // Labels follow m_alertes only at each tick, so a change made by Definir_Alerte_Credit shows
    // up to one Alerte_Credit interval later.
    for (Operateur op : Tous_Les_Operateurs)
        Panneau(op)->Alerte_Credit_Label->setVisible(m_alertes[op]);
}

void TKorvane_Form::Definir_Alerte_Credit(Operateur op, bool credit_bas)
{
    if (op != Aucun_Operateur)
        m_alertes[op] = credit_bas;
}

bool TKorvane_Form::Alerte_Credit(Operateur op) const
{
    // Aucun_Operateur never has an alert.
    return op != Aucun_Operateur && m_alertes[op];
}

void TKorvane_Form::Credit_Clique(Operateur op)
{
    // Ignored with no engine, or while the port is busy with anything else.
    if (!m_moteur || etat_port(op) != Etat_Port::Libre)
        return;
    // The engine notes the manual request in the day log and resets the retry counter.
    m_moteur->Demander_Credit(op);
}

void TKorvane_Form::Consulter_Tous_Les_Credits()
{
    if (!m_moteur)
        return;
    // F5: each operator's retry counter is reset before its credit is asked for.
    for (Operateur op : Tous_Les_Operateurs) {
        m_moteur->Remettre_Compteur_Essais(op);
        m_moteur->Demander_Credit(op);
    }
}

void TKorvane_Form::Ne_Plus_Consulter(Operateur op)
{
    if (m_moteur)
        m_moteur->Definir_Consulter_Avec_Chaque_Operation(op, false);
}

// ---------------------------------------------------------------- Interface_Utilisateur

void TKorvane_Form::Afficher_Message(const QString &texte)
{
    QMessageBox::information(this, windowTitle(), texte);
}

void TKorvane_Form::Afficher_Erreur(const QString &texte)
{
    QMessageBox::critical(this, windowTitle(), texte);
}

bool TKorvane_Form::Poser_Question(const QString &texte)
{
    // No is the default button, so Enter alone never confirms.
    return QMessageBox::question(this, windowTitle(), texte, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void TKorvane_Form::Afficher_Fenetre_Contrat()
{
    if (m_contrat)
        m_contrat();
}

void TKorvane_Form::Jouer_Son(Son son)
{
    // Silent when sounds are off or the file is missing.
    if (!m_programme.Parametres().Jouer_Sons)
        return;
    const QString chemin = Chemin_Son(m_programme.Dossier(), son);
    if (!QFileInfo::exists(chemin))
        return;
    // A reference into m_sons, so the effect made on first use is kept there for the window's life
    // and reused.
    QSoundEffect *&effet = m_sons[int(son)];
    if (!effet) {
        effet = new QSoundEffect(this);
        effet->setSource(QUrl::fromLocalFile(chemin));
    }
    effet->play();
}

void TKorvane_Form::Afficher_Credit(Operateur op, const QString &texte)
{
    if (Panneau_Operateur *p = Panneau(op)) {
        // A reading arriving during an on-demand display shows its figure, not the mask.
        if (m_affichageALaDemande && texte == QStringLiteral("Crédit total: Masqué") && m_moteur)
            p->Credit_Label->setText(QStringLiteral("Crédit total: ") + Formater_Montant_Credit(m_moteur->Credit(op))
                                     + QStringLiteral(" DA"));
        else
            p->Credit_Label->setText(texte);
    }
}

void TKorvane_Form::Afficher_Bonus(Operateur op, const QString &texte)
{
    if (Panneau_Operateur *p = Panneau(op)) {
        // Same rule as Afficher_Credit, for the bonus.
        if (m_affichageALaDemande && texte == QStringLiteral("Bonus: Masqué") && m_moteur)
            p->Bonus_Label->setText(QStringLiteral("Bonus: ") + Formater_Montant_Credit(m_moteur->Bonus(op))
                                    + QStringLiteral(" DA"));
        else
            p->Bonus_Label->setText(texte);
    }
}

void TKorvane_Form::Afficher_Attente(Operateur op, const QString &texte)
{
    if (Panneau_Operateur *p = Panneau(op)) {
        p->Attente_Label->setText(texte);
        // A port's cause is a whole sentence: the label shows its start, the tooltip all of it.
        p->Attente_Label->setToolTip(texte);
    }
}

void TKorvane_Form::Afficher_Signal(Operateur op, int valeur)
{
    if (Panneau_Operateur *p = Panneau(op))
        p->Afficher_Intensite_Signal(valeur);
}

void TKorvane_Form::Afficher_Batterie(Operateur op, int niveau, bool en_charge)
{
    if (Panneau_Operateur *p = Panneau(op))
        p->Afficher_Niveau_Batterie(niveau, en_charge);
}

void TKorvane_Form::Afficher_Appareil_Muet(Operateur op, bool muet)
{
    if (Panneau_Operateur *p = Panneau(op))
        p->Definir_Muet(muet);
}

// ---------------------------------------------------------------- context menu and actions

Etat_Menu_Journal TKorvane_Form::Etat_Menu() const
{
    // Snapshot of the current row and of the three ports for Calculer_Etat_Menu, which decides
    // every entry; with an empty copy or no current row the row fields keep their defaults.
    Ligne_Menu_Journal l;
    l.copie_vide = m_journal->rowCount() == 0;
    const int rangee = Main_DBG_Gros->Rangee_Courante();
    if (!l.copie_vide && rangee >= 0) {
        const Ligne_Transfert &t = m_journal->Ligne(rangee);
        l.Status = t.Status;
        l.Mode_ID = t.Mode_ID;
        l.Transfert_ID = t.Transfert_ID;
        l.Client_ID = t.Client_ID;
        l.Payee = t.Payee();
        l.Correspondant_Num = t.Correspondant_Num;
        l.Nom_Calcule = t.Nom_Calcule;
        // True once the row names a replacement.
        l.Remplacee = t.Remplacee_Par != 0;
        l.Supprimee = t.Supprimee;
        // A row still waiting for its final answer, as Operation_Livree judges from its status and
        // message.
        l.Attend_Reponse_Finale = !Operation_Livree(t.Status, t.Message_Transfert);
        l.A_Regler = t.Verification == Verification_Echec_Contredit;
    }
    Etats_Ports ports;
    ports.Mobilis = etat_port(Mobilis);
    ports.Djezzy = etat_port(Djezzy);
    ports.Ooredoo = etat_port(Ooredoo);
    return Calculer_Etat_Menu(l, ports);
}

void TKorvane_Form::appliquer_etat_menu()
{
    const Etat_Menu_Journal e = Etat_Menu();
    Relancer_Action->setEnabled(e.Relancer_Actif);
    Supprimer_Action->setEnabled(e.Supprimer_Actif);
    Action(Entree::Enregistrer_Contact)->setVisible(e.Enregistrer_Contact_Visible);
    Action(Entree::Fiche_Client)->setVisible(e.Fiche_Client_Visible);
    Action(Entree::Fiche_Depanneur)->setVisible(e.Fiche_Depanneur_Visible);
    Separateur_Fiche->setVisible(e.Separateur_Fiche_Visible);
    Payee_Action->setVisible(e.Payee_Visible);
    Non_Payee_Action->setVisible(e.Non_Payee_Visible);
    Separateur_Paiement->setVisible(e.Separateur_Paiement_Visible);
    // The two settlement entries and their separator share one flag.
    Separateur_Reglement->setVisible(e.Regler_Visible);
    Transfere_Action->setVisible(e.Regler_Visible);
    Non_Transfere_Action->setVisible(e.Regler_Visible);
}

void TKorvane_Form::memoriser_ligne_menu()
{
    // Ids are zeroed first, so with no valid row the handlers receive 0.
    m_menuTransfertId = 0;
    m_menuClientId = 0;
    m_menuDepanneurId = 0;
    m_menuNumero.clear();
    const int rangee = Main_DBG_Gros->Rangee_Courante();
    if (rangee < 0 || rangee >= m_journal->rowCount())
        return;
    const Ligne_Transfert &t = m_journal->Ligne(rangee);
    m_menuTransfertId = t.Transfert_ID;
    m_menuClientId = t.Client_ID;
    // A row with no sub-reseller gives 0.
    m_menuDepanneurId = t.Depanneur_ID.value_or(0);
    m_menuNumero = t.Correspondant_Num;
}

void TKorvane_Form::Afficher_Etat_Base(bool perdue)
{
    Base_Perdue_Label->setVisible(perdue);
    if (!perdue)
        Relire_Vue(); // what other stations wrote meanwhile
}

void TKorvane_Form::Relire_Vue()
{
    // A newer request replaces one in flight, which may have read the rows before the change.
    m_journal->Demander_Vue(m_journal->Chargement_En_Cours() ? Transfert::Source_Journal : m_journal->source(),
                            m_journal->Chargement_En_Cours() ? Filtre_Journal::Du_Jour(Horloge_Serveur::Aujourdhui())
                                                              : m_journal->Filtre(),
                            m_journal->Chargement_En_Cours() ? Transfert::Index_Du_Jour : m_journal->Index());
}

bool TKorvane_Form::ligne_a_jour(int transfertId)
{
    // The stored row decides, not the copy: another station may have changed it.
    QString erreur;
    // A failed reload shows its error; a row missing from the copy after the reload shows
    // Introuvable.
    if (!m_journal->Recharger_Ligne(transfertId, &erreur)) {
        Afficher_Erreur(erreur);
        return false;
    }
    if (!m_journal->Ligne_Par_ID(transfertId)) {
        Afficher_Message(Texte_Issue_Action(Issue_Action::Introuvable));
        return false;
    }
    return true;
}

void TKorvane_Form::issue_action(int transfertId, Issue_Action issue, const QString &erreur)
{
    if (issue == Issue_Action::Erreur)
        Afficher_Erreur(erreur);
    else
        Afficher_Message(Texte_Issue_Action(issue));
    m_journal->Recharger_Ligne(transfertId);
    Afficher_Recap_Du_Jour();
}

bool TKorvane_Form::ligne_relancable_ou_supprimable(int id)
{
    if (id == 0 || !ligne_a_jour(id))
        return false;
    const Statut_Transfert status = m_journal->Ligne_Par_ID(id)->Status;
    // Waiting or running rows, and rows of unknown outcome, are refused before any question is
    // asked.
    if (status == Statut_Transfert::En_Attente || status == Statut_Transfert::En_Cours) {
        Afficher_Message(Texte_Issue_Action(Issue_Action::En_Cours));
        return false;
    }
    if (status == Statut_Transfert::Inconnu) {
        Afficher_Message(Texte_Issue_Action(Issue_Action::Inconnue));
        return false;
    }
    return true;
}

void TKorvane_Form::Relancer_Click()
{
    // The id stored when the menu opened, not the grid's current row, which may have moved since.
    const int id = m_menuTransfertId;
    if (!ligne_relancable_ou_supprimable(id))
        return;
    if (!Poser_Question(QStringLiteral("Voulez-vous vraiment relancer cette opération ?")))
        return;
    Relancer_Operation(id);
}

void TKorvane_Form::Relancer_Operation(int transfertId)
{
    const Ligne_Transfert *trouvee = m_journal->Ligne_Par_ID(transfertId);
    if (!trouvee || !m_moteur)
        return;
    // The operator comes from the correspondent's number; a number of no known operator stops here
    // silently.
    const Operateur op = operateur_de(*trouvee);
    if (op == Aucun_Operateur)
        return;
    // A ComNumber of 0 is reported as the operator's device not being plugged in.
    if (m_moteur->Liaison_De(op).Port().ComNumber() == 0) {
        Afficher_Message(QStringLiteral("L'équipement de \"") + Nom_Operateur(op) + QStringLiteral("\" n'est pas branché!"));
        return;
    }
    // The panel shows a placeholder while the engine takes the request; a refusal clears it again.
    Afficher_Attente(op, QStringLiteral("_"));
    // The new row and the old row's replacement are one transaction: either both or neither.
    QString erreur;
    Registre_Journal::Refus refus = Registre_Journal::Refus::Aucun;
    // 0 from the engine means a refusal; refus tells why, and each reason maps to the matching
    // Issue_Action, except Trop_Tot, which only reports the wait and reloads nothing.
    if (m_moteur->Relancer_Operation(transfertId, m_programme.Session().User_ID, &refus, &erreur) == 0) {
        Afficher_Attente(op, QString());
        switch (refus) {
        case Registre_Journal::Refus::Introuvable: issue_action(transfertId, Issue_Action::Introuvable, erreur); break;
        case Registre_Journal::Refus::En_Cours: issue_action(transfertId, Issue_Action::En_Cours, erreur); break;
        case Registre_Journal::Refus::Inconnu: issue_action(transfertId, Issue_Action::Inconnue, erreur); break;
        case Registre_Journal::Refus::Deja_Relancee: issue_action(transfertId, Issue_Action::Inchangee, erreur); break;
        case Registre_Journal::Refus::Trop_Tot: Afficher_Message(Texte_Relance_Trop_Tot(m_moteur->Attente_Relance())); break;
        case Registre_Journal::Refus::Aucun: issue_action(transfertId, Issue_Action::Erreur, erreur); break;
        }
        return;
    }
    Afficher_Recap_Du_Jour();
    Main_DBG_Gros->Aller_A_La_Rangee(0);
}

void TKorvane_Form::Supprimer_Click()
{
    const int id = m_menuTransfertId;
    if (!ligne_relancable_ou_supprimable(id))
        return;
    if (!Poser_Question(QStringLiteral("Voulez-vous vraiment supprimer cette opération ?")))
        return;
    QString erreur;
    // Deleting the operation and its debts is one store call, which returns the outcome and
    // whether the row is kept.
    const Suppression_Operation resultat = Supprimer_Operation_Et_Dettes(m_programme.Base(), id, &erreur, auteur());
    if (resultat.issue != Issue_Action::Faite) {
        issue_action(id, resultat.issue, erreur);
        return;
    }
    // A kept row is reloaded to show its new state; otherwise it leaves the copy.
    if (resultat.conservee)
        m_journal->Recharger_Ligne(id);
    else
        m_journal->Supprimer_Ligne(id);
    if (m_moteur)
        m_moteur->Retirer_Des_Files(id);
    Afficher_Recap_Du_Jour();
}

Auteur_Action TKorvane_Form::auteur() const
{
    // Store actions are tagged with the user and this station.
    return {m_programme.Session().User_ID, Identifiant_Poste(m_programme.Dossier())};
}

void TKorvane_Form::Regler_Click(bool transfere)
{
    const int id = m_menuTransfertId;
    // A menu opened on no row, or a row that cannot be reloaded, stops here.
    if (id == 0 || !ligne_a_jour(id))
        return;
    const Ligne_Transfert *l = m_journal->Ligne_Par_ID(id);
    // Only an operation of unknown outcome, or one whose verification was contradicted, can be
    // settled; any other gets Inchangee.
    if (l->Status != Statut_Transfert::Inconnu && l->Verification != Verification_Echec_Contredit) {
        Afficher_Message(Texte_Issue_Action(Issue_Action::Inchangee));
        return;
    }
    // Balances never read show as "non lu"; the first message falls back to Message_Transfert when
    // Message_Initial is empty.
    auto solde = [](const std::optional<double> &v) {
        return v ? Formater_Montant_Journal(*v) : QStringLiteral("non lu");
    };
    const QString soldes = QStringLiteral("Crédit avant: ") + solde(l->Ancien_Credit) + QStringLiteral("\nCrédit après: ")
        + solde(l->Nouveau_Credit) + QStringLiteral("\nMontant: ") + Formater_Montant_Journal(l->Montant_Transfert)
        + QStringLiteral("\nPremier message: ")
        + (l->Message_Initial.isEmpty() ? l->Message_Transfert : l->Message_Initial);
    const QString question = transfere
        ? QStringLiteral("Le crédit a bien été transféré au ") + Numero_Affiche(l->Correspondant_Num)
              + QStringLiteral(": l'opération devient un succès et le client le doit.\n\n") + soldes
              + QStringLiteral("\n\nVoulez-vous vraiment la régler comme transférée ?")
        : QStringLiteral("Le crédit n'a pas été transféré au ") + Numero_Affiche(l->Correspondant_Num)
              + QStringLiteral(": l'opération devient un échec, le client ne le doit plus et elle pourra être relancée.\n\n")
              + soldes + QStringLiteral("\n\nVoulez-vous vraiment la régler comme non transférée ?");
    if (!Poser_Question(question))
        return;
    QString erreur;
    // The store checks again; anything but Faite goes through issue_action, which reloads the row.
    const Issue_Action issue = Regler_Operation(m_programme.Base(), id, transfere, &erreur, auteur());
    if (issue != Issue_Action::Faite) {
        issue_action(id, issue, erreur);
        return;
    }
    m_journal->Recharger_Ligne(id);
    Afficher_Recap_Du_Jour();
}

void TKorvane_Form::marquer_payee(bool payee)
{
    // Reached only after the question in Operation_Paye or Operation_NonPaye.
    const int id = m_menuTransfertId;
    QString erreur;
    // The store is changed first, and only on success is the copy's row updated in place, without
    // a reload.
    const Issue_Action issue = Marquer_Operation_Payee(m_programme.Base(), id, payee, &erreur, auteur());
    if (issue != Issue_Action::Faite) {
        issue_action(id, issue, erreur);
        return;
    }
    m_journal->Modifier_Ligne(id, [payee](Ligne_Transfert &t) { t.Operation_Payee = payee ? 1 : 0; });
}

void TKorvane_Form::Operation_Paye()
{
    // A row no longer in the copy ends here without a question.
    const Ligne_Transfert *l = m_journal->Ligne_Par_ID(m_menuTransfertId);
    if (!l)
        return;
    if (!Poser_Question(QStringLiteral("Voulez-vous vraiment enregistrer cette opération au montant de ")
                        + Formater_Montant_Journal(l->Montant_Transfert) + QStringLiteral(" pour le client ")
                        + l->Nom_Calcule + QStringLiteral(" comme payée ?")))
        return;
    marquer_payee(true);
}

void TKorvane_Form::Operation_NonPaye()
{
    if (!m_journal->Ligne_Par_ID(m_menuTransfertId))
        return;
    if (!Poser_Question(QStringLiteral("Voulez-vous vraiment enregistrer cette opération comme non payée ?")))
        return;
    marquer_payee(false);
}

void TKorvane_Form::Afficher_Detail()
{
    if (m_journal->rowCount() == 0)
        return;
    int rangee = Main_DBG_Gros->Rangee_Courante();
    // With no current row, the first row's detail is shown.
    if (rangee < 0)
        rangee = 0;
    Detail_Form->Afficher_Ligne(m_journal->Ligne(rangee));
    Detail_Form->exec();
}

// ---------------------------------------------------------------- keyboard and closing

bool TKorvane_Form::touche(QKeyEvent *e)
{
    const int k = e->key();
    // The keypad flag is masked out so keypad keys count as plain ones: Ctrl with keypad + gives
    // mods == ControlModifier and k == Key_Plus, while the raw modifiers still carry the keypad
    // flag that the Transfert test checks.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    // F4, F1 and F5 count only with no modifier; the keys that trigger an entry's action do
    // nothing until an opener is registered, since a disabled QAction does not fire.
    if (k == Qt::Key_F4 && mods == Qt::NoModifier) {
        Afficher_Detail();
        return true;
    }
    if (k == Qt::Key_F1 && mods == Qt::NoModifier) {
        Action(Entree::Aide)->trigger();
        return true;
    }
    if (k == Qt::Key_F5 && mods == Qt::NoModifier) {
        Consulter_Tous_Les_Credits();
        return true;
    }
    if (ctrl && k == Qt::Key_R) {
        Action(Entree::Filtre)->trigger();
        return true;
    }
    if (ctrl && k == Qt::Key_A) {
        Action(Entree::Activation)->trigger();
        return true;
    }
    // Transfert from Ctrl+T, from Ctrl with keypad +, or from any key that types "+" when Ctrl
    // alone is not held.
    if ((ctrl && k == Qt::Key_T) || (ctrl && k == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier))
        || (!ctrl && e->text() == QLatin1String("+"))) {
        Action(Entree::Transfert)->trigger();
        return true;
    }
    // Esc and a typed 0 are consumed even with no engine, so they never reach the window's
    // controls while this filter applies.
    if (k == Qt::Key_Escape) {
        if (m_moteur)
            m_moteur->Annuler_operation();
        return true;
    }
    if (e->text() == QLatin1String("0") && !ctrl) {
        if (m_moteur)
            m_moteur->Touche_Zero();
        return true;
    }
    // Only when the press came from the grid or one of its direct children, such as its viewport,
    // as eventFilter recorded.
    if (k == Qt::Key_Delete && ctrl && m_toucheDansLaGrille) {
        // Ctrl+Delete in the grid: "Supprimer" when the menu would offer it.
        appliquer_etat_menu();
        // The row is stored only when deletion is allowed, and Supprimer_Click then runs as it
        // does from the menu.
        if (Supprimer_Action->isEnabled()) {
            memoriser_ligne_menu();
            Supprimer_Click();
        }
        return true;
    }
    // Any other key goes on to its control.
    return false;
}

bool TKorvane_Form::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees keys before its controls, while no other window is in front.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget()) {
        auto *w = static_cast<QWidget *>(watched);
        // Recorded for each key press of the window before touche runs, for the Ctrl+Delete test.
        m_toucheDansLaGrille = w == Main_DBG_Gros || w->parentWidget() == Main_DBG_Gros;
        // Only widgets of this window; keys of other top-level windows pass untouched.
        if (w->window() == this && touche(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TKorvane_Form::closeEvent(QCloseEvent *event)
{
    // Once the user has confirmed, any later close is accepted without asking again.
    if (m_fini) {
        event->accept();
        return;
    }
    // No is the default, so Enter does not quit; a refusal keeps the window open.
    if (QMessageBox::question(this, windowTitle(), Question_Quitter(), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    m_fini = true;
    // The timers are stopped before finDuProgramme runs, so neither fires during shutdown.
    Afficher_Credits_Timer.stop();
    Alerte_Credit_Timer.stop();
    if (m_fin)
        m_fin();
    event->accept();
}
