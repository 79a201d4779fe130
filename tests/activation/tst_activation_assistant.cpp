/*
 * Drives the activation assistant window through its Djezzy, Ooredoo and Mobilis paths against a
 * simulated modem process, and checks what reached each simulated device and what the clerk was
 * shown. Before each row, init resets the test server and starts a fresh simulator in a new
 * temporary folder. creer then builds either standalone links for Djezzy and Ooredoo or a full
 * engine for Mobilis, and opens the form wired to them through Liens_Activation. An Enregistreur
 * stands in for the user interface, and a Repondeur_Modal answers modal dialogs. The assertions
 * read back the simulator's command, SMS and byte records, the form's widgets and the contract
 * window.
 */
#include "activation/ui/activation_form.h"
#include "activation/ui/impression_contrat_form.h"
#include "commun/interface_utilisateur.h"
#include "storage/parametres.h"
#include "engine/copie_journal.h"
#include "engine/execution.h"
#include "journal/transfert.h"
#include "modem/journal_modem.h"
#include "modem/liaisons.h"

#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records every call made on the user interface instead of showing anything, so tests can assert
// on messages, sounds, the number of contract-window requests and each panel's waiting texts.
struct Enregistreur : Interface_Utilisateur
{
    QStringList messages;
    QList<Son> sons;
    // Counts calls to Afficher_Fenetre_Contrat: mobilis expects 1 after a sent SMS and
    // mobilis_echec expects 0.
    int contrats = 0;
    QMap<Operateur, QStringList> attente; // every text of each panel's waiting label
    // Optional hook run after the count. It is empty unless creer builds the engine, in which case
    // it calls Activation_Mobilis_Envoyee on the form.
    std::function<void()> contrat;
    void Afficher_Message(const QString &t) override { messages << t; }
    void Jouer_Son(Son s) override { sons << s; }
    void Afficher_Fenetre_Contrat() override
    {
        ++contrats;
        if (contrat)
            contrat();
    }
    // Appends rather than replaces, so a test can check both ends of a sequence, e.g. Mobilis
    // first "Activation: SMS en attente d'envoi..." and last "Message envoyé".
    void Afficher_Attente(Operateur op, const QString &t) override { attente[op] << t; }
};

// The bytes of the SMS bodies a simulated device received, in hexadecimal.
QStringList Octets_SMS_Recus(const Simulateur &sim, const QString &appareil)
{
    // Returns an empty list when the device received no SMS.
    QStringList l;
    // Walks the simulator journal in order and keeps the "octets" field of each entry for this
    // device whose direction is "sms"; entries for commands and other devices are skipped.
    for (const QJsonObject &o : sim.Journal())
        if (o.value(QStringLiteral("appareil")).toString() == appareil
            && o.value(QStringLiteral("sens")).toString() == QLatin1String("sms"))
            l << o.value(QStringLiteral("octets")).toString();
    return l;
}

} // namespace

// init and cleanup run around every data row, so each row gets its own simulator, temporary
// folder, links and form.
class TestActivationAssistant : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void djezzy_data();
    void djezzy();
    void djezzy_sans_port();
    void djezzy_erreur();
    void djezzy_meme_telephone();
    void ooredoo_dialogue();
    void ooredoo_reponse_sans_regle();
    void ooredoo_ligne_occupee();
    void ooredoo_sans_reponse();
    void mobilis_data();
    void mobilis();
    void mobilis_echec_data();
    void mobilis_echec();

private:
    // avec_moteur selects the engine path, which the Mobilis tests need. attente_moteur_ms becomes
    // the engine's wait, and mobilis_echec lowers it to 1500 so the "silence" row fails well
    // inside its 15 s wait.
    void creer(bool avec_moteur = false, int attente_moteur_ms = 14000);
    // Reads today's Ooredoo log under "Log Gros/" in the temporary folder, or returns an empty
    // string if the file cannot be opened.
    QString journal_ooredoo() const;

    // Holds the folder where the simulator, links and engine write, so it is reset last in
    // cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Simulateur> m_sim;
    // Set only on the path without the engine; m_journal and m_moteur are set only on the engine
    // path.
    std::unique_ptr<Liaisons> m_liaisons;
    std::unique_ptr<Transfert> m_journal;
    std::unique_ptr<Execution> m_moteur;
    std::unique_ptr<TImpression_Contrat_Form> m_contrat;
    std::unique_ptr<TActivation_Form> m_form;
    // Settings handed to the form and engine inside creer, so a test must change En_Developpement
    // or the PIN before calling creer.
    Parametres_Globaux m_p;
    Enregistreur m_ui;
    // Count calls of rendre_ooredoo and rendre_djezzy, the form's hand-back of a borrowed link.
    int m_rendus = 0;
    int m_rendus_djezzy = 0;
};

void TestActivationAssistant::init()
{
    Serveur_Test::Reinitialiser();
    // A new folder per row keeps simulator journals and log files from an earlier row out of this
    // one's checks.
    m_dir = std::make_unique<QTemporaryDir>();
    m_sim = std::make_unique<Simulateur>(m_dir->filePath(QStringLiteral("sim")));
    QVERIFY(m_sim->Demarrer());
    // Sets a 10 ms reply delay for every simulated device.
    QVERIFY(m_sim->Commander(QStringLiteral("tous.delai_ms=10")));
    m_p = Parametres_Globaux();
    // The PIN given to the Ooredoo link in creer. ooredoo_dialogue expects it to be sent as "0000"
    // yet never shown or logged, and ooredoo_reponse_sans_regle overrides it before creer.
    m_p.Ooredoo_.Pin = QStringLiteral("0000");
    // Replaced whole, which clears the recorded lists, the contract count and the hook left by the
    // previous row.
    m_ui = Enregistreur();
    m_rendus = 0;
    m_rendus_djezzy = 0;
}

