/*
 * The ordinary credit-transfer dialog. It holds a number field with an operator picture and client
 * look-up, a name field with a suggestion list, and the amount, fee and total fields. showEvent
 * calls Activer, which reloads the fee table and the client numbers and resets the fields; done
 * empties them again and drops the clients. The dialog filters the keys and clicks of itself and
 * its widgets and routes keys through Touche_Fenetre to per-field handlers. Envoyer runs
 * Chaine_Envoi's checks, whose final callback Faire_laction accepts the dialog and hands the
 * transfer to the launcher.
 */
#include "entry/ui/envoyer_form.h"
#include "storage/horloge_serveur.h"

#include "accounts/ui/client_dialog_form.h"
#include "storage/parametres.h"
#include "commun/numero_saisie.h"
#include "commun/ui/champ_montant.h"
#include "entry/ui/numero_form.h"
#include "entry/ui/sellect_num_form.h"
#include "entry/ui/showmessage_form.h"

#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The picture covers the dialog's full width across its top and stays hidden until
// Afficher_Operateur shows it.
QLabel *imageOperateur(const QString &nom, const QString &texte, const QString &fond, const QString &couleur,
                       QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setGeometry(0, 0, 563, 108);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font: bold italic 64px 'DejaVu Sans'; }")
                         .arg(fond, couleur));
    l->hide();
    return l;
}

QLabel *etiquette(const QString &texte, int x, int y, int w, int h, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setGeometry(x, y, w, h);
    QFont f = l->font();
    f.setPixelSize(17);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A read-only field also gets NoFocus, so neither Tab nor a click puts the caret in the fee or
// total.
Champ_Montant *champMontant(const QString &nom, int y, bool lectureSeule, QWidget *parent)
{
    auto *c = new Champ_Montant(parent);
    c->setObjectName(nom);
    c->setGeometry(140, y, 260, 36);
    QFont f = c->font();
    f.setPixelSize(24);
    f.setBold(true);
    c->setFont(f);
    c->setReadOnly(lectureSeule);
    if (lectureSeule)
        c->setFocusPolicy(Qt::NoFocus);
    return c;
}

// Only a single ASCII letter counts; digits, symbols and accented letters go on to the number
// field.
bool estLettre(const QString &texte)
{
    if (texte.size() != 1)
        return false;
    const QChar c = texte.at(0);
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool estEntree(int touche)
{
    return touche == Qt::Key_Return || touche == Qt::Key_Enter;
}

// The line edit inside a spin box gets the key events its spin box forwards: they are seen once,
// on the spin box.
bool interieurSpin(QObject *o)
{
    return o->parent() && qobject_cast<QAbstractSpinBox *>(o->parent());
}

} // namespace

TEnvoyer_Form::TEnvoyer_Form(QSqlDatabase db, const Parametres_Globaux &parametres, const QString &dossierProgramme,
                             int userId, std::function<int(Operateur)> comDe, Lanceur lancer,
                             Client_Dialog_Form *choixClient, QWidget *parent, const Durees_Saisie &durees)
    : QDialog(parent)
    , m_db(db)
    , m_parametres(parametres)
    , m_userId(userId)
    , m_comDe(std::move(comDe))
    , m_lancer(std::move(lancer))
    , m_choixClient(choixClient)
{
    setObjectName(QStringLiteral("Envoyer_Form"));
    setWindowTitle(QStringLiteral("Transfert de crédit ordinaire"));
    setFixedSize(563, 431);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    creer_controles();

    // The three pickers are created once and reused at each opening; Numero_Form gets the same
    // durations as the timers.
    Question_Form = new ShowMessage_Form(this);
    Sellect_Form = new Sellect_Num_Form(dossierProgramme, this);
    Numero_Display = new Numero_Form(this, durees);

    // Timer_Enter bounds the moment after Enter or Down in the number field during which "+" opens
    // Numero_Display.
    Timer_Enter.setSingleShot(true);
    Timer_Enter.setInterval(durees.Enter);
    connect(&Timer_Enter, &QTimer::timeout, this, [this] {
        Timer_Enter.stop();
        m_enterVientDEtrePresse = false;
    });
    // This is the fast-input guard: Touche_Numero restarts it, and on timeout
    // Numero_Edit_TimerTimer empties a number that is complete.
    Numero_Edit_Timer.setSingleShot(true);
    Numero_Edit_Timer.setInterval(durees.Garde_Saisie);
    connect(&Numero_Edit_Timer, &QTimer::timeout, this, &TEnvoyer_Form::Numero_Edit_TimerTimer);

    connect(Numero_Edit, &QLineEdit::textChanged, this, &TEnvoyer_Form::Numero_Change);
    connect(Client_Name_Edit, &QLineEdit::textChanged, this, &TEnvoyer_Form::Nom_Change);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { Prendre_Suggestion(ListBox1->row(item)); });
    // A new amount recomputes the fee and the total. A change of the read-only fee, made by
    // Calculer_Montants, updates the total as well.
    connect(Montant_Edit, &QDoubleSpinBox::valueChanged, this, &TEnvoyer_Form::Calculer_Montants);
    connect(Supplement_Edit, &QDoubleSpinBox::valueChanged, this, [this] {
        Total_Edit->setValue(Montant_Edit->value() + Supplement_Edit->value());
    });
    connect(button_Envoyer, &QPushButton::clicked, this, &TEnvoyer_Form::Envoyer);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    connect(Rechercher_Client_Button, &QToolButton::clicked, this, &TEnvoyer_Form::Rechercher_Client);

    // Keyboard preview: the window sees the keys (and the clicks it cares about) first.
    installEventFilter(this);
    // The filter goes only to widgets that exist now and that belong to this window. Child dialogs
    // such as Question_Form are their own window and are left out.
    const QList<QWidget *> enfants = findChildren<QWidget *>();
    for (QWidget *w : enfants)
        if (w->window() == this)
            w->installEventFilter(this);
}

