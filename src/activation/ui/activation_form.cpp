/*
 * Drives the activation wizard. It is a stack of pages: one to choose the operator, one entry page
 * per operator, and a second Ooredoo page that holds the USSD dialogue. Each send button gathers
 * the fields into a Saisie_ struct and checks it with the Verifier_ functions. It then hands the
 * request on: the Djezzy SMS to Activation_Djezzy, the Mobilis row to the engine through
 * m_liens.mobilis, and the Ooredoo dialogue to Dialogue_Ooredoo. Before the wizard closes, the
 * contract form is reset and prefilled. Failures reported later come back through echec_djezzy or
 * Activation_Mobilis_Echouee, which refill a free wizard with what had been typed.
 */
#include "activation/ui/activation_form.h"

#include "activation/textes_activation.h"
#include "activation/ui/champ_masque.h"
#include "activation/ui/impression_contrat_form.h"
#include "commun/interface_utilisateur.h"
#include "storage/parametres.h"
#include "commun/ui/majuscules.h"
#include "modem/liaisons.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A masked field's text with its unfilled places as blanks.
QString texte_masque(const QLineEdit *e)
{
    // displayText keeps the mask's '_' placeholders, and turning them into blanks gives the layout
    // Date_AAAAMMJJ expects. Example: a date with only the day typed, "05/__/____", becomes "05/
    // /    ", whose tenth character is blank, so it counts as not filled.
    QString t = e->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

QString texte_numero(const QLineEdit *e)
{
    return Numero_Sans_Separateurs(texte_masque(e));
}

const QString Note_Alternative =
    QStringLiteral("Remplissez le N° série ou le numéro, pas les deux: taper dans l'un efface l'autre.");
// Used while a field has just been cleared by its alternative; Remettre_Tout_A_Zero sets
// Style_Note back.
const QString Style_Note_Effacement = QStringLiteral("QLabel { color: #b34700; font-weight: bold; }");
const QString Style_Note = QStringLiteral("QLabel { color: #555555; }");

} // namespace