void TestActivationAssistant::cleanup()
{
    // The form holds raw pointers to the links, the recorder and the contract window, so it is
    // destroyed first. The simulator and its folder go last because every link points at paths
    // inside them.
    m_form.reset();
    m_contrat.reset();
    m_moteur.reset();
    m_journal.reset();
    m_liaisons.reset();
    m_sim.reset();
    m_dir.reset();
}

void TestActivationAssistant::creer(bool avec_moteur, int attente_moteur_ms)
{
    Liens_Activation liens;
    if (avec_moteur) {
        // Short engine timings: a 30 ms pause around SMS and the wait given by the caller.
        Durees_Moteur d;
        d.Pause_SMS = 30;
        d.Attente = attente_moteur_ms;
        m_journal = std::make_unique<Transfert>(Serveur_Test::Base());
        m_moteur = std::make_unique<Execution>(m_p, Serveur_Test::Base(), &m_ui, m_dir->path(), d);
        Relier_Copie_Journal(*m_moteur, *m_journal);
        m_moteur->Definir_Consulter_Avec_Chaque_Operation(false);
        // Mobilis port 6 is pointed at the simulator's "mobilis" device. The "absent" row of
        // mobilis_echec later repoints it to a file that does not exist.
        m_moteur->Liaison_De(Mobilis).Port().Definir_ComNumber(6, m_sim->Lien(QStringLiteral("mobilis")));
        Execution *m = m_moteur.get();
        // The form uses the engine's own links, so an activation SMS shares the engine's Mobilis
        // link.
        liens.liaisons = &m->Les_Liaisons();
        // The request only joins the engine's queue and always returns an empty string. The
        // outcome arrives later: success through the contract hook set below, failure through the
        // Activation_Mobilis_Echouee signal.
        liens.mobilis = [m](const QString &numero, const QString &serie) {
            m->Ajouter_Activation_Mobilis(numero, serie);
            return QString();
        };
    } else {
        // Standalone links: the Djezzy activation device is on 9 ("activation"), Djezzy transfers
        // on 7 ("djezzy") and Ooredoo on 5 ("ooredoo"), the last with the PIN from m_p.
        m_liaisons = std::make_unique<Liaisons>(m_dir->path());
        m_liaisons->Djezzy_Activation().Definir_ComNumber(9, m_sim->Lien(QStringLiteral("activation")));
        (*m_liaisons)[Djezzy].Port().Definir_ComNumber(7, m_sim->Lien(QStringLiteral("djezzy")));
        (*m_liaisons)[Ooredoo].Port().Definir_ComNumber(5, m_sim->Lien(QStringLiteral("ooredoo")));
        (*m_liaisons)[Ooredoo].Definir_Pins({m_p.Ooredoo_.Pin});
        liens.liaisons = m_liaisons.get();
    }
    // Each hand-back increments a counter, so a test can tell whether a link was released and how
    // many times.
    liens.rendre_ooredoo = [this] { ++m_rendus; };
    liens.rendre_djezzy = [this] { ++m_rendus_djezzy; };
    liens.ui = &m_ui;
    // A 30 ms SMS pause and a 1500 ms no-reply wait. The Ooredoo tests wait 2 to 2.5 s to get past
    // that wait.
    liens.pause_sms_ms = 30;
    liens.attente_ms = 1500;
    // Built before the form because the form receives a pointer to it.
    m_contrat = std::make_unique<TImpression_Contrat_Form>(Serveur_Test::Base(), m_dir->path(), false);
    m_form = std::make_unique<TActivation_Form>(m_p, liens, m_contrat.get());
    // Only on the engine path: engine failures reach the form, and the engine's request for the
    // contract window becomes Activation_Mobilis_Envoyee on the form.
    if (m_moteur) {
        connect(m_moteur.get(), &Execution::Activation_Mobilis_Echouee, m_form.get(),
                &TActivation_Form::Activation_Mobilis_Echouee);
        m_ui.contrat = [this] { m_form->Activation_Mobilis_Envoyee(); };
    }
    // Waits until the window is exposed so that the simulated key clicks reach it.
    m_form->Ouvrir();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

QString TestActivationAssistant::journal_ooredoo() const
{
    QFile f(m_dir->filePath(QStringLiteral("Log Gros/") + Nom_Fichier_Journal(QStringLiteral("Ooredoo"), QDate::currentDate())));
    // A missing file yields an empty string, so "does not contain" checks pass and "contains"
    // checks fail.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void TestActivationAssistant::djezzy_data()
{
    QTest::addColumn<bool>("mode_test");
    QTest::addColumn<bool>("morceaux");
    // Row 1 sends to 888. Row 2 switches on test mode, which changes the destination, and has the
    // simulator split its +CMGS reply over several reads.
    QTest::newRow("to 888") << false << false;
    QTest::newRow("test mode, +CMGS split over reads") << true << true;
}

// The SMS leaves on the activation device only; the Djezzy transfer port stays as it was; the
// contract window opens (modal) on the network's +CMGS.
void TestActivationAssistant::djezzy()
{
    QFETCH(bool, mode_test);
    QFETCH(bool, morceaux);
    m_p.En_Developpement = mode_test;
    if (morceaux)
        QVERIFY(m_sim->Commander(QStringLiteral("activation.morceaux=1")));
    creer();
    (*m_liaisons)[Djezzy].Port().Ecrire("AT\r\n");
    QVERIFY((*m_liaisons)[Djezzy].Port().Est_Ouvert());

    // Typing D selects Djezzy and moves straight to its page, as the next line checks.
    QTest::keyClick(m_form->Operateur_ComboBox, Qt::Key_D);
    QCOMPARE(m_form->Pages->currentWidget(), m_form->Djezzy_Page);
    QVERIFY((*m_liaisons)[Djezzy].Port().Est_Ouvert());
    // The serial keeps its space in the SMS ("8921 0"). The name loses its space ("BenChérif"),
    // and the piece number "12 34" becomes "1234" with the PP prefix for type index 2, which the
    // contract shows as "Passeport".
    QTest::keyClicks(m_form->N_Serie_Djezzy_Edit, QStringLiteral("8921 0"));
    m_form->Nom_Djezzy_Edit->setText(QString::fromUtf8("Ben Chérif"));
    m_form->Prenom_Djezzy_Edit->setText(QString::fromUtf8("Élodie"));
    m_form->Type_Piece_Djezzy_ComboBox->setCurrentIndex(2);
    m_form->N_Piece_Djezzy_Edit->setText(QStringLiteral("12 34"));

    // Pour answers the contract dialog as soon as it opens; every other modal text lands in
    // r.Textes, which must stay empty here.
    Repondeur_Modal r;
    bool contrat_vu = false;
    QString etat_contrat;
    r.Pour(QStringLiteral("Impression_Contrat_Form"), [&](QDialog *d) {
        contrat_vu = true;
        // Reads the label only if it is visible; otherwise the empty string makes the startsWith
        // check fail.
        etat_contrat = m_contrat->Etat_Activation_Label->isVisible() ? m_contrat->Etat_Activation_Label->text() : QString();
        d->reject();
    });
    // The click hides the form and marks the request sent at once. At this point the panel holds
    // only the "en cours d'envoi" text; "Activation envoyée" comes after +CMGS.
    m_form->Envoyer_Djezzy_Button->click();
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->Requete_Envoyee());
    // The panel says the request is on its way, then that it went out; the contract window says so too.
    QCOMPARE(m_ui.attente[Djezzy], QStringList{QStringLiteral("Activation: SMS en cours d'envoi...")});
    QTRY_VERIFY_WITH_TIMEOUT(contrat_vu, 10000);
    QCOMPARE(m_ui.attente[Djezzy].last(), QStringLiteral("Activation envoyée"));
    QVERIFY2(etat_contrat.startsWith(QStringLiteral("Demande d'activation envoyée à Djezzy")), qPrintable(etat_contrat));
    // In text mode under the GSM character set the accents are one GSM byte each (é 05, É 1F).
    QVERIFY(m_sim->Commandes(QStringLiteral("activation")).contains(QStringLiteral("AT+CMGF=1;+CSCS=\"GSM\"")));
    QCOMPARE(m_sim->Entrees(QStringLiteral("activation"), QStringLiteral("sms")),
             QStringList{QString::fromUtf8("8921 0*BenChérif*Élodie*PP1234")});
    QCOMPARE(Octets_SMS_Recus(*m_sim, QStringLiteral("activation")),
             QStringList{QStringLiteral("38 39 32 31 20 30 2A 42 65 6E 43 68 05 72 69 66 2A 1F 6C 6F 64 69 65 2A 50 50 31 32 33 34")});
    const QString destination = mode_test ? QStringLiteral("0770000000") : QStringLiteral("888");
    QVERIFY(m_sim->Commandes(QStringLiteral("activation")).contains(QStringLiteral("AT+CMGS=\"") + destination + QLatin1Char('"')));
    // The transfer port saw only the opening AT, so the SMS never touched it.
    QCOMPARE(m_sim->Commandes(QStringLiteral("djezzy")), QStringList{QStringLiteral("AT")});
    QVERIFY((*m_liaisons)[Djezzy].Port().Est_Ouvert());
    // The activation device is closed again once the SMS is sent.
    QVERIFY(!m_liaisons->Djezzy_Activation().Est_Ouvert());
    QCOMPARE(m_contrat->Operateur_Contrat(), Djezzy);
    QCOMPARE(m_contrat->Champ(QStringLiteral("Nom_Client_Edit"))->text(), QString::fromUtf8("Ben Chérif"));
    QCOMPARE(m_contrat->Champ(QStringLiteral("Type_Piece_Client_Edit"))->text(), QStringLiteral("Passeport"));
    QCOMPARE(m_contrat->Champ(QStringLiteral("Nationalite_Client_Edit"))->text(), QStringLiteral("Algérienne"));
    QVERIFY(r.Textes.isEmpty());
}

// Without a device the assistant stays open with what was typed.
void TestActivationAssistant::djezzy_sans_port()
{
    creer();
    // Port number 0 with an empty path leaves the assistant with no activation device.
    m_liaisons->Djezzy_Activation().Definir_ComNumber(0, QString());
    QTest::keyClick(m_form->Operateur_ComboBox, Qt::Key_D);
    Repondeur_Modal r;
    // With empty fields the only message is the one about the missing serial number.
    m_form->Envoyer_Djezzy_Button->click();
    QCOMPARE(r.Textes, QStringList{QStringLiteral("Il faut remplir le champ \"N° série\"!")});
    m_form->N_Serie_Djezzy_Edit->setText(QStringLiteral("8921"));
    m_form->Nom_Djezzy_Edit->setText(QStringLiteral("A"));
    m_form->Prenom_Djezzy_Edit->setText(QStringLiteral("B"));
    m_form->N_Piece_Djezzy_Edit->setText(QStringLiteral("1"));
    // With the fields filled, the second message names the Djezzy activation device. The form
    // stays open, with nothing sent and the typed serial kept.
    m_form->Envoyer_Djezzy_Button->click();
    QCOMPARE(r.Textes.size(), 2);
    QVERIFY(r.Textes.last().contains(QStringLiteral("activation Djezzy")));
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->Requete_Envoyee());
    QCOMPARE(m_form->N_Serie_Djezzy_Edit->text(), QStringLiteral("8921"));
    // The device is there but gone: the write fails, the window still stays.
    m_liaisons->Djezzy_Activation().Definir_ComNumber(9, m_dir->filePath(QStringLiteral("absent")));
    // The path points at a file that does not exist, so the write fails and yields a third
    // message.
    m_form->Envoyer_Djezzy_Button->click();
    QCOMPARE(r.Textes.size(), 3);
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->Requete_Envoyee());
}

