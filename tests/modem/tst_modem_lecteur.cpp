// Framing rules of the reader as pure functions: what a chunk's bytes become, and when a test
// copy holds a complete reply.
#include "modem/lecteur_at.h"

#include <QTest>

class TestModemLecteur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chunk_conversion_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("djezzy");
        QTest::addColumn<QString>("mobilis");
        QTest::newRow("CR LF gives two line breaks") << QByteArray("OK\r\n") << "OK\r\n\r\n" << "OK";
        QTest::newRow("lone LF") << QByteArray("A\nB") << "A\r\nB" << "AB";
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
        QTest::newRow("OK alone") << "\r\nOK\r\n" << false << false;
        QTest::newRow("report with its line end") << "+CUSD: 0,\"A\",15\r\n" << true << true;
        QTest::newRow("report before its coding mark") << "+CUSD: 0,\"0041\"" << false << false;
        QTest::newRow("report before its line end") << "+CUSD: 0,\"0041\",72" << false << false;
        QTest::newRow("line end inside the quotes") << "+CUSD: 1,\"MENU\r\n1: OUI" << false << false;
        QTest::newRow("status 2") << "+CUSD: 2,\"FIN\",15\n" << true << true;
        QTest::newRow("report without quotes") << "+CUSD: 2\r\n" << false << false;
        QTest::newRow("echo of a request") << "AT+CUSD=1,\"*766#\",15\r\n" << false << false;
        QTest::newRow("signal without digits yet") << "+CSQ:" << false << false;
        QTest::newRow("signal with its digits") << "+CSQ: 18,99\r\n" << true << true;
        QTest::newRow("battery") << "+cbc: 0,85\n" << true << true;
        QTest::newRow("error") << "+CME ERROR: 100\r\n" << true << true;
        QTest::newRow("error still on its line") << "+CME ERROR: 10" << false << false;
        QTest::newRow("SMS report") << "+CMGS: 4\r\n" << false << true;
        QTest::newRow("spaces ignored") << "+ C U S D : 0 , \"A\" ,15\n" << true << true;
    }
    void completeness()
    {
        QFETCH(QString, tampon);
        QFETCH(bool, djezzy);
        QFETCH(bool, mobilis);
        const QString copie = Copie_De_Test(tampon);
        QCOMPARE(Reponse_Complete(copie, Type_Lecteur::Djezzy_Ooredoo), djezzy);
        QCOMPARE(Reponse_Complete(copie, Type_Lecteur::Mobilis), mobilis);
    }

    void reply_pane_lines()
    {
        QCOMPARE(Lignes_Volet_Reponse(QStringLiteral("\r\n\r\nOK\r\n\r\nSOLDE 5 DA\r\n+CSQ: 18,99\r\nOK")),
                 QStringList{QStringLiteral("SOLDE 5 DA")});
    }

    // The reader's buffer: the echo goes, Mobilis keeps no line break, a complete reply empties it.
    void reader_buffer()
    {
        Lecteur_AT djezzy(Type_Lecteur::Djezzy_Ooredoo);
        Lecteur_AT mobilis(Type_Lecteur::Mobilis);
        const QString commande = QStringLiteral("AT+CSQ");
        for (Lecteur_AT *l : {&djezzy, &mobilis}) {
            QVERIFY(!l->Lire("at+csq\r\n\r\n+CSQ: 18", commande).complete);
            const Lecteur_AT::Resultat r = l->Lire(",99\r\n", commande);
            QVERIFY(r.complete);
            QVERIFY(l->Tampon().isEmpty());
            QCOMPARE(r.reponse, l == &djezzy ? QStringLiteral("\r\n\r\n\r\n\r\n+CSQ: 18,99\r\n\r\n") : QStringLiteral("+CSQ: 18,99"));
        }
    }
};

QTEST_GUILESS_MAIN(TestModemLecteur)
#include "tst_modem_lecteur.moc"
