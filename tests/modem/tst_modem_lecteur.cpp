// Framing rules of the reader as pure functions: what a chunk's bytes become, and when a test
// copy holds a complete reply.
#include "modem/lecteur_at.h"

#include <QTest>

class TestModemLecteur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Djezzy_Ooredoo turns each CR or LF into a CR LF pair, so CR LF gives two pairs. Mobilis
    // drops line breaks. Both drop other control bytes and map the 8-bit bytes the same way.
    void chunk_conversion_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("djezzy");
        QTest::addColumn<QString>("mobilis");
        QTest::newRow("CR LF gives two line breaks") << QByteArray("OK\r\n") << "OK\r\n\r\n" << "OK";
        QTest::newRow("lone LF") << QByteArray("A\nB") << "A\r\nB" << "AB";
        // The explicit length keeps the NUL byte, and the literal is split so B is not read as
        // part of the escape before it.
        QTest::newRow("control bytes dropped") << QByteArray("A\x00\x01\x1A\x1B" "B", 6) << "AB" << "AB";
        QTest::newRow("8-bit code page") << QByteArray("\x82\x85\x80\xE9") << "‚…€é" << "‚…€é";
    }
    void chunk_conversion()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, djezzy);
        QFETCH(QString, mobilis);
        QCOMPARE(Convertir_Morceau(octets, Type_Lecteur::Djezzy_Ooredoo), djezzy);
        QCOMPARE(Convertir_Morceau(octets, Type_Lecteur::Mobilis), mobilis);
    }

    void completeness_data()
    {
        QTest::addColumn<QString>("tampon");
        QTest::addColumn<bool>("djezzy");
        QTest::addColumn<bool>("mobilis");
        // OK alone does not complete: it carries no report, result line or error.
        QTest::newRow("OK alone") << "\r\nOK\r\n" << false << false;
        // A report needs its closing quote, its coding mark and a line end; each of the next two
        // rows lacks one of them.
        QTest::newRow("report with its line end") << "+CUSD: 0,\"A\",15\r\n" << true << true;
        QTest::newRow("report before its coding mark") << "+CUSD: 0,\"0041\"" << false << false;
        QTest::newRow("report before its line end") << "+CUSD: 0,\"0041\",72" << false << false;
        // A line end inside the quotes belongs to the text and does not end the report.
        QTest::newRow("line end inside the quotes") << "+CUSD: 1,\"MENU\r\n1: OUI" << false << false;
        QTest::newRow("status 2") << "+CUSD: 2,\"FIN\",15\n" << true << true;
        // Without quotes this rule does not take a report as complete.
        QTest::newRow("report without quotes") << "+CUSD: 2\r\n" << false << false;
        QTest::newRow("echo of a request") << "AT+CUSD=1,\"*766#\",15\r\n" << false << false;
        // Signal and error lines need both their digits and their line end.
        QTest::newRow("signal without digits yet") << "+CSQ:" << false << false;
        QTest::newRow("signal with its digits") << "+CSQ: 18,99\r\n" << true << true;
        QTest::newRow("battery") << "+cbc: 0,85\n" << true << true;
        QTest::newRow("error") << "+CME ERROR: 100\r\n" << true << true;
        QTest::newRow("error still on its line") << "+CME ERROR: 10" << false << false;
        // An SMS report completes a reply for Mobilis only.
        QTest::newRow("SMS report") << "+CMGS: 4\r\n" << false << true;
        QTest::newRow("spaces ignored") << "+ C U S D : 0 , \"A\" ,15\n" << true << true;
    }
    void completeness()
    {
        QFETCH(QString, tampon);
        QFETCH(bool, djezzy);
        QFETCH(bool, mobilis);
        // Each case is judged on the copy Copie_De_Test makes of the buffer, for both reader
        // types.
        const QString copie = Copie_De_Test(tampon);
        QCOMPARE(Reponse_Complete(copie, Type_Lecteur::Djezzy_Ooredoo), djezzy);
        QCOMPARE(Reponse_Complete(copie, Type_Lecteur::Mobilis), mobilis);
    }

    void reply_pane_lines()
    {
        // Only the text line stays: blank lines, OK and the +CSQ line are not pane lines.
        QCOMPARE(Lignes_Volet_Reponse(QStringLiteral("\r\n\r\nOK\r\n\r\nSOLDE 5 DA\r\n+CSQ: 18,99\r\nOK")),
                 QStringList{QStringLiteral("SOLDE 5 DA")});
    }

    // The reader's buffer: the echo goes, Mobilis keeps no line break, a complete reply empties it.
    void reader_buffer()
    {
        // Both reader types get the same two pieces, and the first ends before its line end.
        Lecteur_AT djezzy(Type_Lecteur::Djezzy_Ooredoo);
        Lecteur_AT mobilis(Type_Lecteur::Mobilis);
        const QString commande = QStringLiteral("AT+CSQ");
        for (Lecteur_AT *l : {&djezzy, &mobilis}) {
            // The lowercase echo is recognised against the upper-case command.
            QVERIFY(!l->Lire("at+csq\r\n\r\n+CSQ: 18", commande).complete);
            const Lecteur_AT::Resultat r = l->Lire(",99\r\n", commande);
            QVERIFY(r.complete);
            QVERIFY(l->Tampon().isEmpty());
            // For Djezzy the echo's text goes but its bytes CR LF CR LF remain, each doubled,
            // giving four CR LF pairs. The final CR LF then gives two more. Mobilis keeps only the
            // report.
            QCOMPARE(r.reponse, l == &djezzy ? QStringLiteral("\r\n\r\n\r\n\r\n+CSQ: 18,99\r\n\r\n") : QStringLiteral("+CSQ: 18,99"));
        }
    }
    // Lines a device sends of its own accord never complete a reply nor join one; the reply to
    // the command written still does. Chunks as real devices cut them.
    void unsolicited_lines_data()
    {
        // Each row's pieces go in order to one reader of each type. complete is taken from the
        // last piece's result, and ecartees lists the unsolicited lines gathered over all pieces.
        QTest::addColumn<QList<QByteArray>>("morceaux");
        QTest::addColumn<QString>("commande");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("ecartees");
        const QString cusd = QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*4827#\",15");
        const QByteArray menu("\r\n+CUSD: 1,\"Confirmer 1 Annuler 2\",15\r\n");
        QTest::newRow("signal before the menu") << QList<QByteArray>{"\r\nOK\r\n", "\r\n+CSQ: 14,99\r\n"} << cusd << false
                                                << QStringList{"+CSQ: 14,99"};
        // The signal line is set aside, and the menu that follows still completes the reply.
        QTest::newRow("signal then the menu") << QList<QByteArray>{"\r\n+CSQ: 14,99\r\n", menu} << cusd << true
                                              << QStringList{"+CSQ: 14,99"};
        // A line cut in four is set aside only once its final LF arrives.
        QTest::newRow("signal cut in pieces") << QList<QByteArray>{"\r\n+C", "SQ: 1", "4,99\r", "\n"} << cusd << false
                                              << QStringList{"+CSQ: 14,99"};
        QTest::newRow("ring") << QList<QByteArray>{"\r\nRING\r\n"} << cusd << false << QStringList{"RING"};
        QTest::newRow("new SMS") << QList<QByteArray>{"\r\n+CMTI: \"SM\",3\r\n"} << cusd << false
                                 << QStringList{"+CMTI: \"SM\",3"};
        QTest::newRow("registration") << QList<QByteArray>{"\r\n+CREG: 1\r\n"} << cusd << false << QStringList{"+CREG: 1"};
        QTest::newRow("huawei signal") << QList<QByteArray>{"\r\n^RSSI: 14\r\n", menu} << cusd << true
                                       << QStringList{"^RSSI: 14"};
        // A battery line is unsolicited when the command was AT+CSQ, yet it completes the reply to
        // AT+CBC.
        QTest::newRow("battery nobody asked for") << QList<QByteArray>{"\r\n+CBC: 0,85\r\n"} << QStringLiteral("AT+CSQ")
                                                  << false << QStringList{"+CBC: 0,85"};
        QTest::newRow("signal asked for") << QList<QByteArray>{"\r\n+CSQ: 14,99\r\n"} << QStringLiteral("AT+CSQ") << true
                                          << QStringList{};
        QTest::newRow("battery asked for") << QList<QByteArray>{"\r\n+CB", "C: 0,85\r\n"} << QStringLiteral("AT+CBC") << true
                                           << QStringList{};
        QTest::newRow("device error") << QList<QByteArray>{"\r\n+CME ERROR: 100\r\n"} << cusd << true << QStringList{};
        // A line that never ends is not reported as unsolicited and does not keep the later report
        // from completing.
        QTest::newRow("endless line is not held back") << QList<QByteArray>{"\r\n^" + QByteArray(300, 'X'), "\r\n+CUSD: 0,\"A\",15\r\n"}
                                                       << cusd << true << QStringList{};
        // RINGTONE inside the quoted text is not taken as a RING line.
        QTest::newRow("word that starts like a code") << QList<QByteArray>{"\r\n+CUSD: 0,\"\r\nRINGTONE OFFERT\r\n\",15\r\n"}
                                                      << cusd << true << QStringList{};
    }
    void unsolicited_lines()
    {
        QFETCH(QList<QByteArray>, morceaux);
        QFETCH(QString, commande);
        QFETCH(bool, complete);
        QFETCH(QStringList, ecartees);
        for (Type_Lecteur type : {Type_Lecteur::Djezzy_Ooredoo, Type_Lecteur::Mobilis}) {
            Lecteur_AT l(type);
            Lecteur_AT::Resultat r;
            QStringList vues;
            QString lu;
            for (const QByteArray &m : morceaux) {
                r = l.Lire(m, commande);
                // Unsolicited lines are gathered from every piece's result, not only the last.
                vues += r.non_sollicites;
                lu += r.morceau;
            }
            QCOMPARE(r.complete, complete);
            QCOMPARE(vues, ecartees);
            for (const QString &e : ecartees) {
                // Set-aside lines are kept out of both the reply and the buffer.
                QVERIFY(!r.reponse.contains(e));
                QVERIFY(!l.Tampon().contains(e));
                QVERIFY(lu.contains(e)); // the trace still shows what was read
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestModemLecteur)
#include "tst_modem_lecteur.moc"