TActivation_Form::TActivation_Form(const Parametres_Globaux &parametres, Liens_Activation liens,
                                   TImpression_Contrat_Form *contrat, QWidget *parent)
    : QDialog(parent), m_parametres(parametres), m_liens(std::move(liens)), m_contrat(contrat)
{
    setObjectName(QStringLiteral("Activation_Form"));
    setWindowTitle(QStringLiteral("Assistant activation"));
    resize(526, 447);
    // Every page is a child of Pages; page() adds each one to the stack, and the first page added
    // is shown first.
    Pages = new QStackedWidget(this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Pages);

    // Operator choice.
    Initial_Page = page(QStringLiteral("Initial_Page"), QStringLiteral("Bienvenue dans l'assistant d'activation de puces"));
    {
        // The layouts come back from the dynamic properties set by page(). The static_cast relies
        // on page() having stored a QFormLayout under "formulaire".
        auto *f = static_cast<QFormLayout *>(Initial_Page->property("formulaire").value<QObject *>());
        Operateur_ComboBox = new QComboBox(Initial_Page);
        Operateur_ComboBox->setObjectName(QStringLiteral("Operateur_ComboBox"));
        Operateur_ComboBox->addItems({QStringLiteral("Djezzy"), QStringLiteral("Ooredoo"), QStringLiteral("Mobilis")});
        f->addRow(QStringLiteral("Veuillez choisir l'opérateur"), Operateur_ComboBox);
        // activated fires only on a user choice, not on setCurrentIndex, so the reset to -1 in
        // Remettre_Tout_A_Zero never switches page.
        connect(Operateur_ComboBox, &QComboBox::activated, this, &TActivation_Form::choisir_operateur);
    }

    // The combo items come from Elements_Type_Piece, so a combo index is a row of Types_Piece and
    // can go straight to Type_Piece_De.
    auto type_piece = [](QWidget *p, const QString &nom, bool mobilis) {
        auto *c = new QComboBox(p);
        c->setObjectName(nom);
        c->addItems(Elements_Type_Piece(mobilis));
        return c;
    };
    auto rangee = [](QWidget *p, const QString &legende, QWidget *w) {
        static_cast<QFormLayout *>(p->property("formulaire").value<QObject *>())->addRow(legende, w);
    };

    // Djezzy.
    Djezzy_Page = page(QStringLiteral("Djezzy_Page"), QStringLiteral("Activation de puce \"DJEZZY\""));
    N_Serie_Djezzy_Edit = champ(Djezzy_Page, QStringLiteral("N_Serie_Djezzy_Edit"));
    Forcer_Majuscules(N_Serie_Djezzy_Edit);
    Nom_Djezzy_Edit = champ(Djezzy_Page, QStringLiteral("Nom_Djezzy_Edit"));
    Prenom_Djezzy_Edit = champ(Djezzy_Page, QStringLiteral("Prenom_Djezzy_Edit"));
    Type_Piece_Djezzy_ComboBox = type_piece(Djezzy_Page, QStringLiteral("Type_Piece_Djezzy_ComboBox"), false);
    N_Piece_Djezzy_Edit = champ(Djezzy_Page, QStringLiteral("N_Piece_Djezzy_Edit"));
    Forcer_Majuscules(N_Piece_Djezzy_Edit);
    rangee(Djezzy_Page, QStringLiteral("N° série"), N_Serie_Djezzy_Edit);
    rangee(Djezzy_Page, QStringLiteral("Nom"), Nom_Djezzy_Edit);
    rangee(Djezzy_Page, QStringLiteral("Prénom"), Prenom_Djezzy_Edit);
    rangee(Djezzy_Page, QStringLiteral("Type de la pièce"), Type_Piece_Djezzy_ComboBox);
    rangee(Djezzy_Page, QStringLiteral("N° de la pièce"), N_Piece_Djezzy_Edit);

    // Mobilis.
    auto chiffres = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    Mobilis_Page = page(QStringLiteral("Mobilis_Page"), QStringLiteral("Activation de puce \"Mobilis\""));
    N_Serie_Mobilis_Edit = champ(Mobilis_Page, QStringLiteral("N_Serie_Mobilis_Edit"));
    // One validator is parented to the dialog and shared by both serial fields, which then accept
    // digits only.
    N_Serie_Mobilis_Edit->setValidator(chiffres);
    Numero_Mobilis_Edit = champ(Mobilis_Page, QStringLiteral("Numero_Mobilis_Edit"));
    Numero_Mobilis_Edit->setInputMask(Masque_Numero);
    Curseur_Au_Debut_Si_Vide(Numero_Mobilis_Edit);
    Nom_Mobilis_Edit = champ(Mobilis_Page, QStringLiteral("Nom_Mobilis_Edit"));
    Prenom_Mobilis_Edit = champ(Mobilis_Page, QStringLiteral("Prenom_Mobilis_Edit"));
    Date_Naissance_Mobilis_Edit = champ(Mobilis_Page, QStringLiteral("Date_Naissance_Mobilis_Edit"));
    Date_Naissance_Mobilis_Edit->setInputMask(QStringLiteral("00/00/0000;_"));
    Curseur_Au_Debut_Si_Vide(Date_Naissance_Mobilis_Edit);
    Adresse_Mobilis_Edit = champ(Mobilis_Page, QStringLiteral("Adresse_Mobilis_Edit"));
    Wilaya_Mobilis_ComboBox = new QComboBox(Mobilis_Page);
    Wilaya_Mobilis_ComboBox->setObjectName(QStringLiteral("Wilaya_Mobilis_ComboBox"));
    Wilaya_Mobilis_ComboBox->addItems(Elements_Wilaya());
    Type_Piece_Mobilis_ComboBox = type_piece(Mobilis_Page, QStringLiteral("Type_Piece_Mobilis_ComboBox"), true);
    N_Piece_Mobilis_Edit = champ(Mobilis_Page, QStringLiteral("N_Piece_Mobilis_Edit"));
    for (QLineEdit *e : {Nom_Mobilis_Edit, Prenom_Mobilis_Edit, Adresse_Mobilis_Edit, N_Piece_Mobilis_Edit})
        Forcer_Majuscules(e);
    // Replaces the degree sign with 'O' as it is typed. setText moves the cursor to the end, so
    // the cursor is put back. setText does not emit textEdited, so this handler does not call
    // itself again.
    connect(Adresse_Mobilis_Edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!t.contains(QChar(0x00B0)))
            return;
        const int curseur = Adresse_Mobilis_Edit->cursorPosition();
        QString r = t;
        r.replace(QChar(0x00B0), QLatin1Char('O'));
        Adresse_Mobilis_Edit->setText(r);
        Adresse_Mobilis_Edit->setCursorPosition(curseur);
    });
    rangee(Mobilis_Page, QStringLiteral("N° série"), N_Serie_Mobilis_Edit);
    rangee(Mobilis_Page, QStringLiteral("Numéro"), Numero_Mobilis_Edit);
    Alternative_Mobilis_Label = new QLabel(Mobilis_Page);
    Alternative_Mobilis_Label->setObjectName(QStringLiteral("Alternative_Mobilis_Label"));
    // An empty label puts the alternative note under the field column, just below the number.
    static_cast<QFormLayout *>(Mobilis_Page->property("formulaire").value<QObject *>())
        ->addRow(QString(), Alternative_Mobilis_Label);
    rangee(Mobilis_Page, QStringLiteral("Nom"), Nom_Mobilis_Edit);
    rangee(Mobilis_Page, QStringLiteral("Prénom"), Prenom_Mobilis_Edit);
    rangee(Mobilis_Page, QStringLiteral("Né(e) le"), Date_Naissance_Mobilis_Edit);
    rangee(Mobilis_Page, QStringLiteral("Adresse"), Adresse_Mobilis_Edit);
    rangee(Mobilis_Page, QStringLiteral("Wilaya"), Wilaya_Mobilis_ComboBox);
    rangee(Mobilis_Page, QStringLiteral("Type de la pièce"), Type_Piece_Mobilis_ComboBox);
    rangee(Mobilis_Page, QStringLiteral("N° de la pièce"), N_Piece_Mobilis_Edit);

    // Ooredoo, entry.
    Ooredoo_Page_1 = page(QStringLiteral("Ooredoo_Page_1"), QStringLiteral("Activation de puce \"Ooredoo\""));
    // Kept as a member because Numero_Activation later writes the number learned in the dialogue
    // into this label.
    Numero_Ooredoo_Label = new QLabel(QStringLiteral("Numéro:"), Ooredoo_Page_1);
    Numero_Ooredoo_Label->setObjectName(QStringLiteral("Numero_Ooredoo_Label"));
    Numero_Ooredoo_Edit = champ(Ooredoo_Page_1, QStringLiteral("Numero_Ooredoo_Edit"));
    Numero_Ooredoo_Edit->setInputMask(Masque_Numero);
    Curseur_Au_Debut_Si_Vide(Numero_Ooredoo_Edit);
    N_Serie_Ooredoo_Edit = champ(Ooredoo_Page_1, QStringLiteral("N_Serie_Ooredoo_Edit"));
    N_Serie_Ooredoo_Edit->setValidator(chiffres);
    Nom_Ooredoo_Edit = champ(Ooredoo_Page_1, QStringLiteral("Nom_Ooredoo_Edit"));
    Prenom_Ooredoo_Edit = champ(Ooredoo_Page_1, QStringLiteral("Prenom_Ooredoo_Edit"));
    Type_Piece_Ooredoo_ComboBox = type_piece(Ooredoo_Page_1, QStringLiteral("Type_Piece_Ooredoo_ComboBox"), false);
    N_Piece_Ooredoo_Edit = champ(Ooredoo_Page_1, QStringLiteral("N_Piece_Ooredoo_Edit"));
    for (QLineEdit *e : {Nom_Ooredoo_Edit, Prenom_Ooredoo_Edit, N_Piece_Ooredoo_Edit})
        Forcer_Majuscules(e);
    static_cast<QFormLayout *>(Ooredoo_Page_1->property("formulaire").value<QObject *>())
        ->addRow(Numero_Ooredoo_Label, Numero_Ooredoo_Edit);
    rangee(Ooredoo_Page_1, QStringLiteral("N° série"), N_Serie_Ooredoo_Edit);
    Alternative_Ooredoo_Label = new QLabel(Ooredoo_Page_1);
    Alternative_Ooredoo_Label->setObjectName(QStringLiteral("Alternative_Ooredoo_Label"));
    rangee(Ooredoo_Page_1, QString(), Alternative_Ooredoo_Label);
    rangee(Ooredoo_Page_1, QStringLiteral("Nom"), Nom_Ooredoo_Edit);
    rangee(Ooredoo_Page_1, QStringLiteral("Prénom"), Prenom_Ooredoo_Edit);
    rangee(Ooredoo_Page_1, QStringLiteral("Type de la pièce"), Type_Piece_Ooredoo_ComboBox);
    rangee(Ooredoo_Page_1, QStringLiteral("N° de la pièce"), N_Piece_Ooredoo_Edit);

    // Ooredoo, dialogue.
    Ooredoo_Page_2 = page(QStringLiteral("Ooredoo_Page_2"), QStringLiteral("Activation de puce \"Ooredoo\""));
    USSD_Ooredoo_Memo = new QPlainTextEdit(Ooredoo_Page_2);
    USSD_Ooredoo_Memo->setObjectName(QStringLiteral("USSD_Ooredoo_Memo"));
    USSD_Ooredoo_Memo->setReadOnly(true);
    USSD_Ooredoo_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    USSD_Ooredoo_Edit = champ(Ooredoo_Page_2, QStringLiteral("USSD_Ooredoo_Edit"));
    Envoyer_Ooredoo_USSD_Button = new QPushButton(QStringLiteral("Envoyer"), Ooredoo_Page_2);
    Envoyer_Ooredoo_USSD_Button->setObjectName(QStringLiteral("Envoyer_Ooredoo_USSD_Button"));
    {
        auto *f = static_cast<QFormLayout *>(Ooredoo_Page_2->property("formulaire").value<QObject *>());
        f->addRow(USSD_Ooredoo_Memo);
        auto *h = new QHBoxLayout;
        h->addWidget(USSD_Ooredoo_Edit, 1);
        h->addWidget(Envoyer_Ooredoo_USSD_Button);
        f->addRow(h);
    }

    // Buttons of each page: "Annuler", "< Précédent", then the page's main button.
    auto boutons = [this](QWidget *p, const QString &principal, bool precedent_actif) {
        // On Initial_Page the cancel button reads "Annuler". On the other pages it reads "Annuler"
        // when precedent_actif is true, which makes it "Fermer" on Ooredoo_Page_2. A false
        // precedent_actif also disables "< Précédent".
        auto *h = static_cast<QHBoxLayout *>(p->property("boutons").value<QObject *>());
        auto *annuler = new QPushButton(precedent_actif || p == Initial_Page ? QStringLiteral("Annuler")
                                                                             : QStringLiteral("Fermer"), p);
        annuler->setObjectName(p->objectName() + QStringLiteral("_Annuler"));
        // autoDefault is off on every button, so Return is handled by eventFilter instead of
        // clicking a default button.
        annuler->setAutoDefault(false);
        connect(annuler, &QPushButton::clicked, this, &QDialog::close);
        h->addWidget(annuler);
        h->addStretch();
        if (p != Ooredoo_Page_2) {
            auto *precedent = new QPushButton(QStringLiteral("< Précédent"), p);
            precedent->setObjectName(p->objectName() + QStringLiteral("_Precedent"));
            precedent->setAutoDefault(false);
            precedent->setEnabled(precedent_actif);
            connect(precedent, &QPushButton::clicked, this, [this] { montrer_page(Initial_Page); });
            h->addWidget(precedent);
            // These buttons are watched for the pointer entering them: eventFilter then forgets a
            // number that is only partly typed.
            annuler->installEventFilter(this);
            precedent->installEventFilter(this);
        }
        QPushButton *b = nullptr;
        if (!principal.isEmpty()) {
            b = new QPushButton(principal, p);
            b->setAutoDefault(false);
            h->addWidget(b);
        }
        // Test mode only: sample values.
        if (p == Djezzy_Page || p == Ooredoo_Page_1 || p == Mobilis_Page) {
            auto *remplir = new QPushButton(QStringLiteral("Remplir les champs"), p);
            remplir->setObjectName(p->objectName() + QStringLiteral("_Remplir"));
            remplir->setAutoDefault(false);
            m_remplir << remplir;
            // Index 1 is just after "Annuler" and before the stretch, so the sample button sits on
            // the left.
            h->insertWidget(1, remplir);
            // These numbers are the cases of remplir_test.
            const int index = p == Djezzy_Page ? 0 : p == Ooredoo_Page_1 ? 1 : 2;
            connect(remplir, &QPushButton::clicked, this, [this, index] { remplir_test(index); });
        }
        // Null when no main button is asked for, which is the case for Ooredoo_Page_2, whose
        // result is not used.
        return b;
    };
    Suivant_Initial_Button = boutons(Initial_Page, QStringLiteral("Suivant >"), false);
    Suivant_Initial_Button->setObjectName(QStringLiteral("Suivant_Initial_Button"));
    connect(Suivant_Initial_Button, &QPushButton::clicked, this,
            [this] { choisir_operateur(Operateur_ComboBox->currentIndex()); });
    Envoyer_Djezzy_Button = boutons(Djezzy_Page, QStringLiteral("Envoyer >"), true);
    Envoyer_Djezzy_Button->setObjectName(QStringLiteral("Envoyer_Djezzy_Button"));
    connect(Envoyer_Djezzy_Button, &QPushButton::clicked, this, &TActivation_Form::Envoyer_Djezzy_ButtonClick);
    Envoyer_Mobilis_Button = boutons(Mobilis_Page, QStringLiteral("Envoyer >"), true);
    Envoyer_Mobilis_Button->setObjectName(QStringLiteral("Envoyer_Mobilis_Button"));
    connect(Envoyer_Mobilis_Button, &QPushButton::clicked, this, &TActivation_Form::Envoyer_Mobilis_ButtonClick);
    Envoyer_Ooredoo_Button = boutons(Ooredoo_Page_1, QStringLiteral("Suivant >"), true);
    Envoyer_Ooredoo_Button->setObjectName(QStringLiteral("Envoyer_Ooredoo_Button"));
    connect(Envoyer_Ooredoo_Button, &QPushButton::clicked, this, &TActivation_Form::Envoyer_Ooredoo_ButtonClick);
    boutons(Ooredoo_Page_2, QString(), false);
    // The close button of the dialogue page is found by the object name that boutons gave it.
    Fermer_Ooredoo_Button = Ooredoo_Page_2->findChild<QPushButton *>(QStringLiteral("Ooredoo_Page_2_Annuler"));
    connect(Envoyer_Ooredoo_USSD_Button, &QPushButton::clicked, this, &TActivation_Form::Envoyer_Ooredoo_USSD_ButtonClick);

    // Serial and number are alternatives: typing in one empties the other, and the window says so.
    auto alternatives = [](QLineEdit *serie, QLineEdit *numero, QLabel *note) {
        note->setWordWrap(true);
        // textEdited, not textChanged, because clear() and setText from code do not emit it.
        // Clearing one field therefore does not clear the other in turn, and restaurer_mobilis can
        // fill both fields without either erasing the other.
        connect(numero, &QLineEdit::textEdited, serie, [serie, note] {
            if (serie->text().isEmpty())
                return;
            serie->clear();
            note->setText(QStringLiteral("Le N° série a été effacé: la demande se fera par le numéro."));
            note->setStyleSheet(Style_Note_Effacement);
        });
        connect(serie, &QLineEdit::textEdited, numero, [numero, note] {
            if (texte_numero(numero).isEmpty())
                return;
            numero->clear();
            note->setText(QStringLiteral("Le numéro a été effacé: la demande se fera par le N° série."));
            note->setStyleSheet(Style_Note_Effacement);
        });
    };
    alternatives(N_Serie_Mobilis_Edit, Numero_Mobilis_Edit, Alternative_Mobilis_Label);
    alternatives(N_Serie_Ooredoo_Edit, Numero_Ooredoo_Edit, Alternative_Ooredoo_Label);

    // Return moves the focus along these lists in eventFilter, and each list ends with the page's
    // send button. Numero_Mobilis_Edit is left out: Return there jumps straight to the send
    // button.
    m_ordre.insert(Djezzy_Page, {N_Serie_Djezzy_Edit, Nom_Djezzy_Edit, Prenom_Djezzy_Edit, Type_Piece_Djezzy_ComboBox,
                                 N_Piece_Djezzy_Edit, Envoyer_Djezzy_Button});
    m_ordre.insert(Mobilis_Page, {N_Serie_Mobilis_Edit, Nom_Mobilis_Edit, Prenom_Mobilis_Edit,
                                  Date_Naissance_Mobilis_Edit, Adresse_Mobilis_Edit, Wilaya_Mobilis_ComboBox,
                                  Type_Piece_Mobilis_ComboBox, N_Piece_Mobilis_Edit, Envoyer_Mobilis_Button});
    m_ordre.insert(Ooredoo_Page_1, {Numero_Ooredoo_Edit, N_Serie_Ooredoo_Edit, Nom_Ooredoo_Edit, Prenom_Ooredoo_Edit,
                                    Type_Piece_Ooredoo_ComboBox, N_Piece_Ooredoo_Edit, Envoyer_Ooredoo_Button});
    // Every widget that exists at this point gets the filter, so Escape, the operator keys and
    // Return reach eventFilter whichever widget has the focus. Widgets created after this loop are
    // not watched.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // The Djezzy activation SMS and the Ooredoo dialogue.
    // Without the engine's ports (no session) the SMS meets a port with no device and says so.
    Port_Serie *port = m_liens.liaisons ? &m_liens.liaisons->Djezzy_Activation()
                                        : new Port_Serie(QStringLiteral("Djezzy_Activation"), this);
    // The SMS gets the engine's Djezzy link and the hand-back callback only with a session. The
    // pause comes from the links, and the no-reply time is 30000 ms.
    m_djezzy = new Activation_Djezzy(*port, m_liens.liaisons ? &(*m_liens.liaisons)[Djezzy] : nullptr,
                                     m_liens.rendre_djezzy, m_liens.pause_sms_ms, 30000, this);
    // After the reply handler has returned: the message below is modal.
    connect(m_djezzy, &Activation_Djezzy::Envoye, this, &TActivation_Form::finir_djezzy, Qt::QueuedConnection);
    connect(m_djezzy, &Activation_Djezzy::Echec, this, &TActivation_Form::echec_djezzy, Qt::QueuedConnection);
    m_ooredoo = new Dialogue_Ooredoo(m_liens.rendre_ooredoo, m_liens.attente_ms, this);
    connect(m_ooredoo, &Dialogue_Ooredoo::Console, this, &TActivation_Form::console);
    // The number learned in the dialogue is shown in the label and passed to the contract as
    // pairs.
    connect(m_ooredoo, &Dialogue_Ooredoo::Numero_Activation, this, [this](const QString &numero) {
        Numero_Ooredoo_Label->setText(QStringLiteral("Numéro: ") + numero);
        if (m_contrat)
            m_contrat->Definir(QStringLiteral("Numeros_Edit"), Numero_Par_Paires(numero));
    });
    connect(m_ooredoo, &Dialogue_Ooredoo::Activation_Reussie, this, [this] {
        if (!m_contrat)
            return;
        m_contrat->Definir_Etat_Activation(QStringLiteral("Activation Ooredoo confirmée par l'opérateur à %1. "
                                                          "Complétez puis imprimez le contrat.")
                                               .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
        m_contrat->Montrer(false);
    });
    connect(m_ooredoo, &Dialogue_Ooredoo::Sans_Reponse, this, [this] {
        console(QStringLiteral("Aucune réponse de l'opérateur"));
        if (m_liens.ui)
            m_liens.ui->Jouer_Son(Son::Echec);
    });
    // Sets the initial state, including the sample-value buttons, which are visible only in
    // development mode.
    Remettre_Tout_A_Zero();
}

