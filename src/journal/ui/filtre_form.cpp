/*
 * The journal's filter dialog. Its controls build a Filtre_Journal, and the main window's journal,
 * reached through Hote_Filtre, is asked to load the matching view. Text typed into the number
 * field or the date field waits for Saisie_Timer, while a choice in a list applies at once.
 * Changes made by the code itself go through changer, which raises m_silence so that the handlers
 * neither cascade nor ask for a view halfway through. Showing the dialog resets the criteria to
 * today's date, and closing it leaves the filter applied. The Excel export writes the view last
 * loaded, waiting through Vue_Chargee for a load still in flight.
 */
#include "journal/ui/filtre_form.h"

#include "accounts/comptes_clients.h"
#include "accounts/ui/client_dialog_form.h"
#include "accounts/ui/depanneur_dialog_form.h"
#include "journal/recap.h"
#include "journal/transfert.h"
#include "journal/ui/filtre_export.h"
#include "journal/ui/grille_journal.h"
#include "journal/ui/hote_filtre.h"
#include "storage/sql.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

namespace {

// Matches Date_Edit's input mask 99/99/9999.
const QString Format_Jour = QStringLiteral("dd/MM/yyyy");
constexpr int Premiere_Annee = 2015;
constexpr int Derniere_Annee = 2022;

} // namespace

QStringList TFiltre_Form::Mois()
{
    // Index 0 is empty and means no month. Index i is month i, which Generer_Le_Filtre passes on
    // as the month number.
    return {QString(), QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"),
            QStringLiteral("Avril"), QStringLiteral("Mai"), QStringLiteral("Juin"), QStringLiteral("Juillet"),
            QStringLiteral("Août"), QStringLiteral("Septembre"), QStringLiteral("Octobre"),
            QStringLiteral("Novembre"), QStringLiteral("Décembre")};
}

QStringList TFiltre_Form::Types()
{
    // Generer_Le_Filtre maps these indexes to modes, so reordering this list changes what each
    // entry selects.
    return {QStringLiteral("Tout"), QStringLiteral("Transfert"), QStringLiteral("Réception de crédit"),
            QStringLiteral("Opération EXTRA"), QStringLiteral("Opération manuelle")};
}

QStringList TFiltre_Form::Operateurs()
{
    // Generer_Le_Filtre maps the indexes to operators; index 0 adds no condition.
    return {QStringLiteral("Tout"), QStringLiteral("Mobilis"), QStringLiteral("Djezzy"), QStringLiteral("Ooredoo")};
}

QStringList TFiltre_Form::Statuts()
{
    // The indexes map to Filtre_Journal::Statut values in Generer_Le_Filtre, in this order.
    return {QStringLiteral("Tout"),          QStringLiteral("Succès"), QStringLiteral("Échec"),
            QStringLiteral("Résultat inconnu"), QStringLiteral("Écart"),  QStringLiteral("À vérifier")};
}

QStringList TFiltre_Form::Paiements()
{
    // Index 0, like the -1 that Remise_A_Zero sets, adds no payment condition.
    return {QStringLiteral("Tout"), QStringLiteral("Payée"), QStringLiteral("Non payée")};
}

// Without a parent, the dialog belongs to the main journal window. A null client or dépanneur
// picker is replaced by one created here, owned by this dialog.
TFiltre_Form::TFiltre_Form(QSqlDatabase db, const QString &dossierProgramme, Hote_Filtre &principale,
                           Client_Seul_Dialog_Form *choixClient, Depanneur_Dialog_Form *choixDepanneur,
                           QWidget *parent)
    : QDialog(parent ? parent : &principale.Fenetre_Journal())
    , Sortie(dossierProgramme)
    , m_db(db)
    , m_principale(principale)
    , m_choixClient(choixClient)
    , m_choixDepanneur(choixDepanneur)
{
    setObjectName(QStringLiteral("Filtre_Form"));
    setWindowTitle(QStringLiteral("Filtre"));
    if (!m_choixClient)
        m_choixClient = new Client_Seul_Dialog_Form(m_db, this);
    if (!m_choixDepanneur)
        m_choixDepanneur = new Depanneur_Dialog_Form(m_db, this);
    creer_controles();
    // At least 331 by 320 pixels, and larger if the contents need it.
    resize(QSize(331, 320).expandedTo(sizeHint()));
}

