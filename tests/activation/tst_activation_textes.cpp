/*
 * Checks the text builders behind activation requests, which run without a window or a device.
 * They cover the Mobilis identity string, the Djezzy SMS and its destination, each operator's
 * input checks, GSM byte encoding of SMS text, the reading of Ooredoo service replies, the
 * extraction of the activation number, and the Mobilis distributor code kept in an ini file. Most
 * checks are data-driven: each _data slot adds rows and its twin fetches them by column name.
 */
#include "activation/distributeur_mobilis.h"
#include "activation/reponses_ooredoo.h"
#include "activation/textes_activation.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "engine/requetes.h"

#include <QTemporaryDir>
#include <QtTest>

class TestActivationTextes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void identite_mobilis();
    void sms_djezzy();
    void saisies_refusees_data();
    void saisies_refusees();
    void octets_sms_data();
    void octets_sms();
    void reponses_ooredoo_data();
    void reponses_ooredoo();
    void numero_activation_data();
    void numero_activation();
    void code_distributeur_data();
    void code_distributeur();
};

void TestActivationTextes::identite_mobilis()
{
    // Worked case: "8921 301" loses its blank, "07/02/1990" becomes "19900207", type index 2
    // becomes "PA" and "1 Adrar" becomes "1", joined with '#'.
    const QString s = Chaine_Identite_Mobilis(QStringLiteral("8921 301"), QStringLiteral("BEN ALI"), QStringLiteral("SAMIR"),
                                              QStringLiteral("07/02/1990"), 2, QStringLiteral("A123"),
                                              QStringLiteral("12 RUE X"), QStringLiteral("1 Adrar"));
    const QStringList parts = s.split(QLatin1Char('#'));
    QCOMPARE(parts, (QStringList{QStringLiteral("8921301"), QStringLiteral("BEN ALI"), QStringLiteral("SAMIR"),
                                 QStringLiteral("19900207"), QStringLiteral("PA"), QStringLiteral("A123"),
                                 QStringLiteral("12 RUE X"), QStringLiteral("1")}));
    // The wilaya code is the leading digits of the chosen item, without a leading zero.
    QVERIFY(Chaine_Identite_Mobilis(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("01/01/2000"), -1,
                                    QStringLiteral("9"), QStringLiteral("C"), Elements_Wilaya().at(16))
                .endsWith(QStringLiteral("#PI#9#C#16")));
}

void TestActivationTextes::sms_djezzy()
{
    // Names and document number lose their blanks, the serial keeps them; no type gives "CN".
    QCOMPARE(Texte_SMS_Djezzy(QStringLiteral("89 213"), QStringLiteral("Ben Ali"), QStringLiteral("Sa mir"), -1,
                              QStringLiteral("12 34")),
             QStringLiteral("89 213*BenAli*Samir*CN1234"));
    QCOMPARE(Destination_SMS_Djezzy(false), QStringLiteral("888"));
    // Only the false case's destination is fixed here; the true case just differs from it.
    QVERIFY(Destination_SMS_Djezzy(true) != QStringLiteral("888"));
}

