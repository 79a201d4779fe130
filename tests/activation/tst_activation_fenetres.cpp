/*
 * Builds a whole logged-in session over a temporary folder and checks how the activation windows
 * are wired into the main window. The order matters: the Programme reads its startup settings,
 * prepares the login, creates and validates a user, then enters; the main window gets its
 * Execution engine attached before Fenetres_Activation is built over both. The test then walks
 * through the Mobilis distributor dialog, the Ctrl+A activation assistant refusing a request with
 * no Mobilis device, and the contract window the engine shows.
 */
#include "activation/ui/activation_form.h"
#include "activation/ui/distributeur_mobilis_form.h"
#include "app/ui/fenetres_activation.h"
#include "activation/ui/impression_contrat_form.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/programme.h"
#include "engine/execution.h"
#include "app/ui/korvane_form.h"
#include "app/ui/panneau_operateur.h"
#include "users/utilisateurs.h"

#include "support/repondeur_modal.h"
#include "support/serveur_test.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

// The activation windows as the session wires them into the main window.
class TestActivationFenetres : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void branchements();
};

void TestActivationFenetres::branchements()
{
    QTemporaryDir dossier;
    // Called on the same folder before the Programme is built over it.
    Serveur_Test::Pointer_Dossier_Client(dossier.path());
    Programme programme(dossier.path(), "fenetre_test");
    programme.Utiliser_Hachage_Minimal();
    programme.Lire_Parametres_Demarrage();
    programme.Preparer_Login();
    QString erreur;
    // Minimal hashing matches Utiliser_Hachage_Minimal above, so creating and validating the
    // password stays quick.
    Creer_Utilisateur(programme.Base(), "Karim", "KARIM", "pw", true, &erreur, Cout_Hachage::Minimal);
    QCOMPARE(programme.Valider_Login("KARIM", "pw", &erreur), Resultat_Login::Accepte);
    programme.Entrer_Et_Commencer("KARIM");
    // Set after login, once the session's parameters are loaded.
    programme.Parametres().Jouer_Sons = false;
    TKorvane_Form principale(programme, [] {});
    Execution moteur(programme.Parametres(), programme.Base(), &principale, dossier.path());
    principale.Attacher_Moteur(&moteur);
    Fenetres_Activation fenetres(programme, principale, &moteur);
    principale.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principale));

    // A fresh installation has no distributor: the Mobilis panel says so.
    QLabel *avertissement = principale.Panneau(Mobilis)->Distributeur_Label;
    // With no distributor saved, the Mobilis panel's warning label shows.
    QVERIFY(avertissement->isVisible());

    Repondeur_Modal r;
    r.Pour(QStringLiteral("Distributeur_Mobilis_Form"), [](QDialog *d) {
        auto *f = static_cast<TDistributeur_Mobilis_Form *>(d);
        for (QRadioButton *b : f->Radios)
            QVERIFY(!b->isChecked());
        // First save with no radio checked records the message checked at 292, and the dialog
        // stays open.
        f->Enregistrer_Button->click(); // nothing chosen: refused, the dialog stays
        QVERIFY(f->isVisible());
        // The fourth radio (index 3) is saved as code "04" under Code_Distributeur_Gros_Mobilis.
        f->Radios[3]->setChecked(true);
        f->Enregistrer_Button->click();
    });
    principale.Action(TKorvane_Form::Entree::Distributeur)->trigger();
    QCOMPARE(r.Textes, QStringList{QStringLiteral("Il faut choisir un distributeur!")});
    QCOMPARE(IniFile(dossier.path(), Fichiers_Ini::Structure_Gros)
                 .readString(QStringLiteral("Parametres"), QStringLiteral("Code_Distributeur_Gros_Mobilis")),
             QStringLiteral("04"));
    // Once a code is saved, the warning label hides.
    QVERIFY(!avertissement->isVisible());

    // Ctrl+A opens the assistant on its first page.
    QTest::keyClick(&principale, Qt::Key_A, Qt::ControlModifier);
    TActivation_Form *a = fenetres.Activation_Form;
    QTRY_VERIFY(a->isVisible());
    QCOMPARE(a->Pages->currentWidget(), a->Initial_Page);
    // Index -1: the assistant opens with no operator chosen.
    QCOMPARE(a->Operateur_ComboBox->currentIndex(), -1);

    // No Mobilis device: the request is refused and the assistant keeps what was typed.
    QTest::keyClick(a->Operateur_ComboBox, Qt::Key_M);
    QTest::keyClicks(a->Numero_Mobilis_Edit, QStringLiteral("0661234567"));
    a->Envoyer_Mobilis_Button->click();
    QCOMPARE(r.Textes.last(), QStringLiteral("L'appareil de \"Mobilis\" n'est pas branché!"));
    QVERIFY(a->isVisible());
    // The refused request leaves nothing sent and nothing queued for Mobilis on the engine.
    QVERIFY(!a->Requete_Envoyee());
    QVERIFY(moteur.File(Mobilis).empty());
    // Escape from the number field closes the assistant.
    QTest::keyClick(a->Numero_Mobilis_Edit, Qt::Key_Escape);
    QVERIFY(!a->isVisible());

    // The engine's +CMGS of a Mobilis activation shows the contract window.
    principale.Afficher_Fenetre_Contrat();
    QVERIFY(fenetres.Impression_Contrat_Form->isVisible());
    // The contract window is not modal, so the main window stays usable while it is open.
    QVERIFY(!fenetres.Impression_Contrat_Form->isModal());
}

QTEST_MAIN(TestActivationFenetres)
#include "tst_activation_fenetres.moc"
