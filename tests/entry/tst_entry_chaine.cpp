// The entry core without a window: the check chain against a real journal, the fee table,
// the number text rules, the client look-ups and the quick-pick file.

#include "commun/ini_file.h"
#include "entry/chaine_envoi.h"
#include "commun/numero_saisie.h"
#include "entry/numeros_rapides.h"
#include "entry/recherche_clients.h"
#include "entry/supplements.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Records what the chain says and answers from a script.
struct Interlocuteur_Test : Interlocuteur_Saisie
{
    QStringList dits; // every message, question and warning, in order
    QStringList erreurs;
    bool reponse_question = true;
    bool reponse_avertissement = true;

    void Message(const QString &t) override { dits << "message: " + t; }
    void Erreur(const QString &t) override { erreurs << t; }
    // Keeps only the titre and q it is given, joined by " | ", so expected strings such as Nouveau
    // spell out both the title and the text of the question. It then returns the scripted answer,
    // so each data row can choose accept or refuse.
    bool Question(const QString &titre, const QString &q) override
    {
        dits << "question: " + titre + " | " + q;
        return reponse_question;
    }
    bool Avertissement(const QString &t) override
    {
        dits << "avertissement: " + t;
        return reponse_avertissement;
    }
};

// The text the chain is expected to produce when it asks about a number found in neither the
// journal nor the archive. The "question: " prefix and the " | " separator come from Question
// above.
const QString Nouveau = "question: Nouveau numéro! | Vous n'avez jamais utilisé ce numéro: voulez-vous continuer ?";
// The expected warning when the number already has a transfer with status 2 dated today. Rows with
// status 3, or with status 2 dated yesterday, must not produce it.
const QString Deja = "avertissement: Vous avez déjà envoyé du crédit à ce numéro aujourd'hui: voulez-vous vraiment continuer ?";

// Puts one transfer row into the given table, with Mode_ID 1 and an amount of 100. The static id
// starts at 1000 and is pre-incremented, so the first row gets 1001. Because the counter is never
// reset between data rows, ids stay distinct across calls. If the insert fails, QVERIFY2 records
// the failure with the SQL error text and returns from this helper only.
void inserer(const QString &table, const QString &numero, int status, const QDate &jour)
{
    static int id = 1000;
    QString erreur;
    QVERIFY2(Executer_SQL(Serveur_Test::Base(),
                          "INSERT INTO " + table + " (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Status, Date) "
                          "VALUES (?, 1, ?, 100, ?, ?)",
                          {++id, numero, status, jour}, &erreur),
             qPrintable(erreur));
}

} // namespace

// Drives the send chain, the fee table, the number text helpers, the client search and the
// quick-pick file directly, with no widgets. The chain and fee tests run against the test server's
// database.
class TestEntreeCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chain_data();
    void chain();
    void chainStopsOnDatabaseError();
    void supplement_data();
    void supplement();
    void supplementsReloadedFromDatabase();
    void numberText_data();
    void numberText();
    void fastInputGuard_data();
    void fastInputGuard();
    void suggestions();
    void quickPickFile();
};