TEnvoyer_Form::~TEnvoyer_Form() = default;

void TEnvoyer_Form::creer_controles()
{
    Display_Mobilis = imageOperateur(QStringLiteral("Display_Mobilis"), QStringLiteral("mobilis"),
                                     QStringLiteral("#00953a"), QStringLiteral("white"), this);
    Display_Djezzy = imageOperateur(QStringLiteral("Display_Djezzy"), QStringLiteral("djezzy"),
                                    QStringLiteral("#e2001a"), QStringLiteral("white"), this);
    Display_ooredoo = imageOperateur(QStringLiteral("Display_ooredoo"), QStringLiteral("ooredoo"),
                                     QStringLiteral("white"), QStringLiteral("#e3001b"), this);

    etiquette(QStringLiteral("  Client"), 8, 112, 120, 20, this);
    Client_Name_Edit = new QLineEdit(this);
    Client_Name_Edit->setObjectName(QStringLiteral("Client_Name_Edit"));
    Client_Name_Edit->setGeometry(10, 134, 500, 30);
    QFont nom = Client_Name_Edit->font();
    nom.setPixelSize(18);
    nom.setBold(true);
    Client_Name_Edit->setFont(nom);
    Rechercher_Client_Button = new QToolButton(this);
    Rechercher_Client_Button->setObjectName(QStringLiteral("Rechercher_Client_Button"));
    Rechercher_Client_Button->setGeometry(514, 134, 38, 30);
    Rechercher_Client_Button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Rechercher_Client_Button->setToolTip(QStringLiteral("Rechercher un client"));
    Rechercher_Client_Button->setFocusPolicy(Qt::NoFocus);

    etiquette(QStringLiteral(" Numéro du\n destinataire"), 8, 176, 126, 50, this);
    Numero_Edit = new QLineEdit(this);
    Numero_Edit->setObjectName(QStringLiteral("Numero_Edit"));
    Numero_Edit->setGeometry(140, 170, 412, 64);
    // The mask is removed when the field loses focus and put back when it gains it (Numero_Sorti /
    // Numero_Entre).
    Numero_Edit->setInputMask(Masque_Numero);
    Numero_Edit->setMaxLength(Longueur_Numero_Affiche);
    QFont chiffres(QStringLiteral("DejaVu Sans Mono"));
    chiffres.setPixelSize(44);
    chiffres.setBold(true);
    Numero_Edit->setFont(chiffres);
    Numero_Edit->setStyleSheet(QStringLiteral("QLineEdit { color: lime; background: black; }"));

    GroupBox_Corporate = new QGroupBox(QStringLiteral("Type"), this);
    GroupBox_Corporate->setObjectName(QStringLiteral("GroupBox_Corporate"));
    GroupBox_Corporate->setGeometry(410, 244, 142, 70);
    R1 = new QRadioButton(QStringLiteral("Individuelle"), GroupBox_Corporate);
    R1->setObjectName(QStringLiteral("R1"));
    R2 = new QRadioButton(QStringLiteral("Corporate"), GroupBox_Corporate);
    R2->setObjectName(QStringLiteral("R2"));
    auto *type = new QVBoxLayout(GroupBox_Corporate);
    type->addWidget(R1);
    type->addWidget(R2);
    // The type box starts hidden, and Numero_Change hides it again at each change of the number.
    GroupBox_Corporate->hide();

    etiquette(QStringLiteral("Montant:     "), 8, 252, 126, 24, this);
    Montant_Edit = champMontant(QStringLiteral("Montant_Edit"), 246, false, this);
    Montant_Edit->setDecimals(2);
    Montant_Edit->setRange(0, 1e9); // no negative transfer
    etiquette(QStringLiteral("Supplément:"), 8, 296, 126, 24, this);
    Supplement_Edit = champMontant(QStringLiteral("Supplement_Edit"), 290, true, this);
    // The fee and total ranges take negatives, so a negative fee from the table is shown rather
    // than clamped to 0.
    Supplement_Edit->setRange(-1e9, 1e9);
    etiquette(QStringLiteral("Total:           "), 8, 340, 126, 24, this);
    Total_Edit = champMontant(QStringLiteral("Total_Edit"), 334, true, this);
    Total_Edit->setRange(-1e10, 1e10);

    button_Envoyer = new QPushButton(QStringLiteral("Envoyer"), this);
    button_Envoyer->setObjectName(QStringLiteral("button_Envoyer"));
    button_Envoyer->setGeometry(362, 386, 92, 34);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));
    Annuler_Button->setGeometry(460, 386, 92, 34);
    // Enter is handled field by field: no button presses itself on Enter.
    for (QPushButton *b : {button_Envoyer, Annuler_Button}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Placed above the visible area, this field still takes the focus after "$", and a "#" typed
    // there opens the number picker.
    Code_Edit = new QLineEdit(this);
    Code_Edit->setObjectName(QStringLiteral("Code_Edit"));
    Code_Edit->setGeometry(10, -100, 60, 20);

    // Under the amounts, left of the buttons: why the fast-input guard emptied the number.
    Garde_Label = new QLabel(this);
    Garde_Label->setObjectName(QStringLiteral("Garde_Label"));
    Garde_Label->setGeometry(10, 378, 344, 48);
    Garde_Label->setWordWrap(true);
    Garde_Label->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    Garde_Label->hide();

    // Over the number area, above everything else.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(10, 166, 542, 150);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    QFont liste = ListBox1->font();
    liste.setPixelSize(16);
    ListBox1->setFont(liste);
    ListBox1->hide();
    ListBox1->raise();
}

