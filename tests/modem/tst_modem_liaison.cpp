// The operator links over real pseudo-terminals: the test plays the device and writes its
// bytes in the pieces devices deliver them in.
#include "commun/interface_utilisateur.h"
#include "modem/garde_commande.h"
#include "modem/lecteur_at.h"
#include "modem/liaisons.h"
#include "modem/ussd.h"
#include "support/simulateur_pty.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records each credit text the links display, as operator name, colon and text, so port_assignment
// can compare them.
struct Interface_Enregistree : Interface_Utilisateur
{
    QStringList credits;
    void Afficher_Credit(Operateur op, const QString &texte) override
    {
        credits << Nom_Operateur(op) + QLatin1Char(':') + texte;
    }
};

// QVERIFY inside this helper returns only from the helper, so a failed open is recorded but the
// test goes on.
void Ecrire_Fichier(const QString &chemin, const QByteArray &texte)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texte);
}

// A missing or unreadable file reads as an empty array.
QByteArray Lire_Fichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A program folder whose Djezzy and Mobilis ports are two test pseudo-terminals.
class Banc
{
public:
    // Members are built in declaration order: the folder and both pseudo-terminals exist before
    // the links, which the constructor creates, and the links are destroyed first.
    QTemporaryDir dossier;
    Pty_Test djezzy;
    Pty_Test mobilis;
    std::unique_ptr<Liaisons> liaisons;

    Banc()
    {
        // Djezzy is COM3 and Mobilis COM4, each mapped in [Ports] to a pseudo-terminal path;
        // Ooredoo gets 0.
        Ecrire_Fichier(dossier.filePath(QStringLiteral("Structure_Gros.ini")),
                       "[Parametres]\r\nDjezzy=3\r\nMobilis=4\r\nOoredoo=0\r\n[Ports]\r\nCOM3=" + djezzy.Chemin().toUtf8()
                           + "\r\nCOM4=" + mobilis.Chemin().toUtf8() + "\r\n");
        liaisons = std::make_unique<Liaisons>(dossier.path());
        // Port numbers are read from the file with no interface to receive messages.
        liaisons->Affecter_les_ComNumber(nullptr);
    }
    Liaison &Lien(Operateur op) { return (*liaisons)[op]; }
    Pty_Test &Pty(Operateur op) { return op == Mobilis ? mobilis : djezzy; }

    // Writes a command (opening the port) and takes it off the device side.
    bool Commande(Operateur op, const QString &commande)
    {
        Lien(op).Ecrire_Commande(commande);
        // Writing opens the port. Returns true once the device side has read the command followed
        // by CR LF.
        return Pty(op).Attendre(commande.toLatin1() + "\r\n").endsWith("\r\n");
    }

    // The device sends one piece; returns once the link has read it.
    bool Livrer(Operateur op, const QByteArray &morceau)
    {
        // The link traces every read, so a Trace signal shows the piece was taken. Returns false
        // after five seconds without one.
        QSignalSpy traces(&Lien(op), &Liaison::Trace);
        Pty(op).Ecrire(morceau);
        return traces.wait(5000);
    }
};

