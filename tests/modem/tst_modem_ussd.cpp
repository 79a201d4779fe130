// USSD codec, the report readers, the code page and the command guard: tables of device texts.
#include "modem/garde_commande.h"
#include "modem/ussd.h"
#include "modem/windows_1252.h"

#include <QRandomGenerator>
#include <QTest>

// Data-driven tests of the modem text helpers. Each *_data slot builds a table of rows, and the
// slot of the same name without the suffix fetches each row by column name and checks one call
// against the expected text.
class TestModemUssd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a text with its packed GSM 7-bit hex and is checked both ways. The packed
    // length is ceil(septets × 7 / 8) octets, so "*100#" is 5 septets, 35 bits, 5 octets, and
    // "ABCDEFG" is 49 bits, 7 octets.
    void packing_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("hex");
        QTest::newRow("hellohello") << "hellohello" << "E8329BFD4697D9EC37";
        QTest::newRow("*100#") << "*100#" << "AA180C3602";
        QTest::newRow("Solde") << "Solde" << "D3379B5C06";
        QTest::newRow("balance request") << "*766#" << "AA9BCD3602";
        QTest::newRow("menu answer") << "1" << "31";
        QTest::newRow("seven characters") << "ABCDEFG" << "41E19058341E01";
        QTest::newRow("two words") << "Votre solde" << "D6375D5E06CDDF6C7219";
        // "[" lies in the extension table, so it costs two septets: the escape 0x1B, then its code
        // 0x3C. These 14 bits fill two octets, 1B and 1E, where 1E is 0x3C shifted right by one.
        QTest::newRow("escape bracket") << "[" << "1B1E";
        // An empty text packs to an empty string and unpacks back to one.
        QTest::newRow("empty") << "" << "";
    }
    void packing()
    {
        QFETCH(QString, texte);
        QFETCH(QString, hex);
        QCOMPARE(Texte_Vers_Hex_GSM(texte), hex);
        QCOMPARE(Hex_GSM_Vers_Texte(hex), texte);
    }

    // Round trips through packing and unpacking where the result may differ from the input.
    void unpacking_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        // A last septet of 0 is taken for fill bits: an @ ending a multiple of 8 is lost.
        QTest::newRow("trailing at sign lost") << "ABCDEFG@" << "ABCDEFG";
        // Seven characters pack into 49 bits, so the seventh octet ends with 7 fill bits after the
        // @. Only those fill bits are dropped, and the @ survives.
        QTest::newRow("trailing at sign kept") << "ABCDEF@" << "ABCDEF@";
        // Each of these characters goes through the extension table and comes back unchanged.
        QTest::newRow("extension table") << "{a|b}~^\\[]" << "{a|b}~^\\[]";
        QTest::newRow("currency sign escaped") << "\u00A4" << "\u00A4";
        QTest::newRow("accents of the alphabet") << "éèàùÇ" << "éèàùÇ";
        // The euro sign has no septet in this codec's tables, so it is sent as septet 0 and read
        // back as @, while x passes unchanged.
        QTest::newRow("outside the alphabet is @") << "€x" << "@x";
        QTest::newRow("line feed kept") << "A\nB" << "A\nB";
    }
    void unpacking()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(Hex_GSM_Vers_Texte(Texte_Vers_Hex_GSM(texte)), attendu);
    }

    // Hex strings a device might send that no packing of text produces.
    void unpacking_odd_input_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("greek capital gives nul") << "10" << QString(QChar(0)); // septet 16 then fill
        // An escape with no code after it yields nothing.
        QTest::newRow("escape at the end dropped") << "1B" << "";
        QTest::newRow("escape 65 is currency sign") << "9B32" << "\u00A4";
        // After an escape, a code missing from the extension table is given as its plain
        // character, here A.
        QTest::newRow("unknown escape gives its code") << "9B20" << "A";
        QTest::newRow("empty") << "" << "";
        // With an odd count of digits, the lone last digit is skipped, so only "31" is read and
        // gives 1.
        QTest::newRow("dangling digit ignored") << "31F" << "1";
    }
    void unpacking_odd_input()
    {
        QFETCH(QString, hex);
        QFETCH(QString, attendu);
        QCOMPARE(Hex_GSM_Vers_Texte(hex), attendu);
    }

    // The 8-bit decoder reads two hex digits per character and the UCS-2 decoder reads four, each
    // through its own table. A group not in the table becomes a space, a newline code becomes
    // "\r\n", and text that is not hex passes through unchanged.
    void tables_data()
    {
        QTest::addColumn<bool>("ucs2");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("8 bits C é") << false << "43E9" << "CÉ";
        QTest::newRow("8 bits 00 is a space") << false << "4300" << "C ";
        QTest::newRow("8 bits A0 and 0A") << false << "A00A" << "Â\r\n";
        QTest::newRow("8 bits own accents") << false << "C9E0EA" << "Éàê";
        // "4e" is one group in lower case, and the table holds only upper-case digits, so the
        // group is unknown and gives a space.
        QTest::newRow("8 bits lower-case digits are not in the table") << false << "4e" << " ";
        // "414" splits into "41", giving A, and a lone "4", giving a space.
        QTest::newRow("8 bits short last group") << false << "414" << "A ";
        QTest::newRow("8 bits plain text unchanged") << false << "BONJOUR" << "BONJOUR";
        QTest::newRow("8 bits CBC unchanged") << false << "+CBC: 0,85" << "+CBC: 0,85";
        QTest::newRow("ucs2 VOTRE") << true << "0056004F0054005200450020" << "VOTRE ";
        // 8305 is not the Unicode É, but the table maps it to É.
        QTest::newRow("ucs2 8305 is É") << true << "00438305" << "CÉ";
        QTest::newRow("ucs2 062B is a space") << true << "062A062B062C" << "\u062A \u062C";
        // Both 063B and 063C become kaf 0643, and both 063D and 063F become yeh 064A.
        QTest::newRow("ucs2 kaf and yeh repairs") << true << "063B063C063D063F" << "\u0643\u0643\u064A\u064A";
        QTest::newRow("ucs2 arabic question mark") << true << "061F" << "\u061F";
        QTest::newRow("ucs2 E macron range") << true << "01120117" << "\u0112\u0117";
        QTest::newRow("ucs2 line feed") << true << "000A" << "\r\n";
        QTest::newRow("ucs2 unknown group") << true << "20AC" << " ";
        QTest::newRow("ucs2 plain text unchanged") << true << "MERCI" << "MERCI";
    }
    void tables()
    {
        QFETCH(bool, ucs2);
        QFETCH(QString, hex);
        QFETCH(QString, attendu);
        QCOMPARE(ucs2 ? Hex_UCS2_Vers_Texte(hex) : Hex_8bits_Vers_Texte(hex), attendu);
    }

    // Extraction returns the quoted text of a +CUSD report. A status-1 report is preferred over an
    // earlier status 0. The text runs to the closing quote or to the end, and a reply with no
    // quote is returned whole.
    void extraction_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("status 1 first") << "+CUSD: 0,\"A\",15 +CUSD: 1,\"B\",15" << "B";
        QTest::newRow("status 0") << "OK +CUSD: 0,\"SOLDE\",15" << "SOLDE";
        QTest::newRow("status 2 from its first quote") << "+CUSD: 2,\"FIN\",15" << "FIN";
        QTest::newRow("no closing quote") << "+CUSD: 1,\"MENU" << "MENU";
        QTest::newRow("no quote at all") << "RIEN ICI" << "RIEN ICI";
        // Each listed odd character is replaced by an upper-case accented letter or by E, and é,
        // à, ê and ç are upper-cased; the spaces stay.
        QTest::newRow("repairs") << "+CUSD: 0,\"\u0082 \u201A é à ê ç \u2026 ? \u20AC\",15" << "E É É À Ê Ç À Ê Ç";
        QTest::newRow("repairs ignore case") << "+CUSD: 0,\"É\",15" << "É";
    }
    void extraction()
    {
        QFETCH(QString, reponse);
        QFETCH(QString, attendu);
        QCOMPARE(Extraire_Texte_USSD(reponse), attendu);
    }

    // The mode is the request's coding setting. A ",72" tag marks UCS-2 and ",68" marks 8 bits
    // whatever the mode. For other reports, modes 3 and 7 unpack GSM hex, mode 1 takes the text as
    // it is, and modes 2 and 72 give an empty string.
    void decoding_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("plain with repairs") << "\r\n+CUSD: 0,\"VOTRE SOLDE EST 100 DA é ?\",15\r\n" << 1
                                            << "VOTRE SOLDE EST 100 DA É Ê";
        QTest::newRow("OK then report") << "\r\n\r\nOK\r\n\r\n\r\n\r\n+CUSD: 1,\"1: CONFIRMER\",15\r\n\r\n" << 1
                                        << "1: CONFIRMER";
        QTest::newRow("mode 7 packed Solde") << "+CUSD: 0,\"D3379B5C06\",15" << 7 << "SOLDE";
        QTest::newRow("mode 3 packed Solde") << "+CUSD: 0,\"D3379B5C06\",15" << 3 << "SOLDE";
        QTest::newRow("mode 2 not decoded") << "+CUSD: 0,\"SOLDE\",15" << 2 << "";
        QTest::newRow("mode 72 not decoded") << "+CUSD: 0,\"SOLDE\",15" << 72 << "";
        QTest::newRow("ucs2 whatever the mode") << "+CUSD: 1,\"0056004F0054005200450020\",72" << 7 << "VOTRE ";
        // Spaces around the comma before 72 still mark UCS-2.
        QTest::newRow("ucs2 mark after spaces") << "+CUSD: 1,\"0056004F\" , 72" << 1 << "VO";
        // A UCS-2 report whose text is not hex is taken as plain text and is still repaired.
        QTest::newRow("ucs2 already plain") << "+CUSD: 1,\"BONJOUR é\",72" << 1 << "BONJOUR É";
        QTest::newRow("8 bits") << "+CUSD: 0,\"43E9\",68" << 1 << "CÉ";
        QTest::newRow("8 bits 00") << "+CUSD: 0,\"4300\",68" << 1 << "C ";
        QTest::newRow("status 2") << "+CUSD: 2,\"SESSION TERMINEE\",15" << 1 << "SESSION TERMINEE";
        // Replies with no +CUSD report come back unchanged, line ends included.
        QTest::newRow("signal unchanged") << "\r\n+CSQ: 18,99\r\n\r\nOK" << 7 << "\r\n+CSQ: 18,99\r\n\r\nOK";
        QTest::newRow("battery unchanged") << "+CBC: 0,85" << 1 << "+CBC: 0,85";
        QTest::newRow("sms unchanged") << "+CMGS: 12 OK" << 1 << "+CMGS: 12 OK";
        QTest::newRow("extended error unchanged") << "\r\n+CME ERROR: 100\r\n" << 1 << "\r\n+CME ERROR: 100\r\n";
        QTest::newRow("ucs2 credit with 8305") << "+CUSD: 0,\"004300728305006400690074\",72" << 1 << "CREDIT TRANSMIS";
        // A reply holding only OK and line ends is trimmed to "OK".
        QTest::newRow("no report is OK") << "\r\nOK\r\n" << 1 << "OK";
        QTest::newRow("empty") << "" << 1 << "";
        // The decoded text is upper-cased only from a to z: 0061 gives A, while à stays and é
        // becomes É through the repairs.
        QTest::newRow("lower case of the decoded text") << "+CUSD: 0,\"0061\",72" << 1 << "A";
        QTest::newRow("only a to z upper-cased") << "+CUSD: 0,\"00E000E9\",72" << 1 << "àÉ";
    }
    void decoding()
    {
        QFETCH(QString, reponse);
        QFETCH(int, mode);
        QFETCH(QString, attendu);
        QCOMPARE(Decoder_Reponse(reponse, mode), attendu);
    }

    // Coder_Requete sends the typed code as typed in modes 1, 3 and 72, GSM-packed in modes 2 and
    // 7, and as an empty string in any other mode.
    void request_coding_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("1 as typed") << 1 << "*766#";
        QTest::newRow("3 as typed") << 3 << "*766#";
        QTest::newRow("72 as typed") << 72 << "*766#";
        QTest::newRow("2 packed") << 2 << "AA9BCD3602";
        QTest::newRow("7 packed") << 7 << "AA9BCD3602";
        QTest::newRow("other modes nothing") << 5 << "";
    }
    void request_coding()
    {
        QFETCH(int, mode);
        QFETCH(QString, attendu);
        QCOMPARE(Coder_Requete(QStringLiteral("*766#"), mode), attendu);
    }

    // The signal reader returns the number after "+CSQ:" up to a comma or the line end. It returns
    // 0 when there is no report or no digits.
    void signal_report_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<int>("attendu");
        QTest::newRow("18 and 99") << "\r\n+CSQ: 18,99\r\n\r\nOK" << 18;
        QTest::newRow("one digit") << "+CSQ: 5,99" << 5;
        QTest::newRow("unknown 99") << "+CSQ: 99,99" << 99;
        // Reading starts two characters after the colon, so in "+CSQ:18,99" the 1 is skipped and
        // only 8 is read.
        QTest::newRow("no space loses a digit") << "+CSQ:18,99" << 8;
        QTest::newRow("no number") << "+CSQ: \r\n" << 0;
        QTest::newRow("colon at the end") << "+CSQ:" << 0;
        QTest::newRow("no report") << "OK" << 0;
        QTest::newRow("no comma") << "+CSQ: 21" << 21;
    }
    void signal_report()
    {
        QFETCH(QString, reponse);
        QFETCH(int, attendu);
        QCOMPARE(Get_signal_quality(reponse), attendu);
    }

    // The battery report's first field tells whether the battery is charging, with 1 meaning yes,
    // and the second field is the level. A missing or empty level gives 0, and with no report the
    // result is 0 and false.
    void battery_report_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<bool>("charge");
        QTest::newRow("0 and 85") << "\r\n+CBC: 0,85\r\n\r\nOK" << 85 << false;
        QTest::newRow("1 and 100") << "+CBC: 1,100" << 100 << true;
        QTest::newRow("voltage after the level") << "+CBC: 0,85,4012" << 85 << false;
        // With no comma, the charging flag is still read and gives true, while the level is 0.
        QTest::newRow("no comma") << "+CBC: 1\r\n" << 0 << true;
        QTest::newRow("nothing after the colon") << "+CBC:" << 0 << false;
        QTest::newRow("no report") << "OK" << 0 << false;
        QTest::newRow("comma and nothing") << "+CBC: 0,\r\n" << 0 << false;
    }
    void battery_report()
    {
        QFETCH(QString, reponse);
        QFETCH(int, niveau);
        QFETCH(bool, charge);
        const Niveau_Batterie n = Get_Niveau_Batterie(reponse);
        QCOMPARE(n.Niveau, niveau);
        QCOMPARE(n.En_Charge, charge);
    }

    // Windows-1252 encoding maps é, €, ‚ and … to their single bytes, and a character outside the
    // page, here alef, to '?'. Decoding leaves byte 0x81, which the page does not assign, as
    // U+0081.
    void code_page()
    {
        QCOMPARE(Vers_Windows_1252(QStringLiteral("é€‚…Aا")), QByteArray("\xE9\x80\x82\x85" "A?"));
        QCOMPARE(Depuis_Windows_1252(QByteArray("\xE9\x80\x82\x85\x81")), QStringLiteral("é€‚…\u0081"));
        for (int o = 0; o < 256; ++o) // every byte goes back to itself
            QCOMPARE(Vers_Windows_1252(QString(Caractere_Windows_1252(quint8(o)))), QByteArray(1, char(o)));
    }

    // The guard returns an empty string for a text it accepts and a message for one it refuses. It
    // refuses a double quote, a carriage return, a line feed, Ctrl-Z or an escape, since these can
    // end the quoted AT argument or the command line. The quote row shows what would follow: an
    // AT+CMGS read as a further command.
    void command_guard_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("ussd code") << "*760*0770123456*100*12345#" << false;
        // Accents and an apostrophe are accepted.
        QTest::newRow("name with accents and apostrophe") << "N'DIAYE Éléonore" << false;
        QTest::newRow("double quote") << "*100#\",15\r\nAT+CMGS=\"0555" << true;
        QTest::newRow("carriage return") << "ABC\rAT" << true;
        QTest::newRow("line feed") << "ABC\n" << true;
        QTest::newRow("ctrl z") << QString("SMS\x1A") << true;
        QTest::newRow("escape") << QString("\x1B") << true;
    }
    void command_guard()
    {
        QFETCH(QString, texte);
        QFETCH(bool, refuse);
        const QString refus = Refus_Texte_Commande(texte);
        QCOMPARE(!refus.isEmpty(), refuse);
        if (refuse) {
            // A refusal message ends with '!' and never quotes the refused text back.
            QVERIFY(refus.endsWith(QLatin1Char('!')));
            QVERIFY(!refus.contains(texte));
        }
    }

    // Whatever a device sends, decoding never crashes (bounded random input).
    void random_replies_never_crash()
    {
        // The fixed seed makes every run draw the same 3000 replies, so a crash can be reproduced.
        QRandomGenerator gen(20240613);
        const QString morceaux[] = {"+CUSD: 1,\"", "\",72", "\",68", "\",15", "\"", "CSQ:", "CBC:", "1B",
                                    "8305", "062B", "ERROR", " ", ",", "9", "F", "\r\n"};
        for (int n = 0; n < 3000; ++n) {
            QString r;
            const int longueur = gen.bounded(40);
            for (int i = 0; i < longueur; ++i)
                r += gen.bounded(3) == 0 ? QString(QChar(char16_t(gen.bounded(0x700))))
                                         : morceaux[gen.bounded(int(std::size(morceaux)))];
            // Mode 0 is included as a value no table row uses.
            for (int mode : {1, 2, 3, 7, 72, 0}) {
                Decoder_Reponse(r, mode);
                Coder_Requete(r, mode);
            }
            Hex_GSM_Vers_Texte(r);
            Get_signal_quality(r);
            Get_Niveau_Batterie(r);
        }
        // Long packed input (more than 223 octets) decodes as a whole.
        const QString longue(300, QLatin1Char('A'));
        // 300 septets need 2100 bits, which is 263 octets.
        QCOMPARE(Hex_GSM_Vers_Texte(Texte_Vers_Hex_GSM(longue)), longue);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestModemUssd)
#include "tst_modem_ussd.moc"
