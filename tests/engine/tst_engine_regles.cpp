// Reply rules, balance figures, requests and number unmasking, as tables of device texts.

#include "commun/ini_file.h"
#include "engine/regles_consultation.h"
#include "engine/regles_flexy.h"
#include "engine/requetes.h"
#include "engine/sons.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Registered so the two enums can sit in QTest data columns and be fetched with QFETCH and
// compared with QCOMPARE.
Q_DECLARE_METATYPE(Action_Flexy)
Q_DECLARE_METATYPE(Action_Consultation)

class TestRegles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flexyDjezzy_data();
    void flexyDjezzy();
    void flexyOoredoo_data();
    void flexyOoredoo();
    void flexyMobilis_data();
    void flexyMobilis();
    void apresConfirmation_data();
    void apresConfirmation();
    void codeAvantMot_data();
    void codeAvantMot();
    void consultation_data();
    void consultation();
    void lireMontant_data();
    void lireMontant();
    void lireCredit_data();
    void lireCredit();
    void requetes_data();
    void requetes();
    void demasquer();
    void codeDistributeur_data();
    void codeDistributeur();
    void sons();
};

// The same menu text gives Confirmer or Annuler depending only on the annulation flag; livraison
// separates delivery texts from the cancel notice, which is Succes without delivery.
void TestRegles::flexyDjezzy_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<bool>("annulation");
    QTest::addColumn<Action_Flexy>("action");
    QTest::addColumn<bool>("livraison");

    const QString menu = QStringLiteral("VOUS ALLEZ TRANSFERER 1000 DA AU 0770123456. 1:CONFIRMER 2:ANNULER");
    QTest::newRow("menu confirmed") << menu << false << Action_Flexy::Confirmer << false;
    QTest::newRow("menu cancelled") << menu << true << Action_Flexy::Annuler << false;
    QTest::newRow("delivered") << QStringLiteral("1000 DA TRANSFERE DE VOTRE COMPTE VERS 0770123456")
                               << false << Action_Flexy::Succes << true;
    QTest::newRow("in progress") << QStringLiteral("VOTRE DEMANDE EST EN COURS DE TRAITEMENT")
                                 << false << Action_Flexy::Succes << true;
    QTest::newRow("cancel notice after our cancel") << QStringLiteral("VOTRE OPERATION EST ANNULEE")
                                                   << false << Action_Flexy::Succes << false;
    // The same cancel notice turns into Echec once annulation is true.
    QTest::newRow("cancel notice while asked") << QStringLiteral("VOTRE OPERATION EST ANNULEE")
                                              << true << Action_Flexy::Echec << false;
    QTest::newRow("unknown text") << QStringLiteral("CODE PIN INCORRECT") << false << Action_Flexy::Echec << false;
    // A text carrying an error fails even when it ends in OK; only a bare OK means keep waiting.
    QTest::newRow("error") << QStringLiteral("+CME ERROR: 100 OK") << false << Action_Flexy::Echec << false;
    QTest::newRow("bare ok waits") << QStringLiteral("OK") << false << Action_Flexy::Attendre << false;
}

// livraison is checked only on Succes rows and the menu reply "1" only on Confirmer rows, so the
// other rows' livraison column is never compared.
void TestRegles::flexyDjezzy()
{
    QFETCH(QString, reponse);
    QFETCH(bool, annulation);
    QFETCH(Action_Flexy, action);
    QFETCH(bool, livraison);
    const Decision_Flexy d = Classer_Flexy_Djezzy(reponse, annulation);
    QCOMPARE(d.action, action);
    if (action == Action_Flexy::Succes)
        QCOMPARE(d.livraison, livraison);
    if (action == Action_Flexy::Confirmer)
        QCOMPARE(d.reponse_menu, QStringLiteral("1"));
}