void TestEntreeCore::chain_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<double>("montant");
    QTest::addColumn<double>("seilMin");
    QTest::addColumn<double>("seilMax");
    QTest::addColumn<double>("seilAlerte");
    QTest::addColumn<QString>("historique"); // what the journal knows of the number
    QTest::addColumn<QString>("sansAppareil"); // operator without a device
    QTest::addColumn<bool>("oui");           // answer to every question and warning
    QTest::addColumn<int>("etape");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<QStringList>("dits");

    using E = Chaine_Envoi::Etape;
    // A number that passes the text and prefix checks. Most rows use it so that each row exercises
    // one other rule.
    const QString dj = "07 70 12 34 56";
    // The final step, which every accepted row expects. The chain test also expects the action
    // callback to have run exactly once for these rows.
    const int ok = int(E::Faire_laction);
    auto msg = [](const QString &t) { return "message: " + t; };
    const QString inexistant = msg("Ce numéro n'existe pas!");

    QTest::newRow("all defaults, known number") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "journal" << "" << true << ok << false << QStringList();
    // A zero amount is refused with only a message, even though the number is unknown here. So the
    // amount check comes before the check for a new number.
    QTest::newRow("amount 0") << dj << 0.0 << 0.0 << 0.0 << 5000.0 << "journal" << "" << true << int(E::Montant_Nest_Pas_Nul) << false << QStringList{msg("Montant nul!")};
    // Both an empty string and a mask with nothing typed into it count as no number. They stop the
    // chain with focus_numero set and without the new-number question.
    QTest::newRow("empty number") << "" << 100.0 << 0.0 << 0.0 << 5000.0 << "" << "" << true << int(E::Numero_Correcte) << true << QStringList{msg("Veuillez introduire un numéro!")};
    QTest::newRow("blank masked number") << "__ __ __ __ __" << 100.0 << 0.0 << 0.0 << 5000.0 << "" << "" << true << int(E::Numero_Correcte) << true << QStringList{msg("Veuillez introduire un numéro!")};
    QTest::newRow("new number, Non") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "" << "" << false << int(E::Numero_Not_Dans_BDD) << false << QStringList{Nouveau};
    QTest::newRow("new number, Oui") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "" << "" << true << ok << false << QStringList{Nouveau};
    // A status-2 row dated 40 days ago in the archive table is enough to make the number known, so
    // no question is asked.
    QTest::newRow("only in the archive: not new") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "archive" << "" << true << ok << false << QStringList();
    // The new-number question comes before the prefix check. An unknown 01 number is first asked
    // about and, once accepted, still rejected as nonexistent. A known 08 number gets only the
    // rejection.
    QTest::newRow("new 01 number: question, then form") << "01 23 45 67 89" << 100.0 << 0.0 << 0.0 << 5000.0 << "" << "" << true << int(E::Numero_Existant) << true << QStringList{Nouveau, inexistant};
    QTest::newRow("known 08 number") << "08 23 45 67 89" << 100.0 << 0.0 << 0.0 << 5000.0 << "journal" << "" << true << int(E::Numero_Existant) << true << QStringList{inexistant};
    QTest::newRow("incomplete number") << "06 12 3_ __ __" << 100.0 << 0.0 << 0.0 << 5000.0 << "" << "" << true << int(E::Numero_Existant) << true << QStringList{Nouveau, inexistant};
    // Each of the 02, 03 and 04 prefixes maps to the operator whose name is put in sansAppareil,
    // so the device-count lambda returns 0 for it.
    QTest::newRow("02 is Ooredoo") << "02 12 34 56 78" << 100.0 << 0.0 << 0.0 << 5000.0 << "journal" << "Ooredoo" << true << int(E::Equipement_Branche) << false << QStringList{msg("L'équipement de \"Ooredoo\" n'est pas branché!")};
    QTest::newRow("03 is Mobilis") << "03 12 34 56 78" << 100.0 << 0.0 << 0.0 << 5000.0 << "journal" << "Mobilis" << true << int(E::Equipement_Branche) << false << QStringList{msg("L'équipement de \"Mobilis\" n'est pas branché!")};
    QTest::newRow("04 is Djezzy") << "04 12 34 56 78" << 100.0 << 0.0 << 0.0 << 5000.0 << "journal" << "Djezzy" << true << int(E::Equipement_Branche) << false << QStringList{msg("L'équipement de \"Djezzy\" n'est pas branché!")};
    // A missing device of another operator does not block a number of a different operator.
    QTest::newRow("other operator's device missing") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "journal" << "Mobilis" << true << ok << false << QStringList();
    // The minimum is inclusive: 99 is refused against a limit of 100, while 100 is accepted.
    QTest::newRow("below minimum") << dj << 99.0 << 100.0 << 0.0 << 5000.0 << "journal" << "" << true << int(E::Montant_Est_Superieur_A_MIN) << false << QStringList{msg("Le montant est inférieur au montant minimum autorisé!")};
    QTest::newRow("equal to minimum") << dj << 100.0 << 100.0 << 0.0 << 5000.0 << "journal" << "" << true << ok << false << QStringList();
    // The maximum is inclusive too: 3000.5 is refused against a limit of 3000, while 3000 passes.
    QTest::newRow("above maximum") << dj << 3000.5 << 0.0 << 3000.0 << 5000.0 << "journal" << "" << true << int(E::Montant_Est_Inferieur_A_MAX) << false << QStringList{msg("Le montant est supérieur au montant maximum autorisé!")};
    QTest::newRow("equal to maximum") << dj << 3000.0 << 0.0 << 3000.0 << 5000.0 << "journal" << "" << true << ok << false << QStringList();
    // With all three limits at 0, even 9,000,000 goes through without a message, so a zero limit
    // means no limit.
    QTest::newRow("no limits, huge amount") << dj << 9000000.0 << 0.0 << 0.0 << 0.0 << "journal" << "" << true << ok << false << QStringList();
    // The alert fires only for amounts strictly greater than the threshold. Its text shows the
    // threshold with two decimals, as in 5000.00.
    QTest::newRow("equal to the alert: no warning") << dj << 5000.0 << 0.0 << 0.0 << 5000.0 << "journal" << "" << true << ok << false << QStringList();
    QTest::newRow("above the alert, No") << dj << 5001.0 << 0.0 << 0.0 << 5000.0 << "journal" << "" << false << int(E::Montant_Inferieur_A_Seil) << false
        << QStringList{"avertissement: Le montant est supérieur à la somme de 5000.00 DA: voulez-vous vraiment continuer ?"};
    QTest::newRow("above the alert, Yes") << dj << 5001.0 << 0.0 << 0.0 << 5000.0 << "journal" << "" << true << ok << false
        << QStringList{"avertissement: Le montant est supérieur à la somme de 5000.00 DA: voulez-vous vraiment continuer ?"};
    QTest::newRow("served today, No") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "servi" << "" << false << int(E::Numero_Nest_Pas_Deja_Effectue) << false << QStringList{Deja};
    QTest::newRow("served today, Yes") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "servi" << "" << true << ok << false << QStringList{Deja};
    // The "echoue" history inserts the same status-3 row dated today as "journal". Such a row
    // makes the number known but does not count as served.
    QTest::newRow("only failed today") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "echoue" << "" << true << ok << false << QStringList();
    QTest::newRow("served yesterday") << dj << 100.0 << 0.0 << 0.0 << 5000.0 << "hier" << "" << true << ok << false << QStringList();
}

