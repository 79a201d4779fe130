// Debt movements against a real MariaDB server with the triggers the program installs: every
// program path that changes a debt records one movement with its reason, author and origin, and
// the debt stays the sum of its movements; a change made by hand on another connection is
// recorded and named by the check; a movement cannot be rewritten; the customer's statement over
// a period, and the account window's movements view.

#include "accounts/comptes_clients.h"
#include "accounts/controle_dettes.h"
#include "accounts/depanneur_comptes.h"
#include "accounts/export_clients.h"
#include "accounts/mouvements_comptes.h"
#include "accounts/ui/ajout_client_form.h"
#include "accounts/ui/ajout_numero_client_form.h"
#include "accounts/ui/client_dialog_form.h"
#include "accounts/ui/client_form.h"
#include "accounts/ui/mouvements_compte_form.h"
#include "accounts/ui/reglement_form.h"
#include "entry/operation_manuelle.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"
#include "support/serveur_test.h"
#include "tableur/classeur_lu.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every store and movement in these tests is given this author, and each recorded movement's
// User_ID and Poste are compared with its two values.
const Auteur_Mouvement Auteur{7, QStringLiteral("POSTE-TEST/1")};

// One program path that changes a debt. Each value has its own case in cheminsDuProgramme's
// switch.
enum Chemin {
    Creation_Client,
    Modification_Client,
    Versement_De_Client,
    Versement_Modifie,
    Versement_Supprime,
    Contact,
    Suppression_Client,
    Manuelle,
    Extra_Depanneur,
    Creation_Depanneur,
    Modification_Depanneur,
    Versement_Depanneur,
    Suppression_Depanneur,
    Transfert_Moteur,
};

// The newest movement of one account, as read by dernier(). transfert, versement and user are 0
// where the column is NULL, and every field keeps its default when the account has no movement.
struct Dernier
{
    QString raison;
    double montant = 0;
    double apres = 0;
    int transfert = 0;
    int versement = 0;
    int user = 0;
    QString poste;
};

} // namespace

// Registers Chemin with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Chemin)

class TestMouvementsDette : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ids of the client and sub-reseller created in init before each test.
    int m_ali = 0;
    int m_hamid = 0;

    QSqlDatabase db() { return Serveur_Test::Base(); }

    // A nonzero depanneur selects the sub-reseller table. A NULL Credit reads as 0, the same as an
    // empty sum of movements.
    double dette(int depanneur, int id)
    {
        return Valeur_SQL(db(), depanneur ? "SELECT IFNULL(Credit, 0) FROM depanneur_table WHERE Depanneur_ID=?"
                                          : "SELECT IFNULL(Credit, 0) FROM client_table WHERE Client_ID=?",
                          {id})
            .toDouble();
    }
    // The sum of the account's movements, 0 when it has none. The ledger rule is that it equals
    // dette() for the same account.
    double somme(int depanneur, int id)
    {
        return Valeur_SQL(db(), "SELECT IFNULL(SUM(Montant), 0) FROM mouvement_dette_table WHERE Depanneur=? AND Compte_ID=?",
                          {depanneur, id})
            .toDouble();
    }
    int mouvements() { return Valeur_SQL(db(), "SELECT COUNT(*) FROM mouvement_dette_table").toInt(); }
    // Orders by Mouvement_ID, descending, to get the newest movement of the account.
    Dernier dernier(int depanneur, int id)
    {
        QSqlQuery q = Executer_Requete(db(), "SELECT Raison, Montant, Credit_Apres, IFNULL(Transfert_ID, 0), "
                                             "IFNULL(Versement_ID, 0), IFNULL(User_ID, 0), IFNULL(Poste, '') "
                                             "FROM mouvement_dette_table WHERE Depanneur=? AND Compte_ID=? "
                                             "ORDER BY Mouvement_ID DESC LIMIT 1",
                                       {depanneur, id});
        Dernier d;
        if (q.next())
            d = {q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toInt(),
                 q.value(4).toInt(), q.value(5).toInt(), q.value(6).toString()};
        return d;
    }
    // Inserts a journal row for today with the given number, amount and status, and returns its
    // auto-increment id for the origin checks.
    int ligneJournal(const QString &numero, double montant, int status)
    {
        return Executer_Requete(db(), "INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, Status, "
                                      "Date) VALUES (1, ?, ?, ?, CURDATE())",
                                {numero, montant, status})
            .lastInsertId()
            .toInt();
    }

