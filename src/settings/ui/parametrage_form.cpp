/*
 * Builds and runs the modal settings dialog. The constructor creates the tab pages through the
 * creer_* helpers, then the "Postes du magasin" page and the buttons. Charger fills every control
 * from the database (fees, particulars, wilayas) and from Lire_Reglages, and hands each operator's
 * current port to the telephones page; Ouvrir calls Charger, centres the dialog and runs it.
 * Valider_ButtonClick collects the controls through Valeurs and Informations, checks them with
 * Verifier_Reglages, passes them to Valider_Reglages and accepts only on success. The logo lives
 * as raw bytes in m_logo, and m_info_modifiee decides whether the particulars are handed over for
 * writing.
 */
#include "settings/ui/parametrage_form.h"

#include "app/sauvegarde_boutique.h"
#include "engine/execution.h"
#include "modem/noms_stables.h"
#include "settings/ui/page_telephones.h"
#include "settings/ui/table_telephones.h"

#include "storage/parametres.h"
#include "settings/reglages_supplements.h"
#include "commun/ui/champ_montant.h"
#include "entry/ui/montant_form.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Size of the logo label and quality of the JPEG encoding. Charger_Logo scales any chosen picture
// to exactly this size without keeping its ratio, so a 238 x 77 image is squeezed to 119 x 77.
constexpr int Largeur_Logo = 119;
constexpr int Hauteur_Logo = 77;
constexpr int Qualite_Jpeg = 90;

// Amount field with two decimals, from 0 to 999999999. The object name lets the control be found
// by name.
Champ_Montant *champ_montant(QWidget *parent, const QString &nom)
{
    auto *c = new Champ_Montant(parent);
    c->setObjectName(nom);
    c->setDecimals(2);
    c->setRange(0, 999999999);
    c->setMinimumWidth(120);
    return c;
}

// QLineEdit also truncates text given by setText to this length, so a stored value longer than
// longueur loses its end when Charger shows it.
QLineEdit *champ_texte(QWidget *parent, const QString &nom, int longueur)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nom);
    e->setMaxLength(longueur);
    return e;
}

// Encodes into an in-memory buffer. On failure it returns an empty array, so callers test isEmpty
// rather than a flag.
QByteArray en_jpeg(const QImage &image)
{
    QByteArray donnees;
    QBuffer tampon(&donnees);
    tampon.open(QIODevice::WriteOnly);
    if (!image.save(&tampon, "JPEG", Qualite_Jpeg))
        return QByteArray();
    return donnees;
}

} // namespace

// The default port source lists the machine's serial ports under the program folder's root. The
// lambda holds its own copy of the folder; Definir_Ports_Machine can replace it.
TParametrage_Form::TParametrage_Form(const QString &dossier_programme, Parametres_Globaux &parametres, QSqlDatabase db,
                                     QWidget *parent)
    : QDialog(parent)
    , m_dossier(dossier_programme)
    , m_parametres(parametres)
    , m_db(db)
    , m_ports_machine([dossier_programme] { return Ports_De_La_Machine(Racine_Ports_Serie(dossier_programme)); })
{
    setObjectName(QStringLiteral("Parametrage_Form"));
    setWindowTitle(QStringLiteral("Paramétrage"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The model and the amount dialog must exist before the pages, because creer_supplements binds
    // the grid to m_supplements.
    m_supplements = new Modele_Supplements(this);
    Montant_Saisie = new Montant_Form(this);
    // The default chooser filters on .jpg files, but Charger_Logo reads whatever format
    // QImageReader recognises in the chosen file.
    m_choix_logo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Logo"), QString(), QStringLiteral("Image jpg (*.jpg)"));
    };

    auto *titre = new QLabel(QStringLiteral("Paramétrage"), this);
    QFont f = titre->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titre->setFont(f);

    // Pages must exist before the creer_* calls. Each one adds its own tab, so the call order
    // below is the tab order, with "Postes du magasin" last.
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    creer_parametres();
    creer_general();
    creer_supplements();
    creer_informations();
    creer_telephones();
    Postes_Page = new Postes_Magasin_Page(dossier_programme, parametres, Pages);
    Pages->addTab(Postes_Page, QStringLiteral("Postes du magasin"));
    // Read when shown: it asks the server for the stations connected now.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int) {
        if (Pages->currentWidget() == Postes_Page)
            Postes_Page->Actualiser();
    });

    Valider_Button = new QPushButton(QStringLiteral("Valider"), this);
    Valider_Button->setObjectName(QStringLiteral("Valider_Button"));
    // Valider is the default button, so Enter in any field confirms. Annuler is not auto-default,
    // so giving it focus does not take Enter away from Valider.
    Valider_Button->setDefault(true);
    Valider_Button->setAutoDefault(true);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));
    Annuler_Button->setAutoDefault(false);
    connect(Valider_Button, &QPushButton::clicked, this, &TParametrage_Form::Valider_ButtonClick);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Valider_Button);
    boutons->addWidget(Annuler_Button);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titre);
    l->addWidget(Pages, 1);
    l->addLayout(boutons);
    // The dialog takes the layout's size hint and cannot be resized by hand, so its size follows
    // the content of the largest tab.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TParametrage_Form::~TParametrage_Form() = default;