void TestEntreeCore::chain()
{
    QFETCH(QString, numero);
    QFETCH(double, montant);
    QFETCH(double, seilMin);
    QFETCH(double, seilMax);
    QFETCH(double, seilAlerte);
    QFETCH(QString, historique);
    QFETCH(QString, sansAppareil);
    QFETCH(bool, oui);
    QFETCH(int, etape);
    QFETCH(bool, focus);
    QFETCH(QStringList, dits);

    // Clears the database before each data row, so rows inserted for an earlier row cannot make a
    // number known here.
    Serveur_Test::Reinitialiser();
    // The journal is filled with the digits only, so "07 70 12 34 56" is stored as "0770123456".
    const QString chiffres = Numero_Sans_Separateurs(numero);
    const QDate aujourdhui = QDate::currentDate();
    if (historique == "journal")
        inserer("transfert_table", chiffres, 3, aujourdhui);
    else if (historique == "archive")
        inserer("transfert_archive_table", chiffres, 2, aujourdhui.addDays(-40));
    else if (historique == "servi")
        inserer("transfert_table", chiffres, 2, aujourdhui);
    else if (historique == "echoue")
        inserer("transfert_table", chiffres, 3, aujourdhui);
    else if (historique == "hier")
        inserer("transfert_table", chiffres, 2, aujourdhui.addDays(-1));

    Parametres_Globaux p;
    p.Seil_MIN = seilMin;
    p.Seil_MAX = seilMax;
    p.Seil_Alerte = seilAlerte;
    Interlocuteur_Test ui;
    ui.reponse_question = oui;
    ui.reponse_avertissement = oui;
    // Reports 0 devices only when the operator's name equals sansAppareil, and 3 otherwise.
    auto com = [&](Operateur op) { return Nom_Operateur(op) == sansAppareil ? 0 : 3; };
    Chaine_Envoi chaine(Serveur_Test::Base(), p, ui, com);
    int actions = 0;
    // The callback is the action run on acceptance. Counting its calls checks that it runs once
    // when the result is accepted and never when it is not.
    const Chaine_Envoi::Resultat r = chaine.Verifier(numero, montant, aujourdhui, [&] { ++actions; });
    QCOMPARE(ui.dits, dits);
    QCOMPARE(int(r.etape), etape);
    QCOMPARE(r.focus_numero, focus);
    QCOMPARE(actions, r.Accepte() ? 1 : 0);
    QVERIFY(ui.erreurs.isEmpty());
}