// An error report is said; the contract window does not open.
void TestActivationAssistant::djezzy_erreur()
{
    // The simulated activation device answers the SMS with an error.
    QVERIFY(m_sim->Commander(QStringLiteral("activation.panne=erreur")));
    creer();
    // Index 0 plus "Suivant" reaches the Djezzy page by the other route, without typing a key.
    m_form->Operateur_ComboBox->setCurrentIndex(0);
    m_form->Suivant_Initial_Button->click();
    m_form->N_Serie_Djezzy_Edit->setText(QStringLiteral("8921"));
    m_form->Nom_Djezzy_Edit->setText(QStringLiteral("A"));
    m_form->Prenom_Djezzy_Edit->setText(QStringLiteral("B"));
    m_form->N_Piece_Djezzy_Edit->setText(QStringLiteral("1"));
    m_form->Type_Piece_Djezzy_ComboBox->setCurrentIndex(1);
    Repondeur_Modal r;
    m_form->Envoyer_Djezzy_Button->click();
    // The form hides while the SMS is in flight and comes back only when the failure is known.
    QVERIFY(!m_form->isVisible());
    // The assistant comes back with what was typed and says why; nothing else opens.
    QTRY_COMPARE_WITH_TIMEOUT(r.Textes.size(), 1, 10000);
    QVERIFY2(r.Textes.first().contains(QStringLiteral("+CMS ERROR: 500")), qPrintable(r.Textes.first()));
    QVERIFY(r.Textes.first().contains(QStringLiteral("n'est pas partie")));
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->Pages->currentWidget(), m_form->Djezzy_Page);
    QVERIFY(!m_form->Requete_Envoyee());
    QCOMPARE(m_form->N_Serie_Djezzy_Edit->text(), QStringLiteral("8921"));
    QCOMPARE(m_form->Nom_Djezzy_Edit->text(), QStringLiteral("A"));
    QCOMPARE(m_form->Prenom_Djezzy_Edit->text(), QStringLiteral("B"));
    QCOMPARE(m_form->N_Piece_Djezzy_Edit->text(), QStringLiteral("1"));
    QCOMPARE(m_form->Type_Piece_Djezzy_ComboBox->currentIndex(), 1);
    // The panel reports the failure with a single Echec sound, and nothing goes through
    // Afficher_Message.
    QCOMPARE(m_ui.attente[Djezzy].last(), QStringLiteral("Activation non envoyée!"));
    QCOMPARE(m_ui.sons, QList<Son>{Son::Echec});
    QVERIFY(!m_contrat->isVisible());
    QVERIFY(m_ui.messages.isEmpty());
}