// These values are read only when confirming and by the port-release callback. m_moteur is a
// QPointer, so an engine deleted later reads as null.
void TParametrage_Form::Definir_Moteur(Execution *moteur, Interface_Utilisateur *interface_utilisateur,
                                       std::function<void(bool)> rafraichir_journal)
{
    m_moteur = moteur;
    m_interface = interface_utilisateur;
    m_rafraichir = std::move(rafraichir_journal);
}

// ------------------------------------------------------------------------------- pages

QComboBox *TParametrage_Form::boite_port(const QString &nom)
{
    // Editable so a port can be typed as well as picked. NoInsert keeps typed text out of the
    // list, so the items stay what remplir_ports built.
    auto *b = new QComboBox(this);
    b->setObjectName(nom);
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(110);
    connect(b, &QComboBox::editTextChanged, this, [this, b](const QString &t) { port_modifie(b, t); });
    return b;
}

// Keeps the "COM" prefix. Any edit that removes it resets the text to "COM" with the cursor after
// it: erasing "COM5" entirely gives "COM". A text holding "COM" anywhere, such as "5COM", passes
// unchanged. The reset re-emits editTextChanged with "COM", which returns at once, so there is no
// loop.
void TParametrage_Form::port_modifie(QComboBox *boite, const QString &texte)
{
    if (texte.contains(QStringLiteral("COM")))
        return;
    boite->setEditText(QStringLiteral("COM"));
    boite->lineEdit()->setCursorPosition(3);
}

