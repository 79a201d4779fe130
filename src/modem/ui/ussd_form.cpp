/*
 * Builds the USSD console window and drives one exchange at a time on an engine link. choisir
 * connects the chosen operator's port to recevoir. envoyer checks the code, marks the link busy
 * (Port_Occupe), writes the command and starts the wait timer. recevoir feeds bytes to
 * Console_USSD and logs its output. liberer ends the hold when the reply is complete or on
 * timeout, clearing Port_Occupe and calling the release callback. oublier_port runs on close, on
 * destruction and on a new choice; it releases the link and drops the connection.
 */
#include "modem/ui/ussd_form.h"

#include "commun/ui/placement_fenetre.h"
#include "modem/garde_commande.h"
#include "modem/liaisons.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QVBoxLayout>

TUSSD_Form::TUSSD_Form(Liaisons &liaisons, const QString &dossier_programme, std::function<void(Operateur)> liberer,
                       int attente_ms, QWidget *parent)
    : QDialog(parent), m_liaisons(&liaisons),
      m_fichier_journal(dossier_programme + QStringLiteral("/USSD_Log")), m_liberer(std::move(liberer))
{
    setObjectName(QStringLiteral("USSD_Form"));
    setWindowTitle(QStringLiteral("USSD"));
    resize(Taille_Sur_Ecran(QSize(702, 744), Zone_Ecran(*this)));

    Command_Edit = new QLineEdit(QStringLiteral("*#"), this);
    Command_Edit->setObjectName(QStringLiteral("Command_Edit"));
    Button1 = new QPushButton(QStringLiteral("Envoyer"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Djezzy_Radio = new QRadioButton(QStringLiteral("Djezzy"), this);
    Djezzy_Radio->setObjectName(QStringLiteral("Djezzy_Radio"));
    Ooredoo_Radio = new QRadioButton(QStringLiteral("Ooredoo"), this);
    Ooredoo_Radio->setObjectName(QStringLiteral("Ooredoo_Radio"));
    Mobilis_Radio = new QRadioButton(QStringLiteral("Mobilis"), this);
    Mobilis_Radio->setObjectName(QStringLiteral("Mobilis_Radio"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *haut = new QHBoxLayout;
    haut->addWidget(Command_Edit, 1);
    haut->addWidget(Button1);
    auto *radios = new QHBoxLayout;
    radios->addWidget(Djezzy_Radio);
    radios->addWidget(Ooredoo_Radio);
    radios->addWidget(Mobilis_Radio);
    radios->addStretch(1);
    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(haut);
    colonne->addLayout(radios);
    colonne->addWidget(Memo, 1);

    connect(Button1, &QPushButton::clicked, this, &TUSSD_Form::envoyer);
    connect(Djezzy_Radio, &QRadioButton::clicked, this, [this] { choisir(Djezzy); });
    connect(Ooredoo_Radio, &QRadioButton::clicked, this, [this] { choisir(Ooredoo); });
    connect(Mobilis_Radio, &QRadioButton::clicked, this, [this] { choisir(Mobilis); });

    m_attente_timer.setSingleShot(true);
    m_attente_timer.setInterval(attente_ms);
    // The timer's expiry releases the link even when the reply never completes.
    connect(&m_attente_timer, &QTimer::timeout, this, &TUSSD_Form::liberer);

    // Lines from earlier sessions are loaded, so Journal() covers the whole file and not just this
    // run.
    QFile f(m_fichier_journal);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd())
            m_journal.append(in.readLine());
    }
}

TUSSD_Form::~TUSSD_Form()
{
    oublier_port();
}

void TUSSD_Form::Ouvrir()
{
    if (QScreen *ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void TUSSD_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Auto-exclusivity is turned off around setChecked(false), since an exclusive group would not
    // let its checked button be unchecked. Each showing therefore starts with no operator ticked.
    for (QRadioButton *r : {Djezzy_Radio, Ooredoo_Radio, Mobilis_Radio}) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    m_console.Effacer();
    Memo->clear();
    remettre_commande();
    // Showing the window gives the field the focus as a Tab would, which selects all its text.
    QTimer::singleShot(0, this, &TUSSD_Form::remettre_commande);
}

void TUSSD_Form::done(int r)
{
    oublier_port();
    QDialog::done(r);
}

void TUSSD_Form::remettre_commande()
{
    Command_Edit->setText(QStringLiteral("*#"));
    // The cursor is placed after the "*", so the user types between "*" and "#".
    Command_Edit->setCursorPosition(1);
    Command_Edit->setFocus();
}

void TUSSD_Form::choisir(Operateur op)
{
    // Any earlier hold and connection is dropped first, so only one port ever feeds the console.
    oublier_port();
    if (!m_liaisons)
        return;
    m_choisi = true;
    m_operateur = op;
    // Bytes reach the console only while it awaits its own reply; the link keeps reading them.
    m_connexion = connect(&(*m_liaisons)[op].Port(), &Port_Serie::Octets_Recus, this, &TUSSD_Form::recevoir);
    remettre_commande();
}

void TUSSD_Form::envoyer()
{
    if (!m_choisi) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Il faut choisir un opérateur!"));
        return;
    }
    const QString code = Command_Edit->text();
    const QString refus = Refus_Texte_Commande(code);
    if (!refus.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refus);
        return;
    }
    if (!m_liaisons)
        return;
    Liaison &l = (*m_liaisons)[m_operateur];
    // While the console already holds the link (m_attente), the busy test is skipped, because
    // Port_Occupe is then the console's own mark; a further code goes out on the same hold.
    if (!m_attente && (l.Port_Occupe || l.Etat_Port != Etat_Port::Libre)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("La ligne de %1 est occupée par une opération; réessayez quand elle sera "
                                            "terminée.")
                                 .arg(Nom_Operateur(m_operateur)));
        return;
    }
    const QString commande = Commande_Console_USSD(code);
    // The link is marked busy before the write, so the engine starts nothing on it in between. A
    // write failure undoes this through liberer.
    l.Port_Occupe = true;
    m_attente = true;
    m_console.Commande_Ecrite(commande);
    try {
        l.Ecrire_Ligne(commande);
    } catch (const Erreur_Liaison &e) {
        liberer();
        QMessageBox::critical(this, windowTitle(), e.Message());
        return;
    }
    // The timer restarts on every send, so the hold lasts attente_ms from the last code.
    m_attente_timer.start();
    Command_Edit->clear();
    Command_Edit->setFocus();
}