void TestActivationTextes::saisies_refusees_data()
{
    QTest::addColumn<QString>("operateur");
    QTest::addColumn<QStringList>("champs"); // serie, numero, nom, prenom, piece, date, adresse, wilaya index
    QTest::addColumn<QString>("message");    // part of the refusal; empty when accepted

    // Builds the list from UTF-8 literals, so rows such as the Cyrillic name keep their
    // characters.
    const auto l = [](std::initializer_list<const char *> v) {
        QStringList r;
        for (const char *c : v)
            r << QString::fromUtf8(c);
        return r;
    };
    QTest::newRow("djezzy ok") << "D" << l({"8921", "", "Ali", "Samir", "123", "", "", ""}) << "";
    // All three names are empty, and the refusal names the Nom field, the first one checked.
    QTest::newRow("djezzy first empty field") << "D" << l({"8921", "", "", "", "", "", "", ""})
                                              << "Il faut remplir le champ \"Nom\"!";
    QTest::newRow("djezzy star shifts fields") << "D" << l({"8921", "", "Ali*X", "Samir", "123", "", "", ""}) << "\"*\"";
    QTest::newRow("djezzy quote ends the command") << "D" << l({"8921", "", "Ali\"", "Samir", "123", "", "", ""})
                                                   << "guillemet";
    QTest::newRow("djezzy outside the SMS alphabet") << "D" << l({"8921", "", "Алі", "Samir", "123", "", "", ""})
                                                     << "SMS";
    // A 150-digit serial with the other fields goes past 160 characters, so the refusal cites 160.
    QTest::newRow("djezzy longer than one SMS")
        << "D" << QStringList{QString(150, QLatin1Char('9')), "", "Ali", "Samir", "123", "", "", ""} << "160";
    // A Mobilis number alone is accepted; its blanks are allowed as long as ten digits remain,
    // while "061" is refused.
    QTest::newRow("mobilis number alone") << "M" << l({"", "06 61 23 45 67", "", "", "", "", "", "0"}) << "";
    QTest::newRow("mobilis incomplete number") << "M" << l({"", "061", "", "", "", "", "", "0"}) << "dix chiffres";
    // Wilaya index 0 counts as no wilaya, just as the blank date mask "  /  /    " counts as no
    // date.
    QTest::newRow("mobilis no wilaya") << "M" << l({"8921", "", "A", "B", "1", "01/01/1990", "RUE", "0"})
                                       << "Il faut remplir tous les champs!";
    QTest::newRow("mobilis no birth date") << "M" << l({"8921", "", "A", "B", "1", "  /  /    ", "RUE", "16"})
                                           << "Il faut remplir tous les champs!";
    QTest::newRow("mobilis hash in address") << "M" << l({"8921", "", "A", "B", "1", "01/01/1990", "RUE #3", "16"})
                                             << "\"#\"";
    QTest::newRow("mobilis complete identity") << "M" << l({"8921", "", "A", "B", "1", "01/01/1990", "RUE 3", "16"})
                                               << "";
    QTest::newRow("ooredoo neither serial nor number") << "O" << l({"", "", "A", "B", "1", "", "", ""})
                                                       << "l'un des deux champs";
    QTest::newRow("ooredoo incomplete number") << "O" << l({"", "05 51", "A", "B", "1", "", "", ""}) << "dix chiffres";
    QTest::newRow("ooredoo no first name") << "O" << l({"8921", "", "A", "", "1", "", "", ""}) << "Prénom manquant!";
    QTest::newRow("ooredoo hash would end the code") << "O" << l({"8921", "", "A", "B", "1#", "", "", ""}) << "\"#\"";
    QTest::newRow("ooredoo by number") << "O" << l({"", "05 51 23 45 67", "A", "B", "1", "", "", ""}) << "";
}

void TestActivationTextes::saisies_refusees()
{
    QFETCH(QString, operateur);
    QFETCH(QStringList, champs);
    QFETCH(QString, message);
    Refus_Saisie r;
    if (operateur == QLatin1String("D")) {
        // Djezzy is checked on serial, surname, first name, document and type 0; the number, date,
        // address and wilaya columns are ignored.
        r = Verifier_Djezzy({champs[0], champs[2], champs[3], champs[4], 0});
    } else if (operateur == QLatin1String("M")) {
        Saisie_Mobilis s;
        s.serie = champs[0];
        s.numero = champs[1];
        s.nom = champs[2];
        s.prenom = champs[3];
        s.n_piece = champs[4];
        s.date_naissance = champs[5];
        s.adresse = champs[6];
        s.index_wilaya = champs[7].toInt();
        // QList::value gives an empty string for an index outside the wilaya list, instead of
        // failing.
        s.wilaya = Elements_Wilaya().value(s.index_wilaya);
        r = Verifier_Mobilis(s);
    } else {
        r = Verifier_Ooredoo({champs[0], champs[1], champs[2], champs[3], champs[4], 0});
    }
    // An empty expected message means the input must be accepted; otherwise the refusal need only
    // contain the expected fragment.
    if (message.isEmpty())
        QVERIFY2(r.Accepte(), qPrintable(r.message));
    else
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
}