void TFiltre_Form::creer_controles()
{
    auto *details = new QGroupBox(QStringLiteral("Détails"), this);
    auto *g = new QGridLayout(details);
    g->setVerticalSpacing(4);
    int ligne = 0;
    auto etiquette = [&](const QString &texte) {
        g->addWidget(new QLabel(texte, details), ligne, 0);
    };
    auto combo = [&](const QString &nom, const QStringList &elements) {
        auto *c = new QComboBox(details);
        c->setObjectName(nom);
        c->addItems(elements);
        c->setEditable(false); // selection only
        return c;
    };

    etiquette(QStringLiteral("Client"));
    Client_Name_Edit = new QLineEdit(details);
    Client_Name_Edit->setObjectName(QStringLiteral("Client_Name_Edit"));
    Client_Name_Edit->setReadOnly(true);
    Client_Rechercher_Button = new QPushButton(QStringLiteral("..."), details);
    Client_Rechercher_Button->setObjectName(QStringLiteral("Client_Rechercher_Button"));
    Client_Rechercher_Button->setAutoDefault(false);
    Client_Rechercher_Button->setToolTip(QStringLiteral("Choisir le client"));
    g->addWidget(Client_Name_Edit, ligne, 1);
    g->addWidget(Client_Rechercher_Button, ligne++, 2);

    etiquette(QStringLiteral("Numéro"));
    Numero_Edit = new QLineEdit(details);
    Numero_Edit->setObjectName(QStringLiteral("Numero_Edit"));
    Numero_Edit->setMaxLength(10);
    // Digits only, at most 10 of them.
    Numero_Edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), Numero_Edit));
    g->addWidget(Numero_Edit, ligne++, 1, 1, 2);

    etiquette(QStringLiteral("Opérateur"));
    Operateur_ComboBox = combo(QStringLiteral("Operateur_ComboBox"), Operateurs());
    g->addWidget(Operateur_ComboBox, ligne++, 1, 1, 2);

    etiquette(QStringLiteral("Date"));
    Date_Edit = new QLineEdit(details);
    Date_Edit->setObjectName(QStringLiteral("Date_Edit"));
    // Each 9 requires a digit, so hasAcceptableInput, and with it jour_saisi's complet, is true
    // only once all eight digits are typed.
    Date_Edit->setInputMask(QStringLiteral("99/99/9999;_"));
    Button3 = new QPushButton(QStringLiteral("Effacer"), details);
    Button3->setToolTip(QStringLiteral("Effacer la date: toutes les dates"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);
    g->addWidget(Date_Edit, ligne, 1);
    g->addWidget(Button3, ligne++, 2);

    etiquette(QStringLiteral("Mois"));
    Mois_ComboBox = combo(QStringLiteral("Mois_ComboBox"), Mois());
    g->addWidget(Mois_ComboBox, ligne++, 1, 1, 2);

    // The list reaches the current year, so that the year a month defaults to can be shown.
    QStringList annees{QString()};
    // In 2025, for example, the list runs from 2015 to 2025, with the blank entry at index 0
    // meaning no year.
    const int derniere = qMax(Derniere_Annee, QDate::currentDate().year());
    for (int a = Premiere_Annee; a <= derniere; ++a)
        annees << QString::number(a);
    etiquette(QStringLiteral("Année"));
    Annee_ComboBox = combo(QStringLiteral("Annee_ComboBox"), annees);
    g->addWidget(Annee_ComboBox, ligne++, 1, 1, 2);

    etiquette(QStringLiteral("Type"));
    Type_ComboBox = combo(QStringLiteral("Type_ComboBox"), Types());
    g->addWidget(Type_ComboBox, ligne++, 1, 1, 2);

    etiquette(QStringLiteral("Statut"));
    Status_ComboBox = combo(QStringLiteral("Status_ComboBox"), Statuts());
    g->addWidget(Status_ComboBox, ligne++, 1, 1, 2);

    etiquette(QStringLiteral("Paiement"));
    Payement_ComboBox = combo(QStringLiteral("Payement_ComboBox"), Paiements());
    g->addWidget(Payement_ComboBox, ligne++, 1, 1, 2);

    etiquette(QStringLiteral("Dépanneur"));
    Depanneur_Name_Edit = new QLineEdit(details);
    Depanneur_Name_Edit->setObjectName(QStringLiteral("Depanneur_Name_Edit"));
    Depanneur_Name_Edit->setReadOnly(true);
    Depanneur_Rechercher_Button = new QPushButton(QStringLiteral("..."), details);
    Depanneur_Rechercher_Button->setObjectName(QStringLiteral("Depanneur_Rechercher_Button"));
    Depanneur_Rechercher_Button->setAutoDefault(false);
    Depanneur_Rechercher_Button->setToolTip(QStringLiteral("Choisir le dépanneur"));
    g->addWidget(Depanneur_Name_Edit, ligne, 1);
    g->addWidget(Depanneur_Rechercher_Button, ligne++, 2);
    g->setColumnStretch(1, 1);

    // Not auto-default, so Return presses only OK, the dialog's default button.
    auto bouton = [this](const QString &nom, const QString &texte) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(nom);
        b->setAutoDefault(false);
        return b;
    };
    Remise_A_Zero_Button = bouton(QStringLiteral("Remise_A_Zero_Button"), QStringLiteral("Remise à zéro"));
    Export_Excel_Button = bouton(QStringLiteral("Export_Excel_Button"), QStringLiteral("Export Excel"));
    OK_Button = bouton(QStringLiteral("OK_Button"), QStringLiteral("OK"));
    OK_Button->setDefault(true);
    Annuler_Button = bouton(QStringLiteral("Annuler_Button"), QStringLiteral("Annuler"));
    auto *boutons = new QGridLayout;
    boutons->addWidget(Remise_A_Zero_Button, 0, 0);
    boutons->addWidget(Export_Excel_Button, 0, 1);
    boutons->addWidget(OK_Button, 1, 0);
    boutons->addWidget(Annuler_Button, 1, 1);

    auto *l = new QVBoxLayout(this);
    l->addWidget(details);
    l->addLayout(boutons);

    // Typing queries once the user pauses; a choice in a list applies at once.
    Saisie_Timer.setObjectName(QStringLiteral("Saisie_Timer"));
    // Each keystroke restarts the single shot, so a view is asked only after a pause of
    // Delai_Saisie.
    Saisie_Timer.setSingleShot(true);
    Saisie_Timer.setInterval(Delai_Saisie);
    connect(&Saisie_Timer, &QTimer::timeout, this, &TFiltre_Form::Generer_Le_Filtre);
    connect(Numero_Edit, &QLineEdit::textChanged, this, &TFiltre_Form::saisie);
    connect(Date_Edit, &QLineEdit::textChanged, this, &TFiltre_Form::Date_Changee);
    connect(Mois_ComboBox, &QComboBox::currentIndexChanged, this, &TFiltre_Form::Mois_Change);
    connect(Annee_ComboBox, &QComboBox::currentIndexChanged, this, &TFiltre_Form::Annee_Change);
    for (QComboBox *c : {Operateur_ComboBox, Type_ComboBox, Status_ComboBox, Payement_ComboBox})
        connect(c, &QComboBox::currentIndexChanged, this, &TFiltre_Form::Generer_Le_Filtre);
    connect(&m_principale.Journal(), &Transfert::Vue_Chargee, this, [this](bool ok) {
        // std::exchange clears the pending flag whatever the outcome, and the export runs only
        // when the load succeeded.
        if (std::exchange(m_exportEnAttente, false) && ok)
            Export_Excel();
    });
    connect(Button3, &QPushButton::clicked, this, &TFiltre_Form::Clr_Click);
    connect(Client_Rechercher_Button, &QPushButton::clicked, this, &TFiltre_Form::Client_Rechercher_Click);
    connect(Depanneur_Rechercher_Button, &QPushButton::clicked, this, &TFiltre_Form::Depanneur_Rechercher_Click);
    connect(Remise_A_Zero_Button, &QPushButton::clicked, this, &TFiltre_Form::Remise_A_Zero);
    connect(Export_Excel_Button, &QPushButton::clicked, this, &TFiltre_Form::Export_Excel);
    connect(OK_Button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
}