void TestEntreeCore::chainStopsOnDatabaseError()
{
    Serveur_Test::Reinitialiser();
    QSqlDatabase db = Serveur_Test::Base();
    // Hiding the archive table makes the archive look-up fail. The chain must stop at the database
    // step with exactly one error, ask nothing and not run the action.
    QVERIFY(Executer_SQL(db, "RENAME TABLE transfert_archive_table TO archive_cachee"));
    Parametres_Globaux p;
    Interlocuteur_Test ui;
    Chaine_Envoi chaine(db, p, ui, [](Operateur) { return 1; });
    int actions = 0;
    const auto r = chaine.Verifier("07 70 12 34 56", 100, QDate::currentDate(), [&] { ++actions; });
    // The table is renamed back before any comparison. A failing QCOMPARE returns at once, and
    // this order keeps the shared database usable for the tests after it.
    QVERIFY(Executer_SQL(db, "RENAME TABLE archive_cachee TO transfert_archive_table"));
    QCOMPARE(r.etape, Chaine_Envoi::Etape::Numero_Not_Dans_BDD);
    QCOMPARE(ui.erreurs.size(), 1);
    QVERIFY(ui.dits.isEmpty());
    QCOMPARE(actions, 0);

    // The manual operations' rules: no device test, no limits.
    Chaine_Envoi::Regles regles;
    regles.equipement = false;
    regles.limites = false;
    p.Seil_MAX = 10;
    Chaine_Envoi manuelle(db, p, ui, [](Operateur) { return 0; }, regles);
    // Empties the recorded dialog, so the comparison that follows sees only what the manual chain
    // asked.
    ui.dits.clear();
    QVERIFY(manuelle.Verifier("07 70 12 34 56", 100000, QDate::currentDate(), [&] { ++actions; }).Accepte());
    QCOMPARE(ui.dits, QStringList{Nouveau});
}

void TestEntreeCore::supplement_data()
{
    QTest::addColumn<int>("montant");
    QTest::addColumn<int>("supplement");
    // Both ends of each range are included. 1000 lies in {0,1000} and {1000,5000} and gives 20,
    // and 3000 lies in {1000,5000} and {2500,3500} and gives 35. So among the matching rows, the
    // one with the greater Montant_Du wins. 7000, past every range, and -5 both give 0.
    QTest::newRow("first row") << 500 << 10;
    QTest::newRow("lower end included") << 0 << 10;
    QTest::newRow("boundary shared by two rows: the next") << 1000 << 20;
    QTest::newRow("upper end included") << 5000 << 20;
    QTest::newRow("overlap: greater Montant_Du wins") << 3000 << 35;
    QTest::newRow("in no row") << 7000 << 0;
    QTest::newRow("negative") << -5 << 0;
}

