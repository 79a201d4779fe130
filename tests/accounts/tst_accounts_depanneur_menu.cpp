// The main window's "Dépanneurs" entry and the journal's "Voir la fiche du dépanneur" open the
// sub-reseller window once the session's windows are plugged in, on the first sub-reseller or
// on the one the journal row is booked to.

#include "accounts/depanneur_comptes.h"
#include "accounts/ui/depanneur_form.h"
#include "commun/ini_file.h"
#include "app/programme.h"
#include "app/ui/fenetres_saisie.h"
#include "app/ui/korvane_form.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "users/utilisateurs.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

class TestDepanneurMenu : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;
    std::unique_ptr<Programme> m_programme;
    std::unique_ptr<TKorvane_Form> m_fenetre;
    Fenetres_Saisie *m_saisie = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        Serveur_Test::Reinitialiser();
        Serveur_Test::Pointer_Dossier_Client(m_dossier.path());
        m_programme = std::make_unique<Programme>(m_dossier.path(), "depanneur_menu");
        m_programme->Utiliser_Hachage_Minimal();
        m_programme->Lire_Parametres_Demarrage();
        m_programme->Preparer_Login();
        QString erreur;
        QVERIFY(Creer_Utilisateur(m_programme->Base(), "Karim", "KARIM", "pw", true, &erreur, Cout_Hachage::Minimal) > 0);
        QCOMPARE(m_programme->Valider_Login("KARIM", "pw", &erreur), Resultat_Login::Accepte);
        m_programme->Entrer_Et_Commencer("KARIM");
        m_fenetre = std::make_unique<TKorvane_Form>(*m_programme, [] {});
        m_saisie = new Fenetres_Saisie(*m_programme, *m_fenetre, nullptr);
        m_fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
    }

    void cleanupTestCase() { m_fenetre.reset(); }

    void menuAndJournalRowOpenTheWindow()
    {
        Comptes_Depanneurs d(m_programme->Base());
        d.Creer_Depanneur("AMINE", 0);
        const int samir = d.Creer_Depanneur("SAMIR", 0);
        QAction *menu = m_fenetre->Action(TKorvane_Form::Entree::Depanneurs);
        QAction *fiche = m_fenetre->Action(TKorvane_Form::Entree::Fiche_Depanneur);
        QVERIFY(menu && menu->isEnabled());
        QVERIFY(fiche && fiche->isEnabled());
        QCOMPARE(fiche->text(), QString("Voir la fiche du dépanneur"));

        Repondeur_Modal r;
        int montre = -1;
        r.Pour("Depanneur_Form", [&](QDialog *dlg) {
            montre = static_cast<Depanneur_Form *>(dlg)->Depanneur_Courant();
            dlg->reject();
        });
        menu->trigger();
        QCOMPARE(montre, Valeur_SQL(m_programme->Base(), "SELECT MIN(Depanneur_ID) FROM depanneur_table").toInt());

        // The journal's item hands over the row's sub-reseller.
        m_saisie->Ouvrir_Depanneurs(samir);
        QCOMPARE(montre, samir);
        // And the menu opens on the first one again afterwards.
        menu->trigger();
        QVERIFY(montre != samir);
    }
};

QTEST_MAIN(TestDepanneurMenu)
#include "tst_accounts_depanneur_menu.moc"