void TFiltre_Form::Ouvrir()
{
    // A dialog that is already open keeps its criteria and is only brought forward. show() below
    // triggers showEvent, which resets them.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TFiltre_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Today is captured at each opening, so a dialog left open past midnight keeps the earlier
    // day.
    m_aujourdhui = QDate::currentDate();
    m_principale.Definir_Filtre_Ouvert(true);
    Remise_A_Zero();
}

void TFiltre_Form::done(int resultat)
{
    // The filter stays applied; the main window comes forward and its footer says so.
    QDialog::done(resultat);
    m_principale.Definir_Filtre_Ouvert(false);
    m_principale.Fenetre_Journal().raise();
    m_principale.Fenetre_Journal().activateWindow();
}

// A counter rather than a flag, so nested calls keep the handlers silent until the outermost one
// ends.
void TFiltre_Form::changer(const std::function<void()> &f)
{
    ++m_silence;
    f();
    --m_silence;
}

QDate TFiltre_Form::jour_saisi(bool *complet) const
{
    *complet = Date_Edit->hasAcceptableInput();
    // An incomplete date gives an invalid QDate.
    return *complet ? QDate::fromString(Date_Edit->text(), Format_Jour) : QDate();
}

void TFiltre_Form::Remise_A_Zero()
{
    if (!m_aujourdhui.isValid())
        m_aujourdhui = QDate::currentDate();
    // The signals raised by these changes are ignored inside changer, so only the single
    // Generer_Le_Filtre call below asks for a view.
    changer([this] {
        Numero_Edit->clear();
        Client_Name_Edit->clear();
        m_clientId = 0;
        m_nomClient.clear();
        Depanneur_Name_Edit->clear();
        m_depanneurId = 0;
        Date_Edit->setText(m_aujourdhui.toString(Format_Jour));
        Mois_ComboBox->setCurrentIndex(0);
        Annee_ComboBox->setCurrentIndex(0);
        Type_ComboBox->setCurrentIndex(0);
        Operateur_ComboBox->setCurrentIndex(0);
        Status_ComboBox->setCurrentIndex(0);
        // Index -1 leaves no entry selected, and it falls into the default case in
        // Generer_Le_Filtre, so it adds no condition.
        Payement_ComboBox->setCurrentIndex(-1);
    });
    Numero_Edit->setFocus();
    // Today's rows are never archived: the day's view reads the journal alone again.
    m_avecArchive = false;
    Generer_Le_Filtre();
}