// One Djezzy telephone for transfers and activation: the SMS borrows the idle transfer link
// and hands it back; a busy link refuses with the window kept.
void TestActivationAssistant::djezzy_meme_telephone()
{
    creer();
    // The activation device gets the same number and path as the Djezzy transfer link, so sending
    // must borrow that link.
    m_liaisons->Djezzy_Activation().Definir_ComNumber(7, m_sim->Lien(QStringLiteral("djezzy")));
    Liaison &transferts = (*m_liaisons)[Djezzy];
    transferts.Port().Ecrire("AT\r\n");
    QTest::keyClick(m_form->Operateur_ComboBox, Qt::Key_D);
    m_form->N_Serie_Djezzy_Edit->setText(QStringLiteral("8921"));
    m_form->Nom_Djezzy_Edit->setText(QStringLiteral("A"));
    m_form->Prenom_Djezzy_Edit->setText(QStringLiteral("B"));
    m_form->N_Piece_Djezzy_Edit->setText(QStringLiteral("1"));

    Repondeur_Modal r;
    // Flexy marks the link busy: the send is refused with a message containing "occupé" and the
    // typed fields are kept.
    transferts.Etat_Port = Etat_Port::Flexy;
    m_form->Envoyer_Djezzy_Button->click();
    QCOMPARE(r.Textes.size(), 1);
    QVERIFY2(r.Textes.first().contains(QStringLiteral("occupé")), qPrintable(r.Textes.first()));
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->Nom_Djezzy_Edit->text(), QStringLiteral("A"));
    // Back to Libre so that the second click may borrow the link.
    transferts.Etat_Port = Etat_Port::Libre;

    bool contrat_vu = false;
    r.Pour(QStringLiteral("Impression_Contrat_Form"), [&](QDialog *d) {
        contrat_vu = true;
        d->reject();
    });
    m_form->Envoyer_Djezzy_Button->click();
    QVERIFY(!m_form->isVisible());
    // The link is marked taken right after the click, while the SMS is still being sent.
    QVERIFY(transferts.Port_Occupe);
    QTRY_VERIFY_WITH_TIMEOUT(contrat_vu, 10000);
    QCOMPARE(r.Textes.size(), 1);
    // The SMS reached the transfer device. The piece type was left at its default, which gives the
    // CN prefix in "CN1".
    QCOMPARE(m_sim->Entrees(QStringLiteral("djezzy"), QStringLiteral("sms")), QStringList{QStringLiteral("8921*A*B*CN1")});
    QVERIFY(m_sim->Entrees(QStringLiteral("activation"), QStringLiteral("sms")).isEmpty());
    // Handed back, still open for the transfers.
    QVERIFY(!transferts.Port_Occupe);
    // The hand-back can come after the contract dialog, hence the retrying compare.
    QTRY_COMPARE(m_rendus_djezzy, 1);
    QVERIFY(transferts.Port().Est_Ouvert());
}