void TParametrage_Form::creer_parametres()
{
    Parametrage_TabSheet = new QWidget;
    Parametrage_TabSheet->setObjectName(QStringLiteral("Parametrage_TabSheet"));
    auto *l = new QHBoxLayout(Parametrage_TabSheet);

    // PIN fields: at most 16 characters, echoed as a password.
    auto pin = [this](const QString &nom) {
        auto *e = champ_texte(this, nom, 16);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    Mobilis_Com_Transfert_Edit = boite_port(QStringLiteral("Mobilis_Com_Transfert_Edit"));
    Pin_Mobilis_Edit = pin(QStringLiteral("Pin_Mobilis_Edit"));
    Djezzy_Com_Transfert_Edit = boite_port(QStringLiteral("Djezzy_Com_Transfert_Edit"));
    Pin_Djezzy_Edit = pin(QStringLiteral("Pin_Djezzy_Edit"));
    Djezzy_Com_Activation_Edit = boite_port(QStringLiteral("Djezzy_Com_Activation_Edit"));
    ooredoo_Com_Transfert_Edit = boite_port(QStringLiteral("ooredoo_Com_Transfert_Edit"));
    // Only the three transfer boxes get this tooltip; the activation box does not.
    for (QComboBox *b : {Mobilis_Com_Transfert_Edit, Djezzy_Com_Transfert_Edit, ooredoo_Com_Transfert_Edit})
        b->setToolTip(QStringLiteral("Un téléphone occupé garde son port jusqu'à la fin de son opération en cours."));
    Pin_Ooredoo_Edit = pin(QStringLiteral("Pin_Ooredoo_Edit"));

    // One group per operator, laid out side by side and aligned to the top. The "COM activation"
    // row appears only when an activation box is given.
    auto groupe = [&](const QString &titre, QComboBox *com, QLineEdit *code, QComboBox *activation) {
        auto *g = new QGroupBox(titre, Parametrage_TabSheet);
        auto *form = new QFormLayout(g);
        form->addRow(QStringLiteral("COM"), com);
        form->addRow(QStringLiteral("Code PIN"), code);
        if (activation)
            form->addRow(QStringLiteral("COM activation"), activation);
        l->addWidget(g, 0, Qt::AlignTop);
    };
    groupe(QStringLiteral("Mobilis"), Mobilis_Com_Transfert_Edit, Pin_Mobilis_Edit, nullptr);
    groupe(QStringLiteral("Djezzy"), Djezzy_Com_Transfert_Edit, Pin_Djezzy_Edit, Djezzy_Com_Activation_Edit);
    groupe(QStringLiteral("Ooredoo"), ooredoo_Com_Transfert_Edit, Pin_Ooredoo_Edit, nullptr);
    Pages->addTab(Parametrage_TabSheet, QStringLiteral("Paramètres"));
}

void TParametrage_Form::creer_general()
{
    General_TabSheet = new QWidget;
    General_TabSheet->setObjectName(QStringLiteral("General_TabSheet"));
    auto *grille = new QGridLayout(General_TabSheet);

    // Created with the dialog as parent; addWidget below moves them into the tab.
    Seil_alerte_Edit = champ_montant(this, QStringLiteral("Seil_alerte_Edit"));
    Seil_MAX_Edit = champ_montant(this, QStringLiteral("Seil_MAX_Edit"));
    Seil_MIN_Edit = champ_montant(this, QStringLiteral("Seil_MIN_Edit"));
    Montant_Defaut_Edit = champ_montant(this, QStringLiteral("Montant_Defaut_Edit"));
    // ligne runs across all the rows added below. At the end it is the number of left-hand rows,
    // which the credit-threshold group spans.
    int ligne = 0;
    for (auto [texte, champ] : {std::pair{QStringLiteral("Seuil d'alerte"), Seil_alerte_Edit},
                                std::pair{QStringLiteral("Montant maximum"), Seil_MAX_Edit},
                                std::pair{QStringLiteral("Montant minimum"), Seil_MIN_Edit},
                                std::pair{QStringLiteral("Montant par défaut"), Montant_Defaut_Edit}}) {
        grille->addWidget(new QLabel(texte, General_TabSheet), ligne, 0);
        grille->addWidget(champ, ligne, 1);
        grille->addWidget(new QLabel(QStringLiteral("DA"), General_TabSheet), ligne, 2);
        ++ligne;
    }

    Jouer_Sons_CheckBox = new QCheckBox(QStringLiteral("Jouer les sons"), General_TabSheet);
    Jouer_Sons_CheckBox->setObjectName(QStringLiteral("Jouer_Sons_CheckBox"));
    Masquer_Credits_CheckBox = new QCheckBox(QStringLiteral("Masquer les crédits"), General_TabSheet);
    Masquer_Credits_CheckBox->setObjectName(QStringLiteral("Masquer_Credits_CheckBox"));
    // Unlike the two boxes wired just below, this box and the debt-correction box change nothing
    // until Valider.
    Dec_Ap_Op_CheckBox = new QCheckBox(QStringLiteral("Déconnecter après la fin de l'opération"), General_TabSheet);
    Dec_Ap_Op_CheckBox->setObjectName(QStringLiteral("Dec_Ap_Op_CheckBox"));
    // These two act at once: the record follows the box even if the dialog is cancelled.
    connect(Jouer_Sons_CheckBox, &QCheckBox::clicked, this, [this](bool c) { m_parametres.Jouer_Sons = c; });
    connect(Masquer_Credits_CheckBox, &QCheckBox::clicked, this,
            [this](bool c) { m_parametres.Masquer_Les_Credits = c; });
    grille->addWidget(Jouer_Sons_CheckBox, ligne++, 0, 1, 3);
    grille->addWidget(Masquer_Credits_CheckBox, ligne++, 0, 1, 3);
    grille->addWidget(Dec_Ap_Op_CheckBox, ligne++, 0, 1, 3);
    Correction_Dette_CheckBox = new QCheckBox(
        QStringLiteral("Les utilisateurs simples peuvent corriger une dette et supprimer un versement"), General_TabSheet);
    Correction_Dette_CheckBox->setObjectName(QStringLiteral("Correction_Dette_CheckBox"));
    grille->addWidget(Correction_Dette_CheckBox, ligne++, 0, 1, 3);

    Nbr_Minutes_SpinEdit = new QSpinBox(General_TabSheet);
    Nbr_Minutes_SpinEdit->setObjectName(QStringLiteral("Nbr_Minutes_SpinEdit"));
    Nbr_Minutes_SpinEdit->setRange(0, 60);
    // 0 reads "jamais", not "toutes les 0 minutes".
    Nbr_Minutes_SpinEdit->setPrefix(QStringLiteral("toutes les "));
    Nbr_Minutes_SpinEdit->setSuffix(QStringLiteral(" minutes"));
    Nbr_Minutes_SpinEdit->setSpecialValueText(QStringLiteral("jamais"));
    auto *periode = new QHBoxLayout;
    periode->addWidget(new QLabel(QStringLiteral("Consulter les crédits"), General_TabSheet));
    periode->addWidget(Nbr_Minutes_SpinEdit);
    periode->addStretch();
    grille->addLayout(periode, ligne++, 0, 1, 3);

    // A second copy of each backup away from this disk.
    Second_Dossier_Edit = new QLineEdit(General_TabSheet);
    Second_Dossier_Edit->setObjectName(QStringLiteral("Second_Dossier_Edit"));
    Second_Dossier_Edit->setPlaceholderText(QStringLiteral("aucun (clé USB, partage réseau...)"));
    auto *parcourir = new QPushButton(QStringLiteral("Parcourir..."), General_TabSheet);
    // The browse dialog starts at the current text. Cancelling returns an empty string and leaves
    // the field as it is. A chosen folder is shown with native separators.
    connect(parcourir, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Second dossier des sauvegardes"),
                                                            Second_Dossier_Edit->text());
        if (!d.isEmpty())
            Second_Dossier_Edit->setText(QDir::toNativeSeparators(d));
    });
    auto *second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("Copie des sauvegardes dans"), General_TabSheet));
    second->addWidget(Second_Dossier_Edit, 1);
    second->addWidget(parcourir);
    grille->addLayout(second, ligne++, 0, 1, 3);

    auto *seuils = new QGroupBox(QStringLiteral("Seuil d'alerte de crédit"), General_TabSheet);
    auto *gs = new QGridLayout(seuils);
    Seil_Credit_Mobilis_Edit = champ_montant(this, QStringLiteral("Seil_Credit_Mobilis_Edit"));
    Seil_Credit_Djezzy_Edit = champ_montant(this, QStringLiteral("Seil_Credit_Djezzy_Edit"));
    Seil_Credit_Ooredoo_Edit = champ_montant(this, QStringLiteral("Seil_Credit_Ooredoo_Edit"));
    int r = 0;
    for (auto [texte, champ] : {std::pair{QStringLiteral("Mobilis"), Seil_Credit_Mobilis_Edit},
                                std::pair{QStringLiteral("Djezzy"), Seil_Credit_Djezzy_Edit},
                                std::pair{QStringLiteral("Ooredoo"), Seil_Credit_Ooredoo_Edit}}) {
        gs->addWidget(new QLabel(texte, seuils), r, 0);
        gs->addWidget(champ, r, 1);
        gs->addWidget(new QLabel(QStringLiteral("DA"), seuils), r, 2);
        ++r;
    }
    // Column 3 from row 0 across ligne rows: 4 amounts, 4 check boxes, the period row and the
    // folder row give a span of 10.
    grille->addWidget(seuils, 0, 3, ligne, 1, Qt::AlignTop);
    Pages->addTab(General_TabSheet, QStringLiteral("Général"));
}