// Ooredoo's classification also takes the amount: on an offer menu it must answer with the option
// whose figure equals the amount in DA.
void TestRegles::flexyOoredoo_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<bool>("annulation");
    QTest::addColumn<double>("montant");
    QTest::addColumn<Action_Flexy>("action");
    QTest::addColumn<QString>("menu");

    QTest::newRow("validez") << QStringLiteral("VALIDEZ AVEC 1, ANNULEZ AVEC 2") << false << 500.0
                             << Action_Flexy::Confirmer << QStringLiteral("1");
    QTest::newRow("oui non") << QStringLiteral("VOUS ALLEZ RECHARGER 0550.. 1:OUI 2:NON") << false << 500.0
                             << Action_Flexy::Confirmer << QStringLiteral("1");
    QTest::newRow("confirmer cancelled") << QStringLiteral("1:CONFIRMER 2:ANNULER") << true << 500.0
                                         << Action_Flexy::Annuler << QString();
    // Option 2 shows 1000 DA, the amount is 1000.0, so the reply is "2".
    QTest::newRow("offer with the amount") << QStringLiteral("CHOISIR 1 OU 2\r\n1: PASS 2000\r\n2: 1000 DA")
                                           << false << 1000.0 << Action_Flexy::Confirmer << QStringLiteral("2");
    // Amount 1000.75 still matches "1000DA", so the fraction is dropped before comparing.
    QTest::newRow("offer amount with decimals") << QStringLiteral("CHOISIR 1 OU 2 1:PASS 2:1000DA")
                                                << false << 1000.75 << Action_Flexy::Confirmer << QStringLiteral("2");
    QTest::newRow("offer with another amount") << QStringLiteral("CHOISIR 1 OU 2 1:PASS 2:500DA")
                                               << false << 1000.0 << Action_Flexy::Echec << QString();
    // "10000DA" contains the characters 1000 yet must fail, so the figure is matched whole, not as
    // a substring.
    QTest::newRow("offer ten times the amount") << QStringLiteral("CHOISIR 1 OU 2 1:PASS 2:10000DA")
                                                << false << 1000.0 << Action_Flexy::Echec << QString();
    QTest::newRow("recharge") << QStringLiteral("RECHARGE DE 500 DA DE L'ABONNE 0550123456") << false << 500.0
                              << Action_Flexy::Succes << QString();
    QTest::newRow("succes") << QStringLiteral("TRANSFERT EFFECTUE AVEC SUCCES") << false << 500.0
                            << Action_Flexy::Succes << QString();
    QTest::newRow("votre demande") << QStringLiteral("VOTRE DEMANDE A ETE PRISE EN CHARGE") << false << 500.0
                                   << Action_Flexy::Succes << QString();
    QTest::newRow("wrong pin") << QStringLiteral("MOT DE PASSE INCORRECT") << false << 500.0
                               << Action_Flexy::Echec << QString();
    QTest::newRow("ok waits") << QStringLiteral("OK") << false << 500.0 << Action_Flexy::Attendre << QString();
}

void TestRegles::flexyOoredoo()
{
    QFETCH(QString, reponse);
    QFETCH(bool, annulation);
    QFETCH(double, montant);
    QFETCH(Action_Flexy, action);
    QFETCH(QString, menu);
    const Decision_Flexy d = Classer_Flexy_Ooredoo(reponse, annulation, montant);
    QCOMPARE(d.action, action);
    if (action == Action_Flexy::Confirmer)
        QCOMPARE(d.reponse_menu, menu);
}

