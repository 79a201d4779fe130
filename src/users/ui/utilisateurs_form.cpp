/*
 * A top-level window listing user_table rows held by Modele_Utilisateurs, shown in User_DBGrid
 * through the Colonnes_Grille proxy, with a read-only detail panel and actions to add, modify and
 * toggle activation. A change of current row, a model reset and a data change each call
 * Afficher_Detail, which refills the panel and then Etat_Boutons, so the panel and the toggle's
 * label follow the current row. Adding and modifying run the shared TAjout_Utilisateur_Form
 * modally and then read the list again from m_db. Toggling writes through Activer_Utilisateur and
 * changes only the model row. The column layout is restored at construction when a saved section
 * exists, and saved at every close.
 */
#include "users/ui/utilisateurs_form.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "commun/ui/placement_fenetre.h"
#include "commun/ui/colonnes_grille.h"
#include "commun/ui/disposition_grille.h"
#include "users/gestion_utilisateurs.h"
#include "users/ui/ajout_utilisateur_form.h"
#include "users/ui/modele_utilisateurs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shown, never edited: no focus, no clicks.
void lectureSeule(QWidget *w)
{
    // Mouse events pass through to the parent, and with NoFocus the keyboard cannot reach the
    // widget either. Its state changes only through code.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
}

} // namespace

TUtilisateurs_Form::TUtilisateurs_Form(QSqlDatabase db, const QString &dossierProgramme,
                                       TAjout_Utilisateur_Form *ajout, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_db(db)
    , m_dossier(dossierProgramme)
    , m_ajout(ajout)
    , m_modele(new Modele_Utilisateurs(this))
    , m_colonnes(new Colonnes_Grille(this))
{
    setObjectName(QStringLiteral("User_Form"));
    setWindowTitle(QStringLiteral("Utilisateurs"));
    // The controls must exist before the layout check, which reads User_DBGrid's object name.
    creer_controles();
    // Until a layout was saved the designed widths stand (a restore would make them all 100).
    if (!IniFile(m_dossier, Fichiers_Ini::DBGrid_Gros).readSection(User_DBGrid->objectName()).isEmpty())
        Restaurer_Disposition(*User_DBGrid, m_dossier);
}

TUtilisateurs_Form::~TUtilisateurs_Form() = default;

void TUtilisateurs_Form::creer_controles()
{
    Barre_Outils = new QToolBar(this);
    Barre_Outils->setObjectName(QStringLiteral("Barre_Outils"));
    Barre_Outils->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // These actions are shared by the tool bar and the context menu, so their enabled state, text
    // and icon change in both at once.
    Nouveau_Action = Barre_Outils->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Nouveau"));
    Modifier_Action = Barre_Outils->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                              QStringLiteral("Modifier"));
    // This text is provisional: Etat_Boutons at the end of creer_controles sets the real label and
    // icon.
    Activer_Action = Barre_Outils->addAction(QStringLiteral("Désactiver"));
    connect(Nouveau_Action, &QAction::triggered, this, &TUtilisateurs_Form::Nouveau_BouttonClick);
    connect(Modifier_Action, &QAction::triggered, this, &TUtilisateurs_Form::Modifier_BouttonClick);
    connect(Activer_Action, &QAction::triggered, this, &TUtilisateurs_Form::Activate_BouttonClick);

    // Detail of the current row.
    auto *infos = new QGroupBox(QStringLiteral("Informations générales"), this);
    Nom_Edit = new QLineEdit(infos);
    Nom_Edit->setObjectName(QStringLiteral("Nom_Edit"));
    UserName_Edit = new QLineEdit(infos);
    UserName_Edit->setObjectName(QStringLiteral("UserName_Edit"));
    // The name fields are filled only by Afficher_Detail. The user can neither edit nor focus
    // them.
    for (QLineEdit *e : {Nom_Edit, UserName_Edit}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto *type = new QGroupBox(QStringLiteral("Type d'utilisateur"), infos);
    Administrateur_Radio = new QRadioButton(QStringLiteral("Administrateur"), type);
    Simple_Radio = new QRadioButton(QStringLiteral("Utilisateur simple"), type);
    auto *types = new QHBoxLayout(type);
    types->addWidget(Administrateur_Radio);
    types->addWidget(Simple_Radio);
    types->addStretch();
    Actif_CheckBox = new QCheckBox(QStringLiteral("Compte actif"), infos);
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget *w : {static_cast<QWidget *>(Administrateur_Radio), static_cast<QWidget *>(Simple_Radio),
                       static_cast<QWidget *>(Actif_CheckBox)})
        lectureSeule(w);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral(" Nom"), Nom_Edit);
    form->addRow(QStringLiteral(" Nom d'utilisateur"), UserName_Edit);
    auto *detail = new QHBoxLayout(infos);
    detail->addLayout(form, 2);
    auto *droite = new QVBoxLayout;
    droite->addWidget(type);
    droite->addWidget(Actif_CheckBox);
    detail->addLayout(droite, 1);

    // The list.
    m_colonnes->setSourceModel(m_modele);
    // Only Champ, Titre and Largeur are set; any other member of Colonne_Grille keeps its default.
    auto colonne = [](const QString &champ, const QString &titre, int largeur) {
        Colonne_Grille c;
        c.Champ = champ;
        c.Titre = titre;
        c.Largeur = largeur;
        return c;
    };
    // The order here fixes the column indices: Nom is 0 and Actif_Text, shown as "État", is 3.
    m_colonnes->Definir_Colonnes({colonne(QStringLiteral("Nom"), QStringLiteral("Nom"), 260),
                                  colonne(QStringLiteral("UserName"), QStringLiteral("Nom d'utilisateur"), 220),
                                  colonne(QStringLiteral("Type"), QStringLiteral("Type"), 160),
                                  colonne(QStringLiteral("Actif_Text"), QStringLiteral("État"), 120)});
    User_DBGrid = new QTableView(this);
    User_DBGrid->setObjectName(QStringLiteral("User_DBGrid"));
    User_DBGrid->setModel(m_colonnes);
    User_DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    User_DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    User_DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    User_DBGrid->verticalHeader()->hide();
    User_DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView *titres = User_DBGrid->horizontalHeader();
    titres->setSectionsMovable(true);
    // Column i takes the designed width of the i-th defined column: column 0 gets 260 and column 3
    // gets 120.
    for (int i = 0; i < m_colonnes->columnCount(); ++i)
        titres->resizeSection(i, m_colonnes->Colonnes().at(i).Largeur);

    Menu_Utilisateurs = new QMenu(this);
    Menu_Utilisateurs->setObjectName(QStringLiteral("Menu_Utilisateurs"));
    Menu_Utilisateurs->addAction(Nouveau_Action);
    Menu_Utilisateurs->addAction(Modifier_Action);
    Menu_Utilisateurs->addAction(Activer_Action);
    // The toggle's label is refreshed before the menu opens. The position is mapped from the
    // viewport, where a scroll area's context menu request is expressed.
    connect(User_DBGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        Etat_Boutons();
        Menu_Utilisateurs->popup(User_DBGrid->viewport()->mapToGlobal(p));
    });

    // currentRowChanged's two indexes are dropped. Afficher_Detail reads the current row itself.
    connect(User_DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TUtilisateurs_Form::Afficher_Detail);
    // A reload and an in-place row change also refresh the panel, not only cursor moves.
    connect(m_modele, &QAbstractItemModel::modelReset, this, &TUtilisateurs_Form::Afficher_Detail);
    connect(m_modele, &QAbstractItemModel::dataChanged, this, &TUtilisateurs_Form::Afficher_Detail);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Barre_Outils);
    auto *corps = new QVBoxLayout;
    corps->setContentsMargins(8, 4, 8, 8);
    corps->addWidget(infos);
    corps->addWidget(User_DBGrid, 1);
    l->addLayout(corps, 1);
    // The model is still empty here, so Modifier and the toggle start disabled, with the label
    // "Activer".
    Etat_Boutons();
}