// With the mask, blanks display as '_' and are turned into spaces. Without it (after focus-out),
// the text is the pending number as Numero_Sorti wrote it.
QString TEnvoyer_Form::Texte_Numero() const
{
    if (!Numero_Edit->inputMask().isEmpty())
        return Numero_Edit->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
    return Numero_Edit->text();
}

// ------------------------------------------------------------------ activation and closing

void TEnvoyer_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Activer();
}

void TEnvoyer_Form::Activer()
{
    // Resetting m_fait makes Envoyer run the chain again instead of closing the dialog.
    m_fait = false;
    Saisie::Suppression_Liste = false;
    m_numeroEnAttente.clear();
    m_clientId = 0;
    Cacher_Liste();
    Garde_Label->hide();

    QString erreur;
    // After an error, the table keeps its previous rows and the window opens anyway.
    if (!m_supplements.Recharger_Supplements(m_db, &erreur))
        Erreur(erreur);
    bool ok = false;
    // The rows are replaced by whatever the read returns; the error is shown only when ok is
    // false.
    m_clients.Definir(Comptes_Clients(m_db).Lire_Numeros_Clients(&ok, &erreur));
    if (!ok)
        Erreur(erreur);

    Client_Name_Edit->clear();
    Numero_Edit->clear();
    Montant_Edit->setValue(m_parametres.Montant_Defaut);
    // setValue emits valueChanged only when the value changes, so the fee is computed here
    // explicitly against the freshly read table.
    Calculer_Montants();
    R1->setChecked(true);
    GroupBox_Corporate->hide();
    for (QLabel *l : {Display_Mobilis, Display_Djezzy, Display_ooredoo})
        l->hide();
    // The focus arriving in the number field reaches eventFilter as FocusIn, which calls
    // Numero_Entre.
    Numero_Edit->setFocus();
}