// Mobilis classification depends on the mode; for a confirmation menu the reply is the digit
// written directly before CONFIRMER or OK.
void TestRegles::flexyMobilis_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Action_Flexy>("action");
    QTest::addColumn<QString>("menu");

    QTest::newRow("1:CONFIRMER") << QStringLiteral("TRANSFERT 1000DA VERS 0661234567 1:CONFIRMER 2:ANNULER") << 1
                                 << Action_Flexy::Confirmer << QStringLiteral("1");
    // "3 - CONFIRMER" gives "3", so a dash with spaces between digit and word is accepted.
    QTest::newRow("3 - CONFIRMER") << QStringLiteral("MONTANT 500 3 - CONFIRMER 0 - ANNULER") << 1
                                   << Action_Flexy::Confirmer << QStringLiteral("3");
    QTest::newRow("OK menu") << QStringLiteral("1.OK 2.ANNULER") << 1 << Action_Flexy::Confirmer << QStringLiteral("1");
    QTest::newRow("no digit: refused") << QStringLiteral("CONFIRMER OU ANNULER LE TRANSFERT") << 1
                                       << Action_Flexy::Refuser_Menu << QString();
    // Neither 500 (followed by DA) nor 0 (attached to ANNULER) stands directly before CONFIRMER,
    // so the menu is refused.
    QTest::newRow("digit of another word") << QStringLiteral("MONTANT 500 DA CONFIRMER 0:ANNULER") << 1
                                           << Action_Flexy::Refuser_Menu << QString();
    QTest::newRow("transmis mode 1") << QStringLiteral("CREDIT TRANSMIS AVEC SUCCES") << 1
                                     << Action_Flexy::Succes << QString();
    // The same success text is plain Succes in mode 1 but Confirmer_Et_Succes in mode 9.
    QTest::newRow("transmis mode 9") << QStringLiteral("CREDIT TRANSMIS AVEC SUCCES") << 9
                                     << Action_Flexy::Confirmer_Et_Succes << QString();
    QTest::newRow("patienter mode 2") << QStringLiteral("VEUILLEZ PATIENTER") << 2
                                      << Action_Flexy::Confirmer_Et_Succes << QString();
    QTest::newRow("sms sent") << QStringLiteral("+CMGS: 12 OK") << 4 << Action_Flexy::Message_Envoye << QString();
    // ERROR only waits in mode 4; the same text in mode 1 fails.
    QTest::newRow("sms error waits") << QStringLiteral("ERROR") << 4 << Action_Flexy::Attendre << QString();
    QTest::newRow("error mode 1") << QStringLiteral("ERROR") << 1 << Action_Flexy::Echec << QString();
    QTest::newRow("unknown mode 1") << QStringLiteral("SOLDE INSUFFISANT") << 1 << Action_Flexy::Echec << QString();
    // An unknown text fails in mode 1 but waits in mode 9.
    QTest::newRow("unknown mode 9 waits") << QStringLiteral("SOLDE INSUFFISANT") << 9 << Action_Flexy::Attendre << QString();
}

void TestRegles::flexyMobilis()
{
    QFETCH(QString, reponse);
    QFETCH(int, mode);
    QFETCH(Action_Flexy, action);
    QFETCH(QString, menu);
    const Decision_Flexy d = Classer_Flexy_Mobilis(reponse, Mode_Operation(mode));
    QCOMPARE(d.action, action);
    if (action == Action_Flexy::Confirmer)
        QCOMPARE(d.reponse_menu, menu);
    // Both the accepted and the refused menu must leave a trace starting with the Mobilis
    // handler's name.
    if (action == Action_Flexy::Confirmer || action == Action_Flexy::Refuser_Menu)
        QVERIFY(d.trace.startsWith(QLatin1String("Flexy_Traitement_Mobilis (")));
}

// Once the confirmation was answered, a device's own report never fails the transfer; the
// operator's text still decides, a failure text included.
void TestRegles::apresConfirmation_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<Action_Flexy>("djezzy");
    QTest::addColumn<Action_Flexy>("ooredoo");
    QTest::addColumn<Action_Flexy>("mobilis");
    QTest::newRow("device error") << QStringLiteral("\r\nERROR\r\n") << Action_Flexy::Attendre << Action_Flexy::Attendre
                                  << Action_Flexy::Attendre;
    QTest::newRow("extended error") << QStringLiteral("\r\n+CME ERROR: 100\r\n") << Action_Flexy::Attendre
                                    << Action_Flexy::Attendre << Action_Flexy::Attendre;
    QTest::newRow("signal report") << QStringLiteral("\r\n+CSQ: 14,99\r\n") << Action_Flexy::Attendre
                                   << Action_Flexy::Attendre << Action_Flexy::Attendre;
    QTest::newRow("operator refuses") << QStringLiteral("SOLDE INSUFFISANT") << Action_Flexy::Echec << Action_Flexy::Echec
                                      << Action_Flexy::Echec;
    QTest::newRow("operator text with error") << QStringLiteral("+CUSD: 0,\"ERROR SYSTEME\",15") << Action_Flexy::Echec
                                              << Action_Flexy::Echec << Action_Flexy::Echec;
    QTest::newRow("delivered") << QStringLiteral("500 DA TRANSFERE DE VOTRE COMPTE. CREDIT TRANSMIS. EFFECTUE AVEC SUCCES")
                               << Action_Flexy::Succes << Action_Flexy::Succes << Action_Flexy::Succes;
}