void TParametrage_Form::creer_supplements()
{
    Supplements_TabSheet = new QWidget;
    Supplements_TabSheet->setObjectName(QStringLiteral("Supplements_TabSheet"));
    auto *l = new QVBoxLayout(Supplements_TabSheet);

    // Each label shows a "#" link whose linkActivated signal drives the handler. QLabel does not
    // open links unless openExternalLinks is set, so nothing is navigated.
    auto lien = [this](const QString &texte, const QString &nom) {
        auto *lb = new QLabel(QStringLiteral("<a href=\"#\">") + texte + QStringLiteral("</a>"), Supplements_TabSheet);
        lb->setObjectName(nom);
        lb->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        return lb;
    };
    Ajouter_Supplement_Label = lien(QStringLiteral("Ajouter"), QStringLiteral("Ajouter_Supplement_Label"));
    Supprimer_Supplement_Label = lien(QStringLiteral("Supprimer"), QStringLiteral("Supprimer_Supplement_Label"));
    connect(Ajouter_Supplement_Label, &QLabel::linkActivated, this, &TParametrage_Form::Ajouter_Supplement_LabelClick);
    connect(Supprimer_Supplement_Label, &QLabel::linkActivated, this,
            &TParametrage_Form::Supprimer_Supplement_LabelClick);
    auto *liens = new QHBoxLayout;
    liens->addWidget(Ajouter_Supplement_Label);
    liens->addWidget(Supprimer_Supplement_Label);
    liens->addStretch();
    l->addLayout(liens);

    Supplement_DBGrid = new QTableView(Supplements_TabSheet);
    Supplement_DBGrid->setObjectName(QStringLiteral("Supplement_DBGrid"));
    Supplement_DBGrid->setModel(m_supplements);
    Supplement_DBGrid->verticalHeader()->hide();
    Supplement_DBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Supplement_DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Supplement_DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are edited directly in the grid, and edits go into m_supplements. That model is what
    // Valider_Reglages receives.
    Supplement_DBGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                       | QAbstractItemView::AnyKeyPressed);
    l->addWidget(Supplement_DBGrid, 1);

    // The state of the Supprimer link is recomputed whenever the model's rows change or the model
    // is reset.
    connect(m_supplements, &QAbstractItemModel::modelReset, this, &TParametrage_Form::etat_supprimer);
    connect(m_supplements, &QAbstractItemModel::rowsInserted, this, &TParametrage_Form::etat_supprimer);
    connect(m_supplements, &QAbstractItemModel::rowsRemoved, this, &TParametrage_Form::etat_supprimer);
    Pages->addTab(Supplements_TabSheet, QStringLiteral("Suppléments"));
}