// The whole dialogue answered from the table, on the engine's Ooredoo link, PIN never shown.
void TestActivationAssistant::ooredoo_dialogue()
{
    // The simulated Ooredoo device delivers its replies in pieces.
    QVERIFY(m_sim->Commander(QStringLiteral("ooredoo.morceaux=1")));
    creer();
    QTest::keyClick(m_form->Operateur_ComboBox, Qt::Key_O);
    QCOMPARE(m_form->Pages->currentWidget(), m_form->Ooredoo_Page_1);
    m_form->N_Serie_Ooredoo_Edit->setText(QStringLiteral("8921303"));
    m_form->Nom_Ooredoo_Edit->setText(QStringLiteral("BEN ALI"));
    m_form->Prenom_Ooredoo_Edit->setText(QStringLiteral("SAMIR"));
    m_form->N_Piece_Ooredoo_Edit->setText(QStringLiteral("A 12"));
    // Sending moves to page 2, disables page 1 and takes the Ooredoo link.
    m_form->Envoyer_Ooredoo_Button->click();
    QCOMPARE(m_form->Pages->currentWidget(), m_form->Ooredoo_Page_2);
    QVERIFY(!m_form->Ooredoo_Page_1->isEnabled());
    QVERIFY((*m_liaisons)[Ooredoo].Port_Occupe);

    // Waits up to 20 s for the whole USSD dialogue to end with the contract window.
    QTRY_VERIFY_WITH_TIMEOUT(m_contrat->isVisible(), 20000);
    // Spaces are removed from the replies ("BEN ALI" becomes "BENALI", "A 12" becomes "A12"), the
    // PIN goes out as its own reply, and the last request repeats everything with the number
    // 0551234567 that the label shows.
    const QStringList attendues{
        QStringLiteral("AT+CUSD=1,\"*111*8921303#\",15"), QStringLiteral("AT+CUSD=1,\"2\",15"),
        QStringLiteral("AT+CUSD=1,\"BENALI\",15"), QStringLiteral("AT+CUSD=1,\"SAMIR\",15"),
        QStringLiteral("AT+CUSD=1,\"1\",15"), QStringLiteral("AT+CUSD=1,\"A12\",15"),
        QStringLiteral("AT+CUSD=1,\"0000\",15"), QStringLiteral("AT+CUSD=1,\"*880*2*0551234567*BENALI*SAMIR*1*A12#\",15"),
    };
    QCOMPARE(m_sim->Commandes(QStringLiteral("ooredoo")), attendues);
    QCOMPARE(m_form->Numero_Ooredoo_Label->text(), QStringLiteral("Numéro: 0551234567"));
    // The same number appears on the contract in pairs: "05 51 23 45 67".
    QCOMPARE(m_contrat->Champ(QStringLiteral("Numeros_Edit"))->text(), QStringLiteral("05 51 23 45 67"));
    QCOMPARE(m_contrat->Operateur_Contrat(), Ooredoo);
    // The console masks the PIN as "****", and the log holds the name but not the quoted PIN.
    const QString console = m_form->USSD_Ooredoo_Memo->toPlainText();
    QVERIFY2(console.startsWith(QStringLiteral("DEBLOCAGE DE LA LIGNE EFFECTUE AVEC SUCCES.")), qPrintable(console));
    QVERIFY(console.contains(QStringLiteral("****")));
    QVERIFY(!console.contains(QStringLiteral("0000")));
    QVERIFY(!journal_ooredoo().contains(QStringLiteral("\"0000\"")));
    QVERIFY(journal_ooredoo().contains(QStringLiteral("BENALI")));

    // The no-reply timer stopped with the success: no failure sound afterwards.
    QTest::qWait(2000);
    QVERIFY(m_ui.sons.isEmpty());
    QVERIFY(!m_form->USSD_Ooredoo_Memo->toPlainText().contains(QStringLiteral("Aucune réponse")));

    // A typed answer passes the command guard.
    Repondeur_Modal r;
    // An answer carrying a quote, a line break and a second AT command is refused with one
    // message, and no command is added.
    m_form->USSD_Ooredoo_Edit->setText(QStringLiteral("1\"\r\nAT+CPIN?"));
    m_form->Envoyer_Ooredoo_USSD_Button->click();
    QCOMPARE(r.Textes.size(), 1);
    QCOMPARE(m_sim->Commandes(QStringLiteral("ooredoo")).size(), attendues.size());

    // Closing hands the link back.
    QVERIFY((*m_liaisons)[Ooredoo].Port_Occupe);
    // Closing releases the link and calls rendre_ooredoo exactly once.
    m_form->Fermer_Ooredoo_Button->click();
    QVERIFY(!(*m_liaisons)[Ooredoo].Port_Occupe);
    QCOMPARE(m_rendus, 1);
}

