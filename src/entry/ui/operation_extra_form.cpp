/*
 * Turns the manual operation's window into the extra operation's window. It grows the base layout
 * by 50 pixels, pushes the lower controls down, and adds a banner and a read-only sub-reseller
 * line whose value comes only from the sub-reseller chooser. After the base reset, each opening
 * clears the sub-reseller and the client id and shows the banner again. The check chain gains a
 * rule that a sub-reseller is chosen, and the recorded operation is the base one marked Extra,
 * carrying the sub-reseller's id and name.
 */
#include "entry/ui/operation_extra_form.h"

#include "accounts/ui/depanneur_dialog_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

Operation_Extra_Form::Operation_Extra_Form(QSqlDatabase db, const Parametres_Globaux &parametres,
                                           const QString &dossierProgramme, int userId,
                                           Client_Dialog_Form *choixClient,
                                           Depanneur_Dialog_Form *choixDepanneur, Ajout_Ligne ajouterLigne,
                                           QWidget *parent, const Durees_Saisie &durees)
    : Operation_Manuelle_Form(db, parametres, dossierProgramme, userId, choixClient, std::move(ajouterLigne), parent, durees)
    , m_choixDepanneur(choixDepanneur)
{
    setObjectName(QStringLiteral("Operation_Extra_Form"));
    setWindowTitle(QStringLiteral("Opération en extra"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1)); // the tool-tip yellow
    setPalette(pal);

    // Room for the sub-reseller line under the number: what lies below moves down.
    const int place = 50;
    // Grown from the size the base constructor fixed, so this must run after that constructor has
    // laid out its controls.
    setFixedSize(width(), height() + place);
    const QList<QWidget *> enfants = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Every direct child whose top is at y 240 or lower moves down 50, e.g. a control at y 300
    // goes to 350; the suggestion list stays put, and the widgets created below are not moved
    // because they do not exist yet.
    for (QWidget *w : enfants)
        if (w->y() >= 240 && w != ListBox1)
            w->move(w->x(), w->y() + place);

    ExtraImage = new QLabel(QStringLiteral("EXTRA"), this);
    ExtraImage->setObjectName(QStringLiteral("ExtraImage"));
    ExtraImage->setGeometry(0, 0, width(), 108);
    ExtraImage->setAlignment(Qt::AlignCenter);
    ExtraImage->setStyleSheet(
        QStringLiteral("QLabel { background: #f0c000; color: #5a3d00; font: bold italic 64px 'DejaVu Sans'; }"));
    ExtraImage->lower(); // the number's operator shows over it

    auto *etiquette = new QLabel(QStringLiteral("  Dépanneur"), this);
    etiquette->setGeometry(8, 250, 126, 24);
    QFont f = etiquette->font();
    f.setPixelSize(17);
    f.setBold(true);
    etiquette->setFont(f);
    Depanneur_Name_Edit = new QLineEdit(this);
    Depanneur_Name_Edit->setObjectName(QStringLiteral("Depanneur_Name_Edit"));
    Depanneur_Name_Edit->setGeometry(140, 244, 370, 36);
    Depanneur_Name_Edit->setReadOnly(true);
    QFont gras = Depanneur_Name_Edit->font();
    gras.setPixelSize(18);
    gras.setBold(true);
    Depanneur_Name_Edit->setFont(gras);
    Rechercher_Depanneur_Button = new QToolButton(this);
    Rechercher_Depanneur_Button->setObjectName(QStringLiteral("Rechercher_Depanneur_Button"));
    Rechercher_Depanneur_Button->setGeometry(514, 244, 38, 36);
    Rechercher_Depanneur_Button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Rechercher_Depanneur_Button->setToolTip(QStringLiteral("Choisir le dépanneur"));
    Rechercher_Depanneur_Button->setFocusPolicy(Qt::NoFocus);
    // Raised after the new widgets are made, so the unmoved suggestion list still draws over the
    // sub-reseller line.
    ListBox1->raise();

    button_Envoyer->setText(QStringLiteral("Enregistrer"));
    connect(Rechercher_Depanneur_Button, &QToolButton::clicked, this, &Operation_Extra_Form::Rechercher_Depanneur);
    // The window sees these keys first too.
    Depanneur_Name_Edit->installEventFilter(this);
}

void Operation_Extra_Form::Activer()
{
    Operation_Manuelle_Form::Activer();
    Depanneur_Name_Edit->clear();
    m_depanneurId = 0;
    m_clientId = 0;
    ExtraImage->show();
}

void Operation_Extra_Form::Rechercher_Depanneur()
{
    // The suggestion list is hidden before and after the modal chooser, so no list is left open
    // over the window.
    Cacher_Liste();
    if (m_choixDepanneur) {
        m_choixDepanneur->exec();
        // A cancelled choice keeps the previous name and id.
        if (m_choixDepanneur->Choisi()) {
            Depanneur_Name_Edit->setText(m_choixDepanneur->Nom());
            m_depanneurId = m_choixDepanneur->Depanneur_ID();
        }
    }
    Cacher_Liste();
    Numero_Edit->setFocus();
}

Chaine_Envoi::Regles Operation_Extra_Form::Regles_Chaine() const
{
    Chaine_Envoi::Regles r = Operation_Manuelle_Form::Regles_Chaine();
    // Both name and id are required; the name field is read-only, so Rechercher_Depanneur sets
    // both together and Activer clears both together.
    r.depanneur_rempli = [this] { return !Depanneur_Name_Edit->text().isEmpty() && m_depanneurId != 0; };
    return r;
}

void Operation_Extra_Form::Apres_Chaine(const Chaine_Envoi::Resultat &resultat)
{
    // Only a stop on the sub-reseller step is handled; any other stop leaves the focus where it
    // was.
    if (resultat.etape == Chaine_Envoi::Etape::Depanneur_Rempli) {
        Depanneur_Name_Edit->setFocus();
        Depanneur_Name_Edit->selectAll();
    }
}

Operation_Manuelle Operation_Extra_Form::Operation() const
{
    // Starts from the base fields (number, client, amounts, user, station, server time), then
    // overwrites the genre and adds the sub-reseller.
    Operation_Manuelle op = Operation_Manuelle_Form::Operation();
    op.genre = Operation_Manuelle::Genre::Extra;
    op.Depanneur_ID = m_depanneurId;
    op.Depanneur = Depanneur_Name_Edit->text();
    return op;
}