void TParametrage_Form::creer_informations()
{
    Informations_TabSheet = new QWidget;
    Informations_TabSheet->setObjectName(QStringLiteral("Informations_TabSheet"));
    auto *l = new QVBoxLayout(Informations_TabSheet);
    auto *g = new QGroupBox(QStringLiteral("Général"), Informations_TabSheet);
    l->addWidget(g);
    auto *grille = new QGridLayout(g);

    // The maximum lengths cap both typing and the stored values shown by Charger.
    Raison_Sociale_Edit = champ_texte(g, QStringLiteral("Raison_Sociale_Edit"), 100);
    RC_Edit = champ_texte(g, QStringLiteral("RC_Edit"), 50);
    IF_Edit = champ_texte(g, QStringLiteral("IF_Edit"), 50);
    ART_Edit = champ_texte(g, QStringLiteral("ART_Edit"), 50);
    Adresse_Edit = champ_texte(g, QStringLiteral("Adresse_Edit"), 100);
    Ville_Edit = champ_texte(g, QStringLiteral("Ville_Edit"), 50);
    Code_Postal_Edit = champ_texte(g, QStringLiteral("Code_Postal_Edit"), 6);
    Tel_Edit = champ_texte(g, QStringLiteral("Tel_Edit"), 15);
    Fax_Edit = champ_texte(g, QStringLiteral("Fax_Edit"), 15);
    Email_Edit = champ_texte(g, QStringLiteral("Email_Edit"), 50);
    Wilaya_ComboBox = new QComboBox(g);
    Wilaya_ComboBox->setObjectName(QStringLiteral("Wilaya_ComboBox"));
    Logo = new QLabel(g);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setFixedSize(Largeur_Logo, Hauteur_Logo);
    Logo->setFrameShape(QFrame::Box);
    Logo->setAlignment(Qt::AlignCenter);
    Logo->setToolTip(QStringLiteral("Double-cliquez pour choisir le logo"));
    // QLabel has no double-click signal. This filter routes double clicks on the logo to
    // LogoDblClick.
    Logo->installEventFilter(this);

    const std::pair<QString, QWidget *> gauche[] = {
        {QStringLiteral("Raison sociale"), Raison_Sociale_Edit}, {QStringLiteral("RC"), RC_Edit},
        {QStringLiteral("IF"), IF_Edit}, {QStringLiteral("ART"), ART_Edit}, {QStringLiteral("Adresse"), Adresse_Edit},
        {QStringLiteral("Wilaya"), Wilaya_ComboBox}};
    const std::pair<QString, QWidget *> droite[] = {
        {QStringLiteral("Ville"), Ville_Edit}, {QStringLiteral("Code postal"), Code_Postal_Edit},
        {QStringLiteral("Tél."), Tel_Edit}, {QStringLiteral("Fax"), Fax_Edit}, {QStringLiteral("E-Mail"), Email_Edit}};
    int r = 0;
    for (const auto &[texte, w] : gauche) {
        grille->addWidget(new QLabel(texte, g), r, 0);
        grille->addWidget(w, r, 1);
        ++r;
    }
    // The logo spans rows 0 to 2 of column 3. The right-hand fields therefore start at row 3,
    // below it.
    grille->addWidget(new QLabel(QStringLiteral("Logo"), g), 0, 2);
    grille->addWidget(Logo, 0, 3, 3, 1, Qt::AlignLeft | Qt::AlignTop);
    r = 3;
    for (const auto &[texte, w] : droite) {
        grille->addWidget(new QLabel(texte, g), r, 2);
        grille->addWidget(w, r, 3);
        ++r;
    }
    // textEdited and activated fire only on user action. Charger's setText and setCurrentIndex
    // never mark the particulars as modified.
    for (QLineEdit *e : {Raison_Sociale_Edit, RC_Edit, IF_Edit, ART_Edit, Adresse_Edit, Ville_Edit, Code_Postal_Edit,
                         Tel_Edit, Fax_Edit, Email_Edit})
        connect(e, &QLineEdit::textEdited, this, &TParametrage_Form::informations_modifiees);
    connect(Wilaya_ComboBox, &QComboBox::activated, this, &TParametrage_Form::informations_modifiees);
    l->addStretch();
    Pages->addTab(Informations_TabSheet, QStringLiteral("Informations"));
}

void TParametrage_Form::creer_telephones()
{
    Telephones_Page = new Page_Telephones(m_dossier, m_db, this);
    Telephones_Page->Table->setMinimumSize(760, 200);
    // A port the engine holds is released for the test when its link is idle (the engine opens
    // it again, and checks its SIM, on its next command); a link at work keeps it.
    Telephones_Page->Definir_Liberation([this](const QString &peripherique) -> QString {
        // Without an engine nothing is held, so there is nothing to release and no refusal.
        if (!m_moteur)
            return QString();
        // Paths are compared in canonical form, so two names for the same device match.
        const QString appareil = Chemin_Canonique(peripherique);
        // Every operator is checked. If a later link is busy, the idle links met before it have
        // already been closed when the refusal is returned.
        for (Operateur op : Tous_Les_Operateurs) {
            Liaison &l = m_moteur->Liaison_De(op);
            if (l.Port().Peripherique().isEmpty() || Chemin_Canonique(l.Port().Peripherique()) != appareil)
                continue;
            if (l.Occupee())
                return QStringLiteral("utilisé par %1 (opération en cours)").arg(Nom_Operateur(op));
            l.Port().Fermer();
        }
        return QString();
    });
    // After the assistant, the whole dialog is reloaded so the port boxes and PINs show what it
    // wrote. Unconfirmed edits in other tabs are replaced too.
    Telephones_Page->Definir_Apres_Assistant([this] { Charger(); });
    Pages->addTab(Telephones_Page, QStringLiteral("Téléphones"));
}

