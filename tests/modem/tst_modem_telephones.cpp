// Which telephone is on a port: the SIM's network read from its answers, the check a port runs
// when it opens (on the simulator's telephones), and the French cause of a refused open.
#include "modem/erreur_ouverture.h"
#include "modem/port_serie.h"
#include "modem/reseau_sim.h"
#include "support/simulateur_processus.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Covers how a SIM's network is read from +CIMI or +COPS answers, how Cause_Ouverture turns facts
// about a failed port open into French messages, the error a write gives when the device path is
// gone, and the SIM check a Port_Serie runs on opening, tried against a simulator that runs only
// djezzy and mobilis devices. The two metatype declarations let Operateur and
// Genre_Erreur_Ouverture serve as QTest data columns.
Q_DECLARE_METATYPE(Operateur)
Q_DECLARE_METATYPE(Genre_Erreur_Ouverture)

class TestTelephones : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Real answers of devices: the IMSI's or the network's first digits give the operator.
    void reseauSim_data()
    {
        // The IMSI answer is tried first; the COPS answer is used only when no IMSI is found in
        // it.
        QTest::addColumn<QString>("cimi");
        QTest::addColumn<QString>("cops");
        QTest::addColumn<Operateur>("operateur");
        QTest::addColumn<QString>("code");
        // The code is the first five digits split three and two: 603021234567890 gives "603-02",
        // which is Djezzy.
        QTest::newRow("imsi djezzy") << "\r\n603021234567890\r\n\r\nOK\r\n" << "" << Djezzy << "603-02";
        QTest::newRow("imsi mobilis after its echo") << "AT+CIMI\r\r\n603010000000001\r\nOK\r\n" << "" << Mobilis << "603-01";
        QTest::newRow("imsi with a prefix") << "\r\n+CIMI: 603039876543210\r\nOK\r\n" << "" << Ooredoo << "603-03";
        QTest::newRow("foreign sim") << "\r\n605021234567890\r\nOK\r\n" << "" << Aucun_Operateur << "605-02";
        // A +CSQ line is not taken as an IMSI, and an empty COPS answer then gives no operator and
        // an empty code.
        QTest::newRow("unsolicited signal is not an imsi") << "\r\n+CSQ: 14,99\r\nERROR\r\n" << "" << Aucun_Operateur << "";
        QTest::newRow("cops numeric") << "\r\nERROR\r\n" << "\r\n+COPS: 0,2,\"60303\",7\r\nOK\r\n" << Ooredoo << "603-03";
        // When the network is given by name, the code is that name.
        QTest::newRow("cops by name") << "\r\n+CME ERROR: 10\r\n" << "\r\n+COPS: 0,0,\"Djezzy\",2\r\nOK\r\n" << Djezzy
                                      << "Djezzy";
        QTest::newRow("cops without network") << "\r\nERROR\r\n" << "\r\n+COPS: 0\r\nOK\r\n" << Aucun_Operateur << "";
    }
    void reseauSim()
    {
        QFETCH(QString, cimi);
        QFETCH(QString, cops);
        QFETCH(Operateur, operateur);
        QFETCH(QString, code);
        const QString imsi = Imsi_De_La_Reponse(cimi);
        // An IMSI takes precedence over the COPS answer.
        const Reseau_Sim r = imsi.isEmpty() ? Reseau_De_COPS(cops) : Reseau_De_L_Imsi(imsi);
        QCOMPARE(r.Operateur_Sim, operateur);
        QCOMPARE(r.Code, code);
    }

    // The open error's cause from the machine's facts: permission (the account, its group, in
    // the system or only after a new session), busy (with and without the desktop's modem
    // service), gone.
    void causeOuverture_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<bool>("accesRefuse");
        QTest::addColumn<bool>("refus");
        QTest::addColumn<bool>("groupeSysteme");
        QTest::addColumn<bool>("groupeSession");
        QTest::addColumn<bool>("modemManager");
        QTest::addColumn<Genre_Erreur_Ouverture>("genre");
        QTest::addColumn<QStringList>("mots");
        QTest::addColumn<QStringList>("absents");
        using G = Genre_Erreur_Ouverture;
        // The account and group are fixed in the test function; mots must appear in the message
        // and absents must not.
        QTest::newRow("not in the group") << true << true << true << false << false << false << G::Permission
                                          << QStringList{"« amine »", "dialout", "sudo adduser amine dialout",
                                                         "fermez la session", "/dev/ttyUSB0"}
                                          << QStringList{"ModemManager"};
        QTest::newRow("granted, not yet in this session")
            << true << true << true << true << false << false << G::Permission
            << QStringList{"« amine »", "dialout", "fermez la session"} << QStringList{"adduser"};
        QTest::newRow("in the group, file rights") << true << true << true << true << true << false << G::Permission
                                                   << QStringList{"ls -l /dev/ttyUSB0"}
                                                   << QStringList{"adduser", "fermez la session"};
        QTest::newRow("busy, modem service running")
            << true << false << true << true << true << true << G::Occupe
            << QStringList{"ModemManager", "ID_MM_DEVICE_IGNORE", "systemctl disable --now ModemManager"}
            << QStringList{"dialout"};
        QTest::newRow("busy, another program") << true << false << true << true << true << false << G::Occupe
                                               << QStringList{"autre programme"} << QStringList{"ModemManager"};
        QTest::newRow("gone") << false << false << false << false << false << true << G::Absent
                              << QStringList{"n'est plus branché", "/dev/ttyUSB0"} << QStringList{"ModemManager"};
    }
    void causeOuverture()
    {
        QFETCH(bool, existe);
        QFETCH(bool, accesRefuse);
        QFETCH(bool, refus);
        QFETCH(bool, groupeSysteme);
        QFETCH(bool, groupeSession);
        QFETCH(bool, modemManager);
        QFETCH(Genre_Erreur_Ouverture, genre);
        QFETCH(QStringList, mots);
        QFETCH(QStringList, absents);
        // Only the six flags vary between rows; the device path, account and group stay the same.
        Faits_Ouverture f;
        f.Peripherique = QStringLiteral("/dev/ttyUSB0");
        f.Existe = existe;
        f.Acces_Refuse = accesRefuse;
        f.Refus_Du_Port = refus;
        f.Compte = QStringLiteral("amine");
        f.Groupe = QStringLiteral("dialout");
        f.Groupe_Dans_Le_Systeme = groupeSysteme;
        f.Groupe_Dans_La_Session = groupeSession;
        f.Modem_Manager = modemManager;
        const Cause_Ouverture_Port c = Cause_Ouverture(f);
        QCOMPARE(c.Genre, genre);
        // Every cause carries a short text.
        QVERIFY(!c.Court.isEmpty());
        for (const QString &m : mots)
            QVERIFY2(c.Message.contains(m), qPrintable(c.Message + QStringLiteral(" / ") + m));
        for (const QString &m : absents)
            QVERIFY2(!c.Message.contains(m), qPrintable(c.Message + QStringLiteral(" / ") + m));
    }

    // A device that is gone, as the port reports it when it is written to.
    void portDisparu()
    {
        QTemporaryDir dir;
        Port_Serie port(QStringLiteral("Djezzy_Envoi"));
        // The path lies in a temporary directory and is never created, so the device does not
        // exist when the port writes.
        port.Definir_ComNumber(7, dir.filePath(QStringLiteral("by-path-parti")));
        try {
            port.Ecrire("AT\r\n");
            // Reached only if the write did not throw.
            QFAIL("written to a device that does not exist");
        } catch (const Erreur_Liaison &e) {
            QCOMPARE(e.Court(), QStringLiteral("Téléphone débranché!"));
            QVERIFY2(e.Message().contains(QStringLiteral("n'est plus branché")), qPrintable(e.Message()));
        }
    }

    // At each open a port asks its SIM's network: another operator's SIM is refused before
    // anything else is written; the right one, or a telephone that does not tell, is served.
    void verificationALOuverture_data()
    {
        QTest::addColumn<QString>("appareil");
        QTest::addColumn<QString>("sim");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("note");
        // The mobilis device on a port that expects Djezzy is refused; the message must name the
        // Mobilis SIM and 603-01.
        QTest::newRow("mobilis sim on the djezzy port") << "mobilis" << "" << true << "";
        QTest::newRow("foreign sim") << "djezzy" << "autre" << true << "";
        QTest::newRow("djezzy sim") << "djezzy" << "" << false << "SIM de Djezzy vérifiée (603-02)";
        // The "muette" setting gives a SIM that does not tell its network; the port is still
        // served, with a note that contains "non lu".
        QTest::newRow("sim not told") << "djezzy" << "muette" << false << "non lu";
    }
    void verificationALOuverture()
    {
        QFETCH(QString, appareil);
        QFETCH(QString, sim);
        QFETCH(bool, refuse);
        QFETCH(QString, note);
        QTemporaryDir dir;
        // Only the djezzy and mobilis devices are run.
        Simulateur simulateur(dir.filePath(QStringLiteral("sim")), {QStringLiteral("--appareils"), QStringLiteral("djezzy,mobilis")});
        QVERIFY(simulateur.Demarrer());
        if (!sim.isEmpty())
            QVERIFY(simulateur.Commander(appareil + QStringLiteral(".sim=") + sim));
        Port_Serie port(QStringLiteral("Djezzy_Envoi"));
        port.Definir_ComNumber(7, simulateur.Lien(appareil));
        // The port expects a Djezzy SIM; 5000 is passed as the check's second argument.
        port.Definir_Verification_Sim(Djezzy, 5000);
        QSignalSpy notes(&port, &Port_Serie::Note);
        QString erreur;
        try {
            // The write opens the port, which runs the check first; a refusal arrives as
            // Erreur_Liaison.
            port.Ecrire("AT+CUSD=1,\"*766#\",15\r\n");
        } catch (const Erreur_Liaison &e) {
            erreur = e.Message();
        }
        QCOMPARE(!erreur.isEmpty(), refuse);
        if (refuse) {
            QVERIFY2(erreur.contains(QStringLiteral("Le port de Djezzy")), qPrintable(erreur));
            QVERIFY2(erreur.contains(simulateur.Lien(appareil)), qPrintable(erreur));
            // An empty sim value in a refused row is the mobilis device, whose own SIM must be
            // named.
            if (sim.isEmpty())
                QVERIFY2(erreur.contains(QStringLiteral("la SIM de Mobilis (603-01)")), qPrintable(erreur));
            QVERIFY(!port.Est_Ouvert());
            // The request never reached the device: it only heard the question.
            QTest::qWait(200);
            // After the wait, AT+CIMI must be the only command logged, so the USSD request was
            // never sent.
            QCOMPARE(simulateur.Commandes(appareil), QStringList{QStringLiteral("AT+CIMI")});
        } else {
            // A served port forwards the request, and its last Note tells how the SIM check went.
            QVERIFY(simulateur.Attendre_Commande(appareil, QStringLiteral("*766#")));
            QVERIFY(!notes.isEmpty());
            QVERIFY2(notes.constLast().at(0).toString().contains(note), qPrintable(notes.constLast().at(0).toString()));
        }
    }
};

QTEST_GUILESS_MAIN(TestTelephones)
#include "tst_modem_telephones.moc"
