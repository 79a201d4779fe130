// The client account store against a real MariaDB server: debts moved by payments, the modify
// command that leaves an untouched debt alone, all-or-nothing writes, the save-contact action.

#include "accounts/comptes_clients.h"
#include "engine/registre_journal.h"
#include "journal/actions_operation.h"
#include "journal/transfert.h"
#include "storage/mouvement_dette.h"
#include "accounts/montant_compte.h"
#include "accounts/mouvements_comptes.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QTemporaryDir>
#include <QTest>

class TestComptesClients : public QObject
{
    Q_OBJECT

    QSqlDatabase db() { return Serveur_Test::Base(); }

    double dette(int id)
    {
        return Valeur_SQL(db(), "SELECT Credit FROM client_table WHERE Client_ID=?", {id}).toDouble();
    }
    // A journal row as a finished operation leaves it (nobody's debt recorded on it).
    int ligne(const QString &numero, double montant, int status, int payee = 0)
    {
        QSqlQuery q = Executer_Requete(db(), "INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, "
                                             "Status, Operation_Payee, Date) VALUES (1, ?, ?, ?, ?, CURDATE())",
                                       {numero, montant, status, payee});
        return q.lastInsertId().toInt();
    }

    int compter(const QString &sql, const QVariantList &v = {})
    {
        return Valeur_SQL(db(), sql, v).toInt();
    }

private Q_SLOTS:
    void init() { Serveur_Test::Reinitialiser(); }

    void paymentsMoveTheDebt()
    {
        Comptes_Clients c(db());
        QString erreur;
        const int id = c.Creer_Client("ALI", 2000, &erreur);
        QVERIFY2(id > 0, qPrintable(erreur));

        const int p = c.Ajouter_Versement(id, 500, QDate(2024, 3, 9), 7, &erreur);
        QVERIFY2(p > 0, qPrintable(erreur));
        QCOMPARE(dette(id), 1500.0);
        QVERIFY(c.Modifier_Versement(p, 800, &erreur));
        QCOMPARE(dette(id), 1200.0);
        QVERIFY(c.Supprimer_Versement(p, &erreur));
        QCOMPARE(dette(id), 2000.0);
        QCOMPARE(compter("SELECT COUNT(*) FROM versement_table"), 0);

        // A payment keeps its decimals and its date; 0 is a payment that moves nothing.
        const int p2 = c.Ajouter_Versement(id, 250.75, QDate(2024, 3, 9), 7, &erreur);
        QCOMPARE(dette(id), 1749.25);
        QVERIFY(c.Ajouter_Versement(id, 0, QDate(2024, 3, 10), 7, &erreur) > 0);
        QCOMPARE(dette(id), 1749.25);
        const QVector<Versement_Client> v = c.Lire_Versements(id);
        QCOMPARE(v.size(), 2);
        QCOMPARE(v.at(0).Versement_ID, p2);
        QCOMPARE(v.at(0).Montant, 250.75);
        QCOMPARE(v.at(0).Date, QDate(2024, 3, 9));
        QCOMPARE(v.at(0).User_ID, 7);
        QCOMPARE(compter("SELECT COUNT(*) FROM versement_table WHERE Versement_Depanneur=0"), 2);
    }

    void subResellerPaymentsAreNotTheClients()
    {
        // A sub-reseller whose id equals the client's: his payment shares the Client_ID column.
        Comptes_Clients c(db());
        const int id = c.Creer_Client("ALI", 1000);
        QVERIFY(Executer_SQL(db(), "INSERT INTO versement_table (Client_ID, Montant, Versement_Depanneur) VALUES (?, 300, 1)", {id}));
        const int pd = Valeur_SQL(db(), "SELECT MAX(Versement_ID) FROM versement_table").toInt();
        QVERIFY(c.Lire_Versements(id).isEmpty());
        QString erreur;
        QVERIFY(!c.Modifier_Versement(pd, 50, &erreur));
        QVERIFY(!erreur.isEmpty());
        QVERIFY(c.Supprimer_Versement(pd));
        QCOMPARE(dette(id), 1000.0);
        QCOMPARE(Valeur_SQL(db(), "SELECT Montant FROM versement_table WHERE Versement_ID=?", {pd}).toDouble(), 300.0);
    }

