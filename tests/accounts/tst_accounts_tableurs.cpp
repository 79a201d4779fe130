// Client lists in and out of workbooks against a real MariaDB server: the numbers read from a
// cell, an import with its summary counts (rows refused leave nothing behind), the statement and
// the list read back cell by cell.

#include "accounts/comptes_clients.h"
#include "accounts/export_clients.h"
#include "accounts/import_clients.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"
#include "support/serveur_test.h"
#include "tableur/classeur_ecrit.h"
#include "tableur/classeur_lu.h"

#include <QTemporaryDir>
#include <QTest>

// Checks how client lists go between workbooks and the database. Each test starts from a freshly
// reset server. Import tests build their sheets in memory and pass them to
// Import_Clients::Importer, then check both the returned Bilan_Import counts and what was actually
// stored. Export tests write a file into the shared temporary directory, read it back with
// Lire_Classeur and compare it with the expected grid cell by cell. Normaliser_Numero is tested
// apart, one row of its data table per phone-cell layout.
class TestTableursClients : public QObject
{
    Q_OBJECT

    QSqlDatabase db() { return Serveur_Test::Base(); }
    // One temporary directory for the fixture's whole life; each export test writes its workbook
    // here, and QTemporaryDir deletes the directory when the fixture is destroyed.
    QTemporaryDir m_dir;

    // Runs a single-value query and reads it as an int; the tests use it only for COUNT(*) checks
    // on what the import left in the tables.
    int compter(const QString &sql, const QVariantList &v = {}) { return Valeur_SQL(db(), sql, v).toInt(); }

    // Builds a sheet in memory with only Lignes filled in, so the import can be tested without
    // writing a workbook file first.
    Feuille_Lue feuille(const QVector<QStringList> &lignes)
    {
        Feuille_Lue f;
        f.Lignes = lignes;
        return f;
    }

private Q_SLOTS:
    // Qt Test calls init before every test function, so each test starts from a reset database;
    // absolute counts such as five rows in client_table depend on this.
    void init() { Serveur_Test::Reinitialiser(); }