// ------------------------------------------------------------------ views

void TUtilisateurs_Form::Ouvrir()
{
    // The window is placed only while hidden, so reopening a visible window keeps its position and
    // size.
    if (!isVisible())
        Placer_Sur_Ecran(*this, QSize(860, 560));
    // raise and activateWindow bring an already open window in front of the others.
    show();
    raise();
    activateWindow();
}

void TUtilisateurs_Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The list is read again at each show. The current user is kept by User_ID; with no current
    // row 0 is passed, and Lire_Utilisateurs falls back to the first row when Rangee_De finds
    // nothing.
    const int rangee = Rangee_Courante();
    Lire_Utilisateurs(rangee >= 0 ? m_modele->Utilisateur_A(rangee).User_ID : 0);
}

void TUtilisateurs_Form::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the window. With a modifier, the key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TUtilisateurs_Form::closeEvent(QCloseEvent *event)
{
    // The layout is saved before the base handler runs, at every close.
    Enregistrer_Disposition(*User_DBGrid, m_dossier);
    QWidget::closeEvent(event);
}

int TUtilisateurs_Form::Rangee_Courante() const
{
    const QModelIndex i = User_DBGrid->currentIndex();
    // The view's row number is used directly as the model row. A row outside the model counts as
    // no row.
    return i.isValid() && i.row() < m_modele->rowCount() ? i.row() : -1;
}

void TUtilisateurs_Form::Aller_A(int rangee)
{
    // Out-of-range rows are ignored, so Aller_A(-1) on an empty list, or Aller_A(0) with no rows,
    // does nothing.
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    // The index comes from m_colonnes because that is the model the view shows.
    const QModelIndex i = m_colonnes->index(rangee, 0);
    User_DBGrid->setCurrentIndex(i);
    User_DBGrid->scrollTo(i);
}