void TestRegles::apresConfirmation()
{
    QFETCH(QString, reponse);
    QFETCH(Action_Flexy, djezzy);
    QFETCH(Action_Flexy, ooredoo);
    QFETCH(Action_Flexy, mobilis);
    // Each operator's own decision is passed through Apres_Confirmation together with the raw
    // text, so one row checks all three operators after a confirmation.
    QCOMPARE(Apres_Confirmation(Classer_Flexy_Djezzy(reponse, false), reponse).action, djezzy);
    QCOMPARE(Apres_Confirmation(Classer_Flexy_Ooredoo(reponse, false, 500), reponse).action, ooredoo);
    QCOMPARE(Apres_Confirmation(Classer_Flexy_Mobilis(reponse, Mode_Operation::Transfert), reponse).action, mobilis);
    // Before any confirmation the device's error still ends the request.
    if (!Texte_Operateur(reponse) && reponse.contains(QLatin1String("ERROR")))
        QCOMPARE(Classer_Flexy_Djezzy(reponse, false).action, Action_Flexy::Echec);
}

// Code_Avant_Mot returns the digits just before the word on the same line, after ": ", "_" or a
// space, and "0" when none stand there: a digit after the word, on the previous line or separated
// by another word does not count.
void TestRegles::codeAvantMot_data()
{
    QTest::addColumn<QString>("mot");
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<QString>("code");

    QTest::newRow("1: CONFIRMER") << "CONFIRMER" << "MENU\r\n1: CONFIRMER\r\n2: ANNULER" << "1";
    QTest::newRow("12_CONFIRMER") << "CONFIRMER" << "X 12_CONFIRMER" << "12";
    QTest::newRow("missing") << "CONFIRMER" << "2: ANNULER" << "0";
    QTest::newRow("at the start") << "CONFIRMER" << "CONFIRMER 1" << "0";
    QTest::newRow("no digit before") << "CONFIRMER" << "VEUILLEZ CONFIRMER" << "0";
    QTest::newRow("digit of the line before") << "CONFIRMER" << "TAPEZ 1\r\nCONFIRMER" << "0";
    QTest::newRow("word between") << "OK" << "1 TAPEZ OK" << "0";
}

void TestRegles::codeAvantMot()
{
    QFETCH(QString, mot);
    QFETCH(QString, reponse);
    QFETCH(QString, code);
    QCOMPARE(Code_Avant_Mot(mot, reponse), code);
}