// What the check lets through is what is written: one byte per GSM default-alphabet position in
// text mode under AT+CSCS="GSM"; the positions the device's text entry reads as controls, and
// everything outside that alphabet, are refused.
void TestActivationTextes::octets_sms_data()
{
    QTest::addColumn<QString>("texte");
    // Expected bytes are lower-case hexadecimal, which is what QByteArray::toHex produces at 481.
    QTest::addColumn<QByteArray>("octets"); // hexadecimal; empty when refused
    QTest::addColumn<QString>("refus");     // part of the refusal

    QTest::newRow("ASCII unchanged") << "8921*BenAli*CN12" << QByteArray("383932312a42656e416c692a434e3132") << "";
    QTest::newRow("é and É") << QString::fromUtf8("Chérif*ÉLODIE") << QByteArray("4368057269662a1f4c4f444945") << "";
    QTest::newRow("Ç, £, è, à, ù") << QString::fromUtf8("Ç£èàù") << QByteArray("0901047f06") << "";
    QTest::newRow("Greek capitals") << QString::fromUtf8("ΔΣΩ") << QByteArray("101815") << "";
    QTest::newRow("_ $ ¥ Ñ ü ß") << QString::fromUtf8("_$¥Ñüß") << QByteArray("1102035d7e1e") << "";
    QTest::newRow("@ is a NUL in text entry") << "A@B" << QByteArray() << "\"@\"";
    QTest::newRow("Ξ is Ctrl-Z") << QString::fromUtf8("Ξ") << QByteArray() << QString::fromUtf8("\"Ξ\"");
    QTest::newRow("€ needs ESC") << QString::fromUtf8("12€") << QByteArray() << QString::fromUtf8("\"€\"");
    QTest::newRow("[ needs ESC") << "[1]" << QByteArray() << "\"[\"";
    QTest::newRow("î outside the alphabet") << QString::fromUtf8("Hélène Benoît") << QByteArray() << QString::fromUtf8("\"î\"");
    QTest::newRow("Cyrillic") << QString::fromUtf8("Алі") << QByteArray() << QString::fromUtf8("\"А\"");
    // 161 characters is one over the single-SMS limit, so the text is refused with 160 in the
    // message.
    QTest::newRow("161 characters") << QString(161, QLatin1Char('9')) << QByteArray() << "160";
}

void TestActivationTextes::octets_sms()
{
    QFETCH(QString, texte);
    QFETCH(QByteArray, octets);
    QFETCH(QString, refus);
    const QString r = Refus_Texte_SMS(texte);
    // Refused rows stop here; encoding is compared only for accepted text.
    if (octets.isEmpty()) {
        QVERIFY2(r.contains(refus), qPrintable(r));
        return;
    }
    QVERIFY2(r.isEmpty(), qPrintable(r));
    QCOMPARE(Octets_SMS(texte).toHex(), octets);
    // The mode command is checked on every accepted row, since the bytes above assume text mode
    // with the GSM character set.
    QCOMPARE(Commande_Mode_SMS(), QStringLiteral("AT+CMGF=1;+CSCS=\"GSM\""));
}

void TestActivationTextes::reponses_ooredoo_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("envoi");

    const int R = Decision_Ooredoo::Repondre;
    QTest::newRow("unblock menu") << "1: Activation\r\n2: Deblocage de la ligne" << R << "2";
    // A reply holding both the surname prompt and the PIN prompt is answered with the surname.
    QTest::newRow("surname, before the PIN row") << "Entrez nom du client. Votre PIN" << R << "BENALI";
    QTest::newRow("first name") << "Entrez prenom du client:" << R << "SAMIR";
    QTest::newRow("document type") << "Type: 1: CIN 2: Permis 3: Passeport" << R << "3";
    QTest::newRow("document number") << "Entrez NPI (numero de la piece):" << R << "A12";
    // With no activation number known yet, the prompt is not answered with an empty string.
    QTest::newRow("activation number unknown: not answered empty") << "Entrez num d'activation" << int(Decision_Ooredoo::Rien)
                                                                  << "";
    QTest::newRow("PIN") << "Votre PIN:" << R << "0000";
    // The grouped number in the reply becomes 0551234567 inside the returned code, with surname,
    // first name, type and document.
    QTest::newRow("number given") << "Ligne 05 51 23 45 67 prete. Appeler 880" << int(Decision_Ooredoo::Numero)
                                  << "*880*2*0551234567*BENALI*SAMIR*3*A12#";
    QTest::newRow("call 880 without a number: left to the user") << "Appeler 880 pour finaliser, code 1234"
                                                                 << int(Decision_Ooredoo::Rien) << "";
    QTest::newRow("success") << "Deblocage de la ligne effectue avec succes." << int(Decision_Ooredoo::Succes) << "";
    QTest::newRow("anything else") << "Service indisponible" << int(Decision_Ooredoo::Rien) << "";
}