void TFiltre_Form::Changer_La_Table_Transfert()
{
    // The next view asked reads the archive too (Generer_Le_Filtre).
    if (!m_avecArchive)
        Verifier_Table(m_db, QStringLiteral("transfert_archive_table"));
    m_avecArchive = true;
}

// A complete date replaces any month and year, which are the other way of choosing a period. An
// incomplete date only restarts the typing timer.
void TFiltre_Form::Date_Changee()
{
    if (m_silence)
        return;
    bool complet = false;
    jour_saisi(&complet);
    if (complet)
        changer([this] {
            Mois_ComboBox->setCurrentIndex(0);
            Annee_ComboBox->setCurrentIndex(0);
        });
    saisie();
}

void TFiltre_Form::saisie()
{
    if (m_silence)
        return;
    Saisie_Timer.start(Delai_Saisie);
}

void TFiltre_Form::Mois_Change()
{
    if (m_silence)
        return;
    // Choosing a month clears the date and, when no year is chosen, selects the current year. For
    // example, March with no year, chosen in 2024, shows 2024.
    if (Mois_ComboBox->currentIndex() > 0)
        changer([this] {
            Date_Edit->clear();
            if (Annee_ComboBox->currentIndex() <= 0)
                Annee_ComboBox->setCurrentIndex(Annee_ComboBox->findText(QString::number(m_aujourdhui.year())));
        });
    Generer_Le_Filtre();
}

void TFiltre_Form::Annee_Change()
{
    if (m_silence)
        return;
    // Choosing a year clears the date. Clearing the year while a month is still chosen puts the
    // current year back, so a month never shows without a year.
    changer([this] {
        if (Annee_ComboBox->currentIndex() > 0)
            Date_Edit->clear();
        else if (Mois_ComboBox->currentIndex() > 0)
            Annee_ComboBox->setCurrentIndex(Annee_ComboBox->findText(QString::number(m_aujourdhui.year())));
    });
    Generer_Le_Filtre();
}