// Per operator, the same text can be classed differently: NO CARRIER asks again on Djezzy but is
// unexpected on Ooredoo, and only Djezzy maps +CME ERROR: 100 to a coding-mode switch while
// Mobilis treats +CME ERROR: 30 as a plain error.
void TestRegles::consultation_data()
{
    QTest::addColumn<int>("operateur");
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<Action_Consultation>("action");

    using A = Action_Consultation;
    QTest::newRow("D solde") << int(Djezzy) << "VOTRE SOLDE EST 1500,50 DA BONUS 200 DA" << A::Lecture_Credit;
    // A balance text followed by TRY AGAIN is not read as credit; it leads to Ecrire_700 instead.
    QTest::newRow("D solde again") << int(Djezzy) << "VOTRE SOLDE EST 15 DA TRY AGAIN" << A::Ecrire_700;
    QTest::newRow("D max number") << int(Djezzy) << "MAX NUMBER OF SESSIONS" << A::Ecrire_CSQ;
    QTest::newRow("D cme 100") << int(Djezzy) << "+CME ERROR: 100" << A::Mode_Codage_7;
    QTest::newRow("D error") << int(Djezzy) << "ERROR" << A::Erreur;
    QTest::newRow("D no carrier") << int(Djezzy) << "NO CARRIER" << A::Redemander;
    QTest::newRow("D csq") << int(Djezzy) << "+CSQ: 18,99\r\n\r\nOK" << A::Signal;
    QTest::newRow("D cbc") << int(Djezzy) << "+CBC: 0,85\r\n\r\nOK" << A::Batterie;
    QTest::newRow("D unknown") << int(Djezzy) << "SERVICE INDISPONIBLE" << A::Inattendu;
    QTest::newRow("D ok") << int(Djezzy) << "OK" << A::Rien;
    QTest::newRow("O storm") << int(Ooredoo) << "STORM 300 DA TOTAL 1500 DA" << A::Lecture_Credit;
    QTest::newRow("O total") << int(Ooredoo) << "TOTAL: 1500,50 DA BONUS 200 DA" << A::Lecture_Credit;
    QTest::newRow("O error") << int(Ooredoo) << "ERROR" << A::Erreur;
    QTest::newRow("O ressayer") << int(Ooredoo) << "VEUILLEZ RESSAYER" << A::Redemander;
    QTest::newRow("O no carrier is unknown") << int(Ooredoo) << "NO CARRIER" << A::Inattendu;
    QTest::newRow("M solde") << int(Mobilis) << "VOTRE SOLDE: 800 DA" << A::Lecture_Credit;
    QTest::newRow("M credit") << int(Mobilis) << "CREDIT: 800 DA" << A::Lecture_Credit;
    // The misspelt CRDIT is still read as a credit text.
    QTest::newRow("M crdit") << int(Mobilis) << "CRDIT 800 DA" << A::Lecture_Credit;
    QTest::newRow("M arselli") << int(Mobilis) << "ARSELLI 800 DA" << A::Lecture_Credit;
    QTest::newRow("M menu") << int(Mobilis) << "1: CONSULTER 2: AUTRE" << A::Menu_Un;
    QTest::newRow("M error") << int(Mobilis) << "+CME ERROR: 30" << A::Erreur;
    QTest::newRow("M cbc") << int(Mobilis) << "+CBC: 1,100 OK" << A::Batterie;
}

void TestRegles::consultation()
{
    QFETCH(int, operateur);
    QFETCH(QString, reponse);
    QFETCH(Action_Consultation, action);
    const Decision_Consultation d = Classer_Consultation(Operateur(operateur), reponse);
    QCOMPARE(d.action, action);
    // position_credit must be non-negative only when credit is to be read; lireCredit passes it on
    // to Lire_Credit.
    if (action == Action_Consultation::Lecture_Credit)
        QVERIFY(d.position_credit >= 0);
}