void TestActivationTextes::reponses_ooredoo()
{
    QFETCH(QString, reponse);
    QFETCH(int, action);
    QFETCH(QString, envoi);
    // The fifth field, numero_activation, starts empty; the last is the PIN "0000".
    Identite_Ooredoo id{QStringLiteral("BENALI"), QStringLiteral("SAMIR"), QStringLiteral("A12"), QStringLiteral("3"),
                        QString(), QStringLiteral("0000")};
    // Replies are upper-cased first, so the rows' mixed-case prompts are matched as the device
    // returns them.
    const Decision_Ooredoo d = Traitement_Ooredoo(reponse.toUpper(), id);
    QCOMPARE(int(d.action), action);
    QCOMPARE(d.reponse, envoi);
    // The decision is expected to be marked secret exactly when its reply is the PIN.
    QCOMPARE(d.secret, envoi == QLatin1String("0000"));
    // Once the network gave the number, ENTREZNUM is answered with it.
    id.numero_activation = QStringLiteral("0551234567");
    // Once numero_activation is set, the same prompt is answered with that number.
    QCOMPARE(Traitement_Ooredoo(QStringLiteral("ENTREZ NUM"), id).reponse, QStringLiteral("0551234567"));
}

void TestActivationTextes::numero_activation_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<QString>("numero");
    // Worked cases: ten digits starting with 05 are found even in blank-separated groups and after
    // other figures.
    QTest::newRow("plain") << "LIGNE 0551234567 PRETE. APPELER 880" << "0551234567";
    QTest::newRow("groups with blanks, later digits ignored") << "NUM 05 51 23 45 67 REF 99" << "0551234567";
    QTest::newRow("other digits first") << "REF 1234 APPELER 880 AU 0561112233" << "0561112233";
    // A 05 preceded by other digits, or fewer than ten digits, yields an empty result.
    QTest::newRow("05 inside a longer figure") << "CODE 120551234567 APPELER 880" << "";
    QTest::newRow("too short") << "APPELER 880 0551234" << "";
    QTest::newRow("none") << "APPELER 880" << "";
}

void TestActivationTextes::numero_activation()
{
    QFETCH(QString, reponse);
    QFETCH(QString, numero);
    QCOMPARE(Numero_Activation_Ooredoo(reponse), numero);
}

void TestActivationTextes::code_distributeur_data()
{
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<QString>("code");
    // "00" counts as no distributor chosen, and so does any value outside the accepted codes, such
    // as "07".
    QTest::newRow("fresh installation") << "00" << "";
    QTest::newRow("one of the five") << "04" << "04";
    // Surrounding blanks are trimmed, so " 03 " reads as "03".
    QTest::newRow("edited by hand with blanks") << " 03 " << "03";
    QTest::newRow("another number") << "07" << "";
}

void TestActivationTextes::code_distributeur()
{
    QFETCH(QString, valeur);
    QFETCH(QString, code);
    // Each row writes into its own temporary folder, so rows never see each other's value.
    QTemporaryDir d;
    IniFile(d.path(), Fichiers_Ini::Structure_Gros)
        .writeString(QStringLiteral("Parametres"), QStringLiteral("Code_Distributeur_Gros_Mobilis"), valeur);
    QCOMPARE(Get_Additionnel_Cod_Mobilis(d.path()), code);
    QCOMPARE(Distributeur_Mobilis_Choisi(d.path()), !code.isEmpty());
    // Saving "02" replaces whatever value the row wrote, valid or not.
    QVERIFY(Enregistrer_Code_Distributeur(d.path(), QStringLiteral("02")));
    QCOMPARE(Get_Additionnel_Cod_Mobilis(d.path()), QStringLiteral("02"));
}

QTEST_GUILESS_MAIN(TestActivationTextes)
#include "tst_activation_textes.moc"