// A reply that matches no rule (here the network refuses the PIN) ends the wait: shown with a
// word for the clerk, no "no reply" afterwards and no failure sound.
void TestActivationAssistant::ooredoo_reponse_sans_regle()
{
    // With this PIN the simulated network answers "CODE PIN INCORRECT", a reply that no rule
    // covers.
    m_p.Ooredoo_.Pin = QStringLiteral("9999");
    creer();
    QTest::keyClick(m_form->Operateur_ComboBox, Qt::Key_O);
    m_form->N_Serie_Ooredoo_Edit->setText(QStringLiteral("8921303"));
    m_form->Nom_Ooredoo_Edit->setText(QStringLiteral("A"));
    m_form->Prenom_Ooredoo_Edit->setText(QStringLiteral("B"));
    m_form->N_Piece_Ooredoo_Edit->setText(QStringLiteral("1"));
    m_form->Envoyer_Ooredoo_Button->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->USSD_Ooredoo_Memo->toPlainText().contains(QStringLiteral("CODE PIN INCORRECT")), 20000);
    QTest::qWait(2500); // beyond the no-reply time of 1.5 s
    const QString console = m_form->USSD_Ooredoo_Memo->toPlainText();
    // The console opens with a note that a reply came without an automatic answer.
    QVERIFY2(console.startsWith(QStringLiteral("(Réponse reçue, sans réponse automatique")), qPrintable(console));
    QVERIFY(!console.contains(QStringLiteral("Aucune réponse")));
    QVERIFY(m_ui.sons.isEmpty());
    QVERIFY(!m_contrat->isVisible());
}

// A transfer holds the Ooredoo link: the dialogue does not start and nothing is written.
void TestActivationAssistant::ooredoo_ligne_occupee()
{
    creer();
    (*m_liaisons)[Ooredoo].Etat_Port = Etat_Port::Flexy;
    // Index 1 plus "Suivant" reaches Ooredoo page 1.
    m_form->Operateur_ComboBox->setCurrentIndex(1);
    m_form->Suivant_Initial_Button->click();
    // Pointing at a way out of the page forgets a half-typed number; pointing at "Suivant >" does not.
    QTest::keyClicks(m_form->Numero_Ooredoo_Edit, QStringLiteral("055"));
    // An Enter event on a button simulates the pointer arriving over it.
    QEvent entree(QEvent::Enter);
    QCoreApplication::sendEvent(m_form->Envoyer_Ooredoo_Button, &entree);
    // Pointing at the send button keeps the number, which shows formatted as "05 5".
    QVERIFY(m_form->Numero_Ooredoo_Edit->text().startsWith(QStringLiteral("05 5")));
    QCoreApplication::sendEvent(m_form->findChild<QPushButton *>(QStringLiteral("Ooredoo_Page_1_Precedent")), &entree);
    // Pointing at the back button empties the number field.
    QVERIFY(!m_form->Numero_Ooredoo_Edit->text().contains(QLatin1Char('5')));
    QTest::keyClicks(m_form->Numero_Ooredoo_Edit, QStringLiteral("0551234567"));
    m_form->Nom_Ooredoo_Edit->setText(QStringLiteral("A"));
    m_form->Prenom_Ooredoo_Edit->setText(QStringLiteral("B"));
    m_form->N_Piece_Ooredoo_Edit->setText(QStringLiteral("1"));
    Repondeur_Modal r;
    // The busy link refuses the dialogue with an "occupée" message, and page 1 stays current and
    // enabled.
    m_form->Envoyer_Ooredoo_Button->click();
    QCOMPARE(r.Textes.size(), 1);
    QVERIFY(r.Textes.first().contains(QStringLiteral("occupée")));
    QCOMPARE(m_form->Pages->currentWidget(), m_form->Ooredoo_Page_1);
    QVERIFY(m_form->Ooredoo_Page_1->isEnabled());
    // Allows 200 ms for any stray write before checking that the device received none.
    QTest::qWait(200);
    QVERIFY(m_sim->Commandes(QStringLiteral("ooredoo")).isEmpty());
    // The link was never taken, so closing neither calls rendre_ooredoo nor changes its Flexy
    // state.
    m_form->close();
    QCOMPARE(m_rendus, 0);
    QCOMPARE((*m_liaisons)[Ooredoo].Etat_Port, Etat_Port::Flexy);
}