// Lire_Montant reads the first figure at or after the position; when two different marks appear,
// the last one is the decimal mark: "1.234,56" reads 1234.56.
void TestRegles::lireMontant_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("lu");
    QTest::addColumn<double>("valeur");

    const QString nbsp(QChar(0x00A0));
    QTest::newRow("comma fraction") << "SOLDE 1500,50 DA" << 0 << true << 1500.5;
    QTest::newRow("dot fraction") << "SOLDE 1500.5 DA" << 0 << true << 1500.5;
    QTest::newRow("two separators") << "SOLDE 1.234,56 DA" << 0 << true << 1234.56;
    QTest::newRow("zero fraction") << "12500,00" << 0 << true << 12500.0;
    // Position 7 falls on the B of BONUS, so 100 is skipped and 25 is read.
    QTest::newRow("from the position") << "100 DA BONUS 25 DA" << 7 << true << 25.0;
    // A text with no digit, and a position past the end, both count as read with value 0.
    QTest::newRow("no digit") << "SOLDE: DA" << 0 << true << 0.0;
    QTest::newRow("trailing separator") << "SOLDE 300. DA" << 0 << true << 300.0;
    QTest::newRow("position past the end") << "12" << 5 << true << 0.0;
    // Grouped figures, read whole whatever the grouping mark.
    QTest::newRow("dots and comma") << "SOLDE 1.250.000,00 DA" << 0 << true << 1250000.0;
    QTest::newRow("dots and comma, 1 249 500") << "SOLDE 1.249.500,00 DA" << 0 << true << 1249500.0;
    QTest::newRow("commas and dot") << "SOLDE 1,250,000.50 DA" << 0 << true << 1250000.5;
    QTest::newRow("spaces") << "SOLDE 12 500 DA" << 0 << true << 12500.0;
    QTest::newRow("spaces and comma") << "SOLDE 1 250 000,75 DA" << 0 << true << 1250000.75;
    QTest::newRow("non-breaking spaces") << QString("SOLDE 1" + nbsp + "250" + nbsp + "000,00 DA") << 0 << true << 1250000.0;
    // This row spells the separator as the character the USSD decoding produces; it must read the
    // same as the non-breaking spaces above.
    QTest::newRow("non-breaking spaces as the USSD decoding gives them") << "SOLDE 1Â250Â000,00 DA" << 0 << true
                                                                         << 1250000.0;
    QTest::newRow("dots only") << "SOLDE 1.250.000 DA" << 0 << true << 1250000.0;
    // One dot followed by exactly three digits is taken as grouping: 1250, not 1.25.
    QTest::newRow("one dot and three digits") << "SOLDE 1.250 DA" << 0 << true << 1250.0;
    // After a space, a group shorter than three digits ends the figure, so 500 is read and the 1
    // of "1 SMS" is not.
    QTest::newRow("space then a short group ends it") << "SOLDE 500 1 SMS" << 0 << true << 500.0;
    QTest::newRow("sentence end") << "VOTRE SOLDE EST 12 500 DA." << 0 << true << 12500.0;
    // Read two ways: not read at all.
    QTest::newRow("decimal mark also groups") << "SOLDE 1.250.00 DA" << 0 << false << 0.0;
    QTest::newRow("four digits after a mark") << "SOLDE 1.2345 DA" << 0 << false << 0.0;
    QTest::newRow("mixed grouping") << "SOLDE 1.250,000.000 DA" << 0 << false << 0.0;
    QTest::newRow("long first group") << "SOLDE 1250.000 DA" << 0 << false << 0.0;
    QTest::newRow("short inner group") << "SOLDE 1.25.000 DA" << 0 << false << 0.0;
}

void TestRegles::lireMontant()
{
    QFETCH(QString, texte);
    QFETCH(int, position);
    QFETCH(bool, lu);
    QFETCH(double, valeur);
    QString brut;
    const std::optional<double> m = Lire_Montant(texte, position, &brut);
    QCOMPARE(m.has_value(), lu);
    // On failure, brut must still hold the raw figure as found in the text and be longer than
    // three characters, e.g. "1.2345".
    if (lu)
        QCOMPARE(*m, valeur);
    else
        QVERIFY2(texte.contains(brut) && brut.size() > 3, qPrintable(brut));
}

// chiffre_journal is what the journal records: Djezzy adds the bonus (1500.5 + 200 = 1700.5;
// grouped row 1250000 + 12500 = 1262500), Ooredoo and Mobilis keep the credit alone.
void TestRegles::lireCredit_data()
{
    QTest::addColumn<int>("operateur");
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<double>("credit");
    QTest::addColumn<double>("bonus");
    QTest::addColumn<double>("journal");

    QTest::newRow("Djezzy adds the bonus") << int(Djezzy) << "VOTRE SOLDE EST 1500,50 DA BONUS 200 DA"
                                           << 1500.5 << 200.0 << 1700.5;
    QTest::newRow("Ooredoo credit alone") << int(Ooredoo) << "TOTAL 1500,50 DA BONUS 200 DA"
                                          << 1500.5 << 200.0 << 1500.5;
    // With STORM present Ooredoo takes its figure, 120, over the TOTAL figure 9, and reports no
    // bonus.
    QTest::newRow("Ooredoo storm first") << int(Ooredoo) << "TOTAL 9 DA STORM 120 DA" << 120.0 << 0.0 << 120.0;
    QTest::newRow("Mobilis no bonus") << int(Mobilis) << "VOTRE CREDIT EST DE 812,5 DA" << 812.5 << 0.0 << 812.5;
    // The operators' texts with grouped figures.
    QTest::newRow("Djezzy grouped") << int(Djezzy) << "VOTRE SOLDE EST 1.250.000,00 DA. BONUS 12 500 DA VALABLE 30 JOURS."
                                    << 1250000.0 << 12500.0 << 1262500.0;
    QTest::newRow("Ooredoo grouped") << int(Ooredoo) << "SOLDE STORM: 1 249 500 DA. BONUS: 0 DA." << 1249500.0 << 0.0
                                     << 1249500.0;
    QTest::newRow("Mobilis grouped") << int(Mobilis) << "SOLDE ARSELLI: 1,250,000.50 DA. BONUS: 0 DA." << 1250000.5 << 0.0
                                     << 1250000.5;
}