void TestEntreeCore::supplement()
{
    QFETCH(int, montant);
    QFETCH(int, supplement);
    Table_Supplements t;
    // Given out of order: the walk is by Montant_Du.
    t.Definir_Lignes({{2500, 3500, 35}, {0, 1000, 10}, {1000, 5000, 20}, {6000, 6500, 40}});
    QCOMPARE(t.Calculer_Supplement(montant), supplement);
}

void TestEntreeCore::supplementsReloadedFromDatabase()
{
    Serveur_Test::Reinitialiser();
    QSqlDatabase db = Serveur_Test::Base();
    Table_Supplements t;
    // Loads the rows of supplement_table into memory. The test expects 10 for 100 from the test
    // server's data, and 0 for an amount above every range.
    QVERIFY(t.Recharger_Supplements(db));
    QCOMPARE(t.Calculer_Supplement(100), 10);
    QCOMPARE(t.Calculer_Supplement(1000001), 0);
    QVERIFY(Executer_SQL(db, "INSERT INTO supplement_table (Montant_Du, Montant_Au, Montant) VALUES (2000, 9000, 50)"));
    // Inserting a row changes nothing until the next reload: the table works from its own copy.
    // After the reload, 2500 falls in the new 2000–9000 row, whose greater Montant_Du makes it win
    // with 50.
    QCOMPARE(t.Calculer_Supplement(2500), 10);
    QVERIFY(t.Recharger_Supplements(db));
    QCOMPARE(t.Calculer_Supplement(2500), 50);
}

void TestEntreeCore::numberText_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("sans");
    QTest::addColumn<QString>("paires");
    QTest::addColumn<QString>("attente");
    QTest::addColumn<bool>("complet");
    // Hyphens, spaces and underscores are all stripped, and the digits are regrouped in pairs.
    // Numero_En_Attente pads an incomplete number with underscores up to the mask, but hands back
    // a complete number unchanged, separators included. Only ten digits count as complete. Empty
    // or blank text stays empty.
    QTest::newRow("full") << "06 12 34 56 78" << "0612345678" << "06 12 34 56 78" << "06 12 34 56 78" << true;
    QTest::newRow("incomplete") << "06 12 3" << "06123" << "06 12 3" << "06 12 3_ __ __" << false;
    QTest::newRow("incomplete, spaces") << "06 12 3       " << "06123" << "06 12 3" << "06 12 3_ __ __" << false;
    QTest::newRow("hyphens and underscores") << "06-12_34 56 78" << "0612345678" << "06 12 34 56 78" << "06-12_34 56 78" << true;
    QTest::newRow("empty") << "" << "" << "" << "" << false;
    QTest::newRow("blank layout") << "  " << "" << "" << "" << false;
}

void TestEntreeCore::numberText()
{
    QFETCH(QString, texte);
    QFETCH(QString, sans);
    QFETCH(QString, paires);
    QFETCH(QString, attente);
    QFETCH(bool, complet);
    QCOMPARE(Numero_Sans_Separateurs(texte), sans);
    QCOMPARE(Numero_Par_Paires(sans), paires);
    QCOMPARE(Numero_En_Attente(texte), attente);
    QCOMPARE(Numero_Complet(texte), complet);
}

void TestEntreeCore::fastInputGuard_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("relancer");
    QTest::addColumn<bool>("effacer");
    // In these rows only a single typed digit asks the guard to restart. Only the complete 06 and
    // 05 numbers count as complete mobile numbers: the complete 03 number and the 07 number with
    // one blank left do not.
    QTest::newRow("one digit") << "0_ __ __ __ __" << true << false;
    QTest::newRow("two digits") << "06 __ __ __ __" << false << false;
    QTest::newRow("complete Mobilis") << "06 12 34 56 78" << false << true;
    QTest::newRow("complete Ooredoo") << "05 12 34 56 78" << false << true;
    QTest::newRow("complete masked number kept") << "03 12 34 56 78" << false << false;
    QTest::newRow("one blank kept") << "07 12 34 56 7_" << false << false;
    QTest::newRow("empty") << "__ __ __ __ __" << false << false;
}