void TFiltre_Form::Clr_Click()
{
    // With no date, every date is searched, including archived rows, so the archive is switched on
    // first.
    Changer_La_Table_Transfert();
    changer([this] { Date_Edit->clear(); });
    Generer_Le_Filtre();
}

void TFiltre_Form::Client_Rechercher_Click()
{
    m_choixClient->exec();
    // Choisi tells whether the picker ended with a choice; cancelling it leaves the criteria
    // unchanged.
    if (m_choixClient->Choisi())
        Choisir_Client(m_choixClient->Client_ID(), m_choixClient->Nom());
}

void TFiltre_Form::Depanneur_Rechercher_Click()
{
    m_choixDepanneur->exec();
    if (m_choixDepanneur->Choisi())
        Choisir_Depanneur(m_choixDepanneur->Depanneur_ID(), m_choixDepanneur->Nom());
}

void TFiltre_Form::Choisir_Client(int clientId, const QString &nom)
{
    m_clientId = clientId;
    // An id of 0 clears the chosen name, so echo_client falls back to an empty name.
    m_nomClient = clientId ? nom : QString();
    Client_Name_Edit->setText(m_nomClient);
    Generer_Le_Filtre();
}

void TFiltre_Form::Choisir_Depanneur(int depanneurId, const QString &nom)
{
    m_depanneurId = depanneurId;
    Depanneur_Name_Edit->setText(depanneurId ? nom : QString());
    Generer_Le_Filtre();
}

void TFiltre_Form::echo_client()
{
    // The name of the customer owning the typed number shows without choosing him; the
    // customer condition stays the one chosen with the picker.
    QString chiffres = Numero_Edit->text();
    // Spaces, underscores and dashes are removed before the lookup.
    chiffres.remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    if (!chiffres.isEmpty()) {
        Comptes_Clients comptes(m_db);
        const int id = comptes.Client_Du_Numero(chiffres);
        if (id > 0) {
            if (const auto c = comptes.Lire_Client(id)) {
                Client_Name_Edit->setText(c->Nom);
                return;
            }
        }
    }
    // Without a matching customer, the name shown falls back to the one chosen with the picker, or
    // to empty.
    Client_Name_Edit->setText(m_nomClient);
}