void TestRegles::lireCredit()
{
    QFETCH(int, operateur);
    QFETCH(QString, reponse);
    QFETCH(double, credit);
    QFETCH(double, bonus);
    QFETCH(double, journal);
    const Decision_Consultation d = Classer_Consultation(Operateur(operateur), reponse);
    QCOMPARE(d.action, Action_Consultation::Lecture_Credit);
    // The position found by the classification is reused, so the figure is read from the matched
    // keyword onwards.
    const Lecture_Credit l = Lire_Credit(Operateur(operateur), reponse, d.position_credit);
    QCOMPARE(l.credit, credit);
    QCOMPARE(l.bonus, bonus);
    QCOMPARE(l.chiffre_journal, journal);
    QVERIFY(l.lisible);
}

// Every request is built with PIN "1234"; the table shows each operator's request shape per mode,
// and an empty string where no request is built.
void TestRegles::requetes_data()
{
    QTest::addColumn<int>("operateur");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<double>("montant");
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("requete");

    QTest::newRow("D1") << int(Djezzy) << 1 << "0770123456" << 1000.0 << 1 << "" << "*760*0770123456*1000*1234#";
    // The decimal amount 150.5 is kept as written; mode 6 drops the amount field altogether.
    QTest::newRow("D5") << int(Djezzy) << 5 << "0770123456" << 150.5 << 1 << "" << "*764*0770123456*150.5*1234#";
    QTest::newRow("D6") << int(Djezzy) << 6 << "0770123456" << 150.0 << 1 << "" << "*760*0770123456*1234#";
    // A Djezzy mode outside the table yields number, amount and PIN with no service prefix.
    QTest::newRow("D other") << int(Djezzy) << 8 << "0770123456" << 100.0 << 1 << "" << "0770123456*100*1234#";
    QTest::newRow("O1") << int(Ooredoo) << 1 << "0550123456" << 500.0 << 1 << "" << "*588*0550123456*500*1234#";
    // Mode 2 changes the number's second digit from 5 to 1 in the request.
    QTest::newRow("O2") << int(Ooredoo) << 2 << "0550123456" << 500.0 << 1 << "" << "*588*0150123456*500*1234#";
    // Mode 3 puts the reponse value 42 in the amount field instead of the amount.
    QTest::newRow("O3") << int(Ooredoo) << 3 << "0550123456" << 500.0 << 42 << "" << "*585*0550123456*42*1234#";
    QTest::newRow("O5") << int(Ooredoo) << 5 << "0550123456" << 500.0 << 1 << "" << "*581*0550123456*500*1234#";
    QTest::newRow("O other") << int(Ooredoo) << 7 << "0550123456" << 500.0 << 1 << "" << "";
    QTest::newRow("M1") << int(Mobilis) << 1 << "0661234567" << 200.0 << 1 << "03" << "*631*0661234567*03*200*1234#";
    // Mobilis places the distributor code between number and amount; with no code the field stays
    // empty, giving "**".
    QTest::newRow("M1 no code") << int(Mobilis) << 1 << "0661234567" << 200.0 << 1 << "" << "*631*0661234567**200*1234#";
    QTest::newRow("M4 sms") << int(Mobilis) << 4 << "0661234567" << 0.0 << 1 << "" << "";
    QTest::newRow("M9") << int(Mobilis) << 9 << "0661234567" << 0.0 << 1 << "" << "";
    // A masked number given to the builder must come out dialable in the request, so the builder
    // unmasks it.
    const QString masque = Masquer_Numero(QStringLiteral("0770123456"));
    QTest::newRow("D masked") << int(Djezzy) << 1 << masque << 100.0 << 1 << "" << "*760*0770123456*100*1234#";
}

