// Operations made outside the program: the recording against the real database (rows, debts
// moved by the amount alone, all or nothing), the check chain without device test nor limits
// and with the sub-reseller step, and both windows opened from the main window's header in a
// logged-in session, down to the journal copy and the debts.

#include "accounts/comptes_clients.h"
#include "accounts/depanneur_comptes.h"
#include "accounts/ui/depanneur_dialog_form.h"
#include "app/programme.h"
#include "entry/chaine_envoi.h"
#include "entry/operation_manuelle.h"
#include "commun/ui/champ_montant.h"
#include "app/ui/fenetres_saisie.h"
#include "entry/ui/operation_extra_form.h"
#include "entry/ui/showmessage_form.h"
#include "journal/transfert.h"
#include "app/ui/korvane_form.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "users/utilisateurs.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Records every message as "kind: text" and answers yes to every question and warning. A refused
// check in these tests therefore comes from the chain itself, not from a reply.
struct Interlocuteur_Test : Interlocuteur_Saisie
{
    QStringList dits;
    void Message(const QString &t) override { dits << "message: " + t; }
    void Erreur(const QString &t) override { dits << "erreur: " + t; }
    bool Question(const QString &, const QString &q) override
    {
        dits << "question: " + q;
        return true;
    }
    bool Avertissement(const QString &t) override
    {
        dits << "avertissement: " + t;
        return true;
    }
};

// Expected record for the new-number question; a fresh number asks it.
const QString Nouveau = "question: Vous n'avez jamais utilisé ce numéro: voulez-vous continuer ?";
// Expected record for the warning that the number was already served today.
const QString Deja = "avertissement: Vous avez déjà envoyé du crédit à ce numéro aujourd'hui: voulez-vous vraiment continuer ?";

} // namespace