// A silent network: the failure sound after the no-reply time, the link held until closing.
void TestActivationAssistant::ooredoo_sans_reponse()
{
    // The simulated Ooredoo device never answers.
    QVERIFY(m_sim->Commander(QStringLiteral("ooredoo.panne=silence")));
    creer();
    QTest::keyClick(m_form->Operateur_ComboBox, Qt::Key_O);
    m_form->N_Serie_Ooredoo_Edit->setText(QStringLiteral("8921303"));
    m_form->Nom_Ooredoo_Edit->setText(QStringLiteral("A"));
    m_form->Prenom_Ooredoo_Edit->setText(QStringLiteral("B"));
    m_form->N_Piece_Ooredoo_Edit->setText(QStringLiteral("1"));
    m_form->Envoyer_Ooredoo_Button->click();
    // After the 1.5 s no-reply wait comes a single Echec sound, well inside 5 s.
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.sons, QList<Son>{Son::Echec}, 5000);
    QVERIFY(m_form->USSD_Ooredoo_Memo->toPlainText().startsWith(QStringLiteral("Aucune réponse de l'opérateur")));
    // The link stays held after the timeout, until the form closes.
    QVERIFY((*m_liaisons)[Ooredoo].Port_Occupe);
    // Escape in the USSD field closes the form, which releases the link once.
    QTest::keyClick(m_form->USSD_Ooredoo_Edit, Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    QVERIFY(!(*m_liaisons)[Ooredoo].Port_Occupe);
    QCOMPARE(m_rendus, 1);
}

void TestActivationAssistant::mobilis_data()
{
    // Rows: identity to 444, number to 600, and test mode, which replaces either destination with
    // 0660000000.
    QTest::addColumn<bool>("par_numero");
    QTest::addColumn<bool>("mode_test");
    QTest::newRow("identity to 444") << false << false;
    QTest::newRow("number to 600") << true << false;
    QTest::newRow("test mode") << false << true;
}

// The row goes through the engine's Mobilis SMS path; the contract window opens on +CMGS.
void TestActivationAssistant::mobilis()
{
    QFETCH(bool, par_numero);
    QFETCH(bool, mode_test);
    m_p.En_Developpement = mode_test;
    // Mobilis needs the engine path.
    creer(true);
    QTest::keyClick(m_form->Operateur_ComboBox, Qt::Key_M);
    QCOMPARE(m_form->Pages->currentWidget(), m_form->Mobilis_Page);
    QString attendu;
    // Typing a number after a serial empties the serial field, and the label says the request will
    // go by number.
    if (par_numero) {
        QTest::keyClicks(m_form->N_Serie_Mobilis_Edit, QStringLiteral("123"));
        QVERIFY(m_form->Alternative_Mobilis_Label->text().startsWith(QStringLiteral("Remplissez le N° série ou le numéro")));
        QTest::keyClicks(m_form->Numero_Mobilis_Edit, QStringLiteral("0661234567"));
        QVERIFY(m_form->N_Serie_Mobilis_Edit->text().isEmpty());
        // The emptied field is named on screen.
        QCOMPARE(m_form->Alternative_Mobilis_Label->text(),
                 QStringLiteral("Le N° série a été effacé: la demande se fera par le numéro."));
        attendu = QStringLiteral("0661234567");
    } else {
        QTest::keyClicks(m_form->N_Serie_Mobilis_Edit, QStringLiteral("8921301"));
        QTest::keyClicks(m_form->Nom_Mobilis_Edit, QStringLiteral("ben al"));
        // Appends "é" to the name as a text key event.
        QTest::sendKeyEvent(QTest::Click, m_form->Nom_Mobilis_Edit, Qt::Key_unknown, QString::fromUtf8("é"), Qt::NoModifier);
        QTest::keyClicks(m_form->Prenom_Mobilis_Edit, QStringLiteral("samir"));
        QTest::keyClicks(m_form->Date_Naissance_Mobilis_Edit, QStringLiteral("07021990"));
        QTest::keyClicks(m_form->Adresse_Mobilis_Edit, QString::fromUtf8("RUE N°3"));
        m_form->Wilaya_Mobilis_ComboBox->setCurrentIndex(16);
        m_form->Type_Piece_Mobilis_ComboBox->setCurrentIndex(3);
        QTest::keyClicks(m_form->N_Piece_Mobilis_Edit, QStringLiteral("rc 55"));
        // Fields are uppercased and joined with '#'. The date 07021990 becomes 19900207, "N°"
        // becomes "NO", piece type index 3 gives BR, and wilaya index 16 is sent as 16, which the
        // contract shows as "Alger".
        attendu = QString::fromUtf8("8921301#BEN ALÉ#SAMIR#19900207#BR#RC 55#RUE NO3#16");
    }
    m_form->Envoyer_Mobilis_Button->click();
    QVERIFY(!m_form->isVisible());
    // The count reaches 1 through the contract hook set in creer.
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.contrats, 1, 10000);
    QCOMPARE(m_sim->Entrees(QStringLiteral("mobilis"), QStringLiteral("sms")), QStringList{attendu});
    // É is the GSM byte 1F on the wire, not its Windows-1252 code C9.
    const QStringList octets = Octets_SMS_Recus(*m_sim, QStringLiteral("mobilis"));
    QCOMPARE(octets.size(), 1);
    if (!par_numero)
        QVERIFY2(octets.first().contains(QStringLiteral("23 42 45 4E 20 41 4C 1F 23")), qPrintable(octets.first()));
    QVERIFY(m_sim->Commandes(QStringLiteral("mobilis")).contains(QStringLiteral("AT+CMGF=1;+CSCS=\"GSM\"")));
    // The panel moves from "en attente d'envoi" to "Message envoyé".
    QCOMPARE(m_ui.attente[Mobilis].first(), QStringLiteral("Activation: SMS en attente d'envoi..."));
    QCOMPARE(m_ui.attente[Mobilis].last(), QStringLiteral("Message envoyé"));
    QTRY_VERIFY(m_contrat->isVisible());
    QVERIFY(m_contrat->Etat_Activation_Label->text().startsWith(QStringLiteral("Demande d'activation envoyée à Mobilis")));
    // Test mode gives 0660000000; otherwise a request by number goes to 600 and one by identity to
    // 444.
    const QString destination = mode_test ? QStringLiteral("0660000000") : par_numero ? QStringLiteral("600") : QStringLiteral("444");
    QVERIFY(m_sim->Commandes(QStringLiteral("mobilis")).contains(QStringLiteral("AT+CMGS=\"") + destination + QLatin1Char('"')));
    QCOMPARE(m_contrat->Operateur_Contrat(), Mobilis);
    if (!par_numero)
        QCOMPARE(m_contrat->Champ(QStringLiteral("Wilaya_Client_Edit"))->text(), QStringLiteral("Alger"));
}