TActivation_Form::~TActivation_Form()
{
    // Terminer is also called from done and hideEvent; here it runs while the dialogue object
    // still exists as a child of this dialog.
    m_ooredoo->Terminer();
}

QWidget *TActivation_Form::page(const QString &nom, const QString &titre)
{
    // Each page is a header label, then the QFormLayout with stretch factor 1, then the button
    // row. The two layouts are stored as QObject* properties "formulaire" and "boutons", and the
    // constructor casts them back, so those names and types must match.
    auto *p = new QWidget(Pages);
    p->setObjectName(nom);
    auto *v = new QVBoxLayout(p);
    auto *entete = new QLabel(titre, p);
    QFont f = entete->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    entete->setFont(f);
    entete->setWordWrap(true);
    v->addWidget(entete);
    auto *formulaire = new QFormLayout;
    v->addLayout(formulaire, 1);
    auto *boutons = new QHBoxLayout;
    v->addLayout(boutons);
    p->setProperty("formulaire", QVariant::fromValue<QObject *>(formulaire));
    p->setProperty("boutons", QVariant::fromValue<QObject *>(boutons));
    Pages->addWidget(p);
    return p;
}

QLineEdit *TActivation_Form::champ(QWidget *page, const QString &nom)
{
    auto *e = new QLineEdit(page);
    // The object name matters: refuser finds the field to focus by the name a Refus_Saisie
    // carries.
    e->setObjectName(nom);
    return e;
}