// One logged-in program, its main window and its entry windows are built once and shared by all
// tests. init empties the tables before each one.
class TestOperationManuelle : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;
    std::unique_ptr<Programme> m_programme;
    std::unique_ptr<TKorvane_Form> m_fenetre;
    // Gives access to the manual window's guard timer.
    Fenetres_Saisie *m_saisie = nullptr;

    QSqlDatabase db() { return Serveur_Test::Base(); }
    QVariant colonne(const QString &nom, int id)
    {
        // The column name is joined into the query text; only literal names are passed here.
        return Valeur_SQL(db(), "SELECT " + nom + " FROM transfert_table WHERE Transfert_ID=?", {id});
    }
    // A client's debt is its Credit column, the value these tests follow.
    double detteClient(int id) { return Valeur_SQL(db(), "SELECT Credit FROM client_table WHERE Client_ID=?", {id}).toDouble(); }
    double detteDepanneur(int id)
    {
        return Valeur_SQL(db(), "SELECT Credit FROM depanneur_table WHERE Depanneur_ID=?", {id}).toDouble();
    }

    // The number, Enter, the amount, Enter: as a user fills the window.
    static void remplir(QDialog *d, const QString &numero, const QString &montant)
    {
        // Takes both the manual and the extra windows through their TEnvoyer_Form fields.
        auto *f = static_cast<TEnvoyer_Form *>(d);
        for (const QChar c : numero)
            QTest::keyClick(f->Numero_Edit, c.toLatin1());
        QTest::keyClick(f->Numero_Edit, Qt::Key_Return);
        // keyClicks types the whole amount string; in these windows the amount field starts at 0.
        QTest::keyClicks(f->Montant_Edit, montant);
        QTest::keyClick(f->Montant_Edit, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Serveur_Test::Reinitialiser();
        // The client folder points to the temporary directory, removed at the end.
        Serveur_Test::Pointer_Dossier_Client(m_dossier.path());
        m_programme = std::make_unique<Programme>(m_dossier.path(), "manuelle");
        // Minimal hashing keeps the user creation and login below fast.
        m_programme->Utiliser_Hachage_Minimal();
        m_programme->Lire_Parametres_Demarrage();
        m_programme->Preparer_Login();
        QString erreur;
        QVERIFY(Creer_Utilisateur(m_programme->Base(), "Karim", "KARIM", "pw", true, &erreur, Cout_Hachage::Minimal) > 0);
        QCOMPARE(m_programme->Valider_Login("KARIM", "pw", &erreur), Resultat_Login::Accepte);
        // Enters the session as KARIM, whose User_ID the manual row must carry.
        m_programme->Entrer_Et_Commencer("KARIM");
        // Limits that the send dialog would apply; these windows must not.
        m_programme->Parametres().Seil_MAX = 5000;
        m_programme->Parametres().Seil_Alerte = 2000;
        m_programme->Parametres().Seil_MIN = 100;
        m_fenetre = std::make_unique<TKorvane_Form>(*m_programme, [] {});
        Durees_Saisie durees;
        // A long delay keeps the guard from emptying numbers typed by remplir.
        durees.Garde_Saisie = 600000; // the test types faster than any hand
        m_saisie = new Fenetres_Saisie(*m_programme, *m_fenetre, nullptr, durees);
        m_fenetre->show();
        // The header actions are triggered on this shown window.
        QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
    }

    // Destroys the main window while the program it refers to still exists.
    void cleanupTestCase() { m_fenetre.reset(); }

    void init()
    {
        // Every test starts with no rows, clients or sub-resellers, so MAX(Transfert_ID) is the
        // row the test just made.
        QVERIFY(Executer_SQL(db(), "DELETE FROM transfert_table"));
        QVERIFY(Executer_SQL(db(), "DELETE FROM client_table"));
        QVERIFY(Executer_SQL(db(), "DELETE FROM client_numero_table"));
        QVERIFY(Executer_SQL(db(), "DELETE FROM depanneur_table"));
    }

    void recordingRowsAndDebts()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 500);
        const int dep = Comptes_Depanneurs(db()).Creer_Depanneur("L'AMI \"KIOSQUE\"", 100);
        const QDateTime instant(QDate::currentDate(), QTime(10, 20, 30, 400));

        Operation_Manuelle m;
        m.Numero = "0661000000";
        m.Client = "ALI";
        m.Client_ID = ali;
        m.Montant = 1000;
        m.Supplement = 10;
        m.User_ID = 3;
        m.Instant = instant;
        QString erreur;
        const int idm = Enregistrer_Operation_Manuelle(db(), m, &erreur);
        QVERIFY2(idm > 0, qPrintable(erreur));
        // Debt 500 plus the amount 1000 gives 1500; the fee of 10 is not added.
        QCOMPARE(detteClient(ali), 1500.0); // the fee is not owed
        QCOMPARE(colonne("Mode_ID", idm).toInt(), 11);
        QCOMPARE(colonne("Status", idm).toInt(), 11);
        QCOMPARE(colonne("Choix", idm).toString(), QString("OPERATION MANUELLE"));
        QCOMPARE(colonne("Supplement", idm).toDouble(), 10.0);
        // Heure keeps whole seconds: 10:20:30.400 is stored as 10:20:30, while DateHeure is
        // compared with Horodatage of the full instant.
        QCOMPARE(colonne("Heure", idm).toTime(), QTime(10, 20, 30));
        QCOMPARE(colonne("DateHeure", idm).toString(), Horodatage(instant));
        QVERIFY(colonne("Depanneur_ID", idm).isNull());
        QCOMPARE(colonne("User_ID", idm).toInt(), 3);

        Operation_Manuelle e = m;
        e.genre = Operation_Manuelle::Genre::Extra;
        e.Montant = 2000.5;
        e.Depanneur_ID = dep;
        e.Depanneur = "L'AMI \"KIOSQUE\"";
        const int ide = Enregistrer_Operation_Manuelle(db(), e, &erreur);
        QVERIFY2(ide > idm, qPrintable(erreur));
        // The extra amount is added to both debts: the client 1500 + 2000.5 = 3500.5 and the
        // sub-reseller 100 + 2000.5 = 2100.5.
        QCOMPARE(detteClient(ali), 3500.5);
        QCOMPARE(detteDepanneur(dep), 2100.5);
        QCOMPARE(colonne("Mode_ID", ide).toInt(), 156);
        QCOMPARE(colonne("Status", ide).toInt(), 10);
        QCOMPARE(colonne("Reponse", ide).toInt(), 1);
        QCOMPARE(colonne("Operation_Payee", ide).toInt(), 0);
        QCOMPARE(colonne("Depanneur_ID", ide).toInt(), dep);
        QCOMPARE(colonne("Choix", ide).toString(), QString("OPÉRATION EXTRA"));
        // The sub-reseller's name is written between double quotes with its own quotes left as
        // they are.
        QCOMPARE(colonne("Message_Transfert", ide).toString(), QString("Dépanneur:\"L'AMI \"KIOSQUE\"\""));

        // No client: the row alone.
        Operation_Manuelle p = m;
        p.Client_ID = 0;
        p.Client.clear();
        QVERIFY(Enregistrer_Operation_Manuelle(db(), p) > 0);
        // Without a client the debt stays at 3500.5.
        QCOMPARE(detteClient(ali), 3500.5);
    }

    void recordingIsAllOrNothing()
    {
        const int ali = Comptes_Clients(db()).Creer_Client("ALI", 0);
        // The sub-reseller's debt cannot be written: neither the row nor the client's debt stays.
        QVERIFY(Executer_SQL(db(), "ALTER TABLE depanneur_table RENAME TO depanneur_ailleurs"));
        Operation_Manuelle e;
        e.genre = Operation_Manuelle::Genre::Extra;
        e.Numero = "0770000000";
        e.Client_ID = ali;
        e.Montant = 700;
        e.Depanneur_ID = 1;
        e.Depanneur = "X";
        QString erreur;
        const int id = Enregistrer_Operation_Manuelle(db(), e, &erreur);
        // Renamed back before any check, so a failing check cannot leave the table missing for
        // later tests.
        QVERIFY(Executer_SQL(db(), "ALTER TABLE depanneur_ailleurs RENAME TO depanneur_table"));
        QCOMPARE(id, 0);
        QVERIFY(!erreur.isEmpty());
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM transfert_table").toInt(), 0);
        QCOMPARE(detteClient(ali), 0.0);
    }

    void chainWithoutDeviceNorLimits_data()
    {
        // Columns: extra window or not, sub-reseller filled or not, amount, the expected list of
        // records, and whether the chain accepts.
        QTest::addColumn<bool>("extra");
        QTest::addColumn<bool>("depanneur");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("accepted");
        // With limits off, 1e7 above the maximum and 1 below the minimum both pass, asking only
        // the new-number question.
        QTest::newRow("manual, huge amount, no device") << false << false << 1e7 << QStringList{Nouveau} << true;
        QTest::newRow("manual, below the minimum") << false << false << 1.0 << QStringList{Nouveau} << true;
        // Zero is still refused, after the new-number question.
        QTest::newRow("manual, zero") << false << false << 0.0 << QStringList{Nouveau, "message: Montant nul!"} << false;
        // The missing sub-reseller is refused before the new-number question is asked.
        QTest::newRow("extra without sub-reseller stops first")
            << true << false << 500.0 << QStringList{"message: Veuillez sélectionner le dépanneur!"} << false;
        QTest::newRow("extra with sub-reseller") << true << true << 3000.0 << QStringList{Nouveau} << true;
    }

    void chainWithoutDeviceNorLimits()
    {
        QFETCH(bool, extra);
        QFETCH(bool, depanneur);
        QFETCH(double, amount);
        QFETCH(QStringList, said);
        QFETCH(bool, accepted);
        Interlocuteur_Test ui;
        Chaine_Envoi::Regles r;
        r.equipement = false;
        r.limites = false;
        // depanneur_rempli is set only for the extra rows; the manual rows leave the rule unset.
        if (extra)
            r.depanneur_rempli = [depanneur] { return depanneur; };
        // The operator callback answers 0 for every operator.
        Chaine_Envoi chaine(db(), m_programme->Parametres(), ui, [](Operateur) { return 0; }, r);
        bool fait = false;
        // The last argument runs only when the chain accepts, which fait compares with accepted.
        const auto res = chaine.Verifier("06 61 23 45 67", amount, QDate::currentDate(), [&] { fait = true; });
        QCOMPARE(ui.dits, said);
        QCOMPARE(res.Accepte(), accepted);
        QCOMPARE(fait, accepted);
    }

    void manualAndExtraRowsAreNotServed()
    {
        // A manual row of today does not trigger the "already served" warning; a sent one does.
        Operation_Manuelle m;
        m.Numero = "0661234567";
        // The number 0661234567 is the one checked below in pairs.
        m.Montant = 100;
        QVERIFY(Enregistrer_Operation_Manuelle(db(), m) > 0);
        Interlocuteur_Test ui;
        Chaine_Envoi::Regles r;
        r.equipement = false;
        r.limites = false;
        Chaine_Envoi chaine(db(), m_programme->Parametres(), ui, {}, r);
        QVERIFY(chaine.Verifier("06 61 23 45 67", 100, QDate::currentDate(), [] {}).Accepte());
        QVERIFY(ui.dits.isEmpty());
        // Status 2 makes the same row count as a send served today, so the warning appears.
        QVERIFY(Executer_SQL(db(), "UPDATE transfert_table SET Status=2"));
        QVERIFY(chaine.Verifier("06 61 23 45 67", 100, QDate::currentDate(), [] {}).Accepte());
        QCOMPARE(ui.dits, QStringList{Deja});
    }

    void manualWindowFromTheHeader()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 2000);
        QVERIFY(c.Ajouter_Numero(ali, "0661000000"));
        // The manual entry in the header must exist and be enabled in the logged-in session.
        QAction *action = m_fenetre->Action(TKorvane_Form::Entree::Manuelle);
        QVERIFY(action && action->isEnabled());

        Repondeur_Modal r;
        QString titre, bouton;
        double montantInitial = -1;
        // The manual window is filled as a user would; the new-number question that follows is
        // answered by the handler below.
        r.Pour("Operation_Manuelle_Form", [&](QDialog *d) {
            auto *f = static_cast<Operation_Manuelle_Form *>(d);
            titre = f->windowTitle();
            bouton = f->button_Envoyer->text();
            montantInitial = f->Montant_Edit->value();
            remplir(d, "0661000000", "1000"); // no device, above the maximum and the alert threshold
        });
        bool gardeActive = true;
        r.Pour("ShowMessage_Form", [&](QDialog *d) {
            // The fast-input guard cannot empty the number while the question is open.
            gardeActive = m_saisie->Manuelle_Form->Numero_Edit_Timer.isActive();
            static_cast<ShowMessage_Form *>(d)->Oui_Button->click();
        });
        action->trigger();
        QVERIFY(!gardeActive);
        QCOMPARE(titre, QString("Opération manuelle"));
        QCOMPARE(bouton, QString("Envoyer"));
        QCOMPARE(montantInitial, 0.0);
        // No message box was answered: the manual window applies none of the session's limits.
        QVERIFY2(r.Textes.isEmpty(), qPrintable(r.Textes.join('|')));
        QCOMPARE(m_saisie->Manuelle_Form->Mode(), 1989);

        const int id = Valeur_SQL(db(), "SELECT MAX(Transfert_ID) FROM transfert_table").toInt();
        QVERIFY(id > 0);
        QCOMPARE(colonne("Mode_ID", id).toInt(), 11);
        QCOMPARE(colonne("Correspondant_Num", id).toString(), QString("0661000000"));
        QCOMPARE(colonne("User_ID", id).toInt(), m_programme->Session().User_ID);
        // Debt 2000 plus the amount 1000 gives 3000.
        QCOMPARE(detteClient(ali), 3000.0);
        // The main window's journal shows the new row without a reload, with the Manuelle status
        // and the client's name.
        const Ligne_Transfert *l = m_fenetre->Journal().Ligne_Par_ID(id);
        QVERIFY(l);
        QCOMPARE(l->Status, Statut_Transfert::Manuelle);
        QCOMPARE(l->client, QString("ALI"));
        QCOMPARE(m_fenetre->Journal().Rangee_De(id), 0); // newest first
    }

    void extraWindowFromTheHeader()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 0);
        QVERIFY(c.Ajouter_Numero(ali, "0770000001"));
        Comptes_Depanneurs d(db());
        const int dep = d.Creer_Depanneur("SAMIR", 1000);
        QAction *action = m_fenetre->Action(TKorvane_Form::Entree::Extra);
        QVERIFY(action && action->isEnabled());

        Repondeur_Modal r;
        QString bouton;
        bool banniere = false;
        bool focusDepanneur = false;
        // Fills the window before a sub-reseller is chosen: the send is refused with one message
        // and the focus goes to the sub-reseller field. SAMIR, the only sub-reseller, is then
        // picked, and the second send goes through.
        r.Pour("Operation_Extra_Form", [&](QDialog *dlg) {
            auto *f = static_cast<Operation_Extra_Form *>(dlg);
            bouton = f->button_Envoyer->text();
            banniere = f->ExtraImage->isVisible();
            remplir(dlg, "0770000001", "2000");
            focusDepanneur = f->focusWidget() == f->Depanneur_Name_Edit;
            f->Rechercher_Depanneur_Button->click();
            QCOMPARE(f->Depanneur_Name_Edit->text(), QString("SAMIR"));
            QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->Numero_Edit));
            f->button_Envoyer->click();
        });
        // OK picks the single listed sub-reseller.
        r.Pour("Depanneur_Dialog_Form", [&](QDialog *dlg) {
            static_cast<Depanneur_Dialog_Form *>(dlg)->OK_Button->click();
        });
        r.Pour("ShowMessage_Form", [&](QDialog *dlg) { static_cast<ShowMessage_Form *>(dlg)->Oui_Button->click(); });
        action->trigger();
        QCOMPARE(bouton, QString("Enregistrer"));
        QVERIFY(banniere);
        QVERIFY(focusDepanneur);
        QCOMPARE(r.Textes, QStringList{"Veuillez sélectionner le dépanneur!"});

        const int id = Valeur_SQL(db(), "SELECT MAX(Transfert_ID) FROM transfert_table").toInt();
        QCOMPARE(colonne("Mode_ID", id).toInt(), 156);
        QCOMPARE(colonne("Correspondant_Num", id).toString(), QString("0770000001"));
        QCOMPARE(colonne("Depanneur_ID", id).toInt(), dep);
        QCOMPARE(detteClient(ali), 2000.0);
        // Both debts grow by the amount: the client 0 + 2000 and SAMIR 1000 + 2000 = 3000.
        QCOMPARE(detteDepanneur(dep), 3000.0);
        const Ligne_Transfert *l = m_fenetre->Journal().Ligne_Par_ID(id);
        QVERIFY(l);
        QCOMPARE(l->Status, Statut_Transfert::Extra);
        QCOMPARE(l->Depanneur_ID.value_or(0), dep);

        // The next opening starts without a sub-reseller.
        r.Pour("Operation_Extra_Form", [&](QDialog *dlg) {
            auto *f = static_cast<Operation_Extra_Form *>(dlg);
            QVERIFY(f->Depanneur_Name_Edit->text().isEmpty());
            QCOMPARE(f->Depanneur_ID(), 0);
            f->reject();
        });
        action->trigger();
    }
};

QTEST_MAIN(TestOperationManuelle)
#include "tst_entry_manuelle.moc"