void TEnvoyer_Form::done(int resultat)
{
    // Both timers stop so that no timeout acts on a closed dialog.
    Timer_Enter.stop();
    Numero_Edit_Timer.stop();
    m_enterVientDEtrePresse = false;
    QDialog::done(resultat);
    // The next opening reads the clients again.
    m_majParNumero = true;
    Numero_Edit->clear();
    Client_Name_Edit->clear();
    m_majParNumero = false;
    m_numeroEnAttente.clear();
    Cacher_Liste();
    // The client rows are dropped, and Activer reads them again at the next opening.
    m_clients.Vider();
}

// ------------------------------------------------------------------ amounts

void TEnvoyer_Form::Calculer_Montants()
{
    const double montant = Montant_Edit->value();
    // The fee is looked up on the whole part of the amount, so 1500.75 is looked up as 1500.
    Supplement_Edit->setValue(m_supplements.Calculer_Supplement(qint64(std::trunc(montant))));
    Total_Edit->setValue(montant + Supplement_Edit->value());
}

// ------------------------------------------------------------------ number field

void TEnvoyer_Form::Afficher_Operateur(QChar second)
{
    auto montrer = [this](QLabel *image) {
        for (QLabel *l : {Display_Mobilis, Display_Djezzy, Display_ooredoo})
            l->setVisible(l == image);
    };
    // The second character picks the picture: for "0661…" it is '6', which shows Mobilis. A blank
    // hides all pictures, and any other character keeps the current one.
    switch (second.unicode()) {
    case '2': case '5': montrer(Display_ooredoo); break;
    case '3': case '6': montrer(Display_Mobilis); break;
    case '4': case '7': montrer(Display_Djezzy); break;
    case ' ': case '_': montrer(nullptr); break;
    default: break; // anything else leaves the picture as it is
    }
}

void TEnvoyer_Form::Numero_Change()
{
    GroupBox_Corporate->hide();
    const QString texte = Texte_Numero();
    // A text shorter than two characters passes a space, which hides every picture.
    Afficher_Operateur(texte.size() > 1 ? texte.at(1) : QLatin1Char(' '));
    // The look-up runs at each change, so a partial number matches nobody and clears the client.
    const auto ligne = m_clients.Par_Numero(texte);
    // The flag makes Nom_Change ignore the name written here, so no suggestion list opens.
    m_majParNumero = true;
    if (ligne) {
        Client_Name_Edit->setText(ligne->Nom);
        m_clientId = ligne->Client_ID;
    } else {
        Client_Name_Edit->clear();
        m_clientId = 0;
    }
    m_majParNumero = false;
}

void TEnvoyer_Form::Numero_Entre()
{
    Cacher_Liste();
    Numero_Edit->setInputMask(Masque_Numero);
    // The pending number goes back into the masked field.
    Numero_Edit->setText(m_numeroEnAttente);
    // The caret on the first blank, so typing goes on where the number stops.
    const QString affiche = Numero_Edit->displayText();
    const qsizetype blanc = affiche.indexOf(QLatin1Char('_'));
    Numero_Edit->setCursorPosition(blanc < 0 ? int(affiche.size()) : int(blanc));
}