private Q_SLOTS:
    // The triggers are installed after the reset. The two accounts are then created through the
    // stores with Auteur, so each test starts with exactly two opening movements, as
    // mouvementIntouchable counts.
    void init()
    {
        Serveur_Test::Reinitialiser();
        QString erreur;
        QVERIFY2(Installer_Mouvements_Dette(db(), &erreur), qPrintable(erreur));
        // A client owing 1 000 DA with a number, a sub-reseller owing 300 DA.
        m_ali = Comptes_Clients(db(), Auteur).Creer_Client("ALI", 1000);
        // The number lets the manual operations and transfers find ALI.
        QVERIFY(Comptes_Clients(db()).Ajouter_Numero(m_ali, "0661000001"));
        m_hamid = Comptes_Depanneurs(db(), Auteur).Creer_Depanneur("HAMID", 300);
        QVERIFY(m_ali > 0 && m_hamid > 0);
    }

    void cheminsDuProgramme_data()
    {
        // depanneur is 0 for a client and 1 for a sub-reseller. montant is signed. The two
        // booleans say whether the movement must carry a journal id and a payment id.
        QTest::addColumn<Chemin>("chemin");
        QTest::addColumn<int>("depanneur");
        QTest::addColumn<QString>("raison");
        QTest::addColumn<double>("montant");
        QTest::addColumn<bool>("origineTransfert");
        QTest::addColumn<bool>("origineVersement");
        QTest::newRow("new client with a debt") << Creation_Client << 0 << Raison_Mouvement::Creation << 250.0 << false << false;
        // The debt is corrected from 1000 to 600, a movement of 1000 - 600 = 400 down.
        QTest::newRow("debt typed over") << Modification_Client << 0 << Raison_Mouvement::Modification << -400.0 << false << false;
        QTest::newRow("payment") << Versement_De_Client << 0 << Raison_Mouvement::Versement << -150.5 << false << true;
        // Changing the payment from 100 to 150 lowers the debt by another 50, and that is the
        // newest movement.
        QTest::newRow("payment changed") << Versement_Modifie << 0 << Raison_Mouvement::Modification_Versement << -50.0 << false << true;
        QTest::newRow("payment deleted") << Versement_Supprime << 0 << Raison_Mouvement::Suppression_Versement << 100.0 << false << true;
        // Saving a contact from a 500 DA journal row creates KARIM with that debt, booked to the
        // row.
        QTest::newRow("contact saved") << Contact << 0 << Raison_Mouvement::Contact << 500.0 << true << false;
        // Deleting ALI records the removal of his whole 1000.
        QTest::newRow("client deleted") << Suppression_Client << 0 << Raison_Mouvement::Suppression_Compte << -1000.0 << false << false;
        QTest::newRow("manual operation") << Manuelle << 0 << Raison_Mouvement::Operation_Manuelle << 700.0 << true << false;
        QTest::newRow("extra, sub-reseller") << Extra_Depanneur << 1 << Raison_Mouvement::Operation_Manuelle << 200.0 << true << false;
        QTest::newRow("new sub-reseller") << Creation_Depanneur << 1 << Raison_Mouvement::Creation << 80.0 << false << false;
        // HAMID's debt goes from 300 to 500, a movement of +200.
        QTest::newRow("sub-reseller's debt typed") << Modification_Depanneur << 1 << Raison_Mouvement::Modification << 200.0 << false << false;
        QTest::newRow("sub-reseller's payment") << Versement_Depanneur << 1 << Raison_Mouvement::Versement << -300.0 << false << true;
        QTest::newRow("sub-reseller deleted") << Suppression_Depanneur << 1 << Raison_Mouvement::Suppression_Compte << -300.0 << false << false;
        QTest::newRow("transfer through the helper") << Transfert_Moteur << 0 << Raison_Mouvement::Transfert << 1200.0 << true << false;
    }

    void cheminsDuProgramme()
    {
        QFETCH(Chemin, chemin);
        QFETCH(int, depanneur);
        QFETCH(QString, raison);
        QFETCH(double, montant);
        QFETCH(bool, origineTransfert);
        QFETCH(bool, origineVersement);

        Comptes_Clients clients(db(), Auteur);
        Comptes_Depanneurs depanneurs(db(), Auteur);
        QString erreur;
        // ALI or HAMID by default. Paths that create an account replace compte with the new id.
        int compte = depanneur ? m_hamid : m_ali;
        int transfert = 0, versement = 0;
        // Builds a manual operation on ALI's number. For Extra, Client_ID is 0 and the movement is
        // expected on HAMID's account.
        auto operation = [&](Operation_Manuelle::Genre genre) {
            Operation_Manuelle op;
            op.genre = genre;
            op.Numero = "0661000001";
            op.Client_ID = genre == Operation_Manuelle::Genre::Extra ? 0 : m_ali;
            op.Depanneur_ID = m_hamid;
            op.Montant = montant;
            op.User_ID = Auteur.User_ID;
            op.Poste = Auteur.Poste;
            return Enregistrer_Operation_Manuelle(db(), op, &erreur);
        };
        switch (chemin) {
        case Creation_Client:
            compte = clients.Creer_Client("OMAR", 250, &erreur);
            break;
        case Modification_Client:
            QVERIFY2(clients.Modifier_Client(m_ali, "ALI", Correction_Dette{clients.Lire_Client(m_ali)->Credit, 600.0, "Oubli"},
                                             &erreur),
                     qPrintable(erreur));
            // The second call changes only the name and must add no movement, so the -400 stays
            // the newest one.
            QVERIFY(clients.Modifier_Client(m_ali, "ALI B", std::nullopt, &erreur)); // name only: no movement
            break;
        case Versement_De_Client:
            versement = clients.Ajouter_Versement(m_ali, 150.5, QDate::currentDate(), Auteur.User_ID, &erreur);
            break;
        case Versement_Modifie:
            versement = clients.Ajouter_Versement(m_ali, 100, QDate::currentDate(), Auteur.User_ID, &erreur);
            QVERIFY2(clients.Modifier_Versement(versement, 150, &erreur), qPrintable(erreur));
            break;
        case Versement_Supprime:
            versement = clients.Ajouter_Versement(m_ali, 100, QDate::currentDate(), Auteur.User_ID, &erreur);
            QVERIFY2(clients.Supprimer_Versement(versement, &erreur), qPrintable(erreur));
            break;
        case Contact:
            transfert = ligneJournal("0770000009", 500, 2);
            // Called with 0 as its first argument, it returns the id of the new account, and that
            // account is the one checked.
            compte = clients.Enregistrer_Contact(0, "KARIM", transfert, &erreur);
            break;
        case Suppression_Client:
            QVERIFY2(clients.Supprimer_Client(m_ali, &erreur), qPrintable(erreur));
            break;
        case Manuelle:
            transfert = operation(Operation_Manuelle::Genre::Manuelle);
            break;
        case Extra_Depanneur:
            transfert = operation(Operation_Manuelle::Genre::Extra);
            break;
        case Creation_Depanneur:
            compte = depanneurs.Creer_Depanneur("SAID", 80, &erreur);
            break;
        case Modification_Depanneur:
            QVERIFY2(depanneurs.Modifier_Depanneur(
                         m_hamid, "HAMID", Correction_Dette{depanneurs.Lire_Depanneur(m_hamid)->Credit, 500.0, "Oubli"}, &erreur),
                     qPrintable(erreur));
            break;
        case Versement_Depanneur:
            versement = depanneurs.Ajouter_Versement_Depanneur(m_hamid, 300, QDate::currentDate(), Auteur.User_ID, &erreur);
            break;
        case Suppression_Depanneur:
            QVERIFY2(depanneurs.Supprimer_Depanneur(m_hamid, &erreur), qPrintable(erreur));
            break;
        case Transfert_Moteur:
            transfert = ligneJournal("0661000001", 1200, 1);
            // Calls the movement helper directly with a context of reason, author and journal id.
            QVERIFY2(Mouvoir_Dette(db(), Compte_Dette::Client, m_ali, 1200,
                                   Contexte(Raison_Mouvement::Transfert, Auteur, transfert), &erreur),
                     qPrintable(erreur));
            break;
        }
        // Every path must leave a valid account id and no error text.
        QVERIFY2(compte > 0 && erreur.isEmpty(), qPrintable(erreur));

        const Dernier d = dernier(depanneur, compte);
        QCOMPARE(d.raison, raison);
        QCOMPARE(d.montant, montant);
        // Credit_Apres of the newest movement must equal the account's current debt.
        QCOMPARE(d.apres, dette(depanneur, compte));
        QCOMPARE(d.user, Auteur.User_ID);
        QCOMPARE(d.poste, Auteur.Poste);
        QCOMPARE(d.transfert != 0, origineTransfert);
        if (origineTransfert)
            QCOMPARE(d.transfert, transfert);
        QCOMPARE(d.versement != 0, origineVersement);
        if (origineVersement)
            QCOMPARE(d.versement, versement);
        // Every account's debt is the sum of its movements (a deleted one owes nothing).
        QCOMPARE(somme(depanneur, compte), dette(depanneur, compte));
        // Run with an invalid QDate, the check reports nothing for the database as a whole.
        QVERIFY(Controler_Dettes(db(), QDate(), &erreur).isEmpty());
        // The context does not stick to the connection: a later change is not credited to it.
        QCOMPARE(Valeur_SQL(db(), "SELECT @kg_raison IS NULL").toInt(), 1);
    }

    // A debt changed with SQL on another connection is recorded as such (by the server account
    // that did it), and the check names the account; so does a debt its movements do not explain.
    void modificationALaMain()
    {
        QString erreur;
        {
            // The clone is a separate server session, so it carries none of this connection's
            // context. The trigger records its change as outside the program with no user, and
            // keeps the server account that made it.
            QSqlDatabase autre = QSqlDatabase::cloneDatabase(db(), QStringLiteral("a_la_main"));
            QVERIFY(autre.open());
            QVERIFY(Executer_SQL(autre, "UPDATE client_table SET Credit=Credit+4000 WHERE Client_ID=?", {m_ali}));
            // A change of name without a change of debt must add no movement.
            QVERIFY(Executer_SQL(autre, "UPDATE client_table SET Nom='ALI' WHERE Client_ID=?", {m_ali})); // no movement
            autre.close();
        }
        // Removal comes after the block, once the last QSqlDatabase copy is gone, as Qt requires.
        QSqlDatabase::removeDatabase(QStringLiteral("a_la_main"));
        const Dernier d = dernier(0, m_ali);
        QCOMPARE(d.raison, Raison_Mouvement::Hors_Programme);
        QCOMPARE(d.montant, 4000.0);
        QCOMPARE(d.user, 0);
        QVERIFY(!Valeur_SQL(db(), "SELECT Utilisateur_Base FROM mouvement_dette_table ORDER BY Mouvement_ID DESC LIMIT 1")
                     .toString()
                     .isEmpty());
        // Three movements: the two openings from init plus the change made by hand.
        QCOMPARE(mouvements(), 3);

        // Checked from today, the change made by hand is news, and ALI is reported with one such
        // movement.
        QList<Dette_Inexpliquee> l = Controler_Dettes(db(), QDate::currentDate(), &erreur);
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().ID, m_ali);
        QCOMPARE(l.first().Compte, Compte_Dette::Client);
        QCOMPARE(l.first().Mouvements_Hors_Programme, 1);
        QVERIFY2(l.first().Raison.contains("ALI") && l.first().Raison.contains("hors du programme"),
                 qPrintable(l.first().Raison));
        // Only changes since the day asked count as news.
        QVERIFY(Controler_Dettes(db(), QDate::currentDate().addDays(1), &erreur).isEmpty());

        // A movement that explains nothing (written straight into the table): the sum differs.
        QVERIFY(Executer_SQL(db(), "INSERT INTO mouvement_dette_table (Depanneur, Compte_ID, Montant, Credit_Apres, "
                                   "Raison, Le) VALUES (1, ?, 50, 350, 'X', NOW())",
                             {m_hamid}));
        // Even checked from tomorrow, HAMID is reported, since his sum 300 + 50 = 350 differs from
        // his debt of 300. A sum that does not match is found whatever the date. The INSERT above
        // also shows that inserting into the ledger is allowed.
        l = Controler_Dettes(db(), QDate::currentDate().addDays(1), &erreur);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().Compte, Compte_Dette::Depanneur);
        QCOMPARE(l.first().Credit, 300.0);
        QCOMPARE(l.first().Somme_Mouvements, 350.0);
        QVERIFY2(l.first().Raison.contains("HAMID") && l.first().Raison.contains("somme de ses mouvements"),
                 qPrintable(l.first().Raison));
    }

    // The opening movement of a debt kept from before the ledger reads as such on a statement,
    // without the database account that wrote it.
    void ouvertureNommeePourLeClient()
    {
        // An opening movement of 0 carrying 1000 as the debt after, with reason Mise_A_Jour,
        // written by a database account.
        QVERIFY(Executer_SQL(db(), "INSERT INTO mouvement_dette_table (Depanneur, Compte_ID, Montant, Credit_Apres, Raison, "
                                   "Utilisateur_Base, Le) VALUES (0, ?, 0, 1000, ?, 'korvane@localhost', NOW())",
                             {m_ali, Raison_Mouvement::Mise_A_Jour}));
        bool ok = false;
        QString erreur;
        const QVector<Mouvement_Compte> m =
            Lire_Mouvements(db(), Compte_Dette::Client, m_ali, QDate::currentDate(), QDate::currentDate(), &ok, &erreur);
        QVERIFY2(ok, qPrintable(erreur));
        // On the statement that movement reads as "Solde d'ouverture", with no user name.
        QCOMPARE(m.last().Raison, QString("Solde d'ouverture"));
        QCOMPARE(m.last().Utilisateur, QString());
    }

    void mouvementIntouchable()
    {
        QString erreur;
        // Both UPDATE and DELETE on the ledger fail with the trigger's message.
        QVERIFY(!Executer_SQL(db(), "UPDATE mouvement_dette_table SET Montant=0", {}, &erreur));
        QVERIFY2(erreur.contains("ne se modifie pas"), qPrintable(erreur));
        QVERIFY(!Executer_SQL(db(), "DELETE FROM mouvement_dette_table", {}, &erreur));
        QVERIFY2(erreur.contains("ne se supprime pas"), qPrintable(erreur));
        // The two opening rows are untouched, and ALI's sum is still 1000.
        QCOMPARE(mouvements(), 2);
        QCOMPARE(somme(0, m_ali), 1000.0);
    }

    // A statement over March: the debt carried from February, each transfer and payment of the
    // month with its date and origin, the debt at the end; April's movements are not in it.
    void releveSurUnePeriode()
    {
        QString erreur;
        Comptes_Clients c(db(), Auteur);
        // Sets the session's timestamp so that NOW(), and with it each movement's time, reads as
        // the given instant.
        auto le = [&](const char *instant) {
            QVERIFY(Executer_SQL(db(), "SET timestamp=UNIX_TIMESTAMP(?)", {QString::fromLatin1(instant)}));
        };
        le("2024-02-01 08:00:00");
        const int omar = c.Creer_Client("OMAR", 1000, &erreur);
        auto transfert = [&](double montant) {
            const int t = ligneJournal("0661000001", montant, 1);
            if (!Mouvoir_Dette(db(), Compte_Dette::Client, omar, montant,
                               Contexte(Raison_Mouvement::Transfert, Auteur, t), &erreur))
                return 0;
            return t;
        };
        le("2024-02-20 09:00:00");
        // 1000 + 500 = 1500 is the debt carried into March.
        transfert(500); // 1 000 + 500 before the period
        le("2024-03-02 10:15:00");
        // In March: +2000 gives 3500, the payment of -1000 gives 2500, and +1000 at the last
        // second of March gives 3500. April's +300 brings the current debt to 3800.
        const int t1 = transfert(2000);
        le("2024-03-09 18:00:00");
        const int p = c.Ajouter_Versement(omar, 1000, QDate(2024, 3, 9), Auteur.User_ID, &erreur);
        le("2024-03-31 23:59:59");
        const int t2 = transfert(1000);
        le("2024-04-01 00:00:00");
        transfert(300);
        // Restores the real clock for the rest of the session.
        QVERIFY(Executer_SQL(db(), "SET timestamp=DEFAULT"));
        QVERIFY2(omar > 0 && p > 0 && t1 > 0 && t2 > 0, qPrintable(erreur));

        const QString chemin = m_dir.filePath("releve.xlsx");
        QVERIFY2(Exporter_Releve_Client(db(), omar, QDate(2024, 3, 1), QDate(2024, 3, 31), chemin, &erreur),
                 qPrintable(erreur));
        const std::optional<Classeur_Lu> lu = Lire_Classeur(chemin, &erreur);
        QVERIFY2(lu, qPrintable(erreur));
        // The header shows the current 3800, while the period ends at 3500. The 1 April transfer
        // is left out. The number in each operation label is written in pairs.
        const QVector<QStringList> attendu = {
            {"Client", "Dette"},
            {"OMAR", "3800.00"},
            {},
            {"Relevé du", "01/03/2024", "au", "31/03/2024"},
            {},
            {"Date", "Heure", "Motif", "Opération / versement", "Montant", "Dette après"},
            {"01/03/2024", "", "Dette au début de la période", "", "", "1500.00"},
            {"02/03/2024", "10:15:00", "Transfert", QString("Opération n° %1 (06 61 00 00 01, 2 000 DA)").arg(t1),
             "2000.00", "3500.00"},
            {"09/03/2024", "18:00:00", "Versement", QString("Versement n° %1").arg(p), "-1000.00", "2500.00"},
            {"31/03/2024", "23:59:59", "Transfert", QString("Opération n° %1 (06 61 00 00 01, 1 000 DA)").arg(t2),
             "1000.00", "3500.00"},
            {"31/03/2024", "", "Dette à la fin de la période", "", "", "3500.00"},
        };
        QCOMPARE(lu->Feuilles.first().Lignes, attendu);

        // An id that matches no client makes the export fail with this message.
        QVERIFY(!Exporter_Releve_Client(db(), omar + 100, QDate(2024, 3, 1), QDate(2024, 3, 31),
                                        m_dir.filePath("x.xlsx"), &erreur));
        QCOMPARE(erreur, QString("Ce client n'existe plus!"));
    }

    // The client window: "Mouvements de la dette" lists the current client's movements with the
    // debt at both ends; "Exporter client" asks the period and writes that statement.
    void fenetreClient()
    {
        QString erreur;
        // A 250 DA payment, so ALI's view has two movements: the opening 1000 and -250.
        QVERIFY(Comptes_Clients(db(), Auteur).Ajouter_Versement(m_ali, 250, QDate::currentDate(), 7, &erreur) > 0);
        Client_Dialog_Form choix(db());
        Ajout_Client_Form ajout(db(), &choix);
        Ajout_Numero_Client_Form numero;
        Reglement_Form reglement;
        Client_Form f(db(), Serveur_Test::Dossier_Programme(), 7, &ajout, &numero, &reglement);
        f.Definir_Client(m_ali);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.Mouvements_Button->isEnabled());

        QStringList motifs;
        QString fin;
        // Fires once the event loop runs, which is inside the modal loop the click enters. It
        // reads the grid and closes the dialog, so click then returns.
        QTimer::singleShot(0, &f, [&] {
            QTableWidget *g = f.Mouvements->Mouvements_Grid;
            for (int r = 0; r < g->rowCount(); ++r)
                motifs << g->item(r, 1)->text() + " " + g->item(r, 2)->text();
            fin = f.Mouvements->Fin_Label->text();
            f.Mouvements->reject();
        });
        f.Mouvements_Button->click();
        QCOMPARE(motifs, QStringList({"Crédit initial 1 000,00 DA", "Versement -250,00 DA"}));
        // The end debt is 1000 - 250 = 750.
        QVERIFY2(fin.contains("750,00 DA"), qPrintable(fin));

        QDate demandeDu;
        // Replaces the period prompt with the current month. The Sortie hooks supply the path and
        // pretend to open the file, so no dialog or viewer appears.
        f.Choisir_Periode_Releve = [&](QWidget *, QDate &du, QDate &au) {
            demandeDu = Debut_Du_Mois(QDate::currentDate());
            du = demandeDu;
            au = Fin_Du_Mois(QDate::currentDate());
            return true;
        };
        const QString chemin = m_dir.filePath("fenetre.xlsx");
        f.Sortie.Choisir = [&](QWidget *, const QString &) { return chemin; };
        f.Sortie.Ouvrir = [](const QString &) { return true; };
        f.Exporter_Client();
        const std::optional<Classeur_Lu> lu = Lire_Classeur(chemin, &erreur);
        QVERIFY2(lu, qPrintable(erreur));
        const QVector<QStringList> &l = lu->Feuilles.first().Lignes;
        // Row 3 holds the period's start date, rows 7 and 8 the two movements and row 9 the end
        // debt. value() yields empty strings if a row is missing, so the comparison fails instead
        // of crashing.
        QCOMPARE(l.value(3).value(1), demandeDu.toString("dd/MM/yyyy"));
        QCOMPARE(l.value(7).value(2), Raison_Mouvement::Creation);
        QCOMPARE(l.value(8).value(2), Raison_Mouvement::Versement);
        QCOMPARE(l.value(9).value(5), QString("750.00"));
    }
};

QTEST_MAIN(TestMouvementsDette)
#include "tst_accounts_mouvements.moc"