void TestEntreeCore::fastInputGuard()
{
    QFETCH(QString, texte);
    QFETCH(bool, relancer);
    QFETCH(bool, effacer);
    QCOMPARE(Garde_A_Relancer(texte), relancer);
    QCOMPARE(Numero_Mobile_Complet(texte), effacer);
}

void TestEntreeCore::suggestions()
{
    Recherche_Clients r;
    QVector<Numero_De_Client> lignes;
    // Ten clients, AHMED A to AHMED J. arg(i, 2, 10, '0') pads i to two digits, so the numbers run
    // from 0660000000 to 0660000009.
    for (int i = 0; i < 10; ++i)
        lignes.append({i + 1, QString("AHMED %1").arg(QChar('A' + i)), QString("06600000%1").arg(i, 2, 10, QChar('0'))});
    lignes.append({20, "L'HADJ", "0770000000"});
    lignes.append({21, "100% BON", "0550000000"});
    r.Definir(lignes);

    // The match ignores case, since "ahmed" finds the upper-case names. The result stops at 8
    // entries, AHMED A to AHMED H, in the order they were given.
    const QVector<Numero_De_Client> s = r.Suggestions("ahmed");
    QCOMPARE(s.size(), 8);
    QCOMPARE(s.first().Nom, QString("AHMED A"));
    QCOMPARE(s.last().Nom, QString("AHMED H"));
    // The suggestion text is the name, two spaces, then the number in pairs.
    QCOMPARE(Texte_Suggestion(s.first()), QString("AHMED A  06 60 00 00 00"));
    QCOMPARE(r.Suggestions("L'H").size(), 1);
    QCOMPARE(r.Suggestions("0%").size(), 1); // a percent sign is a character, not a wildcard
    // An underscore is matched literally too: no name contains one, so nothing is found.
    QCOMPARE(r.Suggestions("_").size(), 0);
    // Par_Numero accepts a number written with spaces. It finds nothing for an incomplete number
    // or for empty text.
    QCOMPARE(r.Par_Numero("07 70 00 00 00")->Client_ID, 20);
    QVERIFY(!r.Par_Numero("07 70 00 00 0"));
    QVERIFY(!r.Par_Numero(""));
}

void TestEntreeCore::quickPickFile()
{
    // The directory is removed when dir goes out of scope, so each run starts without the
    // quick-pick file.
    QTemporaryDir dir;
    // First use: the shipped entries are written, then read back.
    const QVector<Numero_Rapide> defaut = Lire_Numeros_Rapides(dir.path());
    QCOMPARE(defaut.size(), 6);
    QCOMPARE(defaut.first().Nom, QString("Mobilis"));
    QCOMPARE(defaut.at(5).ID, 6);
    QVERIFY(QFile::exists(dir.filePath(Fichier_Numeros_Rapides)));

    // The shop's edits: a slot emptied, slot 9 filled, a number typed without spaces.
    IniFile ini(dir.path(), Fichier_Numeros_Rapides);
    ini.writeString("Numero2", "Num", "");
    ini.writeString("Numero9", "Nom", "Fournisseur");
    ini.writeString("Numero9", "Num", "0661020304");
    const QVector<Numero_Rapide> n = Lire_Numeros_Rapides(dir.path());
    QCOMPARE(n.size(), 6);
    QCOMPARE(n.at(1).ID, 3);
    QCOMPARE(n.last().ID, 9);
    QCOMPARE(n.last().Num, QString("06 61 02 03 04"));
}

// Runs the tests under a QCoreApplication with no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEntreeCore)
#include "tst_entry_chaine.moc"
