/*
 * Tests the USSD console two ways. First, notifications are fed straight to Console_USSD, checking
 * the screen text, log lines, completeness and session state. Second, TUSSD_Form is driven over a
 * device simulator, checking that each request is vetted before anything is written and that it
 * takes the operator's link until its reply ends. The link goes back through the release callback,
 * and Port_Occupe on each Liaison shows who holds it. After a menu the link is released, yet the
 * session's next report still reaches the memo. Closing the form detaches the console from the
 * port's Octets_Recus.
 */
#include "modem/console_ussd.h"
#include "modem/liaisons.h"
#include "modem/ui/ussd_form.h"

#include "support/repondeur_modal.h"
#include "support/simulateur_processus.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Each slot is a separate case, and reception runs once for every row of reception_data.
class TestConsoleUSSD : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reception_data();
    void reception();
    void console_sur_simulateur();
    void lien_rendu_sans_reponse();
};

void TestConsoleUSSD::reception_data()
{
    // Each row feeds its notifications in order to one console. ecran is the expected Texte
    // afterwards, and journal lists the non-empty strings Recevoir returned, one per notification
    // that produced log text.
    QTest::addColumn<QList<QByteArray>>("notifications");
    QTest::addColumn<QString>("ecran");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("session"); // still open: the network waits for an answer

    // A leading OK and blank lines give no screen text. The report's text reaches the screen and
    // the log in upper case, and status 0 both completes the reply and closes the session.
    QTest::newRow("report in one piece")
        << QList<QByteArray>{"\r\nOK\r\n\r\n+CUSD: 0,\"Solde 100 DA\",15\r\n"} << QStringLiteral("SOLDE 100 DA")
        << QStringList{QStringLiteral("OK +CUSD: 0,\"SOLDE 100 DA\",15")} << true << false;
    // The opening quote in the first piece keeps the line end in the second from ending the reply.
    // Inside the quotes the line break stays on screen but becomes a space in the log. With no
    // line end after ,15 the reply is still incomplete, and status 1 leaves the session open.
    QTest::newRow("split report, quotes tracked across notifications, not ended before its line end")
        << QList<QByteArray>{"+CUSD: 1,\"1: Sol", "de\n2: Of", "fres\",15"} << QStringLiteral("1: SOLDE\n2: OFFRES")
        << QStringList{QStringLiteral("+CUSD: 1,\"1: SOL"), QStringLiteral("DE 2: OF"), QStringLiteral("FRES\",15")}
        << false << true;
    // The echoed request carries its own quotes. They are tracked, so the echo neither completes
    // the reply nor leaves the console inside quotes, and its quoted request is what the screen
    // shows.
    QTest::newRow("echo quotes do not end the reply")
        << QList<QByteArray>{"AT+CUSD=1,\"*#\",15\r\n"} << QStringLiteral("*#")
        << QStringList{QStringLiteral("AT+CUSD=1,\"*#\",15")} << false << true;
    // The literal is split after each hex escape so the next letter is not read as one more hex
    // digit. Screen and log differ: 0x82 shows as É on screen but as U+201A in the log, and the
    // question mark becomes E on screen only.
    QTest::newRow("device letters translated")
        << QList<QByteArray>{QByteArray("+CUSD: 0,\"Cr\xe9" "dit \xe0 l'op\x82rateur ? \xe7" "a\",15\r\n")}
        << QString::fromUtf8("CRÉDIT À L'OPÉRATEUR E ÇA")
        << QStringList{QString::fromUtf8("+CUSD: 0,\"CRÉDIT À L'OP\u201aRATEUR ? ÇA\",15")} << true << false;
    // An extended error completes the reply with nothing on screen and closes the session.
    QTest::newRow("error ends the reply") << QList<QByteArray>{"\r\n+CME ERROR: 100\r\n"} << QString()
                                          << QStringList{QStringLiteral("+CME ERROR: 100")} << true << false;
    // Only the log is masked: the four digits of the PIN given to Definir_Pins become four
    // asterisks, while the screen keeps them.
    QTest::newRow("PIN hidden from the log") << QList<QByteArray>{"+CUSD: 0,\"Code *200*4321# invalide\",15\r\n"}
                                             << QStringLiteral("CODE *200*4321# INVALIDE")
                                             << QStringList{QStringLiteral("+CUSD: 0,\"CODE *200*****# INVALIDE\",15")}
                                             << true << false;
    // Screen texts of successive reports are joined by a line break, and the later status 0 report
    // closes the session the menu opened.
    QTest::newRow("a menu, then the report that ends the session")
        << QList<QByteArray>{"+CUSD: 1,\"1: Forfaits\",15\r\n", "\r\n+CUSD: 0,\"Merci\",15\r\n"}
        << QStringLiteral("1: FORFAITS\nMERCI")
        << QStringList{QStringLiteral("+CUSD: 1,\"1: FORFAITS\",15"), QStringLiteral("+CUSD: 0,\"MERCI\",15")} << true
        << false;
    QTest::newRow("a menu waits for the answer")
        << QList<QByteArray>{"+CUSD: 1,\"1: Forfaits\",15\r\n"} << QStringLiteral("1: FORFAITS")
        << QStringList{QStringLiteral("+CUSD: 1,\"1: FORFAITS\",15")} << true << true;
    // A bare status 2 without quotes still counts as a complete reply for the console and closes
    // the session.
    QTest::newRow("network ends the session without text")
        << QList<QByteArray>{"+CUSD: 2\r\n"} << QString() << QStringList{QStringLiteral("+CUSD: 2")} << true << false;
}