void TFiltre_Form::Generer_Le_Filtre()
{
    if (m_silence)
        return;
    // Stopped here, so pending typed text does not cause a second request for the same criteria.
    Saisie_Timer.stop();
    Filtre_Journal f;

    bool complet = false;
    const QDate jour = jour_saisi(&complet);
    // A partly typed date adds no day condition.
    if (complet && jour.isValid())
        f.jour = jour;

    // Only a customer chosen with the chooser narrows the view: a name echoed from the typed
    // number has no id, and an id of 0 would match no operation at all.
    if (m_clientId != 0) {
        f.client_id = m_clientId;
        const QStringList numeros = Comptes_Clients(m_db).Lire_Numeros(m_clientId);
        f.numeros_client = QSet<QString>(numeros.begin(), numeros.end());
    }
    // The dépanneur condition depends on the displayed name, which Choisir_Depanneur empties when
    // the id is 0.
    if (!Depanneur_Name_Edit->text().isEmpty())
        f.depanneur_id = m_depanneurId;

    // qMax turns a -1 index into 0, meaning no month.
    const int mois = qMax(0, Mois_ComboBox->currentIndex());
    int annee = Annee_ComboBox->currentIndex() > 0 ? Annee_ComboBox->currentText().toInt() : 0;
    // With a month but no year, the year of the day the dialog opened is used; for example, month
    // 3 in 2024 gives Premier_Jour(2024, 3) through Dernier_Jour(2024, 3). A year alone passes
    // month 0 to both.
    if (mois > 0 && annee == 0)
        annee = m_aujourdhui.isValid() ? m_aujourdhui.year() : QDate::currentDate().year();
    if (annee > 0) {
        f.debut = Filtre_Journal::Premier_Jour(annee, mois);
        f.fin = Filtre_Journal::Dernier_Jour(annee, mois);
    }

    // The number text is passed as typed, as a prefix.
    f.prefixe_numero = Numero_Edit->text();

    switch (Type_ComboBox->currentIndex()) {
    case 1: f.mode_id = Mode_Operation::Transfert; break;
    // "Réception de crédit" has always selected mode 2, not the mode 7 rows the grid names so.
    case 2: f.mode_id = Mode_Operation::Transfert_Numero_01; break;
    case 3: f.mode_id = Mode_Operation::Extra; break;
    case 4: f.mode_id = Mode_Operation::Manuelle; break;
    default: break;
    }
    switch (Operateur_ComboBox->currentIndex()) {
    case 1: f.operateur = Mobilis; break;
    case 2: f.operateur = Djezzy; break;
    case 3: f.operateur = Ooredoo; break;
    default: break;
    }
    switch (Status_ComboBox->currentIndex()) {
    case 1: f.statut = Filtre_Journal::Statut::Succes; break;
    case 2: f.statut = Filtre_Journal::Statut::Echec; break;
    case 3: f.statut = Filtre_Journal::Statut::Inconnu; break;
    case 4: f.statut = Filtre_Journal::Statut::Ecart; break;
    case 5: f.statut = Filtre_Journal::Statut::A_Verifier; break;
    default: break;
    }
    switch (Payement_ComboBox->currentIndex()) {
    case 1: f.paiement = Filtre_Journal::Paiement::Payee; break;
    case 2: f.paiement = Filtre_Journal::Paiement::Non_Payee; break;
    default: break;
    }

    // Once a criterion reaches the archive, later views keep reading it until Remise_A_Zero.
    if (f.Regarde_Archive(QDate::currentDate()))
        Changer_La_Table_Transfert();

    m_filtre = f;
    // The rows and their totals come from the server, off the window's thread; a newer
    // criterion cancels a load still in flight.
    m_principale.Journal().Demander_Vue(m_avecArchive ? Transfert::Source_Tout : Transfert::Source_Journal, f,
                                        Transfert::Index_Du_Jour);
    // The customer's name is echoed after the request has been made.
    echo_client();
}

void TFiltre_Form::Export_Excel()
{
    // The rows of the last criterion: a load still in flight is waited for.
    if (Saisie_Timer.isActive())
        Generer_Le_Filtre();
    if (m_principale.Journal().Chargement_En_Cours()) {
        // The Vue_Chargee handler connected in creer_controles calls Export_Excel again once the
        // load ends successfully.
        m_exportEnAttente = true;
        return;
    }
    const QString raison = m_principale.Journal().Raison_Vue_Incomplete();
    if (!raison.isEmpty()) {
        // When the journal reports why the view is incomplete, that reason is shown and nothing is
        // written.
        QMessageBox::information(this, QStringLiteral("Export Excel"), raison);
        return;
    }
    Sortie.Enregistrer(this, QStringLiteral("export.xlsx"), [this](const QString &chemin, QString *erreur) {
        const int lignes = m_principale.Journal().rowCount();
        // Rows move the bar from 0 to lignes, and the compression phase reports at most total, so
        // the dialog stays open while the file is compressed and closes when it goes out of scope.
        QProgressDialog progression(QStringLiteral("Exportation de %1 opérations...").arg(Formater_Nombre_Recap(lignes)),
                                    QStringLiteral("Arrêter"), 0, lignes + 1, this); // the last step: the file
        progression.setObjectName(QStringLiteral("Progression_Export"));
        progression.setWindowTitle(QStringLiteral("Export Excel"));
        progression.setWindowModality(Qt::WindowModal);
        // The dialog appears only if the export lasts longer than half a second.
        progression.setMinimumDuration(500);
        // Between rows the event loop runs: the windows stay alive and the modems keep working.
        return Exporter_Journal_Excel(m_principale.Journal(), chemin, erreur, [&progression](int faites, int) {
            progression.setValue(faites);
            QCoreApplication::processEvents();
            // Arrêter makes the callback return false, and the exporter then abandons the file
            // with an empty error.
            return !progression.wasCanceled();
        });
    });
}