    // Each row gives a raw cell, the normalized numbers kept (numeros), the digit runs that are
    // not numbers (rejets) and the runs with too many digits (enTrop). For example, "661234567"
    // has nine digits starting with 6, so a 0 is put back in front to give "0661234567".
    void normaliserNumero_data()
    {
        QTest::addColumn<QString>("cellule");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QStringList>("rejets");
        QTest::addColumn<QStringList>("enTrop");
        QTest::newRow("ten digits") << "0661234567" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        QTest::newRow("lost leading zero") << "661234567" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        QTest::newRow("in pairs") << "06 61 23 45 67" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        QTest::newRow("two, hyphen") << "0661234567-0771234567" << QStringList{"0661234567", "0771234567"}
                                     << QStringList{} << QStringList{};
        QTest::newRow("two, slash and spaces") << "0661234567 / 0551234567"
                                               << QStringList{"0661234567", "0551234567"} << QStringList{} << QStringList{};
        QTest::newRow("two without zeros") << "661234567 771234567" << QStringList{"0661234567", "0771234567"}
                                           << QStringList{} << QStringList{};
        QTest::newRow("two run together") << "06612345670771234567" << QStringList{"0661234567", "0771234567"}
                                          << QStringList{} << QStringList{};
        QTest::newRow("international prefix") << "+213 661 23 45 67" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        QTest::newRow("dots") << "06.61.23.45.67" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        QTest::newRow("eight digits") << "06123456" << QStringList{} << QStringList{"06123456"} << QStringList{};
        // What the client window's mask stores: ten digits from 0, or a nine-digit landline.
        QTest::newRow("02 in ten digits") << "0213456789" << QStringList{"0213456789"} << QStringList{} << QStringList{};
        // A nine-digit landline such as 021234567 is kept once its blanks are removed, but a
        // nine-digit run starting with 06 is rejected (next rows).
        QTest::newRow("landline, mask's last blank") << "021 23 45 67" << QStringList{"021234567"} << QStringList{} << QStringList{};
        QTest::newRow("landline and mobile") << "031234567 / 0661234567" << QStringList{"031234567", "0661234567"}
                                             << QStringList{} << QStringList{};
        // Same length as the landline rows, but starting with 06, so it goes to Rejets and is not
        // padded or cut.
        QTest::newRow("nine digits from 06") << "066123456" << QStringList{} << QStringList{"066123456"} << QStringList{};
        QTest::newRow("+213 then the zero") << "+213 0661 23 45 67" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        QTest::newRow("+213 (0)") << "+213 (0) 661234567" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        QTest::newRow("00213") << "00213661234567" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        // A spreadsheet that stores the cell as a number drops the "+", so a leading 213 must
        // still be read as the prefix, with or without the 0 after it.
        QTest::newRow("numeric cell, + lost") << "213661234567" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        QTest::newRow("numeric cell, + lost, zero kept") << "2130661234567" << QStringList{"0661234567"}
                                                         << QStringList{} << QStringList{};
        QTest::newRow("landline, + lost") << "21321234567" << QStringList{"021234567"} << QStringList{} << QStringList{};
        QTest::newRow("two on two lines") << "0661234567\n0771234567" << QStringList{"0661234567", "0771234567"}
                                          << QStringList{} << QStringList{};
        // The number is kept and the short run "12" is reported as rejected; the letters "ext" are
        // dropped without being reported.
        QTest::newRow("number and a rest") << "0661234567 ext 12" << QStringList{"0661234567"} << QStringList{"12"} << QStringList{};
        // Duplicates in one cell collapse to a single entry.
        QTest::newRow("same number twice") << "0661234567 0661234567" << QStringList{"0661234567"} << QStringList{} << QStringList{};
        // Neither an empty cell nor text without digits produces anything in any of the three
        // lists.
        QTest::newRow("empty") << "" << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("letters only") << "pas de numéro" << QStringList{} << QStringList{} << QStringList{};
        // Extra digits: the number is refused whole, never cut into another one.
        QTest::newRow("twelve digits") << "066123454700" << QStringList{} << QStringList{} << QStringList{"066123454700"};
        // Eleven and twelve digit runs go whole to Chiffres_En_Trop; the spaced version (next row)
        // is reported with its spacing as written.
        QTest::newRow("eleven digits") << "06612345477" << QStringList{} << QStringList{} << QStringList{"06612345477"};
        QTest::newRow("pairs and an extra pair") << "06 61 23 45 47 00" << QStringList{} << QStringList{}
                                                 << QStringList{"06 61 23 45 47 00"};
        // A run with too many digits does not stop the valid number beside it from being kept.
        QTest::newRow("extra digits beside a good number") << "0771234567 / 066123454700" << QStringList{"0771234567"}
                                                           << QStringList{} << QStringList{"066123454700"};
    }