void TActivation_Form::Remettre_Tout_A_Zero()
{
    // Clears every line edit of every page, the USSD entry included.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    USSD_Ooredoo_Memo->clear();
    for (QComboBox *c : {Type_Piece_Djezzy_ComboBox, Type_Piece_Mobilis_ComboBox, Type_Piece_Ooredoo_ComboBox})
        c->setCurrentIndex(0);
    Wilaya_Mobilis_ComboBox->setCurrentIndex(0);
    // -1 leaves no operator chosen, so "Suivant >" with nothing chosen falls to the default case
    // of choisir_operateur and the page stays.
    Operateur_ComboBox->setCurrentIndex(-1);
    // Only this reset re-arms the send buttons. After a send, the Djezzy and Mobilis buttons just
    // close the wizard, and the Ooredoo one does nothing.
    m_requete_envoyee = false;
    Numero_Ooredoo_Label->setText(QStringLiteral("Numéro:"));
    for (QLabel *note : {Alternative_Mobilis_Label, Alternative_Ooredoo_Label}) {
        note->setText(Note_Alternative);
        note->setStyleSheet(Style_Note);
    }
    // Ooredoo_Page_1 is disabled while a dialogue runs, and only this reset enables it again.
    Ooredoo_Page_1->setEnabled(true);
    for (QPushButton *b : std::as_const(m_remplir))
        b->setVisible(m_parametres.En_Developpement);
    Pages->setCurrentWidget(Initial_Page);
}