void TEnvoyer_Form::Numero_Sorti()
{
    // If the mask is already off, this returns, so a second focus-out does not rebuild the pending
    // number from the unmasked text.
    if (Numero_Edit->inputMask().isEmpty())
        return;
    m_numeroEnAttente = ::Numero_En_Attente(Texte_Numero());
    // Without the mask, the field shows the pending text with no '_' blanks.
    Numero_Edit->setInputMask(QString());
    Numero_Edit->setText(m_numeroEnAttente);
}

void TEnvoyer_Form::Montrer_Numero(const QString &numero)
{
    // A number put in the field from elsewhere becomes the pending number, which the field shows
    // whether or not it has the focus.
    m_numeroEnAttente = ::Numero_En_Attente(Numero_Par_Paires(Numero_Sans_Separateurs(numero)));
    // A field that already has the focus gets no FocusIn, so Numero_Entre is called directly to
    // apply the mask and place the caret.
    if (Numero_Edit->hasFocus())
        Numero_Entre();
    else
        Numero_Edit->setText(m_numeroEnAttente);
}

void TEnvoyer_Form::Numero_Edit_TimerTimer()
{
    Numero_Edit_Timer.stop();
    // Only a complete number is emptied at timeout; an unfinished one stays as it is.
    if (Numero_Mobile_Complet(Numero_Edit->displayText())) {
        Numero_Edit->clear();
        m_numeroEnAttente.clear();
        Garde_Label->setText(Message_Garde_Saisie());
        Garde_Label->show();
    }
}

bool TEnvoyer_Form::Touche_Numero(QKeyEvent *event)
{
    Garde_Label->hide();
    // Each key hides the guard message first, then restarts the guard when Garde_A_Relancer says
    // so.
    if (Garde_A_Relancer(Numero_Edit->displayText()))
        Numero_Edit_Timer.start();
    // Returning true keeps the letter out of the number field; it is carried into the name field
    // instead.
    if (estLettre(event->text())) {
        // A letter starts a search by name.
        Numero_Edit->clear();
        m_numeroEnAttente.clear();
        Numero_Display->Vider();
        Client_Name_Edit->setFocus();
        Client_Name_Edit->setText(event->text());
        Client_Name_Edit->setCursorPosition(1);
        return true;
    }
    // Enter or Down moves to the amount with everything selected, and opens the short window for
    // "+".
    if (estEntree(event->key()) || event->key() == Qt::Key_Down) {
        m_enterVientDEtrePresse = true;
        Timer_Enter.start();
        Montant_Edit->setFocus();
        Montant_Edit->Selectionner_Tout();
        return true;
    }
    // Any other key is typed into the number field normally.
    return false;
}

// ------------------------------------------------------------------ client search

void TEnvoyer_Form::Cacher_Liste()
{
    ListBox1->hide();
}

void TEnvoyer_Form::Nom_Change()
{
    // The name is ignored when code writes it (Suppression_Liste, m_majParNumero) or while the
    // number field has the focus.
    if (Saisie::Suppression_Liste || m_majParNumero || Numero_Edit->hasFocus())
        return;
    const QString nom = Client_Name_Edit->text();
    if (nom.isEmpty()) {
        Cacher_Liste();
        return;
    }
    ListBox1->clear();
    // The matches are kept in m_suggestions so that a row of the list maps back to its client row.
    m_suggestions = m_clients.Suggestions(nom.toUpper(), 8);
    for (const Numero_De_Client &l : m_suggestions)
        ListBox1->addItem(Texte_Suggestion(l));
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    ListBox1->show();
    ListBox1->raise();
}

void TEnvoyer_Form::Prendre_Suggestion(int rangee)
{
    // A row of -1, given when the list has no current row, is ignored.
    if (rangee < 0 || rangee >= m_suggestions.size())
        return;
    const Numero_De_Client ligne = m_suggestions.at(rangee);
    Client_Name_Edit->setText(ligne.Nom);
    m_clientId = ligne.Client_ID;
    // The chosen number becomes the pending one; moving the focus to the number field triggers
    // Numero_Entre, which shows it.
    m_numeroEnAttente = Numero_Par_Paires(ligne.Numero_Tel);
    Cacher_Liste();
    if (Numero_Edit->hasFocus())
        Numero_Entre();
    else
        Numero_Edit->setFocus();
}