    void normaliserNumero()
    {
        QFETCH(QString, cellule);
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, rejets);
        QFETCH(QStringList, enTrop);
        // QStringList comparison depends on order, so Numeros must keep the order in which the
        // numbers appear in the cell, e.g. 0661234567 before 0551234567.
        const Numeros_Normalises n = Normaliser_Numero(cellule);
        QCOMPARE(n.Numeros, numeros);
        QCOMPARE(n.Rejets, rejets);
        QCOMPARE(n.Chiffres_En_Trop, enTrop);
    }

    void importWithSummary()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 500);
        QVERIFY(ali > 0);
        QVERIFY(c.Ajouter_Numero(ali, "0551111111"));
        const int omar = c.Creer_Client("OMAR", 0);
        QVERIFY(c.Ajouter_Numero(omar, "0662222222"));

        // Column 0 is left empty; the name is read from column 1 and the numbers from column 2, as
        // in the exported list.
        const Feuille_Lue f = feuille({
            {"", "Nom", "Numéro"},
            {"", "ali", "661234567"},                             // 2: existing client, number added
            {"", " nouveau  client ", "0771234567-0551234567"},   // 3: new client, two numbers
            {"", "", "0661000000"},                               // 4: empty name
            {"", "le passager", "0661000001"},                    // 5: reserved word after upper-casing
            {"", "SANS NUMERO", "12345"},                         // 6: no valid number
            {"", "KARIM", "0662222222"},                          // 7: Omar's number: nothing kept
            {"", "SAMIR", "0663333333 0662222222 0123"},          // 8: one kept, two left out
            {"", QString(101, 'X'), "0664444444"},                // 9: too long for the column
            {"", "ali", "0661234567"},                            // 10: already his: nothing new
            {"", "Nouveau Client", "0551000000"},                 // 11: same name as row 3
            {"", "ZAKI", "066123454700"},                         // 12: extra digits, nothing cut
            {"", "FIXE", "+213 21 23 45 67"},                     // 13: a landline, international
        });
        // The callback counts its calls and returns true every time, so the whole sheet is
        // imported; 12 calls means one call per data row.
        int appels = 0;
        const Bilan_Import b = Import_Clients(db()).Importer(f, [&](int faites, int total) {
            ++appels;
            return faites <= total;
        });
        // Totals traced from the rows: refused are 4, 5, 6, 7, 9 and 12 (6); recorded are 2, 3, 8,
        // 10, 11 and 13 (6), and Lues = 6 + 6.
        QCOMPARE(appels, 12);
        QCOMPARE(b.Lues, 12);
        QCOMPARE(b.Non_Lues, 0);
        QCOMPARE(b.Enregistrees, 6);
        QCOMPARE(b.Refusees, 6);
        // Created: NOUVEAU CLIENT, SAMIR and FIXE. Numbers added: 1 (row 2) + 2 (row 3) + 1 (row
        // 8) + 1 (row 11) + 1 (row 13) = 6. Attached to a client of the same name: rows 2, 10 and
        // 11.
        QCOMPARE(b.Clients_Crees, 3);
        QCOMPARE(b.Numeros_Ajoutes, 6);
        QCOMPARE(b.Rattachees, 3);
        QVERIFY(!b.Interrompue);
        const QString motifs = b.Motifs.join('\n');
        QVERIFY2(motifs.contains("Ligne 4: le nom est vide."), qPrintable(motifs));
        QVERIFY(motifs.contains("Ligne 5: le nom « LE PASSAGER » contient le mot PASSAGER."));
        QVERIFY(motifs.contains("Ligne 6: aucun numéro valide"));
        QVERIFY(motifs.contains("Ligne 7: « KARIM »: le numéro 0662222222 appartient déjà à « OMAR »."));
        QVERIFY(motifs.contains("Ligne 8: le numéro 0662222222 appartient déjà à « OMAR » (ignoré)."));
        QVERIFY(motifs.contains("Ligne 8: « 0123 » n'est pas un numéro valide (ignoré)."));
        // Every row that joined a client of the same name is named.
        QVERIFY(motifs.contains("Ligne 2: numéro(s) ajouté(s) au client « ALI » déjà enregistré (même nom)."));
        QVERIFY(motifs.contains("Ligne 10: le client « ALI » déjà enregistré a déjà ce(s) numéro(s), rien d'ajouté."));
        QVERIFY(motifs.contains("Ligne 11: numéro(s) ajouté(s) au client « NOUVEAU CLIENT » créé à la ligne 3 (même nom)."));
        QVERIFY(motifs.contains("Ligne 12: aucun numéro valide pour « ZAKI »: « 066123454700 » a des chiffres en trop."));
        QVERIFY(b.Texte().contains("Lignes ajoutées à un client du même nom déjà enregistré: 3"));
        QVERIFY(motifs.contains("Ligne 9: le nom dépasse 100 caractères."));
        QVERIFY(b.Texte().startsWith("Importation terminée."));
        QVERIFY(b.Texte().contains("Lignes refusées: 6"));

        // The rows as stored: names upper-cased and trimmed, the existing client reused.
        QCOMPARE(compter("SELECT COUNT(*) FROM client_table"), 5);
        QCOMPARE(c.Lire_Numeros(c.Client_Du_Nom("FIXE")), QStringList({"021234567"}));
        QCOMPARE(c.Client_Du_Nom("ZAKI"), 0);
        // Row 12 must not leave a ten-digit prefix of its twelve-digit run in client_numero_table.
        QCOMPARE(compter("SELECT COUNT(*) FROM client_numero_table WHERE Numero_Tel LIKE '066123454%'"), 0);
        QCOMPARE(c.Lire_Numeros(ali), QStringList({"0551111111", "0661234567"}));
        const int nouveau = c.Client_Du_Nom("NOUVEAU CLIENT");
        QVERIFY(nouveau > 0);
        // The expected lists are in ascending order, not in the order the numbers were added: row
        // 3 gave 0771234567 before 0551234567.
        QCOMPARE(c.Lire_Numeros(nouveau), QStringList({"0551000000", "0551234567", "0771234567"}));
        QCOMPARE(c.Lire_Numeros(c.Client_Du_Nom("SAMIR")), QStringList({"0663333333"}));
        // A refused row leaves no client behind.
        QCOMPARE(c.Client_Du_Nom("KARIM"), 0);
        QCOMPARE(c.Client_Du_Nom("SANS NUMERO"), 0);
        // Attaching numbers to an existing client leaves that client's credit at 500.
        QCOMPARE(c.Lire_Client(ali)->Credit, 500.0);
    }

    // The first row with neither a name nor a number ends the list; "FIN" sits in column 0, which
    // the import does not read as a name.
    void importEndsAtTheListsEnd()
    {
        // A shop's sheet: its list, a "FIN" row (no name, no number), then notes and totals that
        // must not become customers nor give a stray number to one.
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 0);
        QVERIFY(c.Ajouter_Numero(ali, "0551111111"));
        const Feuille_Lue f = feuille({{"", "Nom", "Numéro"},
                                       {"", "A", "0661000001"},
                                       {"", "B", "0661000002"},
                                       {"FIN", "", ""},
                                       {"", "", "", "Total: 2"},
                                       {},
                                       {"", "A RAPPELER", "0661000003"},
                                       {"", "ALI", "0661000004"},
                                       {"", "", "0661000005"}});
        const Bilan_Import b = Import_Clients(db()).Importer(f);
        // Only A and B are read. Rows below the end are counted in Non_Lues, not in Refusees, so
        // nothing there is checked for errors.
        QCOMPARE(b.Lues, 2);
        QCOMPARE(b.Enregistrees, 2);
        QCOMPARE(b.Non_Lues, 4);
        QVERIFY2(b.Texte().contains("Lignes non lues sous la fin de la liste (après la première ligne sans nom ni numéro): 4"),
                 qPrintable(b.Texte()));
        // Three clients: ALI plus A and B. Neither "A RAPPELER" nor ALI's 0661000004 below the end
        // was stored.
        QCOMPARE(compter("SELECT COUNT(*) FROM client_table"), 3);
        QCOMPARE(c.Client_Du_Nom("A RAPPELER"), 0);
        QCOMPARE(c.Lire_Numeros(ali), QStringList({"0551111111"}));
    }

    // The callback returns false once two rows are done, so the import stops before C.
    void importStopsWhenAsked()
    {
        const Feuille_Lue f = feuille({{"", "Nom", "Numéro"},
                                       {"", "A", "0661000001"},
                                       {"", "B", "0661000002"},
                                       {"", "C", "0661000003"}});
        const Bilan_Import b = Import_Clients(db()).Importer(f, [](int faites, int) { return faites < 2; });
        // Rows saved before the stop stay in the database, and the summary text says the import
        // was interrupted instead of finished.
        QVERIFY(b.Interrompue);
        QCOMPARE(b.Enregistrees, 2);
        QCOMPARE(compter("SELECT COUNT(*) FROM client_table"), 2);
        QVERIFY(b.Texte().startsWith("Importation interrompue."));
    }

    void statementReadBack()
    {
        // The debt-movement tables are installed before the statement is exported.
        QVERIFY(Installer_Mouvements_Dette(db()));
        Comptes_Clients c(db());
        // The name looks like a spreadsheet formula; the expected read-back holds it as literal
        // text in the cell.
        const int id = c.Creer_Client("=HYPERLINK(\"x\")", 2000);
        const int p1 = c.Ajouter_Versement(id, 500, QDate(2024, 3, 9), 1);
        const int p2 = c.Ajouter_Versement(id, 250.5, QDate(2024, 4, 1), 1);
        QVERIFY(p1 > 0 && p2 > 0);
        // A sub-reseller's payment sharing his id is not his.
        QVERIFY(Executer_SQL(db(), "INSERT INTO versement_table (Client_ID, Montant, Date, Versement_Depanneur) "
                                   "VALUES (?, 999, '2024-05-05', 1)",
                             {id}));
        const QString chemin = m_dir.filePath("releve.xlsx");
        QString erreur;
        // Both ends of the period are today, and every expected row carries that day in its date
        // column.
        const QDate jour = QDate::currentDate();
        QVERIFY2(Exporter_Releve_Client(db(), id, jour, jour, chemin, &erreur), qPrintable(erreur));
        const std::optional<Classeur_Lu> lu = Lire_Classeur(chemin, &erreur);
        QVERIFY2(lu, qPrintable(erreur));
        QVector<QStringList> lignes = lu->Feuilles.first().Lignes;
        // Rows 7 to 9 are the initial credit and the two payments; their time cells vary from run
        // to run, so they are blanked before the comparison. The size check keeps a short sheet
        // from being indexed out of range.
        for (int r = 7; r < 10 && r < lignes.size(); ++r)
            lignes[r][1] = QString(); // the time of day
        const QString j = jour.toString("dd/MM/yyyy");
        // The running debt column goes 0.00, then +2000 to 2000.00, −500 to 1500.00 and −250.50 to
        // 1249.50. All amounts are written with two decimals.
        const QVector<QStringList> attendu = {
            {"Client", "Dette"},
            {"=HYPERLINK(\"x\")", "1249.50"},
            {},
            {"Relevé du", j, "au", j},
            {},
            {"Date", "Heure", "Motif", "Opération / versement", "Montant", "Dette après"},
            {j, "", "Dette au début de la période", "", "", "0.00"},
            {j, "", "Crédit initial", "", "2000.00", "2000.00"},
            {j, "", "Versement", QString("Versement n° %1").arg(p1), "-500.00", "1500.00"},
            {j, "", "Versement", QString("Versement n° %1").arg(p2), "-250.50", "1249.50"},
            {j, "", "Dette à la fin de la période", "", "", "1249.50"},
        };
        QCOMPARE(lignes, attendu);

        // An id with no client makes the export fail, and erreur carries the message.
        QVERIFY(!Exporter_Releve_Client(db(), id + 100, jour, jour, m_dir.filePath("x.xlsx"), &erreur));
        QCOMPARE(erreur, QString("Ce client n'existe plus!"));
    }

    // The list has one row per number: a second number repeats the id and name but has no Dette
    // cell, and a client with no number gets an empty Numéro cell.
    void listReadBackAndReimported()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 1500);
        QVERIFY(c.Ajouter_Numero(ali, "0661234567"));
        QVERIFY(c.Ajouter_Numero(ali, "0771234567"));
        const int seul = c.Creer_Client("BACHIR", 0);
        const QString chemin = m_dir.filePath("liste.xlsx");
        QString erreur;
        QVERIFY2(Exporter_Liste_Clients(db(), chemin, &erreur), qPrintable(erreur));
        const std::optional<Classeur_Lu> lu = Lire_Classeur(chemin, &erreur);
        QVERIFY2(lu, qPrintable(erreur));
        const QVector<QStringList> attendu = {
            {"Client_ID", "Nom", "Numéro", "Dette"},
            {QString::number(ali), "ALI", "0661234567", "1500.00"},
            {QString::number(ali), "ALI", "0771234567"},
            {QString::number(seul), "BACHIR", "", "0.00"},
        };
        QCOMPARE(lu->Feuilles.first().Lignes, attendu);

        // The list is the import's layout: read into a fresh database it gives the same clients.
        Serveur_Test::Reinitialiser();
        const Bilan_Import b = Import_Clients(db()).Importer(lu->Feuilles.first());
        // Both ALI rows are recorded, the second one joining the client created by the first
        // because the name is the same.
        QCOMPARE(b.Enregistrees, 2);
        QCOMPARE(b.Refusees, 1); // BACHIR has no number
        QCOMPARE(Comptes_Clients(db()).Lire_Numeros(Comptes_Clients(db()).Client_Du_Nom("ALI")),
                 QStringList({"0661234567", "0771234567"}));
    }
};

// QTEST_MAIN provides main and runs every private slot in turn; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTableursClients)
#include "tst_accounts_tableurs.moc"