class TestModemLiaison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completeness_data()
    {
        QTest::addColumn<int>("operateur");
        QTest::addColumn<QString>("commande");
        QTest::addColumn<QList<QByteArray>>("morceaux");
        QTest::addColumn<int>("complete_apres"); // index of the completing piece, -1 never
        QTest::addColumn<QString>("attendu");    // held by the decoded reply

        const QString solde = QStringLiteral("AT+CUSD=1,\"*766#\",15");
        // Every shared row runs for both Djezzy and Mobilis, its name prefixed with the
        // operator's.
        for (int op : {int(Djezzy), int(Mobilis)}) {
            const QByteArray n = Nom_Operateur(Operateur(op)).toLatin1() + ": ";
            QTest::newRow(n + "OK alone, then a report") << op << "AT" << QList<QByteArray>{"\r\nOK\r\n", "\r\n+CUSD: 0,\"Solde 100 DA\",15\r\n"} << 1 << "SOLDE 100 DA";
            QTest::newRow(n + "split inside the quotes") << op << "AT" << QList<QByteArray>{"\r\n+CUSD: 0,\"Sol", "de 100 DA\",15\r\n"} << 1 << "SOLDE 100 DA";
            // A piece ending at the closing quote does not complete the reply, which waits for the
            // coding mark and then the line end. The hex text 0056004F with mark 72 decodes to VO.
            QTest::newRow(n + "split right after the closing quote") << op << "AT" << QList<QByteArray>{"\r\n+CUSD: 1,\"0056004F\"", ",72", "\r\n"} << 2 << "VO";
            QTest::newRow(n + "split after the coding mark") << op << "AT" << QList<QByteArray>{"\r\n+CUSD: 1,\"0056004F\",72", "\r\n"} << 1 << "VO";
            // Line breaks inside the quotes, whether CR LF or a lone LF, do not complete the
            // reply.
            QTest::newRow(n + "line breaks inside the quotes") << op << "AT" << QList<QByteArray>{"\r\n+CUSD: 1,\"Menu\r\n1", ": Confirmer\n2: Annuler\",15", "\r\n"} << 2 << "CONFIRMER";
            // Echo rows never complete, and the buffer must keep no trace of the echoed request.
            QTest::newRow(n + "echo and OK") << op << solde << QList<QByteArray>{"AT+CUSD=1,\"*766#\",15\r\n", "\r\nOK\r\n"} << -1 << "";
            QTest::newRow(n + "echo cut in two") << op << solde << QList<QByteArray>{"AT+CUSD=1,\"*7", "66#\",15\r\n\r\nOK\r\n"} << -1 << "";
            QTest::newRow(n + "echo in another case") << op << solde << QList<QByteArray>{"at+cusd=1,\"*766#\",15\r\n\r\nOK\r\n"} << -1 << "";
            QTest::newRow(n + "echo, OK, report") << op << solde << QList<QByteArray>{"AT+CUSD=1,\"*766#\",15\r\n\r\nOK\r\n", "\r\n+CUSD: 0,\"Votre solde est 5 DA\",15\r\n"} << 1 << "VOTRE SOLDE EST 5 DA";
            // The signal reply completes on the piece carrying its line end, without waiting for
            // the final OK.
            QTest::newRow(n + "signal with its digits") << op << "AT+CSQ" << QList<QByteArray>{"AT+CSQ\r\n\r\n+CSQ:", " 1", "8,99", "\r\n\r\nOK\r\n"} << 3 << "+CSQ: 18,99";
            QTest::newRow(n + "battery") << op << "AT+CBC" << QList<QByteArray>{"\r\n+CBC: 0,8", "5\r\n"} << 1 << "+CBC: 0,85";
            // An error cut over three pieces completes on the one carrying its line end.
            QTest::newRow(n + "extended error") << op << solde << QList<QByteArray>{"\r\n+CME ERR", "OR: 100", "\r\n"} << 2 << "+CME ERROR: 100";
            QTest::newRow(n + "upper case of a to z only") << op << "AT" << QList<QByteArray>{"\r\n+CUSD: 0,\"solde \xE9t\xE9\",15\r\n"} << 0 << "SOLDE ÉTÉ";
        }
        // The SMS report rule differs by reader type, matching the reader's own tests.
        QTest::newRow("Mobilis: SMS report") << int(Mobilis) << "AT" << QList<QByteArray>{"\r\n+CMGS: 12", "\r\n\r\nOK\r\n"} << 1 << "+CMGS: 12";
        QTest::newRow("Djezzy: SMS report is no reply") << int(Djezzy) << "AT" << QList<QByteArray>{"\r\n+CMGS: 12", "\r\n\r\nOK\r\n"} << -1 << "";
    }
    void completeness()
    {
        QFETCH(int, operateur);
        QFETCH(QString, commande);
        QFETCH(QList<QByteArray>, morceaux);
        QFETCH(int, complete_apres);
        QFETCH(QString, attendu);

        Banc banc;
        const Operateur op = Operateur(operateur);
        Liaison &lien = banc.Lien(op);
        // The command is written before the state is set, and the state then chooses which signal
        // a complete reply goes to.
        QVERIFY(banc.Commande(op, commande));
        lien.Etat_Port = Etat_Port::Consultation;
        QSignalSpy reponses(&lien, &Liaison::Reponse_Consultation);
        for (int i = 0; i < morceaux.size(); ++i) {
            QVERIFY2(banc.Livrer(op, morceaux.at(i)), "the link read nothing");
            // No signal arrives before the completing piece, and exactly one from it onward; with
            // -1, none ever arrives.
            QCOMPARE(reponses.count(), i >= complete_apres && complete_apres >= 0 ? 1 : 0);
        }
        if (complete_apres < 0) {
            QVERIFY(!lien.Tampon_Reponse().contains(QLatin1String("CUSD="), Qt::CaseInsensitive));
            return;
        }
        // The first argument of the only signal is the decoded reply.
        const QString decode = reponses.at(0).at(0).toString();
        QVERIFY2(decode.contains(attendu), qPrintable(decode));
        // A complete reply leaves the buffer empty.
        QVERIFY(lien.Tampon_Reponse().isEmpty());
    }

    void line_breaks_in_the_buffer()
    {
        Banc banc;
        QVERIFY(banc.Commande(Djezzy, QStringLiteral("AT")));
        QVERIFY(banc.Commande(Mobilis, QStringLiteral("AT")));
        QVERIFY(banc.Livrer(Djezzy, "\r\nOK\r\n"));
        QVERIFY(banc.Livrer(Mobilis, "\r\nOK\r\n"));
        // An OK alone stays in the buffer as converted: doubled line breaks for Djezzy, bare text
        // for Mobilis.
        QCOMPARE(banc.Lien(Djezzy).Tampon_Reponse(), QStringLiteral("\r\n\r\nOK\r\n\r\n"));
        QCOMPARE(banc.Lien(Mobilis).Tampon_Reponse(), QStringLiteral("OK"));
    }

    void consumer_chosen_by_state_data()
    {
        QTest::addColumn<int>("etat");
        // Row values are cast to Etat_Port, so they follow its order: idle, then Flexy, then
        // Consultation.
        QTest::newRow("idle: traced and dropped") << 0;
        QTest::newRow("transfer dialogue") << 1;
        QTest::newRow("consultation") << 2;
    }
    void consumer_chosen_by_state()
    {
        QFETCH(int, etat);
        Banc banc;
        Liaison &lien = banc.Lien(Djezzy);
        QVERIFY(banc.Commande(Djezzy, QStringLiteral("AT")));
        lien.Etat_Port = ::Etat_Port(etat);
        QSignalSpy flexy(&lien, &Liaison::Reponse_Flexy);
        QSignalSpy consultation(&lien, &Liaison::Reponse_Consultation);
        QSignalSpy recues(&lien, &Liaison::Reponse_Recue);
        QSignalSpy traces(&lien, &Liaison::Trace);
        QSignalSpy volet(&lien, &Liaison::Lignes_Reponse);
        QVERIFY(banc.Livrer(Djezzy, "\r\nOK\r\n\r\n+CUSD: 0,\"Votre solde est 5 DA\",15\r\n"));

        // Reponse_Recue fires in every state; the state decides whether Reponse_Flexy or
        // Reponse_Consultation also fires.
        QCOMPARE(recues.count(), 1);
        QCOMPARE(flexy.count(), etat == 1 ? 1 : 0);
        QCOMPARE(consultation.count(), etat == 2 ? 1 : 0);
        // The read trace holds the raw text followed by the Lecture marker.
        QVERIFY(traces.at(0).at(0).toString().contains(QLatin1String("Votre solde est 5 DA\",15\r\n\r\n   (Lecture)  ")));
        QCOMPARE(volet.at(0).at(0).toStringList(), QStringList{QStringLiteral("VOTRE SOLDE EST 5 DA")});
        // Even when idle, the reply is taken out of the buffer.
        QVERIFY(lien.Tampon_Reponse().isEmpty());
    }

    void mobilis_trace_lines()
    {
        Banc banc;
        Liaison &lien = banc.Lien(Mobilis);
        QVERIFY(banc.Commande(Mobilis, QStringLiteral("AT")));
        lien.Etat_Port = Etat_Port::Flexy;
        QSignalSpy traces(&lien, &Liaison::Trace);
        QSignalSpy volet(&lien, &Liaison::Lignes_Reponse);
        QVERIFY(banc.Livrer(Mobilis, "\r\nOK\r\n"));
        // Mobilis traces the OK line and then a line naming the state, both with the Lecture
        // marker.
        QCOMPARE(traces.count(), 2);
        QCOMPARE(traces.at(0).at(0).toString(), QStringLiteral("OK   (Lecture)"));
        QCOMPARE(traces.at(1).at(0).toString(), QStringLiteral("Etat: Flexy   (Lecture)"));
        QVERIFY(banc.Livrer(Mobilis, "\r\n+CUSD: 0,\"Credit transmis\",15\r\n"));
        QCOMPARE(volet.count(), 0); // Mobilis has no reply pane
    }

    void pins_never_in_traces_or_day_log()
    {
        Banc banc;
        Liaison &lien = banc.Lien(Djezzy);
        // Two PINs of different lengths must be masked.
        lien.Definir_Pins({QStringLiteral("12345"), QStringLiteral("9876")});
        QStringList traces;
        connect(&lien, &Liaison::Trace, this, [&traces](const QString &l) { traces << l; });

        const QString transfert = QStringLiteral("AT+CUSD=1,\"*760*0770123456*100*12345#\",15");
        QVERIFY(banc.Commande(Djezzy, transfert));
        // The write is traced as the form would trace it, so the masked write line reaches the day
        // log.
        lien.Tracer_Ecriture(transfert);
        // The echo comes back cut inside the PIN, then a balance that holds the same digits.
        QVERIFY(banc.Livrer(Djezzy, "AT+CUSD=1,\"*760*0770123456*100*12"));
        QVERIFY(banc.Livrer(Djezzy, "34"));
        QVERIFY(banc.Livrer(Djezzy, "5#\",15\r\n\r\nOK\r\n"));
        QVERIFY(banc.Livrer(Djezzy, "\r\n+CUSD: 0,\"Votre solde est 12345 DA\",15\r\n"));

        // Coded as packed hexadecimal (coding mode 7), the request is hidden whole.
        const QString code = Coder_Requete(QStringLiteral("*200*9876#"), 7);
        const QString hex = QStringLiteral("AT+CUSD=1,\"") + code + QStringLiteral("\",15");
        QVERIFY(banc.Commande(Djezzy, hex));
        lien.Tracer_Ecriture(hex);
        // The hex echo is cut after 15 bytes, so masking must hold across pieces here too.
        QVERIFY(banc.Livrer(Djezzy, hex.toLatin1().left(15)));
        QVERIFY(banc.Livrer(Djezzy, hex.toLatin1().mid(15) + "\r\n"));

        const QString journal = QString::fromUtf8(Lire_Fichier(lien.Journal_Jour.Chemin(QDate::currentDate())));
        const QString tout = traces.join(QLatin1Char('\n')) + journal;
        // No part of the PIN, whole or cut, shows in the traces or the day log.
        QVERIFY(!tout.contains(QLatin1String("12345#")));
        QVERIFY(!tout.contains(QLatin1String("*12")));
        QVERIFY(!tout.contains(QLatin1String("34\r\n")));
        QVERIFY(!tout.contains(code));
        QVERIFY(journal.contains(QLatin1String("*100*12   (Lecture)")) == false);
        // Written lines keep the request with each PIN digit replaced by an asterisk: *100*12345#
        // becomes *100******#, the separator followed by five asterisks.
        QVERIFY(journal.contains(QLatin1String("*760*0770123456*100******#\",15   (Ecriture)  ")));
        QVERIFY(journal.contains(QLatin1String("Votre solde est 12345 DA"))); // a balance stays readable
        // The hex request is replaced by as many asterisks as it has characters.
        QVERIFY(journal.contains(QString(code.size(), QLatin1Char('*'))));
    }

    void day_log_named_and_appended_as_written()
    {
        Banc banc;
        Liaison &lien = banc.Lien(Djezzy);
        // A fixed clock fixes both the day log's file name and its time stamps.
        lien.Definir_Horloge([] { return QDateTime(QDate(2024, 6, 13), QTime(10, 6, 16)); });
        // Day logs go under Log Gros, one file per operator and day, with the date in quotes.
        const QString chemin = banc.dossier.filePath(QStringLiteral("Log Gros/Djezzy_'2024-06-13'"));
        QCOMPARE(lien.Journal_Jour.Chemin(QDate(2024, 6, 13)), chemin);

        QVERIFY(banc.Commande(Djezzy, QStringLiteral("AT+CSQ")));
        QVERIFY(banc.Livrer(Djezzy, "OK"));
        // Each read is appended at once, complete or not, as text, marker and time.
        QCOMPARE(Lire_Fichier(chemin), QByteArray("OK  (Lecture)  10:06:16\n"));
        lien.Tracer_CSQ();
        lien.Journal_Jour.Ajouter(QStringLiteral("\r\n\r\n"));
        // Tracer_CSQ appends the command with its time, and Ajouter writes its text as given
        // followed by a newline.
        QCOMPARE(Lire_Fichier(chemin), QByteArray("OK  (Lecture)  10:06:16\nAT+CSQ    10:06:16\n\r\n\r\n\n"));
    }

    void writes_in_windows_1252()
    {
        Banc banc;
        Liaison &lien = banc.Lien(Djezzy);
        lien.Ecrire_Commande(QStringLiteral("AT+CUSD=1,\"é€\",15"));
        // The wire carries Windows-1252 bytes: é as E9 and € as 80.
        QCOMPARE(banc.djezzy.Attendre("\r\n"), QByteArray("AT+CUSD=1,\"\xE9\x80\",15\r\n"));
        // Derniere_Commande keeps the command as Unicode text.
        QCOMPARE(lien.Derniere_Commande, QStringLiteral("AT+CUSD=1,\"é€\",15"));

        lien.Ecrire_Ligne(QStringLiteral("AT+CMGF=1"));
        lien.Ecrire_Texte_SMS(QStringLiteral("0661234567"));
        // Ecrire_Ligne ends with CR LF and the SMS text ends with Ctrl-Z; neither changes
        // Derniere_Commande.
        QCOMPARE(banc.djezzy.Attendre("\x1A"), QByteArray("AT+CMGF=1\r\n0661234567\x1A"));
        QCOMPARE(lien.Derniere_Commande, QStringLiteral("AT+CUSD=1,\"é€\",15"));
    }

    void opening_clears_what_came_before()
    {
        Banc banc;
        // These bytes are sent before the port opens, and the short wait lets them sit on the
        // pseudo-terminal.
        banc.djezzy.Ecrire("\r\n+CUSD: 0,\"vieux\",15\r\n");
        QTest::qWait(20);
        QVERIFY(banc.Commande(Djezzy, QStringLiteral("AT")));
        QVERIFY(banc.Livrer(Djezzy, "\r\nOK\r\n"));
        // After opening, only the OK read since then is buffered; the old report is gone.
        QCOMPARE(banc.Lien(Djezzy).Tampon_Reponse(), QStringLiteral("\r\n\r\nOK\r\n\r\n"));
    }

    // A handler that opens a dialog runs the event loop: the next reply waits until it has
    // returned, and then reaches the consumer its state now names.
    void one_reply_at_a_time()
    {
        Banc b;
        Liaison &l = b.Lien(Djezzy);
        // Setting Flexy after the command sends the first report to Reponse_Flexy.
        QVERIFY(b.Commande(Djezzy, QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*1234#\",15")));
        l.Etat_Port = Etat_Port::Flexy;
        QStringList ordre;
        connect(&l, &Liaison::Reponse_Flexy, this, [&](const QString &r) {
            ordre << QStringLiteral("debut ") + r.trimmed();
            // The second report arrives while the first handler is still running.
            b.Pty(Djezzy).Ecrire("\r\n+CUSD: 0,\"DEUX\",15\r\n");
            QTest::qWait(300); // a modal box would spin the loop the same way
            l.Etat_Port = Etat_Port::Consultation;
            ordre << QStringLiteral("fin");
        });
        connect(&l, &Liaison::Reponse_Consultation, this, [&](const QString &r) { ordre << QStringLiteral("consultation ") + r.trimmed(); });
        b.Pty(Djezzy).Ecrire("\r\n+CUSD: 1,\"UN\",15\r\n");
        // The second reply is not delivered during the first handler's wait. It goes out
        // afterwards, to the consumer of the state set inside that handler.
        QTRY_COMPARE(ordre, (QStringList{QStringLiteral("debut UN"), QStringLiteral("fin"), QStringLiteral("consultation DEUX")}));
    }

    // Nothing at all after a command: the device is silent; its first byte brings it back. A
    // port that cannot be written is not a silent device.
    void silent_device()
    {
        Banc b;
        Liaison &l = b.Lien(Djezzy);
        // The silence delay is set to 200, shorter than the waits of 300 and 400 used around it.
        l.Definir_Delai_Silence(200);
        QSignalSpy muet(&l, &Liaison::Appareil_Muet);
        QSignalSpy revenu(&l, &Liaison::Appareil_Revenu);
        QVERIFY(b.Commande(Djezzy, QStringLiteral("AT")));
        b.Pty(Djezzy).Ecrire("\r\nOK\r\n");
        QTest::qWait(400);
        // An answered command does not count as silence.
        QCOMPARE(muet.count(), 0);
        // Two commands in a row get no answer.
        QVERIFY(b.Commande(Djezzy, QStringLiteral("AT+CSQ")));
        QVERIFY(b.Commande(Djezzy, QStringLiteral("AT+CSQ")));
        QTRY_COMPARE(muet.count(), 1);
        QVERIFY(l.Muet());
        // Further silence does not raise Appareil_Muet a second time.
        QTest::qWait(300);
        QCOMPARE(muet.count(), 1);
        // The first bytes read end the silence, with a single Appareil_Revenu.
        QVERIFY(b.Livrer(Djezzy, "\r\nOK\r\n"));
        QCOMPARE(revenu.count(), 1);
        QVERIFY(!l.Muet());

        // With the device side closed, the write may raise Erreur_Liaison; either way, the failed
        // write must not be taken as silence.
        b.djezzy.Fermer();
        QTest::qWait(50);
        try {
            l.Ecrire_Commande(QStringLiteral("AT"));
        } catch (const Erreur_Liaison &) {
        }
        QTest::qWait(400);
        QCOMPARE(muet.count(), 1);
    }

    void port_assignment()
    {
        QTemporaryDir dossier;
        // The lowercase file name and the lowercase ooredoo key are still read.
        Ecrire_Fichier(dossier.filePath(QStringLiteral("structure_gros.ini")),
                       "[Parametres]\nDjezzy=3\nooredoo=2\nDjezzy_Activation=5\n[Ports]\nCOM3=/dev/ttyUSB2\n");
        Liaisons liaisons(dossier.path());
        Interface_Enregistree ui;
        liaisons.Affecter_les_ComNumber(&ui);
        // A [Ports] entry overrides the device path. Without one, the path is the COM number minus
        // one: COM2 gives /dev/ttyS1 and COM5 gives /dev/ttyS4.
        QCOMPARE(liaisons[Djezzy].Port().ComNumber(), 3);
        QCOMPARE(liaisons[Djezzy].Port().Peripherique(), QStringLiteral("/dev/ttyUSB2"));
        QCOMPARE(liaisons[Ooredoo].Port().Peripherique(), QStringLiteral("/dev/ttyS1"));
        // Mobilis has no entry, so it gets 0, the interface is told the device is not connected,
        // and the file is rewritten with Mobilis=0.
        QCOMPARE(liaisons[Mobilis].Port().ComNumber(), 0);
        QCOMPARE(liaisons.Djezzy_Activation().Peripherique(), QStringLiteral("/dev/ttyS4"));
        QCOMPARE(ui.credits, QStringList{QStringLiteral("Mobilis:Équipement non connecté!")});
        // The sending port is named after its operator.
        QCOMPARE(liaisons[Djezzy].Port().objectName(), QStringLiteral("Djezzy_Envoi"));
        const QByteArray ini = Lire_Fichier(dossier.filePath(QStringLiteral("structure_gros.ini")));
        QVERIFY(ini.contains("Mobilis=0"));
    }

    void writes_that_cannot_reach_a_device_raise()
    {
        QTemporaryDir dossier;
        // Djezzy's COM9 maps to a path that does not exist, and Mobilis has no port at all.
        Ecrire_Fichier(dossier.filePath(QStringLiteral("Structure_Gros.ini")),
                       "[Parametres]\nDjezzy=9\n[Ports]\nCOM9=" + dossier.filePath(QStringLiteral("absent")).toUtf8() + "\n");
        Liaisons liaisons(dossier.path());
        liaisons.Affecter_les_ComNumber(nullptr);
        // Both writes raise Erreur_Liaison, and for Djezzy the message names COM9.
        QVERIFY_THROWS_EXCEPTION(Erreur_Liaison, liaisons[Mobilis].Ecrire_Commande(QStringLiteral("AT")));
        try {
            liaisons[Djezzy].Ecrire_Commande(QStringLiteral("AT"));
            QFAIL("no error for a missing device");
        } catch (const Erreur_Liaison &e) {
            QVERIFY(e.Message().contains(QLatin1String("COM9")));
        }
    }

    void recreated_port_keeps_the_buffer()
    {
        Banc banc;
        Liaison &lien = banc.Lien(Djezzy);
        QVERIFY(banc.Commande(Djezzy, QStringLiteral("AT")));
        // Half a report, with its quote still open, is left in the buffer.
        QVERIFY(banc.Livrer(Djezzy, "\r\n+CUSD: 0,\"Sol"));
        lien.Port_Occupe = true;
        QSignalSpy suivante(&lien, &Liaison::Operation_Suivante_Demandee);
        // Re-creating the port frees the link, asks once for the next operation, and leaves the
        // port closed while keeping COM3.
        lien.Destroy_Create_Com_Envoi();
        QCOMPARE(suivante.count(), 1);
        QVERIFY(!lien.Port_Occupe);
        QVERIFY(!lien.Port().Est_Ouvert());
        QCOMPARE(lien.Port().ComNumber(), 3);

        lien.Etat_Port = Etat_Port::Consultation;
        QSignalSpy reponses(&lien, &Liaison::Reponse_Consultation);
        QVERIFY(banc.Commande(Djezzy, QStringLiteral("AT")));
        // The rest of the report completes it together with the piece buffered before re-creation:
        // Sol plus de 7 DA.
        QVERIFY(banc.Livrer(Djezzy, "de 7 DA\",15\r\n"));
        QCOMPARE(reponses.count(), 1);
        QCOMPARE(reponses.at(0).at(0).toString(), QStringLiteral("SOLDE 7 DA"));
    }

    void guard_refuses_text_that_would_end_a_command()
    {
        // A quote or a CR in the request yields a refusal message, and plain text yields an empty
        // one.
        QVERIFY(!Refus_Texte_Commande(QStringLiteral("*100#\",15")).isEmpty());
        QVERIFY(!Refus_Texte_Commande(QStringLiteral("*100#\rAT+CMGS")).isEmpty());
        QVERIFY(Refus_Texte_Commande(QStringLiteral("*100#")).isEmpty());
    }

    // Whatever bytes a device sends, in whatever pieces, the reader and the decoder hold.
    void random_bytes_never_crash_the_reader()
    {
        // A fixed seed makes every run draw the same bytes.
        QRandomGenerator hasard(613);
        const QByteArray motifs[] = {"+CUSD: 1,\"", "\",72\r\n", "\",15", "\r\n", "+CSQ: ", "ERROR", "AT+CUSD=1,\"*766#\",15",
                                     "+CMGS:", "\"", "\x82", "\x00", "\xFF", "+CUSD:<2> [,<>,<15>]"};
        for (Type_Lecteur type : {Type_Lecteur::Djezzy_Ooredoo, Type_Lecteur::Mobilis}) {
            Lecteur_AT lecteur(type);
            int completes = 0;
            for (int n = 0; n < 4000; ++n) {
                QByteArray morceau;
                // Each chunk holds up to eleven elements, each either a random byte or one of the
                // patterns.
                const int longueur = hasard.bounded(12);
                for (int i = 0; i < longueur; ++i) {
                    if (hasard.bounded(2) == 0)
                        morceau += char(hasard.bounded(256));
                    else
                        morceau += motifs[hasard.bounded(int(std::size(motifs)))];
                }
                const Lecteur_AT::Resultat r = lecteur.Lire(morceau, QStringLiteral("AT+CUSD=1,\"*766#\",15"));
                // The buffer stays bounded whatever arrives.
                QVERIFY(lecteur.Tampon().size() <= Lecteur_AT::Taille_Max_Tampon);
                // The reader follows completeness incrementally; it must judge as the whole rule does.
                if (type == Type_Lecteur::Djezzy_Ooredoo)
                    QCOMPARE(Reponse_Complete(Copie_De_Test(r.complete ? r.reponse : lecteur.Tampon()), type), r.complete);
                if (r.complete) {
                    ++completes;
                    // Complete replies go through both decoding modes, 1 and 7 in turn, and
                    // through the signal and battery parsers; only that nothing crashes is
                    // checked.
                    Decoder_Reponse(r.reponse, n % 2 ? 1 : 7);
                    Get_signal_quality(r.reponse);
                    Get_Niveau_Batterie(r.reponse);
                }
            }
            // The patterns must yield at least one complete reply for each reader type.
            QVERIFY(completes > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestModemLiaison)
#include "tst_modem_liaison.moc"