void TestConsoleUSSD::reception()
{
    QFETCH(QList<QByteArray>, notifications);
    QFETCH(QString, ecran);
    QFETCH(QStringList, journal);
    QFETCH(bool, complete);
    QFETCH(bool, session);

    Console_USSD c;
    // The PIN must be known before any notification arrives for the log to mask it.
    c.Definir_Pins({QStringLiteral("4321")});
    // Declaring the written request first lets the console recognise its echo, as the echo row
    // needs.
    c.Commande_Ecrite(Commande_Console_USSD(QStringLiteral("*#")));
    QStringList lignes;
    for (const QByteArray &n : notifications) {
        const QString l = c.Recevoir(n);
        // Notifications that give no log text are left out, so journal lists only the lines that
        // were logged.
        if (!l.isEmpty())
            lignes << l;
    }
    QCOMPARE(c.Texte(), ecran);
    QCOMPARE(lignes, journal);
    QCOMPARE(c.Reponse_Complete(), complete);
    QCOMPARE(c.Session_Ouverte(), session);
    // Whatever the pieces, every row ends with its quotes closed, so the next notification starts
    // outside them.
    QVERIFY(!c.Entre_Guillemets());
}

void TestConsoleUSSD::console_sur_simulateur()
{
    QTemporaryDir dossier;
    // The simulator is started in the temporary folder, and Lien gives the path through which each
    // operator's device is reached.
    Simulateur sim(dossier.filePath(QStringLiteral("sim")));
    QVERIFY(sim.Demarrer());
    Liaisons liaisons(dossier.path());
    // Binds the Djezzy port to COM number 7 and the simulator's Djezzy link, so what the form
    // writes reaches the simulator.
    liaisons[Djezzy].Port().Definir_ComNumber(7, sim.Lien(QStringLiteral("djezzy")));
    QList<Operateur> liberes;
    // The callback records every operator whose link the form hands back; the test counts these
    // releases.
    TUSSD_Form f(liaisons, dossier.path(), [&liberes](Operateur op) { liberes << op; });
    f.Ouvrir();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The field opens holding *# with the cursor between the two characters and nothing selected.
    // The cursor is polled because it may be placed after the window shows.
    QCOMPARE(f.Command_Edit->text(), QStringLiteral("*#"));
    QTRY_COMPARE(f.Command_Edit->cursorPosition(), 1);
    QVERIFY(!f.Command_Edit->hasSelectedText());

    // Textes collects the message of each refusal, so its size counts the refusals so far.
    Repondeur_Modal repondeur;
    // No operator chosen yet.
    f.Button1->click();
    QCOMPARE(repondeur.Textes, QStringList{QStringLiteral("Il faut choisir un opérateur!")});

    f.Djezzy_Radio->click();
    // A double quote could close the request and start another command: refused, nothing written.
    f.Command_Edit->setText(QStringLiteral("*766#\",1\r\nAT+CPIN?"));
    f.Button1->click();
    // The request is refused with a second message, and neither the simulator nor the link was
    // touched.
    QCOMPARE(repondeur.Textes.size(), 2);
    QVERIFY(sim.Commandes(QStringLiteral("djezzy")).isEmpty());
    QVERIFY(!liaisons[Djezzy].Port_Occupe);

    // The link is busy with an operation: the console waits its turn.
    liaisons[Djezzy].Port_Occupe = true;
    f.Command_Edit->setText(QStringLiteral("*766#"));
    f.Button1->click();
    QCOMPARE(repondeur.Textes.size(), 3);
    // The third message names the link as busy and nothing is written. The test itself frees the
    // link again afterwards.
    QVERIFY(repondeur.Textes.last().contains(QStringLiteral("occupée")));
    liaisons[Djezzy].Port_Occupe = false;
    QVERIFY(sim.Commandes(QStringLiteral("djezzy")).isEmpty());

    f.Command_Edit->setText(QStringLiteral("*766#"));
    f.Button1->click();
    // Accepted: no new message, the field is emptied, and the link stays taken until the report
    // arrives.
    QCOMPARE(repondeur.Textes.size(), 3);
    QVERIFY(f.Command_Edit->text().isEmpty());
    QVERIFY(liaisons[Djezzy].Port_Occupe); // held until the reply ends
    // The request is wrapped as AT+CUSD=1,"...",15 before being written.
    QVERIFY(sim.Attendre_Commande(QStringLiteral("djezzy"), QStringLiteral("AT+CUSD=1,\"*766#\",15")));
    QTRY_VERIFY(f.Memo->toPlainText().contains(QStringLiteral("VOTRE SOLDE EST")));
    // The report ends the reply, so the form releases Djezzy once through the callback.
    QTRY_COMPARE(liberes, QList<Operateur>{Djezzy});
    QVERIFY(!liaisons[Djezzy].Port_Occupe);

    // The raw report line is kept in USSD_Log in the program folder as well as in the form's
    // Journal.
    QFile journal(dossier.filePath(QStringLiteral("USSD_Log")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QString contenu = QString::fromUtf8(journal.readAll());
    QVERIFY2(contenu.contains(QStringLiteral("+CUSD: 0,\"VOTRE SOLDE EST")), qPrintable(contenu));
    QVERIFY(f.Journal().join(QLatin1Char('\n')).contains(QStringLiteral("VOTRE SOLDE EST")));

    // A menu: the link goes back at once, the session's next report still shows, then no more.
    f.Command_Edit->setText(QStringLiteral("*760*0661234567*100*00000#"));
    f.Button1->click();
    QTRY_VERIFY2(f.Memo->toPlainText().contains(QStringLiteral("TAPEZ 1 POUR CONFIRMER")), qPrintable(f.Memo->toPlainText()));
    // The menu alone releases the link, giving a second release even though the session is still
    // open.
    QTRY_COMPARE(liberes.size(), 2);
    QVERIFY(!liaisons[Djezzy].Port_Occupe);
    // Emitted straight on the port rather than through the simulator: a report in the open session
    // is still shown.
    Q_EMIT liaisons[Djezzy].Port().Octets_Recus("+CUSD: 0,\"Forfait active\",15\r\n");
    QVERIFY(f.Memo->toPlainText().endsWith(QStringLiteral("FORFAIT ACTIVE")));
    // Once the status 0 report has closed the session, a further report is neither shown nor
    // followed by a release.
    Q_EMIT liaisons[Djezzy].Port().Octets_Recus("+CUSD: 0,\"solde moteur\",15\r\n");
    QVERIFY(!f.Memo->toPlainText().contains(QStringLiteral("SOLDE MOTEUR")));
    QCOMPARE(liberes.size(), 2);

    // Closing gives the engine back the link's bytes: later traffic no longer reaches the console.
    f.close();
    // The memo is saved after closing, so any change could only come from the emission below.
    const QString avant = f.Memo->toPlainText();
    Q_EMIT liaisons[Djezzy].Port().Octets_Recus("+CUSD: 0,\"autre\",15\r\n");
    QCOMPARE(f.Memo->toPlainText(), avant);
}

// A silent device or a window closed mid-request must not keep the link from the engine.
void TestConsoleUSSD::lien_rendu_sans_reponse()
{
    QTemporaryDir dossier;
    Simulateur sim(dossier.filePath(QStringLiteral("sim")));
    QVERIFY(sim.Demarrer());
    // The simulator's Ooredoo device is set to answer nothing.
    QVERIFY(sim.Commander(QStringLiteral("ooredoo.panne=silence")));
    Liaisons liaisons(dossier.path());
    liaisons[Ooredoo].Port().Definir_ComNumber(5, sim.Lien(QStringLiteral("ooredoo")));
    liaisons[Mobilis].Port().Definir_ComNumber(6, sim.Lien(QStringLiteral("mobilis")));
    QList<Operateur> liberes;
    // The fourth argument, 50, is passed in this test only; with it, the unanswered Ooredoo
    // request must be given back within QTRY_COMPARE's wait.
    TUSSD_Form f(liaisons, dossier.path(), [&liberes](Operateur op) { liberes << op; }, 50);
    f.Ouvrir();

    f.Ooredoo_Radio->click();
    f.Command_Edit->setText(QStringLiteral("*200#"));
    f.Button1->click();
    // The link is taken at once, before any reply.
    QVERIFY(liaisons[Ooredoo].Port_Occupe);
    QTRY_COMPARE(liberes, QList<Operateur>{Ooredoo});
    QVERIFY(!liaisons[Ooredoo].Port_Occupe);

    f.Mobilis_Radio->click();
    f.Command_Edit->setText(QStringLiteral("*#"));
    f.Button1->click();
    QVERIFY(liaisons[Mobilis].Port_Occupe);
    // Closing while the Mobilis request is pending releases that link synchronously, so a plain
    // QCOMPARE follows with no waiting.
    f.close();
    QCOMPARE(liberes, (QList<Operateur>{Ooredoo, Mobilis}));
    QVERIFY(!liaisons[Mobilis].Port_Occupe);
}

QTEST_MAIN(TestConsoleUSSD)
#include "tst_modem_console_ussd.moc"