// ------------------------------------------------------------------------------- loading

void TParametrage_Form::remplir_ports()
{
    // With no source, the machine list is empty. m_ports is kept and passed to Valider_Reglages on
    // confirmation.
    m_ports = Liste_Ports(m_dossier, m_ports_machine ? m_ports_machine() : QList<Port_Machine>());
    for (QComboBox *b : {Mobilis_Com_Transfert_Edit, Djezzy_Com_Transfert_Edit, Djezzy_Com_Activation_Edit,
                         ooredoo_Com_Transfert_Edit}) {
        // clear() also wipes the edit text. Charger therefore sets each box's text only after this
        // runs.
        b->clear();
        for (const Port_Propose &p : std::as_const(m_ports)) {
            b->addItem(Texte_Port(p.Com));
            // Tooltip of the form "device → kernel name (description)". The arrow part appears
            // only when the kernel name differs from the device, and the parentheses only when a
            // description exists.
            if (!p.Peripherique.isEmpty()) {
                QString bulle = p.Peripherique;
                if (!p.Noyau.isEmpty() && p.Noyau != p.Peripherique)
                    bulle += QStringLiteral(" → ") + p.Noyau;
                if (!p.Description.isEmpty())
                    bulle += QStringLiteral(" (") + p.Description + QStringLiteral(")");
                // count() - 1 is the item just added.
                b->setItemData(b->count() - 1, bulle, Qt::ToolTipRole);
            }
        }
    }
}

bool TParametrage_Form::Charger()
{
    QString erreur;
    Informations_Personnelles info;
    bool ok_wilayas = false;
    // Wilayas are read first; the other two reads short-circuit. On any failure erreur carries the
    // message, which is shown over the parent window, and the controls are left as they were.
    const auto wilayas = Lire_Wilayas(m_db, &erreur, &ok_wilayas);
    if (!m_supplements->Charger(m_db, &erreur) || !Lire_Informations(m_db, &info, &erreur) || !ok_wilayas) {
        QMessageBox::critical(parentWidget() ? parentWidget() : this, windowTitle(), erreur);
        return false;
    }

    // Must run before the setEditText calls below, because it clears the port boxes.
    remplir_ports();
    Second_Dossier_Edit->setText(Second_Dossier_Sauvegarde(m_dossier));
    const Valeurs_Reglages v = Lire_Reglages(m_dossier, m_parametres);
    Dec_Ap_Op_CheckBox->setChecked(v.Decon_Apr_Oper);
    // The setText calls below do not emit textEdited, so the flag stays false until the user types
    // or a logo is chosen.
    m_info_modifiee = false;
    Jouer_Sons_CheckBox->setChecked(v.Jouer_Sons);
    Masquer_Credits_CheckBox->setChecked(v.Masquer_Les_Credits);
    Correction_Dette_CheckBox->setChecked(v.Correction_Dette_Utilisateurs);
    // Snapshot taken at opening. The check box writes m_parametres at once, and Valider compares
    // the two to tell the journal callback whether the hiding of balances changed.
    m_masquer_a_l_ouverture = v.Masquer_Les_Credits;
    Nbr_Minutes_SpinEdit->setValue(v.Nbr_Minutes_Consultation_Credit);

    Pin_Djezzy_Edit->setText(v.Djezzy_.Pin);
    Pin_Mobilis_Edit->setText(v.Mobilis_.Pin);
    Pin_Ooredoo_Edit->setText(v.Ooredoo_.Pin);
    Djezzy_Com_Transfert_Edit->setEditText(Texte_Port(v.Djezzy_.Com));
    Mobilis_Com_Transfert_Edit->setEditText(Texte_Port(v.Mobilis_.Com));
    ooredoo_Com_Transfert_Edit->setEditText(Texte_Port(v.Ooredoo_.Com));
    Djezzy_Com_Activation_Edit->setEditText(Texte_Port(v.Com_Djezzy_Activation));
    // Built from the three transfer ports, so the telephones page can mark each operator's current
    // port.
    Par_Operateur<int> affectation;
    affectation[Mobilis] = v.Mobilis_.Com;
    affectation[Djezzy] = v.Djezzy_.Com;
    affectation[Ooredoo] = v.Ooredoo_.Com;
    Telephones_Page->Charger(affectation);

    Seil_alerte_Edit->setValue(v.Seil_Alerte);
    Seil_MAX_Edit->setValue(v.Seil_MAX);
    Seil_MIN_Edit->setValue(v.Seil_MIN);
    Montant_Defaut_Edit->setValue(v.Montant_Defaut);
    Seil_Credit_Djezzy_Edit->setValue(v.Djezzy_.Seil_Credit);
    Seil_Credit_Ooredoo_Edit->setValue(v.Ooredoo_.Seil_Credit);
    Seil_Credit_Mobilis_Edit->setValue(v.Mobilis_.Seil_Credit);

    Wilaya_ComboBox->clear();
    // A blank first entry carries data 0. An ID of 0, or one absent from the list, makes findData
    // return 0 or -1; qMax turns that into index 0, the blank entry.
    Wilaya_ComboBox->addItem(QString(), 0);
    for (const auto &w : wilayas)
        Wilaya_ComboBox->addItem(w.second, w.first);
    Wilaya_ComboBox->setCurrentIndex(qMax(0, Wilaya_ComboBox->findData(info.Wilaya_ID)));
    Raison_Sociale_Edit->setText(info.Raison_Sociale);
    RC_Edit->setText(info.RC);
    IF_Edit->setText(info.IDentFisc);
    ART_Edit->setText(info.ART);
    Adresse_Edit->setText(info.Adresse);
    Ville_Edit->setText(info.Ville);
    Code_Postal_Edit->setText(info.Postal_Code);
    Tel_Edit->setText(info.Tel);
    Fax_Edit->setText(info.Fax);
    Email_Edit->setText(info.Email);
    // The stored bytes are kept as they are, possibly a bitmap. Conversion happens only on saving,
    // through Logo_Pour_Enregistrement.
    m_logo = info.Logo;
    afficher_logo();
    // Sets the Supprimer link for the table just loaded.
    etat_supprimer();
    return true;
}

