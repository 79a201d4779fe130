// One transfer from the user's key to the device and back: a logged-in session with the main
// window, the real engine on the simulated devices and the real database; "+" in the main
// window, the send dialog typed into offscreen, then the journal row, the client's debt and
// the exact request the Djezzy device received. The save-contact action is checked on the
// walk-in row of a second transfer.

#include "accounts/comptes_clients.h"
#include "accounts/ui/ajout_client_form.h"
#include "commun/ini_file.h"
#include "app/programme.h"
#include "engine/execution.h"
#include "entry/durees_saisie.h"
#include "commun/ui/champ_montant.h"
#include "entry/ui/envoyer_form.h"
#include "app/ui/fenetres_saisie.h"
#include "entry/ui/showmessage_form.h"
#include "journal/transfert.h"
#include "journal/ui/grille_journal.h"
#include "app/ui/korvane_form.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"
#include "users/utilisateurs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestTransfertBoutEnBout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;
    std::unique_ptr<Programme> m_programme;
    std::unique_ptr<TKorvane_Form> m_fenetre;
    std::unique_ptr<Execution> m_moteur;
    std::unique_ptr<Simulateur> m_sim;
    Fenetres_Saisie *m_saisie = nullptr;

    QSqlDatabase db() { return Serveur_Test::Base(); }

    QVariant colonne(const QString &nom, int id)
    {
        return Valeur_SQL(db(), "SELECT " + nom + " FROM transfert_table WHERE Transfert_ID=?", {id});
    }

    // The send dialog as a user fills it: the number, Enter, the amount, Enter.
    static void remplir(QDialog *d, const QString &numero, const QString &montant)
    {
        auto *f = static_cast<TEnvoyer_Form *>(d);
        for (const QChar c : numero)
            QTest::keyClick(f->Numero_Edit, c.toLatin1());
        QTest::keyClick(f->Numero_Edit, Qt::Key_Return);
        QTest::keyClicks(f->Montant_Edit, montant); // the amount is selected when the focus arrives
        QTest::keyClick(f->Montant_Edit, Qt::Key_Return);
    }

    // The newest journal row, once its transfer has ended.
    int derniere_operation()
    {
        return Valeur_SQL(db(), "SELECT MAX(Transfert_ID) FROM transfert_table").toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Serveur_Test::Reinitialiser();
        Serveur_Test::Pointer_Dossier_Client(m_dossier.path());
        m_programme = std::make_unique<Programme>(m_dossier.path(), "bout_en_bout");
        m_programme->Utiliser_Hachage_Minimal();
        m_programme->Lire_Parametres_Demarrage();
        m_programme->Preparer_Login();
        QString erreur;
        QVERIFY(Creer_Utilisateur(m_programme->Base(), "Karim", "KARIM", "pw", true, &erreur, Cout_Hachage::Minimal) > 0);
        QCOMPARE(m_programme->Valider_Login("KARIM", "pw", &erreur), Resultat_Login::Accepte);
        m_programme->Entrer_Et_Commencer("KARIM");
        m_programme->Parametres().Jouer_Sons = false;

        m_fenetre = std::make_unique<TKorvane_Form>(*m_programme, [] {});
        m_moteur = std::make_unique<Execution>(m_programme->Parametres(), m_programme->Base(),
                                               m_fenetre.get(), m_programme->Dossier());
        m_fenetre->Attacher_Moteur(m_moteur.get());
        Durees_Saisie durees;
        durees.Garde_Saisie = 600000; // the test types faster than any hand
        m_saisie = new Fenetres_Saisie(*m_programme, *m_fenetre, m_moteur.get(), durees);

        m_sim = std::make_unique<Simulateur>(m_dossier.filePath("sim"));
        QVERIFY(m_sim->Demarrer());
        QVERIFY(m_sim->Commander("tous.delai_ms=10"));
        for (Operateur op : Tous_Les_Operateurs)
            m_moteur->Liaison_De(op).Port().Definir_ComNumber(int(op), m_sim->Lien(Nom_Operateur(op).toLower()));
        m_fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
    }

    void cleanupTestCase()
    {
        m_moteur.reset();
        m_fenetre.reset();
        m_sim.reset();
    }

    void plusNumberAmountEnter()
    {
        Comptes_Clients comptes(db());
        const int ali = comptes.Creer_Client("ALI", 2000);
        QVERIFY(comptes.Ajouter_Numero(ali, "0770123456"));

        Repondeur_Modal r;
        QString titre;
        r.Pour("Envoyer_Form", [&](QDialog *d) {
            titre = d->windowTitle();
            remplir(d, "0770123456", "1500");
        });
        QStringList questions;
        r.Pour("ShowMessage_Form", [&](QDialog *d) {
            auto *q = static_cast<ShowMessage_Form *>(d);
            questions << q->Label1->text();
            q->Oui_Button->click();
        });
        QTest::keyClick(m_fenetre->Main_DBG_Gros, '+');
        QCOMPARE(titre, QString("Transfert de crédit ordinaire"));
        // A client's number never served before: the new-number question, answered "Oui".
        QCOMPARE(questions, QStringList{"Nouveau numéro!"});
        QVERIFY2(r.Textes.isEmpty(), qPrintable(r.Textes.join(" | ")));
        QVERIFY(r.Inattendues.isEmpty());

        const int id = derniere_operation();
        QVERIFY(id > 0);
        QTRY_COMPARE_WITH_TIMEOUT(colonne("Status", id).toInt(), 2, 30000);
        QCOMPARE(colonne("Mode_ID", id).toInt(), 1);
        QCOMPARE(colonne("Correspondant_Num", id).toString(), QString("0770123456"));
        QCOMPARE(colonne("Montant_Transfert", id).toDouble(), 1500.0);
        QCOMPARE(colonne("Supplement", id).toDouble(), 10.0);
        QCOMPARE(colonne("Reponse", id).toInt(), 1);
        QCOMPARE(colonne("Choix", id).toString(), QString("TRANSFERT"));
        QCOMPARE(colonne("User_ID", id).toInt(), m_programme->Session().User_ID);
        QCOMPARE(colonne("Date", id).toDate(), QDate::currentDate());
        // The balances around it, read from the device.
        QTRY_VERIFY_WITH_TIMEOUT(!colonne("Nouveau_Credit", id).isNull(), 30000);
        QCOMPARE(colonne("Ancien_Credit", id).toDouble() - colonne("Nouveau_Credit", id).toDouble(), 1500.0);
        // The debt rose by the amount, not by the supplement.
        QCOMPARE(comptes.Lire_Client(ali)->Credit, 3500.0);
        // What the device was asked, exactly, and only once.
        const QString requete = "AT+CUSD=1,\"*760*0770123456*1500*00000#\",15";
        QCOMPARE(m_sim->Commandes("djezzy").count(requete), 1);
        QCOMPARE(m_sim->Commandes("mobilis").filter("*631*").size(), 0);
        // The main window's journal shows it done, with its client.
        const Ligne_Transfert *ligne = m_fenetre->Journal().Ligne_Par_ID(id);
        QVERIFY(ligne);
        QCOMPARE(ligne->Status, Statut_Transfert::Succes);
        QCOMPARE(ligne->Nom_Calcule, QString("ALI"));
    }

    void saveContactOfAWalkInRow()
    {
        // A second transfer to a number nobody owns, then "Enregistrer le contact" on its row.
        Repondeur_Modal r;
        r.Pour("Envoyer_Form", [&](QDialog *d) { remplir(d, "0661234567", "300"); });
        r.Pour("ShowMessage_Form", [&](QDialog *d) { static_cast<ShowMessage_Form *>(d)->Oui_Button->click(); });
        QTest::keyClick(m_fenetre->Main_DBG_Gros, '+');
        const int id = derniere_operation();
        QTRY_COMPARE_WITH_TIMEOUT(colonne("Status", id).toInt(), 2, 30000);
        QCOMPARE(m_fenetre->Journal().Ligne_Par_ID(id)->Nom_Calcule, QString("PASSAGER"));
        QCOMPARE(m_sim->Commandes("mobilis").filter("*631*0661234567*").size(), 1);

        bool lectureSeule = false;
        r.Pour("Ajout_Client_Form", [&](QDialog *d) {
            auto *f = static_cast<Ajout_Client_Form *>(d);
            lectureSeule = f->Montant_Edit->isReadOnly();
            QTest::keyClicks(f->Client_Name_Edit, "karima");
            f->Enregistrer_Button->click();
        });
        m_saisie->Enregistrer_Contact(id);
        QVERIFY(lectureSeule);
        Comptes_Clients comptes(db());
        const int karima = comptes.Client_Du_Numero("0661234567");
        QVERIFY(karima > 0);
        QCOMPARE(comptes.Lire_Client(karima)->Nom, QString("KARIMA"));
        QCOMPARE(comptes.Lire_Client(karima)->Credit, 300.0);
        QCOMPARE(m_fenetre->Journal().Ligne_Par_ID(id)->Nom_Calcule, QString("KARIMA"));
        QCOMPARE(m_fenetre->Journal().Ligne_Par_ID(id)->Client_ID, karima);
    }
};

QTEST_MAIN(TestTransfertBoutEnBout)
#include "tst_entry_transfert_bout_en_bout.moc"
