// The links driven against the device simulator: whole dialogues, codings, faults, a device
// that goes away and comes back, SMS, and what the simulator logged of the program's commands.
#include "engine/regles_consultation.h"
#include "engine/regles_flexy.h"
#include "modem/liaisons.h"
#include "modem/ussd.h"
#include "support/simulateur_processus.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestModemSimulateur : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;
    // Recreated in init for every test, so device state such as balances and fault modes never
    // carries over from one test to the next.
    std::unique_ptr<Simulateur> m_sim;
    // Built only after the ini file exists, since its constructor is given the directory holding
    // it.
    std::unique_ptr<Liaisons> m_liaisons;

    // Directory inside the temporary folder that receives Structure_Gros.ini and is handed to
    // Liaisons.
    QString Programme() const { return m_dossier.filePath(QStringLiteral("programme")); }

    // The reference points into m_liaisons, so it is valid only between init and cleanup.
    Liaison &Lien(Operateur op) { return (*m_liaisons)[op]; }

    // Writes a USSD request coded with the link's mode and returns the decoded reply.
    QString Ussd(Operateur op, const QString &requete, int etat = 1)
    {
        // Etat_Port comes from a plain int: the default 1 is used for transfers, and the tests
        // pass 2 for balance readings.
        Liaison &lien = Lien(op);
        lien.Etat_Port = ::Etat_Port(etat);
        // The request is coded by the link's Mode_Codage and then wrapped, so "*766#" in plain
        // mode reaches the simulator as AT+CUSD=1,"*766#",15, as the Djezzy test's command log
        // shows.
        return Echanger(lien, QStringLiteral("AT+CUSD=1,\"") + Coder_Requete(requete, lien.Mode_Codage) + QStringLiteral("\",15"));
    }

    QString Echanger(Liaison &lien, const QString &commande)
    {
        // The spy exists before the write, so a reply emitted while Ecrire_Commande is still
        // running is counted.
        QSignalSpy recues(&lien, &Liaison::Reponse_Recue);
        lien.Ecrire_Commande(commande);
        // A timeout returns a marker text instead of failing here, so the caller's QVERIFY2 prints
        // it as the reply.
        if (!recues.wait(10000))
            return QStringLiteral("(pas de réponse)");
        // Only the first emission is read, and its second argument is the decoded reply text.
        return recues.at(0).at(1).toString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dossier.isValid());
        const QString sim = m_dossier.filePath(QStringLiteral("sim"));
        m_sim = std::make_unique<Simulateur>(sim);
        // The simulator's output is shown when it fails to start.
        QVERIFY2(m_sim->Demarrer(), qPrintable(m_sim->Sortie()));
        QVERIFY(m_sim->Commander(QStringLiteral("tous.delai_ms=20")));

        QDir().mkpath(Programme());
        QFile ini(QDir(Programme()).filePath(QStringLiteral("Structure_Gros.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Operators map to COM numbers (Djezzy 7, Ooredoo 5, Mobilis 6, activation 8), and each
        // COM number maps to the simulator link of the matching device.
        ini.write(QStringLiteral("[Parametres]\nDjezzy=7\nOoredoo=5\nMobilis=6\nDjezzy_Activation=8\n[Ports]\n"
                                 "COM7=%1\nCOM5=%2\nCOM6=%3\nCOM8=%4\n")
                      .arg(m_sim->Lien("djezzy"), m_sim->Lien("ooredoo"), m_sim->Lien("mobilis"), m_sim->Lien("activation"))
                      .toUtf8());
        ini.close();
        m_liaisons = std::make_unique<Liaisons>(Programme());
        // Ports are assigned once the ini exists; the tests that follow write straight to the
        // links.
        m_liaisons->Affecter_les_ComNumber(nullptr);
    }

    void cleanup()
    {
        // Links are closed while the simulator they are connected to still runs.
        m_liaisons.reset();
        m_sim.reset();
    }

    void djezzy_transfer_lowers_the_balance_and_keeps_the_pin_out_of_the_log()
    {
        // The simulator and the link get the same PIN, so the transfer is accepted and the journal
        // check below has a value to look for.
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.pin=24680")));
        Liaison &lien = Lien(Djezzy);
        lien.Definir_Pins({QStringLiteral("24680")});

        QVERIFY(Ussd(Djezzy, QStringLiteral("*766#"), 2).contains(QLatin1String("VOTRE SOLDE EST 150000 DA")));
        const QString transfert = QStringLiteral("*760*0770123456*1000*24680#");
        const QString menu = Ussd(Djezzy, transfert);
        QVERIFY2(menu.contains(QLatin1String("CONFIRM")) && menu.contains(QLatin1String("ANNUL")), qPrintable(menu));
        // Traces the transfer command that was just sent; the journal assertions below depend on
        // this line being written.
        lien.Tracer_Ecriture(lien.Derniere_Commande);
        QVERIFY(Ussd(Djezzy, QStringLiteral("1")).contains(QLatin1String("TRANSFERE DE VOTRE COMPTE")));
        QVERIFY(Ussd(Djezzy, QStringLiteral("*766#"), 2).contains(QLatin1String("VOTRE SOLDE EST 149000 DA")));

        // The simulator receives the commands in plain text, PIN included, exactly four of them
        // and in this order; only the program's journal hides the PIN.
        QCOMPARE(m_sim->Commandes(QStringLiteral("djezzy")),
                 (QStringList{"AT+CUSD=1,\"*766#\",15", "AT+CUSD=1,\"" + transfert + "\",15", "AT+CUSD=1,\"1\",15",
                              "AT+CUSD=1,\"*766#\",15"}));

        // Journal_Jour gives today's file path.
        QFile journal(lien.Journal_Jour.Chemin(QDate::currentDate()));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(journal.readAll());
        QVERIFY(!texte.contains(QLatin1String("24680")));
        // In both the write trace and the raw line, the PIN field appears as asterisks and the
        // rest of the request stays readable.
        QVERIFY(texte.contains(QLatin1String("*760*0770123456*1000******#\",15   (Ecriture)")));
        QVERIFY(texte.contains(QLatin1String("*760*0770123456*1000******#\",15\r\n")));
    }

    void codings_and_faults_data()
    {
        QTest::addColumn<int>("operateur");
        QTest::addColumn<QStringList>("reglages");
        QTest::addColumn<QStringList>("requetes");
        QTest::addColumn<QString>("attendu");
        // Settings go to the simulator before the requests; in two-request rows the "1" answers
        // the menu, and only the last reply is checked.
        QTest::newRow("Mobilis UCS2 in small pieces, Crédit written 8305")
            << int(Mobilis) << QStringList{"mobilis.codage=ucs2", "mobilis.morceaux=1"}
            << QStringList{"*631*0661234567**500*00000#", "1"} << "CREDIT TRANSMIS";
        QTest::newRow("Mobilis UCS2 menu") << int(Mobilis) << QStringList{"mobilis.codage=ucs2"}
                                           << QStringList{"*631*0661234567**500*00000#"} << "1: CONFIRMER";
        QTest::newRow("Djezzy 8-bit") << int(Djezzy) << QStringList{"djezzy.codage=8bits"} << QStringList{"*766#"}
                                      << "VOTRE SOLDE EST 150000 DA";
        QTest::newRow("Ooredoo plain in pieces") << int(Ooredoo) << QStringList{"ooredoo.morceaux=1"}
                                                 << QStringList{"*200*0000#"} << "SOLDE STORM: 80000 DA";
        QTest::newRow("Djezzy ERROR") << int(Djezzy) << QStringList{"djezzy.panne=erreur"} << QStringList{"*766#"} << "ERROR";
        QTest::newRow("Djezzy +CME ERROR: 100") << int(Djezzy) << QStringList{"djezzy.panne=cme100"}
                                                << QStringList{"*766#"} << "+CME ERROR: 100";
        QTest::newRow("Djezzy wrong PIN") << int(Djezzy) << QStringList{} << QStringList{"*760*0770123456*100*11111#"}
                                          << "MOT DE PASSE INCORRECT";
        QTest::newRow("Djezzy *700#") << int(Djezzy) << QStringList{} << QStringList{"*700#"} << "MAX NUMBER";
        QTest::newRow("Djezzy busy network") << int(Djezzy) << QStringList{"djezzy.occupe=1"} << QStringList{"*766#"}
                                             << "RESSAYER";
        QTest::newRow("Ooredoo not enough balance") << int(Ooredoo) << QStringList{"ooredoo.solde=50"}
                                                    << QStringList{"*588*0550123456*100*0000#", "1"} << "SOLDE INSUFFISANT";
    }
    // Applies every setting, sends each request in order, and checks that the last decoded reply
    // contains the expected fragment.
    void codings_and_faults()
    {
        QFETCH(int, operateur);
        QFETCH(QStringList, reglages);
        QFETCH(QStringList, requetes);
        QFETCH(QString, attendu);
        for (const QString &r : reglages)
            QVERIFY(m_sim->Commander(r));
        QString decode;
        for (const QString &r : requetes)
            decode = Ussd(Operateur(operateur), r);
        QVERIFY2(decode.contains(attendu), qPrintable(decode));
    }

    // A modem that refuses plain requests answers +CME ERROR: 100; in coding mode 7 the same
    // request goes out packed and the packed answer is read.
    void mode_7_reaches_a_modem_that_wants_packed_requests()
    {
        // With this setting the Ooredoo device refuses requests that are not packed.
        QVERIFY(m_sim->Commander(QStringLiteral("ooredoo.hex_seulement=1")));
        QVERIFY(Ussd(Ooredoo, QStringLiteral("*200*0000#"), 2).contains(QLatin1String("+CME ERROR: 100")));
        // The same request is sent again, now coded in mode 7.
        Lien(Ooredoo).Mode_Codage = 7;
        QCOMPARE(Ussd(Ooredoo, QStringLiteral("*200*0000#"), 2),
                 QStringLiteral("SOLDE STORM: 80000 DA. BONUS: 250 DA. VALABLE JUSQU'AU 31/12."));
        const QString menu = Ussd(Ooredoo, QStringLiteral("*588*0550123456*300*0000#"));
        QVERIFY2(menu.contains(QLatin1String("VALIDEZ")), qPrintable(menu));
        QVERIFY(Ussd(Ooredoo, QStringLiteral("1")).contains(QLatin1String("EFFECTUEE AVEC SUCCES")));
        // The menu answer "1" also went out packed, as the last logged command shows.
        QCOMPARE(m_sim->Commandes(QStringLiteral("ooredoo")).last(),
                 QStringLiteral("AT+CUSD=1,\"") + Texte_Vers_Hex_GSM(QStringLiteral("1")) + QStringLiteral("\",15"));
    }

    void silent_device_and_missing_report()
    {
        Liaison &lien = Lien(Djezzy);
        // The spy covers both writes, so the count below includes any reply to the first command
        // as well.
        QSignalSpy recues(&lien, &Liaison::Reponse_Recue);
        // The device answers OK but sends no USSD report; the OK shows up only in the raw buffer.
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=ok_sans_rapport")));
        lien.Ecrire_Commande(QStringLiteral("AT+CUSD=1,\"*766#\",15"));
        QTRY_VERIFY(lien.Tampon_Reponse().contains(QLatin1String("OK")));
        // The device now answers nothing.
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=silence")));
        lien.Ecrire_Commande(QStringLiteral("AT+CSQ"));
        // Confirms that AT+CSQ reached the device, so the missing reply cannot come from a lost
        // write.
        QVERIFY(m_sim->Attendre_Commande(QStringLiteral("djezzy"), QStringLiteral("AT+CSQ")));
        // After a 100 ms grace period there has been no Reponse_Recue, and the buffer holds only
        // the earlier OK: the report-less OK never raised a reply either.
        QTest::qWait(100);
        QCOMPARE(recues.count(), 0);
        QCOMPARE(lien.Tampon_Reponse().trimmed(), QStringLiteral("OK"));
    }

    void device_that_vanishes_and_comes_back()
    {
        Liaison &lien = Lien(Djezzy);
        lien.Etat_Port = Etat_Port::Consultation;
        // The simulator's default signal reads 18.
        QVERIFY(Echanger(lien, QStringLiteral("AT+CSQ")).contains(QLatin1String("+CSQ: 18,99")));

        // Spy on the port object itself, which the link keeps while the device is absent.
        QSignalSpy ferme(&lien.Port(), &Port_Serie::Ferme);
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.present=0")));
        // The open port notices the hang-up and closes, instead of waking the event loop forever.
        QVERIFY(!ferme.isEmpty() || ferme.wait(5000));
        // The port has closed by itself.
        QVERIFY(!lien.Port().Est_Ouvert());
        // Every write fails while the device is absent, not only the first.
        QVERIFY_THROWS_EXCEPTION(Erreur_Liaison, lien.Ecrire_Commande(QStringLiteral("AT+CSQ")));
        QVERIFY_THROWS_EXCEPTION(Erreur_Liaison, lien.Ecrire_Commande(QStringLiteral("AT+CSQ")));

        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.present=1")));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.signal=25")));
        // The same link serves again without being rebuilt, and it reads the new signal value 25.
        QVERIFY(Echanger(lien, QStringLiteral("AT+CSQ")).contains(QLatin1String("+CSQ: 25,99")));
    }

    void sms_on_the_mobilis_link_and_the_activation_port()
    {
        Liaison &lien = Lien(Mobilis);
        // In Flexy state the SMS confirmation arrives through Reponse_Flexy, not through
        // Reponse_Recue.
        lien.Etat_Port = Etat_Port::Flexy;
        QSignalSpy flexy(&lien, &Liaison::Reponse_Flexy);
        lien.Ecrire_Ligne(QStringLiteral("AT+CMGF=1"));
        QTRY_VERIFY(lien.Tampon_Reponse().contains(QLatin1String("OK")));
        lien.Ecrire_Ligne(QStringLiteral("AT+CMGS=\"600\""));
        // The "> " prompt must be in before the message body is written.
        QTRY_VERIFY(lien.Tampon_Reponse().endsWith(QLatin1String("> ")));
        lien.Ecrire_Texte_SMS(QStringLiteral("0661234567"));
        QVERIFY(flexy.wait(5000));
        QVERIFY(flexy.at(0).at(0).toString().contains(QLatin1String("+CMGS:")));

        Port_Serie &activation = m_liaisons->Djezzy_Activation();
        QByteArray recu;
        // The activation port is driven raw, and its bytes are gathered into recu.
        connect(&activation, &Port_Serie::Octets_Recus, this, [&recu](const QByteArray &o) { recu += o; });
        activation.Ecrire("AT+CMGF=1\r\n");
        QTRY_VERIFY(recu.contains("OK"));
        activation.Ecrire("AT+CMGS=\"888\"\r\n");
        QTRY_VERIFY(recu.contains("> "));
        // \x1A (Ctrl-Z) ends the message body.
        activation.Ecrire("12345*BENALI*SAMIR*PA123\x1A");
        QTRY_VERIFY(recu.contains("+CMGS:"));

        const QList<QJsonObject> journal = m_sim->Journal();
        QStringList sms;
        for (const QJsonObject &o : journal)
            if (o.value("sens").toString() == QLatin1String("sms"))
                sms << o.value("appareil").toString() + ">" + o.value("destination").toString() + ":" + o.value("texte").toString();
        // Each simulator journal entry with sens "sms" becomes "device>destination:text"; exactly
        // these two must be logged, in this order.
        QCOMPARE(sms, (QStringList{"mobilis>600:0661234567", "activation>888:12345*BENALI*SAMIR*PA123"}));
    }

    // The simulated networks word their texts so that the engine's rules take the path a real
    // network's texts lead to.
    void simulated_wording_meets_the_reply_rules_data()
    {
        QTest::addColumn<int>("operateur");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("resultat");
        QTest::addColumn<QString>("requete");
        QTest::addColumn<QString>("reponse_menu");
        // menu and resultat select the simulator's wording variant and are sent as they are, empty
        // included; reponse_menu is the answer the classifier must pick, "2" in the offer row.
        QTest::newRow("Djezzy") << int(Djezzy) << "" << "" << "*760*0770123456*500*00000#" << "1";
        QTest::newRow("Djezzy in processing") << int(Djezzy) << "" << "traitement" << "*760*0770123456*500*00000#" << "1";
        QTest::newRow("Ooredoo validez") << int(Ooredoo) << "" << "" << "*588*0550123456*500*0000#" << "1";
        QTest::newRow("Ooredoo confirmer") << int(Ooredoo) << "confirmer" << "demande" << "*588*0550123456*500*0000#" << "1";
        QTest::newRow("Ooredoo oui non") << int(Ooredoo) << "oui_non" << "" << "*588*0550123456*500*0000#" << "1";
        QTest::newRow("Ooredoo offer") << int(Ooredoo) << "choisir" << "" << "*588*0550123456*500*0000#" << "2";
        QTest::newRow("Mobilis confirmer") << int(Mobilis) << "" << "" << "*631*0661234567*01*500*00000#" << "1";
        QTest::newRow("Mobilis OK") << int(Mobilis) << "ok" << "" << "*631*0661234567*01*500*00000#" << "1";
    }
    void simulated_wording_meets_the_reply_rules()
    {
        QFETCH(int, operateur);
        QFETCH(QString, menu);
        QFETCH(QString, resultat);
        QFETCH(QString, requete);
        QFETCH(QString, reponse_menu);
        const Operateur op = Operateur(operateur);
        // Simulator device names are the lowercased operator names, for example "djezzy".
        const QString nom = Nom_Operateur(op).toLower();
        QVERIFY(m_sim->Commander(nom + QStringLiteral(".menu=") + menu));
        QVERIFY(m_sim->Commander(nom + QStringLiteral(".resultat=") + resultat));

        // Picks each operator's reply classifier with the fixed arguments these rows expect: 500
        // is the transferred amount.
        auto classer = [op](const QString &r) {
            return op == Djezzy ? Classer_Flexy_Djezzy(r, false) : op == Ooredoo ? Classer_Flexy_Ooredoo(r, false, 500)
                                                                                 : Classer_Flexy_Mobilis(r, Mode_Operation::Transfert);
        };
        // The first reply must ask for confirmation and name the menu answer to send.
        const Decision_Flexy d1 = classer(Ussd(op, requete));
        QCOMPARE(int(d1.action), int(Action_Flexy::Confirmer));
        QCOMPARE(d1.reponse_menu, reponse_menu);
        // Sending that answer must be classed as success.
        QCOMPARE(int(classer(Ussd(op, reponse_menu)).action), int(Action_Flexy::Succes));

        // The balance reading after the transfer finds 500 DA less.
        const char *requete_solde = op == Djezzy ? "*766#" : op == Ooredoo ? "*200*0000#" : "*632*01*00000#";
        const QString solde = Ussd(op, QString::fromLatin1(requete_solde), 2);
        const Decision_Consultation c = Classer_Consultation(op, solde);
        QCOMPARE(int(c.action), int(Action_Consultation::Lecture_Credit));
        // Starting balances of 150000, 80000 and 60000 DA, minus the 500 transferred.
        const double attendu = op == Djezzy ? 149500 : op == Ooredoo ? 79500 : 59500;
        // The credit is read at the position the consultation classifier reported.
        QCOMPARE(Lire_Credit(op, solde, c.position_credit).credit, attendu);
    }

    // The subscriber activation dialogue of the Ooredoo network, as the assistant answers it.
    void ooredoo_activation_dialogue()
    {
        // Spaces are removed from each reply, so the expected fragments are written without them.
        const QStringList attendus = {"2:D", "ENTREZNOM", "ENTREZPR", "PASSEPORT", "ENTREZNPI", "VOTREPIN", "APPELER880"};
        const QStringList reponses = {"*111*8921303000123456789#", "2", "BENALI", "SAMIR", "3", "PA123", "0000"};
        // Each answer in reponses is sent in turn and paired with the fragment at the same index.
        for (int i = 0; i < reponses.size(); ++i) {
            const QString texte = Ussd(Ooredoo, reponses.at(i)).remove(QLatin1Char(' '));
            QVERIFY2(texte.contains(attendus.at(i)), qPrintable(texte));
        }
        // The closing request repeats the collected answers in one code.
        const QString fin = Ussd(Ooredoo, QStringLiteral("*880*2*0551234567*BENALI*SAMIR*3*PA123#")).remove(QLatin1Char(' '));
        QVERIFY2(fin.contains(QLatin1String("BLOCAGE")) && fin.contains(QLatin1String("AVECSUCC")), qPrintable(fin));
    }

    void mobilis_balance_behind_a_menu()
    {
        // The Mobilis balance now comes behind a menu: the first reply must be classed Menu_Un,
        // and answering "1" gives the balance.
        QVERIFY(m_sim->Commander(QStringLiteral("mobilis.menu_solde=1")));
        const QString menu = Ussd(Mobilis, QStringLiteral("*632*01*00000#"), 2);
        QCOMPARE(int(Classer_Consultation(Mobilis, menu).action), int(Action_Consultation::Menu_Un));
        const QString solde = Ussd(Mobilis, QStringLiteral("1"), 2);
        QCOMPARE(int(Classer_Consultation(Mobilis, solde).action), int(Action_Consultation::Lecture_Credit));
    }
};

QTEST_GUILESS_MAIN(TestModemSimulateur)
#include "tst_modem_simulateur.moc"