bool TParametrage_Form::Ouvrir()
{
    // Charger has already shown the error, so the dialog is not opened.
    if (!Charger())
        return false;
    // The size is fitted to the content first, then the frame is centred on the screen's available
    // area. exec blocks until the dialog closes; the result is true even if the user cancelled.
    adjustSize();
    if (const QScreen *ecran = screen()) {
        QRect cadre = frameGeometry();
        cadre.moveCenter(ecran->availableGeometry().center());
        move(cadre.topLeft());
    }
    exec();
    return true;
}

void TParametrage_Form::done(int r)
{
    // What the grid shows but was not confirmed is read again at the next opening.
    Pages->setCurrentIndex(0);
    QDialog::done(r);
}

// ------------------------------------------------------------------------------- values

Valeurs_Reglages TParametrage_Form::Valeurs() const
{
    // On an editable combo, currentText is the edit text, so Numero_Port parses exactly what the
    // box shows, typed or picked.
    Valeurs_Reglages v;
    v.Mobilis_ = {Pin_Mobilis_Edit->text(), Numero_Port(Mobilis_Com_Transfert_Edit->currentText()),
                  Seil_Credit_Mobilis_Edit->value()};
    v.Djezzy_ = {Pin_Djezzy_Edit->text(), Numero_Port(Djezzy_Com_Transfert_Edit->currentText()),
                 Seil_Credit_Djezzy_Edit->value()};
    v.Ooredoo_ = {Pin_Ooredoo_Edit->text(), Numero_Port(ooredoo_Com_Transfert_Edit->currentText()),
                  Seil_Credit_Ooredoo_Edit->value()};
    v.Com_Djezzy_Activation = Numero_Port(Djezzy_Com_Activation_Edit->currentText());
    v.Seil_Alerte = Seil_alerte_Edit->value();
    v.Seil_MAX = Seil_MAX_Edit->value();
    v.Seil_MIN = Seil_MIN_Edit->value();
    v.Montant_Defaut = Montant_Defaut_Edit->value();
    v.Jouer_Sons = Jouer_Sons_CheckBox->isChecked();
    v.Masquer_Les_Credits = Masquer_Credits_CheckBox->isChecked();
    v.Correction_Dette_Utilisateurs = Correction_Dette_CheckBox->isChecked();
    v.Decon_Apr_Oper = Dec_Ap_Op_CheckBox->isChecked();
    v.Nbr_Minutes_Consultation_Credit = Nbr_Minutes_SpinEdit->value();
    return v;
}

Informations_Personnelles TParametrage_Form::Informations() const
{
    Informations_Personnelles i;
    i.Raison_Sociale = Raison_Sociale_Edit->text();
    i.RC = RC_Edit->text();
    i.IDentFisc = IF_Edit->text();
    i.ART = ART_Edit->text();
    i.Adresse = Adresse_Edit->text();
    i.Wilaya_ID = Wilaya_ComboBox->currentData().toInt();
    i.Ville = Ville_Edit->text();
    i.Postal_Code = Code_Postal_Edit->text();
    i.Tel = Tel_Edit->text();
    i.Fax = Fax_Edit->text();
    i.Email = Email_Edit->text();
    // A stored bitmap is converted here, so the value returned is what would be written.
    i.Logo = Logo_Pour_Enregistrement(m_logo);
    return i;
}

// ------------------------------------------------------------------------------- handlers

void TParametrage_Form::message(const QString &texte)
{
    QMessageBox::information(this, windowTitle(), texte);
}