void TEnvoyer_Form::Rechercher_Client()
{
    Cacher_Liste();
    // Without a client dialog, the button only hides the list and returns the focus to the number.
    if (m_choixClient) {
        m_choixClient->exec();
        if (m_choixClient->Choisi()) {
            m_majParNumero = true;
            Client_Name_Edit->setText(m_choixClient->Nom());
            m_majParNumero = false;
            m_clientId = m_choixClient->Client_ID();
            m_numeroEnAttente = m_choixClient->Numero_Espace();
        }
    }
    Cacher_Liste();
    if (Numero_Edit->hasFocus())
        Numero_Entre();
    else
        Numero_Edit->setFocus();
}

// ------------------------------------------------------------------ pickers

void TEnvoyer_Form::Ouvrir_Sellect_Num()
{
    Sellect_Form->exec();
    if (Sellect_Form->Choisi()) {
        // The flag is raised only while the number is shown, so Nom_Change stays silent through
        // the changes it causes.
        Saisie::Suppression_Liste = true;
        Montrer_Numero(Sellect_Form->Numero_Choisi());
        Saisie::Suppression_Liste = false;
    }
    // Code_Edit is emptied so that the hidden field holds no leftover keys before the next "$".
    Code_Edit->clear();
    Numero_Edit->setFocus();
}

void TEnvoyer_Form::Ouvrir_Numero_Display()
{
    // Emptying the form first means a previous number is not carried over; whatever Numero returns
    // after exec is shown.
    Numero_Display->Vider();
    Numero_Display->exec();
    Montrer_Numero(Numero_Display->Numero());
    Numero_Edit->setFocus();
}

// ------------------------------------------------------------------ keys and clicks

bool TEnvoyer_Form::Touche_Fenetre(QObject *watched, QKeyEvent *event)
{
    const int k = event->key();
    const QString texte = event->text();
    // The first Escape closes the suggestion list; with no list showing, Escape closes the dialog.
    if (k == Qt::Key_Escape) {
        if (ListBox1->isVisible())
            Cacher_Liste();
        else
            reject();
        return true;
    }
    // "$" works from any field: it empties the number and sends the focus to the hidden Code_Edit.
    if (texte == QLatin1String("$")) {
        Numero_Edit->clear();
        m_numeroEnAttente.clear();
        Code_Edit->setFocus();
        return true;
    }
    // "+" counts only while Timer_Enter runs after an Enter or Down in the number field; at any
    // other time it falls through.
    if (texte == QLatin1String("+") && m_enterVientDEtrePresse) {
        Ouvrir_Numero_Display();
        return true;
    }
    // Keys reach Touche_Numero only after the window-wide keys above have been checked.
    if (watched == Numero_Edit)
        return Touche_Numero(event);
    if (watched == Code_Edit) {
        if (texte == QLatin1String("#")) {
            Ouvrir_Sellect_Num();
            return true;
        }
        return false;
    }
    if (watched == Client_Name_Edit) {
        // The list never takes the focus, so Up and Down are steered here from the name field, and
        // Enter takes the current row.
        if (ListBox1->isVisible()) {
            const int r = ListBox1->currentRow();
            if (k == Qt::Key_Down) {
                if (r + 1 < ListBox1->count())
                    ListBox1->setCurrentRow(r + 1);
                return true;
            }
            if (k == Qt::Key_Up) {
                if (r > 0)
                    ListBox1->setCurrentRow(r - 1);
                return true;
            }
            if (estEntree(k)) {
                Prendre_Suggestion(r);
                return true;
            }
        } else if (estEntree(k)) {
            Numero_Edit->setFocus();
            return true;
        }
        return false;
    }
    // The amount's inner line edit is skipped by the filter, so Enter is seen here on the spin box
    // itself.
    if (watched == Montant_Edit && estEntree(k)) {
        Envoyer();
        return true;
    }
    return false;
}