    void modifyWritesTheDebtOnlyWhenChanged_data()
    {
        QTest::addColumn<double>("debt");
        QTest::newRow("decimals") << 1500.50;
        QTest::newRow("above one million") << 1250000.0;
        QTest::newRow("negative (paid in advance)") << -320.25;
    }

    void modifyWritesTheDebtOnlyWhenChanged()
    {
        QFETCH(double, debt);
        Comptes_Clients c(db());
        const int id = c.Creer_Client("ALI", debt);
        QCOMPARE(dette(id), debt);
        // A transfer goes out while the window is open: the rename must not undo it.
        QVERIFY(Executer_SQL(db(), "UPDATE client_table SET Credit=Credit+100 WHERE Client_ID=?", {id}));
        QString erreur;
        QVERIFY2(c.Modifier_Client(id, "ALI BENALI", std::nullopt, &erreur), qPrintable(erreur));
        QCOMPARE(c.Lire_Client(id)->Nom, QString("ALI BENALI"));
        QCOMPARE(dette(id), debt + 100);
        // A debt the user typed over the one shown is written as typed.
        QVERIFY(c.Modifier_Client(id, "ALI BENALI", Correction_Dette{debt + 100, debt - 0.25, "Erreur de saisie"}, &erreur));
        QCOMPARE(dette(id), debt - 0.25);
    }