void TUSSD_Form::recevoir(const QByteArray &octets)
{
    // After its reply the link is back with the engine, but the session's next menus still show.
    if (!m_attente && !m_console.Session_Ouverte())
        return;
    ajouter_au_journal(m_console.Recevoir(octets));
    Memo->setPlainText(m_console.Texte());
    Memo->moveCursor(QTextCursor::End);
    // Only a reply that Console_USSD judges complete releases the link early; otherwise the timer
    // does.
    if (m_attente && m_console.Reponse_Complete())
        liberer();
}

void TUSSD_Form::liberer()
{
    m_attente_timer.stop();
    // A second call finds m_attente false and does nothing, so the callback runs once per hold.
    if (!m_attente)
        return;
    m_attente = false;
    // With the engine gone, the link flag and the callback are skipped.
    if (!m_liaisons)
        return;
    (*m_liaisons)[m_operateur].Port_Occupe = false;
    if (m_liberer)
        m_liberer(m_operateur);
}

void TUSSD_Form::oublier_port()
{
    liberer();
    if (m_connexion)
        disconnect(m_connexion);
    m_connexion = {};
    m_choisi = false;
}

void TUSSD_Form::ajouter_au_journal(const QString &ligne)
{
    // Empty console output, meaning no finished line, is neither kept nor written.
    if (ligne.isEmpty())
        return;
    m_journal.append(ligne);
    // Appended as it comes, so a crash loses no line.
    QFile f(m_fichier_journal);
    // The file is opened for each line; if the open fails, the line is still kept in memory.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        f.write(ligne.toUtf8() + '\n');
}