void TParametrage_Form::Valider_ButtonClick()
{
    // A non-empty text is a refusal: it is shown, and the dialog stays open with nothing written.
    const Valeurs_Reglages v = Valeurs();
    const QString refus = Verifier_Reglages(v);
    if (!refus.isEmpty()) {
        message(refus);
        return;
    }
    Contexte_Reglages c;
    c.Dossier = m_dossier;
    c.Parametres = &m_parametres;
    c.Base = m_db;
    c.Moteur = m_moteur.data();
    c.Interface = m_interface;
    if (m_rafraichir)
        c.Rafraichir_Journal = [this] { m_rafraichir(m_parametres.Masquer_Les_Credits != m_masquer_a_l_ouverture); };
    const Informations_Personnelles info = Informations();
    // The particulars are passed only when they were edited or a logo was chosen; otherwise a null
    // pointer is passed.
    const Resultat_Reglages r = Valider_Reglages(c, v, m_supplements, m_info_modifiee ? &info : nullptr, m_ports);
    if (!r.Ok) {
        QMessageBox::critical(this, windowTitle(), r.Erreur);
        return;
    }
    // The second backup folder is written only after a successful validation; cancelling leaves it
    // unchanged.
    Definir_Second_Dossier_Sauvegarde(m_dossier, Second_Dossier_Edit->text());
    // Ports_Differes lists the port changes reported back. They are shown as information, and the
    // dialog still closes.
    if (!r.Ports_Differes.isEmpty())
        message(Message_Ports_Differes(r.Ports_Differes));
    accept();
}

void TParametrage_Form::Ajouter_Supplement_LabelClick()
{
    // The amount dialog is reset to 0 each time. An amount the model rejects is refused with the
    // model's out-of-range message, and nothing is added.
    const int derniere = m_supplements->rowCount() - 1;
    if (derniere >= 0)
        Supplement_DBGrid->selectRow(derniere);
    Montant_Saisie->Definir_Montant(0);
    Montant_Saisie->exec();
    if (!Montant_Saisie->Confirme())
        return;
    if (!m_supplements->Ajouter(Montant_Saisie->Montant())) {
        message(Modele_Supplements::Message_Hors_Intervale());
        return;
    }
    // Selects the row just appended.
    Supplement_DBGrid->selectRow(m_supplements->rowCount() - 1);
}

void TParametrage_Form::Supprimer_Supplement_LabelClick()
{
    // Does nothing when the model refuses; the link is then disabled as well. The question
    // defaults to No, and only the last row is removed.
    if (!m_supplements->Peut_Supprimer())
        return;
    if (QMessageBox::question(this, windowTitle(), Modele_Supplements::Question_Supprimer(),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_supplements->Supprimer_Derniere();
    Supplement_DBGrid->selectRow(m_supplements->rowCount() - 1);
}

void TParametrage_Form::etat_supprimer()
{
    const bool actif = m_supplements->Peut_Supprimer();
    Supprimer_Supplement_Label->setEnabled(actif);
    // A disabled label still paints its link blue: without the link it looks disabled.
    Supprimer_Supplement_Label->setText(actif ? QStringLiteral("<a href=\"#\">Supprimer</a>") : QStringLiteral("Supprimer"));
}

void TParametrage_Form::LogoDblClick()
{
    // An empty name, meaning cancelled or no chooser, changes nothing.
    const QString fichier = m_choix_logo ? m_choix_logo() : QString();
    if (fichier.isEmpty())
        return;
    if (!Charger_Logo(fichier))
        message(QStringLiteral("Impossible de lire cette image!"));
}

bool TParametrage_Form::Charger_Logo(const QString &fichier)
{
    // QImageReader detects the format from the file. When the image cannot be read or encoded,
    // false is returned and m_logo keeps its previous bytes.
    QImageReader lecteur(fichier);
    const QImage image = lecteur.read();
    if (image.isNull())
        return false;
    const QByteArray jpeg =
        en_jpeg(image.scaled(Largeur_Logo, Hauteur_Logo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (jpeg.isEmpty())
        return false;
    m_logo = jpeg;
    // Marks the particulars as modified so Valider passes them, logo included.
    m_info_modifiee = true;
    afficher_logo();
    return true;
}

QByteArray TParametrage_Form::Logo_Pour_Enregistrement(const QByteArray &stocke)
{
    // Bytes starting with "BM" are decoded as a bitmap and re-encoded as JPEG. If decoding or
    // encoding fails, the original bytes are returned unchanged. Any other content, empty
    // included, passes as it is.
    if (!stocke.startsWith("BM"))
        return stocke;
    const QImage image = QImage::fromData(stocke, "BMP");
    const QByteArray jpeg = image.isNull() ? QByteArray() : en_jpeg(image);
    return jpeg.isEmpty() ? stocke : jpeg;
}

void TParametrage_Form::afficher_logo()
{
    // Empty or undecodable bytes clear the label. Otherwise the picture is fitted inside the
    // label's size, keeping its ratio.
    QPixmap image;
    if (!m_logo.isEmpty())
        image.loadFromData(m_logo);
    if (image.isNull()) {
        Logo->clear();
        return;
    }
    Logo->setPixmap(image.scaled(Logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TParametrage_Form::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double click on the logo is consumed. Every other event gets the default handling.
    if (watched == Logo && event->type() == QEvent::MouseButtonDblClick) {
        LogoDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