bool TEnvoyer_Form::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys are handled only while the dialog is visible, and never twice for a spin box and
        // its inner line edit.
        if (!interieurSpin(watched) && isVisible())
            return Touche_Fenetre(watched, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease:
        // Releasing a key on either type button sends the focus to the amount.
        if (watched == R1 || watched == R2)
            Montant_Edit->setFocus();
        break;
    case QEvent::FocusIn:
        if (watched == Numero_Edit)
            Numero_Entre();
        break;
    case QEvent::FocusOut:
        if (watched == Numero_Edit)
            Numero_Sorti();
        break;
    case QEvent::MouseButtonPress:
        // A click on the dialog, the fee or the total hides the suggestion list.
        if (watched == this || watched == Supplement_Edit || watched == Total_Edit
            || (interieurSpin(watched) && watched->parent() != Montant_Edit))
            Cacher_Liste();
        if (watched == Montant_Edit || (interieurSpin(watched) && watched->parent() == Montant_Edit)) {
            Cacher_Liste();
            // Select-all is deferred until the spin box has handled the click, which would
            // otherwise place the caret and drop the selection.
            QTimer::singleShot(0, Montant_Edit, [this] { Montant_Edit->Selectionner_Tout(); });
        }
        if (watched == Numero_Edit) {
            Cacher_Liste();
            // With an empty number, the caret goes to the start after the click, wherever the
            // click landed.
            if (Numero_Sans_Separateurs(Texte_Numero()).isEmpty())
                QTimer::singleShot(0, Numero_Edit, [this] { Numero_Edit->setCursorPosition(0); });
        }
        break;
    default:
        break;
    }
    // The base result is returned, so events not consumed above carry on to their widget.
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ the chain

void TEnvoyer_Form::Envoyer()
{
    // Once the action has been launched, Envoyer only closes the window.
    if (m_fait) {
        close();
        return;
    }
    // This commits an amount that has been typed but not yet read, so the chain checks what is on
    // screen.
    Montant_Edit->interpretText();
    // The typing is over: the fast-input guard must not empty the number while the chain's
    // questions are open, or the action would take another number than the one checked.
    Numero_Edit_Timer.stop();
    // The chain is built fresh at each press, and its final step calls Faire_laction.
    Chaine_Envoi chaine(m_db, m_parametres, *this, m_comDe, Regles_Chaine());
    const Chaine_Envoi::Resultat r =
        chaine.Verifier(Texte_Numero(), Montant_Edit->value(), Horloge_Serveur::Aujourdhui(), [this] { Faire_laction(); });
    // When the chain asks for it, the number is selected so it can be typed again.
    if (r.focus_numero) {
        Numero_Edit->setFocus();
        Numero_Edit->selectAll();
    }
    Apres_Chaine(r);
}

void TEnvoyer_Form::Faire_laction()
{
    // m_fait is set before accept, so a second press cannot start a second transfer.
    m_fait = true;
    // The fields are read before accept, because done empties the number and the name.
    const QString numero = Numero_Sans_Separateurs(Texte_Numero());
    const QString client = Client_Name_Edit->text();
    const double montant = Montant_Edit->value();
    const double supplement = Supplement_Edit->value();
    accept();
    QString erreur;
    // A 0 from the launcher is a failure; the box is parented to the main window because this
    // dialog is already closed.
    if (m_lancer && m_lancer(Mode_Operation::Transfert, m_userId, client, numero, montant, supplement, 1, QStringLiteral("TRANSFERT"), &erreur) == 0)
        QMessageBox::critical(parentWidget(), windowTitle(), erreur);
}

// ------------------------------------------------------------------ the chain's boxes

void TEnvoyer_Form::Message(const QString &texte)
{
    QMessageBox::information(this, windowTitle(), texte);
}

void TEnvoyer_Form::Erreur(const QString &texte)
{
    QMessageBox::critical(this, windowTitle(), texte);
}

bool TEnvoyer_Form::Question(const QString &titre, const QString &question)
{
    // The question is asked through ShowMessage_Form, which is handed the number field.
    return Question_Form->Poser_Question(titre, question, Numero_Edit);
}

bool TEnvoyer_Form::Avertissement(const QString &texte)
{
    // Yes is the default button, so Enter confirms the warning.
    return QMessageBox::warning(this, windowTitle(), texte, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}