void TActivation_Form::Ouvrir()
{
    Remettre_Tout_A_Zero();
    // Centred on the primary screen, or left where it is when there is none.
    if (QScreen *ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    Operateur_ComboBox->setFocus();
}

void TActivation_Form::montrer_page(QWidget *p)
{
    Pages->setCurrentWidget(p);
    if (p == Djezzy_Page)
        N_Serie_Djezzy_Edit->setFocus();
    else if (p == Mobilis_Page)
        N_Serie_Mobilis_Edit->setFocus();
    else if (p == Ooredoo_Page_1)
        N_Serie_Ooredoo_Edit->setFocus();
    else if (p == Ooredoo_Page_2) {
        USSD_Ooredoo_Edit->setFocus();
        Envoyer_Ooredoo_USSD_Button->setDefault(true);
    } else
        Operateur_ComboBox->setFocus();
}

void TActivation_Form::choisir_operateur(int index)
{
    // The Djezzy transfer port stays open: the activation SMS has its own port, or borrows the
    // transfer link when both name one telephone.
    switch (index) {
    case 0: montrer_page(Djezzy_Page); break;
    case 1: montrer_page(Ooredoo_Page_1); break;
    case 2: montrer_page(Mobilis_Page); break;
    default: break;
    }
}

bool TActivation_Form::eventFilter(QObject *watched, QEvent *event)
{
    // Enter means the pointer entered a widget. When it enters "Annuler" or "< Précédent" on the
    // Mobilis or Ooredoo entry page, a number that is not complete is cleared before the button is
    // used. Returning false lets the event go on as usual.
    if (event->type() == QEvent::Enter) {
        // Leaving an Ooredoo or Mobilis page with a half-typed number forgets it.
        auto *w = qobject_cast<QWidget *>(watched);
        QLineEdit *numero = w && w->parentWidget() == Mobilis_Page   ? Numero_Mobilis_Edit
                          : w && w->parentWidget() == Ooredoo_Page_1 ? Numero_Ooredoo_Edit
                                                                     : nullptr;
        const bool sortie = w && (w->objectName().endsWith(QLatin1String("_Annuler"))
                                  || w->objectName().endsWith(QLatin1String("_Precedent")));
        if (numero && sortie && !Numero_Complet(texte_numero(numero)))
            numero->clear();
        return false;
    }
    // Keys are handled only while the wizard is shown; every other event goes to QDialog's filter.
    if (event->type() != QEvent::KeyPress || !isVisible())
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    // Escape closes the wizard from any widget, before that widget sees the key.
    if (k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    QWidget *courante = Pages->currentWidget();
    // On the first page, D, O and M without modifiers pick the operator in combo order 0, 1, 2 and
    // open its page at once.
    if (courante == Initial_Page && k->modifiers() == Qt::NoModifier) {
        const int index = k->key() == Qt::Key_D ? 0 : k->key() == Qt::Key_O ? 1 : k->key() == Qt::Key_M ? 2 : -1;
        if (index >= 0) {
            Operateur_ComboBox->setCurrentIndex(index);
            choisir_operateur(index);
            return true;
        }
    }
    // Return on a focused button clicks it, because the buttons have autoDefault off.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QPushButton *>(watched)) {
        static_cast<QPushButton *>(watched)->click();
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (courante == Ooredoo_Page_2 && watched == USSD_Ooredoo_Edit) {
            Envoyer_Ooredoo_USSD_ButtonClick();
            return true;
        }
        const QList<QWidget *> ordre = m_ordre.value(courante);
        // Return in the Mobilis number skips the identity fields, because a number alone makes a
        // full request.
        if (courante == Mobilis_Page && watched == Numero_Mobilis_Edit) {
            Envoyer_Mobilis_Button->setFocus();
            return true;
        }
        // The focus moves to the next widget of m_ordre. A widget outside the list, or the last
        // entry, goes on to QDialog.
        const int i = ordre.indexOf(qobject_cast<QWidget *>(watched));
        if (i >= 0 && i + 1 < ordre.size()) {
            ordre[i + 1]->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TActivation_Form::refuser(const QString &message, const QString &nom_champ)
{
    // The message box is modal. After it closes, the field named by the check gets the focus when
    // that name is found among the dialog's children.
    QMessageBox::warning(this, windowTitle(), message);
    if (!nom_champ.isEmpty())
        if (auto *w = findChild<QWidget *>(nom_champ))
            w->setFocus();
}

void TActivation_Form::Envoyer_Djezzy_ButtonClick()
{
    // After a send, and until the next reset, this button just closes the wizard.
    if (m_requete_envoyee) {
        close();
        return;
    }
    Saisie_Djezzy s;
    s.serie = N_Serie_Djezzy_Edit->text();
    s.nom = Nom_Djezzy_Edit->text();
    s.prenom = Prenom_Djezzy_Edit->text();
    s.n_piece = N_Piece_Djezzy_Edit->text();
    s.type = Type_Piece_Djezzy_ComboBox->currentIndex();
    const Refus_Saisie r = Verifier_Djezzy(s);
    if (!r.Accepte()) {
        refuser(r.message, r.champ);
        return;
    }
    const QString texte = Texte_SMS_Djezzy(s.serie, s.nom, s.prenom, s.type, s.n_piece);
    // Envoyer returns once the first command is written; the network's answer comes later through
    // Envoye or Echec. Development mode sends to the test destination.
    const QString erreur = m_djezzy->Envoyer(texte, Destination_SMS_Djezzy(m_parametres.En_Developpement));
    if (!erreur.isEmpty()) {
        refuser(erreur);
        return;
    }
    // Kept so that echec_djezzy can refill the page with exactly what was sent.
    m_requete_envoyee = true;
    m_djezzy_envoye = s;
    panneau(Djezzy, QStringLiteral("Activation: SMS en cours d'envoi..."));
    // The contract is prefilled now, and finir_djezzy shows it once the network accepts.
    if (m_contrat) {
        m_contrat->Remettre_Tous_A_Zero();
        m_contrat->Definir_Operateur(Djezzy);
        m_contrat->Definir(QStringLiteral("N_Serie_Edit"), s.serie);
        m_contrat->Definir(QStringLiteral("Nom_Client_Edit"), s.nom);
        m_contrat->Definir(QStringLiteral("Prenom_Client_Edit"), s.prenom);
        m_contrat->Definir(QStringLiteral("Type_Piece_Client_Edit"), Type_Piece_Djezzy_ComboBox->currentText());
        m_contrat->Definir(QStringLiteral("NPiece_Client_Edit"), s.n_piece);
    }
    close();
}

void TActivation_Form::finir_djezzy()
{
    panneau(Djezzy, QStringLiteral("Activation envoyée"));
    // The contract may have been reset for another operator in the meantime; then only the waiting
    // panel changes.
    if (!m_contrat || m_contrat->Operateur_Contrat() != Djezzy)
        return;
    m_contrat->Definir_Etat_Activation(QStringLiteral("Demande d'activation envoyée à Djezzy à %1: le réseau a "
                                                      "accepté le SMS. Complétez puis imprimez le contrat.")
                                           .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    m_contrat->Montrer(true);
}

void TActivation_Form::echec_djezzy(const QString &message)
{
    panneau(Djezzy, QStringLiteral("Activation non envoyée!"));
    // A copy is taken because reprendre resets the wizard before it restores the fields.
    const Saisie_Djezzy s = m_djezzy_envoye;
    reprendre(Djezzy_Page, [this, s] { restaurer_djezzy(s); },
              QStringLiteral("Djezzy de %1 %2 (N° série %3)").arg(s.nom, s.prenom, s.serie), message);
}

void TActivation_Form::panneau(Operateur op, const QString &texte)
{
    if (m_liens.ui)
        m_liens.ui->Afficher_Attente(op, texte);
}

void TActivation_Form::reprendre(QWidget *page, const std::function<void()> &restaurer, const QString &qui,
                                 const QString &raison)
{
    QString texte = QStringLiteral("L'activation %1 n'est pas partie.\n\n%2").arg(qui, raison);
    // Not while the clerk types another activation in it.
    const bool libre = !isVisible() || Pages->currentWidget() == Initial_Page;
    if (libre) {
        // Ends any Ooredoo dialogue, clears the wizard, then refills it with the entry that
        // failed.
        m_ooredoo->Terminer();
        Remettre_Tout_A_Zero();
        restaurer();
        // reprendre is called only with Djezzy_Page or Mobilis_Page, so the combo gets 0 or 2 to
        // match the page shown.
        Operateur_ComboBox->setCurrentIndex(page == Djezzy_Page ? 0 : 2);
        // A hidden wizard is centred and shown again. A visible one on its first page is only
        // raised.
        if (!isVisible()) {
            if (QScreen *ecran = QGuiApplication::primaryScreen())
                move(ecran->availableGeometry().center() - rect().center());
            show();
        }
        raise();
        activateWindow();
        montrer_page(page);
        texte += QStringLiteral("\n\nCe qui avait été saisi est de nouveau dans l'assistant: vérifiez-le puis "
                                "cliquez sur « Envoyer > » pour réessayer.");
    } else {
        texte += QStringLiteral("\n\nL'assistant sert à une autre activation: saisissez de nouveau celle-ci "
                                "quand vous aurez fini.");
    }
    // The failure sound plays before the modal warning, which holds the rest of this call until it
    // is closed.
    if (m_liens.ui)
        m_liens.ui->Jouer_Son(Son::Echec);
    QMessageBox::warning(this, windowTitle(), texte);
}

void TActivation_Form::restaurer_djezzy(const Saisie_Djezzy &s)
{
    N_Serie_Djezzy_Edit->setText(s.serie);
    Nom_Djezzy_Edit->setText(s.nom);
    Prenom_Djezzy_Edit->setText(s.prenom);
    Type_Piece_Djezzy_ComboBox->setCurrentIndex(s.type);
    N_Piece_Djezzy_Edit->setText(s.n_piece);
}

void TActivation_Form::restaurer_mobilis(const Saisie_Mobilis &s)
{
    N_Serie_Mobilis_Edit->setText(s.serie);
    Numero_Mobilis_Edit->setText(Numero_Sans_Separateurs(s.numero));
    Nom_Mobilis_Edit->setText(s.nom);
    Prenom_Mobilis_Edit->setText(s.prenom);
    // Only a date that Date_AAAAMMJJ accepts is put back, so a partly typed date leaves the masked
    // field empty.
    if (!Date_AAAAMMJJ(s.date_naissance).isEmpty())
        Date_Naissance_Mobilis_Edit->setText(s.date_naissance);
    Adresse_Mobilis_Edit->setText(s.adresse);
    // The indices are put back as they were typed; index_wilaya is the wilaya number, with 0
    // meaning none.
    Wilaya_Mobilis_ComboBox->setCurrentIndex(s.index_wilaya);
    Type_Piece_Mobilis_ComboBox->setCurrentIndex(s.type);
    N_Piece_Mobilis_Edit->setText(s.n_piece);
}

void TActivation_Form::Activation_Mobilis_Envoyee()
{
    // A success drops the oldest waiting entry, and an empty queue is left as it is.
    if (!m_mobilis_en_file.isEmpty())
        m_mobilis_en_file.removeFirst();
    if (!m_contrat)
        return;
    m_contrat->Definir_Etat_Activation(QStringLiteral("Demande d'activation envoyée à Mobilis à %1: le réseau a "
                                                      "accepté le SMS. Complétez puis imprimez le contrat.")
                                           .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    m_contrat->Montrer(false);
}

void TActivation_Form::Activation_Mobilis_Echouee(const QString &numero, const QString &n_serie,
                                                  const QString &raison)
{
    // The engine's rows leave in order: the oldest one waiting unless the key names another.
    int i = 0;
    // Example: with entries keyed (n1, "") and ("", id2), a failure reported for ("", id2) gives i
    // = 1. An unknown key leaves i at 0, so the oldest entry is taken.
    for (int k = 0; k < m_mobilis_en_file.size(); ++k)
        if (m_mobilis_en_file[k].first == qMakePair(numero, n_serie)) {
            i = k;
            break;
        }
    Saisie_Mobilis s;
    // With an empty queue only the key is known: either the number, or the serial cut from the
    // identity string at its first '#'.
    if (i < m_mobilis_en_file.size())
        s = m_mobilis_en_file.takeAt(i).second;
    else if (!numero.isEmpty())
        s.numero = numero;
    else
        s.serie = n_serie.section(QLatin1Char('#'), 0, 0);
    // The entry is named by its number, shown as pairs, when it has one; otherwise by name and
    // serial.
    const QString qui = !Numero_Sans_Separateurs(s.numero).isEmpty()
        ? QStringLiteral("Mobilis du numéro %1").arg(Numero_Par_Paires(Numero_Sans_Separateurs(s.numero)))
        : QStringLiteral("Mobilis de %1 %2 (N° série %3)").arg(s.nom, s.prenom, s.serie);
    // Shown once the engine's handler that reported it has returned: the message is modal.
    QTimer::singleShot(0, this, [this, s, qui, raison] {
        panneau(Mobilis, QStringLiteral("Activation non confirmée!"));
        reprendre(Mobilis_Page, [this, s] { restaurer_mobilis(s); }, qui, raison);
    });
}

void TActivation_Form::Envoyer_Mobilis_ButtonClick()
{
    if (m_requete_envoyee) {
        close();
        return;
    }
    Saisie_Mobilis s;
    s.serie = N_Serie_Mobilis_Edit->text();
    s.numero = texte_masque(Numero_Mobilis_Edit);
    s.nom = Nom_Mobilis_Edit->text();
    s.prenom = Prenom_Mobilis_Edit->text();
    s.date_naissance = texte_masque(Date_Naissance_Mobilis_Edit);
    s.adresse = Adresse_Mobilis_Edit->text();
    s.wilaya = Wilaya_Mobilis_ComboBox->currentText();
    s.index_wilaya = Wilaya_Mobilis_ComboBox->currentIndex();
    s.n_piece = N_Piece_Mobilis_Edit->text();
    s.type = Type_Piece_Mobilis_ComboBox->currentIndex();
    const Refus_Saisie r = Verifier_Mobilis(s);
    if (!r.Accepte()) {
        refuser(r.message, r.champ);
        return;
    }
    // The engine gets either a number or an identity string, the other one empty. The identity
    // string is built only when no number was typed.
    const QString numero = Numero_Sans_Separateurs(s.numero);
    const QString identite = numero.isEmpty() ? Chaine_Identite_Mobilis(s.serie, s.nom, s.prenom, s.date_naissance,
                                                                        s.type, s.n_piece, s.adresse, s.wilaya)
                                              : QString();
    // Filled before the row is queued: the network's answer shows the window.
    if (m_contrat) {
        m_contrat->Remettre_Tous_A_Zero();
        m_contrat->Definir_Operateur(Mobilis);
        m_contrat->Definir(QStringLiteral("Numeros_Edit"), numero);
        m_contrat->Definir(QStringLiteral("N_Serie_Edit"), s.serie);
        m_contrat->Definir(QStringLiteral("Nom_Client_Edit"), s.nom);
        m_contrat->Definir(QStringLiteral("Prenom_Client_Edit"), s.prenom);
        m_contrat->Definir(QStringLiteral("Date_Naissance_Client_Edit"),
                           Date_AAAAMMJJ(s.date_naissance).isEmpty() ? QString() : s.date_naissance);
        m_contrat->Definir(QStringLiteral("Adresse_Client_Edit"), s.adresse);
        if (s.index_wilaya >= 1)
            m_contrat->Definir(QStringLiteral("Wilaya_Client_Edit"), Nom_Wilaya(s.index_wilaya));
        m_contrat->Definir(QStringLiteral("Type_Piece_Client_Edit"), Type_Piece_Mobilis_ComboBox->currentText());
        m_contrat->Definir(QStringLiteral("NPiece_Client_Edit"), s.n_piece);
    }
    // Kept before the engine has the row: its write may fail at once.
    m_mobilis_en_file.append({qMakePair(numero, identite), s});
    // Without the engine's callback there is no session, and the message reports the device as not
    // plugged in.
    const QString erreur = m_liens.mobilis ? m_liens.mobilis(numero, identite)
                                           : QStringLiteral("L'appareil de \"Mobilis\" n'est pas branché!");
    if (!erreur.isEmpty()) {
        // The entry appended just above is the one removed, so the queue holds only rows the
        // engine accepted.
        m_mobilis_en_file.removeLast();
        refuser(erreur);
        return;
    }
    m_requete_envoyee = true;
    panneau(Mobilis, QStringLiteral("Activation: SMS en attente d'envoi..."));
    close();
}

void TActivation_Form::Envoyer_Ooredoo_ButtonClick()
{
    // Ignored while a dialogue runs or after a request; the entry page is also disabled during a
    // dialogue.
    if (m_requete_envoyee || m_ooredoo->En_Cours())
        return;
    Saisie_Ooredoo s;
    s.serie = N_Serie_Ooredoo_Edit->text();
    s.numero = texte_masque(Numero_Ooredoo_Edit);
    s.nom = Nom_Ooredoo_Edit->text();
    s.prenom = Prenom_Ooredoo_Edit->text();
    s.n_piece = N_Piece_Ooredoo_Edit->text();
    s.type = Type_Piece_Ooredoo_ComboBox->currentIndex();
    const Refus_Saisie r = Verifier_Ooredoo(s);
    if (!r.Accepte()) {
        refuser(r.message, r.champ);
        return;
    }
    // The dialogue needs the engine's Ooredoo link, so it is refused here without a session.
    if (!m_liens.liaisons) {
        refuser(QStringLiteral("L'appareil de \"Ooredoo\" n'est pas branché!"));
        return;
    }
    // Blanks are removed from the identity used in the dialogue, while the contract below gets the
    // fields as typed.
    Identite_Ooredoo id;
    id.nom = Sans_Blancs(s.nom);
    id.prenom = Sans_Blancs(s.prenom);
    id.n_piece = Sans_Blancs(s.n_piece);
    id.code_type = Type_Piece_De(s.type).ooredoo;
    id.pin = m_parametres.Ooredoo_.Pin;
    USSD_Ooredoo_Memo->clear();
    const QString erreur = m_ooredoo->Commencer((*m_liens.liaisons)[Ooredoo], id,
                                                Requete_Ooredoo_Initiale(s.serie, s.numero));
    if (!erreur.isEmpty()) {
        // Cleared again on failure, so no console line from the refused start stays in the memo.
        USSD_Ooredoo_Memo->clear();
        refuser(erreur);
        return;
    }
    // The entry page stays disabled until Remettre_Tout_A_Zero. The dialogue page has no "<
    // Précédent", so the only way out is to close.
    Ooredoo_Page_1->setEnabled(false);
    montrer_page(Ooredoo_Page_2);
    // The contract is filled only after the dialogue has started; Activation_Reussie shows it
    // later.
    if (m_contrat) {
        m_contrat->Remettre_Tous_A_Zero();
        m_contrat->Definir_Operateur(Ooredoo);
        m_contrat->Definir(QStringLiteral("Numeros_Edit"), Numero_Sans_Separateurs(s.numero));
        m_contrat->Definir(QStringLiteral("N_Serie_Edit"), s.serie);
        m_contrat->Definir(QStringLiteral("Nom_Client_Edit"), s.nom);
        m_contrat->Definir(QStringLiteral("Prenom_Client_Edit"), s.prenom);
        m_contrat->Definir(QStringLiteral("Type_Piece_Client_Edit"), Type_Piece_Ooredoo_ComboBox->currentText());
        m_contrat->Definir(QStringLiteral("NPiece_Client_Edit"), s.n_piece);
    }
}

void TActivation_Form::Envoyer_Ooredoo_USSD_ButtonClick()
{
    // An empty reply is not sent. The field is cleared only when Repondre accepts the text, so a
    // refused reply stays in place to be corrected.
    const QString texte = USSD_Ooredoo_Edit->text();
    if (texte.isEmpty())
        return;
    const QString erreur = m_ooredoo->Repondre(texte);
    if (!erreur.isEmpty()) {
        refuser(erreur, USSD_Ooredoo_Edit->objectName());
        return;
    }
    USSD_Ooredoo_Edit->clear();
    USSD_Ooredoo_Edit->setFocus();
}

void TActivation_Form::console(const QString &texte)
{
    // The newest entry first.
    QString t = texte;
    // CRLF from the device becomes a single newline, and each new entry goes above the text
    // already there.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    USSD_Ooredoo_Memo->setPlainText(t + QLatin1Char('\n') + USSD_Ooredoo_Memo->toPlainText());
    USSD_Ooredoo_Edit->setFocus();
}

void TActivation_Form::done(int r)
{
    // Both done and hideEvent end the dialogue, so closing by a button, by Escape or by done stops
    // it.
    m_ooredoo->Terminer();
    QDialog::done(r);
}

void TActivation_Form::hideEvent(QHideEvent *event)
{
    m_ooredoo->Terminer();
    QDialog::hideEvent(event);
    // Whenever the wizard hides, its parent window, if there is one, is shown again.
    if (QWidget *principale = parentWidget())
        principale->show();
}

void TActivation_Form::remplir_test(int index)
{
    // The index is the one set in boutons: 0 for Djezzy_Page, 1 for Ooredoo_Page_1, anything else
    // for Mobilis_Page. These buttons are visible only in development mode.
    switch (index) {
    case 0:
        N_Serie_Djezzy_Edit->setText(QStringLiteral("8921302123456789"));
        Nom_Djezzy_Edit->setText(QStringLiteral("Benali"));
        Prenom_Djezzy_Edit->setText(QStringLiteral("Samir"));
        N_Piece_Djezzy_Edit->setText(QStringLiteral("109876543"));
        break;
    case 1:
        N_Serie_Ooredoo_Edit->setText(QStringLiteral("8921303123456789"));
        Nom_Ooredoo_Edit->setText(QStringLiteral("BENALI"));
        Prenom_Ooredoo_Edit->setText(QStringLiteral("SAMIR"));
        N_Piece_Ooredoo_Edit->setText(QStringLiteral("109876543"));
        break;
    default:
        N_Serie_Mobilis_Edit->setText(QStringLiteral("8921301123456789"));
        Nom_Mobilis_Edit->setText(QStringLiteral("BENALI"));
        Prenom_Mobilis_Edit->setText(QStringLiteral("SAMIR"));
        Date_Naissance_Mobilis_Edit->setText(QStringLiteral("12/03/1985"));
        Adresse_Mobilis_Edit->setText(QStringLiteral("12 RUE DES FRERES BOUADOU"));
        // Item 0 is the blank item, so index 9 is wilaya number 9.
        Wilaya_Mobilis_ComboBox->setCurrentIndex(9);
        N_Piece_Mobilis_Edit->setText(QStringLiteral("109876543"));
        break;
    }
}