void TestActivationAssistant::mobilis_echec_data()
{
    // "raison" is a substring the clerk's message must contain.
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QString>("raison"); // part of the message
    QTest::newRow("the device answers an error") << "erreur" << "+CMS ERROR: 500";
    QTest::newRow("the device cannot be written") << "absent" << "pas pu être atteint";
    QTest::newRow("no confirmation") << "silence" << "n'a pas confirmé";
}

// An activation SMS that does not go out: the clerk is told, and the assistant comes back on the
// Mobilis page with what was typed, ready to send again. The contract window does not open.
void TestActivationAssistant::mobilis_echec()
{
    QFETCH(QString, panne);
    QFETCH(QString, raison);
    // "absent" is not a simulator command; that row repoints the engine's port after creer
    // instead.
    if (panne != QLatin1String("absent"))
        QVERIFY(m_sim->Commander(QStringLiteral("mobilis.panne=") + panne));
    // The 1500 ms engine wait lets the "silence" row fail within the 15 s wait below.
    creer(true, 1500);
    if (panne == QLatin1String("absent"))
        m_moteur->Liaison_De(Mobilis).Port().Definir_ComNumber(6, m_dir->filePath(QStringLiteral("absent")));
    QTest::keyClick(m_form->Operateur_ComboBox, Qt::Key_M);
    QTest::keyClicks(m_form->N_Serie_Mobilis_Edit, QStringLiteral("8921301"));
    QTest::keyClicks(m_form->Nom_Mobilis_Edit, QStringLiteral("BEN ALI"));
    QTest::keyClicks(m_form->Prenom_Mobilis_Edit, QStringLiteral("SAMIR"));
    QTest::keyClicks(m_form->Date_Naissance_Mobilis_Edit, QStringLiteral("07021990"));
    QTest::keyClicks(m_form->Adresse_Mobilis_Edit, QStringLiteral("RUE 3"));
    m_form->Wilaya_Mobilis_ComboBox->setCurrentIndex(16);
    m_form->Type_Piece_Mobilis_ComboBox->setCurrentIndex(2);
    QTest::keyClicks(m_form->N_Piece_Mobilis_Edit, QStringLiteral("A55"));
    Repondeur_Modal r;
    m_form->Envoyer_Mobilis_Button->click();
    QVERIFY(!m_form->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(r.Textes.size(), 1, 15000);
    QVERIFY2(r.Textes.first().contains(raison), qPrintable(r.Textes.first()));
    // The message names the client and the serial number.
    QVERIFY(r.Textes.first().contains(QStringLiteral("BEN ALI SAMIR (N° série 8921301)")));
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->Pages->currentWidget(), m_form->Mobilis_Page);
    QVERIFY(!m_form->Requete_Envoyee());
    QCOMPARE(m_form->N_Serie_Mobilis_Edit->text(), QStringLiteral("8921301"));
    QCOMPARE(m_form->Nom_Mobilis_Edit->text(), QStringLiteral("BEN ALI"));
    // The typed digits 07021990 show as 07/02/1990 in the date field.
    QCOMPARE(m_form->Date_Naissance_Mobilis_Edit->text(), QStringLiteral("07/02/1990"));
    QCOMPARE(m_form->Adresse_Mobilis_Edit->text(), QStringLiteral("RUE 3"));
    QCOMPARE(m_form->Wilaya_Mobilis_ComboBox->currentIndex(), 16);
    QCOMPARE(m_form->Type_Piece_Mobilis_ComboBox->currentIndex(), 2);
    QCOMPARE(m_form->N_Piece_Mobilis_Edit->text(), QStringLiteral("A55"));
    QCOMPARE(m_ui.contrats, 0);
    QVERIFY(!m_contrat->isVisible());
    // The panel ends on "non confirmée". Only the presence of an Echec sound is checked, not the
    // full list of sounds.
    QCOMPARE(m_ui.attente[Mobilis].last(), QStringLiteral("Activation non confirmée!"));
    QVERIFY(m_ui.sons.contains(Son::Echec));
    QVERIFY(m_ui.messages.isEmpty());
}

QTEST_MAIN(TestActivationAssistant)
#include "tst_activation_assistant.moc"