    void duplicateNumberRefusedWholly()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 0);
        const int omar = c.Creer_Client("OMAR", 0);
        QString erreur;
        QVERIFY(c.Ajouter_Numero(ali, "06 61 23 45 67", &erreur));
        QCOMPARE(c.Lire_Numeros(ali), QStringList{"0661234567"});
        QVERIFY(!c.Ajouter_Numero(omar, "0661234567", &erreur));
        QVERIFY2(erreur.contains(QStringLiteral("déjà enregistrée")), qPrintable(erreur));
        QCOMPARE(c.Lire_Numeros(ali), QStringList{"0661234567"});
        QVERIFY(c.Lire_Numeros(omar).isEmpty());
        QCOMPARE(c.Client_Du_Numero("06 61 23 45 67"), ali);

        // Saving a walk-in contact on a number someone owns writes nothing, no client either.
        const int avant = compter("SELECT COUNT(*) FROM client_table");
        QCOMPARE(c.Enregistrer_Contact(0, "KARIM", ligne("0661234567", 500, 2), &erreur), 0);
        QCOMPARE(compter("SELECT COUNT(*) FROM client_table"), avant);
        QCOMPARE(dette(ali), 0.0);
    }

    void deleteClientKeepsPayments()
    {
        Comptes_Clients c(db());
        const int id = c.Creer_Client("ALI", 100);
        QVERIFY(c.Ajouter_Numero(id, "0661234567"));
        QVERIFY(c.Ajouter_Numero(id, "0770123456"));
        QVERIFY(c.Ajouter_Versement(id, 50, QDate::currentDate(), 1) > 0);
        QVERIFY(c.Supprimer_Client(id));
        QVERIFY(!c.Lire_Client(id));
        QCOMPARE(compter("SELECT COUNT(*) FROM client_numero_table"), 0);
        QCOMPARE(compter("SELECT COUNT(*) FROM versement_table WHERE Client_ID=?", {id}), 1);
        // The freed number can be given to someone else.
        const int autre = c.Creer_Client("OMAR", 0);
        QVERIFY(c.Ajouter_Numero(autre, "0661234567"));
        QVERIFY(c.Supprimer_Numero("06 61 23 45 67"));
        QVERIFY(c.Lire_Numeros(autre).isEmpty());
    }

    void namesAndLookUps()
    {
        Comptes_Clients c(db());
        const int hadj = c.Creer_Client("L'HADJ", 0);
        const int z = c.Creer_Client("ZOHRA", 0);
        const int a = c.Creer_Client("AMINE", 0);
        QVERIFY(c.Ajouter_Numero(z, "0550000001"));
        QVERIFY(c.Ajouter_Numero(a, "0770000002"));
        QVERIFY(c.Ajouter_Numero(a, "0660000003"));
        QCOMPARE(c.Client_Du_Nom("l'hadj"), hadj);
        QCOMPARE(c.Client_Du_Nom("L'HADJ", hadj), 0);
        QCOMPARE(c.Client_Du_Nom("HADJ"), 0);

        const QVector<Client_Compte> clients = c.Lire_Clients();
        QCOMPARE(clients.size(), 3);
        QCOMPARE(clients.at(0).Nom, QString("AMINE"));
        QCOMPARE(clients.at(1).Nom, QString("L'HADJ"));
        const QVector<Numero_De_Client> n = c.Lire_Numeros_Clients();
        QCOMPARE(n.size(), 3);
        QCOMPARE(n.at(0).Numero_Tel, QString("0660000003"));
        QCOMPARE(n.at(1).Numero_Tel, QString("0770000002"));
        QCOMPARE(n.at(2).Nom, QString("ZOHRA"));
    }

    void nameRefusals_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("refus");
        const QString passager = "Le nom ne doit pas contenir le mot \"PASSAGER\"!";
        QTest::newRow("accepted") << "ALI" << "";
        QTest::newRow("reserved word") << "PASSAGER" << passager;
        QTest::newRow("reserved word inside") << "LE PASSAGER" << passager;
        QTest::newRow("any case") << "passager 2" << passager;
        QTest::newRow("empty") << "" << "Le nom ne doit pas être vide!";
        QTest::newRow("blanks") << "   " << "Le nom ne doit pas être vide!";
    }

    void nameRefusals()
    {
        QFETCH(QString, nom);
        QFETCH(QString, refus);
        QCOMPARE(Refus_Nom_Client(nom), refus);
    }

    // "Enregistrer le contact" charges only what counts in a debt, and the row remembers whom,
    // so that paid, unpaid and delete move that debt and no other, once.
    void saveContact()
    {
        Comptes_Clients c(db());
        QString erreur;
        // A walk-in number with a failed row, an unpaid success and a paid success.
        const int echec = ligne("0661234567", 1000, 3);
        const int succes = ligne("0661234567", 500, 2);
        const int payee = ligne("0661234567", 200, 2, 1);
        const int karim = c.Enregistrer_Contact(0, "KARIM", echec, &erreur);
        QVERIFY2(karim > 0, qPrintable(erreur));
        QCOMPARE(c.Lire_Client(karim)->Nom, QString("KARIM"));
        QCOMPARE(dette(karim), 0.0); // nothing went out
        // The earlier walk-in rows were never charged to him: marking and deleting move nothing.
        QCOMPARE(Marquer_Operation_Payee(db(), succes, true, &erreur), Issue_Action::Faite);
        QCOMPARE(Marquer_Operation_Payee(db(), payee, false, &erreur), Issue_Action::Faite);
        QCOMPARE(Supprimer_Operation_Et_Dettes(db(), echec, &erreur).issue, Issue_Action::Faite);
        QCOMPARE(dette(karim), 0.0);

        // An existing client takes the typed name; an unpaid success becomes his debt, then
        // paid, unpaid and delete move exactly that amount.
        const int ali = c.Creer_Client("ALI", 300);
        const int chez_ali = ligne("0770123456", 500, 2);
        QCOMPARE(c.Enregistrer_Contact(ali, "ALI B", chez_ali, &erreur), ali);
        QCOMPARE(c.Lire_Client(ali)->Nom, QString("ALI B"));
        QCOMPARE(c.Client_Du_Numero("0770123456"), ali);
        QCOMPARE(dette(ali), 800.0);
        QCOMPARE(Marquer_Operation_Payee(db(), chez_ali, true, &erreur), Issue_Action::Faite);
        QCOMPARE(Marquer_Operation_Payee(db(), chez_ali, true, &erreur), Issue_Action::Inchangee);
        QCOMPARE(dette(ali), 300.0);
        QCOMPARE(Marquer_Operation_Payee(db(), chez_ali, false, &erreur), Issue_Action::Faite);
        QCOMPARE(dette(ali), 800.0);
        QCOMPARE(Supprimer_Operation_Et_Dettes(db(), chez_ali, &erreur).issue, Issue_Action::Faite);
        QCOMPARE(dette(ali), 300.0);
        // Gone (another station deleted it): nothing moves, and the caller is told.
        QCOMPARE(Marquer_Operation_Payee(db(), chez_ali, true, &erreur), Issue_Action::Introuvable);
        QCOMPARE(Supprimer_Operation_Et_Dettes(db(), chez_ali, &erreur).issue, Issue_Action::Introuvable);
        QCOMPARE(c.Enregistrer_Contact(ali, "ALI B", chez_ali, &erreur), 0);
        QCOMPARE(dette(ali), 300.0);
        // A paid row: the number is attached, no debt; made unpaid later, it is his.
        const int paye_ali = ligne("0770123457", 400, 2, 1);
        QCOMPARE(c.Enregistrer_Contact(ali, "ALI B", paye_ali, &erreur), ali);
        QCOMPARE(dette(ali), 300.0);
        QCOMPARE(Marquer_Operation_Payee(db(), paye_ali, false, &erreur), Issue_Action::Faite);
        QCOMPARE(dette(ali), 700.0);
        // A row waiting or in a dialogue is never deleted.
        const int en_cours = ligne("0770123456", 100, 1);
        QCOMPARE(Supprimer_Operation_Et_Dettes(db(), en_cours, &erreur).issue, Issue_Action::En_Cours);
        QCOMPARE(compter("SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=?", {en_cours}), 1);
    }

    // The paid mark goes only on a delivered row: the store says why it refuses, and the
    // database itself refuses the mark put by any other path (a station with an old copy).
    void paidMarkOnlyOnDeliveredRows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("livree");
        QTest::newRow("waiting") << 0 << "" << false;
        QTest::newRow("in its dialogue") << 1 << "" << false;
        QTest::newRow("confirmed, final text awaited") << 2 << "CONFIRMATION ENVOYÉE" << false;
        QTest::newRow("delivered") << 2 << "VOUS AVEZ TRANSFERE 500 DA" << true;
        QTest::newRow("failed") << 3 << "ECHEC" << false;
        QTest::newRow("unknown outcome") << 6 << "" << false;
        QTest::newRow("extra") << 10 << "" << true;
        QTest::newRow("manual") << 11 << "" << true;
    }

    void paidMarkOnlyOnDeliveredRows()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, livree);
        QString erreur;
        QVERIFY2(Installer_Garde_Payee(db(), &erreur), qPrintable(erreur));
        QVERIFY2(Installer_Garde_Payee(db(), &erreur), qPrintable(erreur)); // safe to run again
        const int ali = Comptes_Clients(db()).Creer_Client("ALI", 0);
        QVERIFY(Comptes_Clients(db()).Ajouter_Numero(ali, "0661234567"));
        int ids[2];
        for (int &id : ids) {
            id = ligne("0661234567", 500, status);
            QVERIFY(Executer_SQL(db(), "UPDATE transfert_table SET Message_Transfert=?, Client_Debite=? WHERE Transfert_ID=?",
                                 {message, ali, id}));
        }
        QCOMPARE(Marquer_Operation_Payee(db(), ids[0], true, &erreur), livree ? Issue_Action::Faite : Issue_Action::Non_Livree);
        QCOMPARE(dette(ali), livree ? -500.0 : 0.0);
        const bool direct = Executer_SQL(db(), "UPDATE transfert_table SET Operation_Payee=1 WHERE Transfert_ID=?",
                                         {ids[1]}, &erreur);
        QCOMPARE(direct, livree);
        if (!livree)
            QCOMPARE(erreur, QString("Seule une opération transférée peut être marquée payée."));
        QCOMPARE(compter("SELECT COUNT(*) FROM transfert_table WHERE Operation_Payee=1"), livree ? 2 : 0);
    }

    // A paid transfer that ends as a failure after all (the operator's final text, or a person
    // settling it as not transferred): the customer's cash bought nothing, so what the shop owes
    // him back is a movement of his account, and the grid says so.
    void paidThenFailedOwesTheCustomer()
    {
        QString erreur;
        QVERIFY(Installer_Mouvements_Dette(db(), &erreur));
        QVERIFY(Installer_Garde_Payee(db(), &erreur));
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 0);
        QVERIFY(c.Ajouter_Numero(ali, "0661234567"));
        Registre_Journal r(db());
        auto transfert = [&](double montant) {
            Registre_Journal::Nouvelle_Operation op;
            op.Correspondant_Num = "0661234567";
            op.Montant = montant;
            op.Date = QDate::currentDate();
            op.Heure = QTime::currentTime();
            op.Status = Statut_Transfert::En_Attente;
            const int id = r.Inserer_Operation(op, &erreur);
            bool pris = false;
            if (!r.Prendre(id, &pris, &erreur) || !pris || !r.Reussir(id, "CONFIRMATION ENVOYÉE", &erreur))
                return 0;
            return id;
        };
        const int t1 = transfert(500);
        const int t2 = transfert(300);
        QVERIFY2(t1 > 0 && t2 > 0, qPrintable(erreur));
        QCOMPARE(dette(ali), 800.0);
        // Still awaiting the operator's final text: not yet paid.
        QCOMPARE(Marquer_Operation_Payee(db(), t1, true, &erreur), Issue_Action::Non_Livree);
        QVERIFY(r.Message(t1, "VOUS AVEZ TRANSFERE 500 DA", &erreur));
        QVERIFY(r.Message(t2, "VOUS AVEZ TRANSFERE 300 DA", &erreur));
        QCOMPARE(Marquer_Operation_Payee(db(), t1, true, &erreur), Issue_Action::Faite);
        QCOMPARE(Marquer_Operation_Payee(db(), t2, true, &erreur), Issue_Action::Faite);
        QCOMPARE(dette(ali), 0.0);

        // t1 fails after all; t2 falls silent and a person settles it as not transferred.
        QVERIFY(r.Echouer(t1, "TRANSACTION ANNULEE", &erreur));
        QVERIFY(r.Rendre_Inconnue(t2, "RÉPONSE FINALE NON REÇUE", &erreur));
        QCOMPARE(Regler_Operation(db(), t2, false, &erreur), Issue_Action::Faite);
        QCOMPARE(dette(ali), -800.0);
        QCOMPARE(compter("SELECT COUNT(*) FROM mouvement_dette_table WHERE Compte_ID=? AND Raison=?",
                         {ali, Raison_Mouvement::Payee_A_Rendre}),
                 2);
        // Once only: a second failure write changes nothing.
        QVERIFY(r.Echouer(t1, "TRANSACTION ANNULEE", &erreur));
        QCOMPARE(dette(ali), -800.0);

        Transfert journal(db());
        QVERIFY(journal.Charger(Transfert::Source_Journal, &erreur));
        for (int id : {t1, t2}) {
            QVERIFY(journal.Ligne_Par_ID(id));
            QVERIFY2(journal.Ligne_Par_ID(id)->Status_Calcule.endsWith("(payée: à rendre)"),
                     qPrintable(journal.Ligne_Par_ID(id)->Status_Calcule));
        }
    }

    // A debt typed by hand while another station charges a transfer to the same customer: the
    // correction made from the old figure is refused and names the change; made again from the
    // figure now shown, it moves the debt by (typed - shown) and keeps the motive. Deleting a
    // payment keeps its motive too.
    void debtCorrectedWhileAnotherConnectionCharges()
    {
        QString erreur;
        QVERIFY(Installer_Mouvements_Dette(db(), &erreur));
        Comptes_Clients c(db(), {1, "POSTE-1"});
        const int ali = c.Creer_Client("ALI", 2300);
        QVERIFY(c.Ajouter_Numero(ali, "0661234567"));
        const double montree = c.Lire_Client(ali)->Credit;

        {
            QSqlDatabase autre = QSqlDatabase::cloneDatabase(db(), "autre_poste");
            QVERIFY(autre.open());
            Registre_Journal r(autre);
            Registre_Journal::Nouvelle_Operation op;
            op.Correspondant_Num = "0661234567";
            op.Montant = 1000;
            op.Date = QDate::currentDate();
            op.Status = Statut_Transfert::En_Attente;
            const int t = r.Inserer_Operation(op, &erreur);
            bool pris = false;
            QVERIFY2(t > 0 && r.Prendre(t, &pris, &erreur) && pris, qPrintable(erreur));
        }
        QSqlDatabase::removeDatabase("autre_poste");
        QCOMPARE(dette(ali), 3300.0);

        QVERIFY(!c.Modifier_Client(ali, "ALI", Correction_Dette{montree, 300, "Remise"}, &erreur));
        QVERIFY2(erreur.startsWith("La dette a changé depuis l'ouverture de la fenêtre: 2 300,00 DA affichés, "
                                   "3 300,00 DA enregistrés maintenant (+1 000,00 DA)."),
                 qPrintable(erreur));
        QVERIFY2(erreur.contains("Transfert (+1 000,00 DA)"), qPrintable(erreur));
        QCOMPARE(dette(ali), 3300.0);
        QVERIFY(!c.Modifier_Client(ali, "ALI", Correction_Dette{3300, 300, "  "}, &erreur));
        QVERIFY(erreur.startsWith("Indiquez le motif"));
        QCOMPARE(dette(ali), 3300.0);

        QVERIFY2(c.Modifier_Client(ali, "ALI", Correction_Dette{3300, 2300, "Remise accordée"}, &erreur), qPrintable(erreur));
        QCOMPARE(dette(ali), 2300.0);
        QCOMPARE(Valeur_SQL(db(), "SELECT CONCAT(Raison, '|', Montant, '|', Motif, '|', User_ID) FROM mouvement_dette_table "
                                  "ORDER BY Mouvement_ID DESC LIMIT 1").toString(),
                 Raison_Mouvement::Modification + "|-1000|Remise accordée|1");
        // The account's movements window and statement read the reason with it.
        const QVector<Mouvement_Compte> mouvements =
            Lire_Mouvements(db(), Compte_Dette::Client, ali, QDate::currentDate(), QDate::currentDate());
        QCOMPARE(mouvements.last().Raison, Raison_Mouvement::Modification + ": Remise accordée");

        const int v = c.Ajouter_Versement(ali, 500, QDate::currentDate(), 1, &erreur);
        QVERIFY(c.Supprimer_Versement(v, &erreur, "Saisi deux fois"));
        QCOMPARE(dette(ali), 2300.0);
        QCOMPARE(Valeur_SQL(db(), "SELECT Motif FROM mouvement_dette_table WHERE Raison=?",
                            {Raison_Mouvement::Suppression_Versement}).toString(),
                 QString("Saisi deux fois"));
    }

    void schemaGuard()
    {
        const QString dossier = Serveur_Test::Dossier_Programme();
        IniFile ini(dossier, Fichiers_Ini::Parametre);
        ini.removeKey("Parametres", "MAJ_Client_2895");
        // The column is there already: the error is ignored and the upgrade marked done.
        MAJ_Client_2895(db(), dossier);
        QVERIFY(ini.readBool("Parametres", "MAJ_Client_2895", false));

        // An old table without the column gets it, once.
        QVERIFY(Executer_SQL(db(), "ALTER TABLE client_table DROP COLUMN Credit"));
        MAJ_Client_2895(db(), dossier);
        QCOMPARE(compter("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema='korvane_gros' "
                         "AND table_name='client_table' AND column_name='Credit'"),
                 0);
        ini.removeKey("Parametres", "MAJ_Client_2895");
        MAJ_Client_2895(db(), dossier);
        QCOMPARE(compter("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema='korvane_gros' "
                         "AND table_name='client_table' AND column_name='Credit'"),
                 1);
        QVERIFY(ini.readBool("Parametres", "MAJ_Client_2895", false));
        ini.removeKey("Parametres", "MAJ_Client_2895");
        Serveur_Test::Reinitialiser(); // the schema as the script makes it for the next test
    }

    void amountsShown_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("texte");
        QTest::newRow("zero") << 0.0 << "0,00 DA";
        QTest::newRow("groups") << 1250000.0 << "1 250 000,00 DA";
        QTest::newRow("decimals") << 1500.5 << "1 500,50 DA";
        QTest::newRow("negative") << -320.25 << "-320,25 DA";
        QTest::newRow("rounding") << 0.005 << "0,01 DA";
    }

    void amountsShown()
    {
        QFETCH(double, montant);
        QFETCH(QString, texte);
        QCOMPARE(Formater_Montant_Compte(montant), texte);
    }
};

QTEST_GUILESS_MAIN(TestComptesClients)
#include "tst_accounts_comptes.moc"