void TUtilisateurs_Form::Lire_Utilisateurs(int userId)
{
    bool ok = false;
    QString erreur;
    // The :: prefix calls the free function of the same name, not this member.
    QVector<Utilisateur> liste = ::Lire_Utilisateurs(m_db, &ok, &erreur);
    // On a read error the model keeps its previous rows and selection.
    if (!ok) {
        QMessageBox::critical(this, windowTitle(), erreur);
        return;
    }
    m_modele->Charger(std::move(liste));
    const int rangee = m_modele->Rangee_De(userId);
    // A user not found, or 0, gives the first row. On an empty list Aller_A(0) does nothing.
    Aller_A(rangee >= 0 ? rangee : 0);
    // The panel is refreshed explicitly, since going to the row that is already current emits no
    // currentRowChanged.
    Afficher_Detail();
}

void TUtilisateurs_Form::Afficher_Detail()
{
    const int rangee = Rangee_Courante();
    if (rangee < 0) {
        Nom_Edit->clear();
        UserName_Edit->clear();
        // An auto-exclusive radio cannot be unchecked by setChecked(false), so exclusivity is
        // turned off around the unchecking and then turned back on.
        Administrateur_Radio->setAutoExclusive(false);
        Administrateur_Radio->setChecked(false);
        Simple_Radio->setChecked(false);
        Administrateur_Radio->setAutoExclusive(true);
        Actif_CheckBox->setChecked(false);
    } else {
        const Utilisateur &u = m_modele->Utilisateur_A(rangee);
        Nom_Edit->setText(u.Nom);
        UserName_Edit->setText(u.UserName);
        Nom_Edit->setCursorPosition(0); // a long name shows its beginning
        UserName_Edit->setCursorPosition(0);
        Administrateur_Radio->setAutoExclusive(false);
        Simple_Radio->setAutoExclusive(false);
        // Type_ID 1 checks Administrateur and 0 checks Simple. Any other value, 2 for example,
        // leaves both unchecked, which only works while exclusivity is off.
        Administrateur_Radio->setChecked(u.Type_ID == 1);
        Simple_Radio->setChecked(u.Type_ID == 0);
        Administrateur_Radio->setAutoExclusive(true);
        Simple_Radio->setAutoExclusive(true);
        // Only Actif == 1 counts as active.
        Actif_CheckBox->setChecked(u.Actif == 1);
    }
    Etat_Boutons();
}

void TUtilisateurs_Form::Etat_Boutons()
{
    // Modifier and the toggle depend only on the list having rows, not on a current row. Their
    // handlers return when Rangee_Courante is -1.
    const bool liste = m_modele->rowCount() > 0;
    Modifier_Action->setEnabled(liste);
    Activer_Action->setEnabled(liste);
    const int rangee = Rangee_Courante();
    // The label is "Désactiver" only for a current row with Actif == 1. An inactive row, or no
    // row, shows "Activer" with the apply icon.
    const bool actif = rangee >= 0 && m_modele->Utilisateur_A(rangee).Actif == 1;
    Activer_Action->setText(actif ? QStringLiteral("Désactiver") : QStringLiteral("Activer"));
    Activer_Action->setIcon(style()->standardIcon(actif ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton));
}

// ------------------------------------------------------------------ actions

void TUtilisateurs_Form::Nouveau_BouttonClick()
{
    // exec blocks until the dialog closes. The list is then read whatever the dialog's result.
    m_ajout->Preparer_Creation();
    m_ajout->exec();
    revenir_devant();
    // The first call goes to the first row. The window then moves to the last row of the reloaded
    // list.
    Lire_Utilisateurs(0);
    Aller_A(m_modele->rowCount() - 1);
}

void TUtilisateurs_Form::Modifier_BouttonClick()
{
    const int rangee = Rangee_Courante();
    if (rangee < 0)
        return;
    // A copy, because Lire_Utilisateurs replaces the model rows and User_ID is still needed
    // afterwards.
    const Utilisateur u = m_modele->Utilisateur_A(rangee);
    m_ajout->Preparer_Modification(u);
    m_ajout->exec();
    revenir_devant();
    // The same user is reselected by User_ID after the reload, even if its row moved.
    Lire_Utilisateurs(u.User_ID);
}

void TUtilisateurs_Form::revenir_devant()
{
    // The dialog belongs to the main window, which a window manager brings forward when it
    // closes: this window would look closed behind it.
    raise();
    activateWindow();
}

void TUtilisateurs_Form::Activate_BouttonClick()
{
    const int rangee = Rangee_Courante();
    if (rangee < 0)
        return;
    const Utilisateur u = m_modele->Utilisateur_A(rangee);
    // Any Actif other than 1 is treated as inactive, so the action activates.
    const bool activer = u.Actif != 1;
    const QString question =
        activer ? QStringLiteral("Voulez-vous vraiment activer l'utilisateur « ") + u.Nom + QStringLiteral(" » ?")
                : QStringLiteral("Voulez-vous vraiment désactiver l'utilisateur « ") + u.Nom + QStringLiteral(" » ?");
    // Closing the question without Yes cancels, and nothing is written.
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString erreur;
    if (!Activer_Utilisateur(m_db, u.User_ID, activer, &erreur)) {
        QMessageBox::critical(this, windowTitle(), erreur);
        return;
    }
    // The list is not read again. Only this row's Actif becomes 1 or 0.
    m_modele->Definir_Actif(rangee, activer ? 1 : 0);
}