void TestRegles::requetes()
{
    QFETCH(int, operateur);
    QFETCH(int, mode);
    QFETCH(QString, numero);
    QFETCH(double, montant);
    QFETCH(int, reponse);
    QFETCH(QString, code);
    QFETCH(QString, requete);
    QCOMPARE(Construire_Requete_Transfert(Operateur(operateur), Mode_Operation(mode), numero, montant, reponse,
                                          QStringLiteral("1234"), code),
             requete);
}

void TestRegles::demasquer()
{
    // Dialable numbers pass unchanged; odd input too.
    for (const char *n : {"0550123456", "0661234567", "0770123456", "0412", "04a2345678", ""})
        QCOMPARE(Demasquer_Numero(QLatin1String(n)), QLatin1String(n));

    // Every masked number has one dialable form with the operator's prefix, and masking it
    // again gives the masked number back.
    auto *rng = QRandomGenerator::global();
    // For masked prefixes 2, 3 and 4, 2000 random eight-digit tails each: the dialable form has
    // ten characters, its second digit is the prefix plus 3 (2 to 5, 3 to 6, 4 to 7), it belongs
    // to the same operator, and masking it gives back the exact masked input.
    for (const char prefixe : {'2', '3', '4'}) {
        for (int i = 0; i < 2000; ++i) {
            QString masque = QStringLiteral("0") + QLatin1Char(prefixe);
            for (int k = 0; k < 8; ++k)
                masque.append(QChar(char16_t('0' + rng->bounded(10))));
            const QString clair = Demasquer_Numero(masque);
            QCOMPARE(clair.size(), 10);
            QCOMPARE(clair.at(1).unicode(), char16_t(prefixe + 3));
            QCOMPARE(Operateur_Du_Numero(clair), Operateur_Du_Numero(masque));
            QCOMPARE(Masquer_Numero(clair), masque);
        }
    }
    // The scheme is fixed: numbers masked in the journal keep dialling the same subscriber.
    QCOMPARE(Demasquer_Numero(QStringLiteral("0412345678")), QStringLiteral("0743576913"));
}

// Only the two-digit value "04" comes back as the code; "00", "07", one digit and three digits all
// give an empty string, as does a folder with no ini file.
void TestRegles::codeDistributeur_data()
{
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<QString>("code");
    QTest::newRow("fresh install") << QString() << QString();
    QTest::newRow("00") << "00" << QString();
    QTest::newRow("04") << "04" << "04";
    QTest::newRow("07") << "07" << QString();
    QTest::newRow("one digit") << "1" << QString();
    QTest::newRow("three digits") << "010" << QString();
}

void TestRegles::codeDistributeur()
{
    QFETCH(QString, valeur);
    QFETCH(QString, code);
    QTemporaryDir dir;
    // The null value of the fresh-install row means no ini file is written; every other row writes
    // one with CRLF line endings.
    if (!valeur.isNull()) {
        QFile f(dir.filePath(QStringLiteral("Structure_Gros.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Parametres]\r\nCode_Distributeur_Gros_Mobilis=" + valeur.toUtf8() + "\r\n");
    }
    QCOMPARE(Get_Additionnel_Cod_Mobilis(dir.path()), code);
}

void TestRegles::sons()
{
    QTemporaryDir dir;
    QVERIFY(Installer_Sons(dir.path()));
    for (Son s : {Son::Valide, Son::Succes, Son::Echec, Son::Credit}) {
        QFile f(Chemin_Son(dir.path(), s));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        // Twelve bytes cover a WAV header's RIFF tag at offset 0 and its WAVE tag at offset 8; the
        // size field between them is not checked.
        const QByteArray entete = f.read(12);
        QVERIFY(entete.startsWith("RIFF") && entete.endsWith("WAVE"));
    }
    // An existing folder is left as the shop made it.
    QFile propre(Chemin_Son(dir.path(), Son::Succes));
    // After one sound is removed, a second install still succeeds but does not put it back, so a
    // folder that already exists is not refilled.
    QVERIFY(propre.remove());
    QVERIFY(Installer_Sons(dir.path()));
    QVERIFY(!QFile::exists(Chemin_Son(dir.path(), Son::Succes)));
}

// No widget is built in these tests, so the main runs without a GUI application.
QTEST_GUILESS_MAIN(TestRegles)
#include "tst_engine_regles.moc"
