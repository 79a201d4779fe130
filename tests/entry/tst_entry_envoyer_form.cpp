// The send dialog and its pickers driven offscreen with keys and clicks, against the real
// database; the launch is recorded instead of reaching the engine (the end-to-end test in
// tst_entry_transfert_bout_en_bout.cpp uses the real engine).

#include "accounts/comptes_clients.h"
#include "accounts/ui/client_dialog_form.h"
#include "commun/ini_file.h"
#include "storage/parametres.h"
#include "entry/durees_saisie.h"
#include "commun/numero_saisie.h"
#include "entry/numeros_rapides.h"
#include "commun/ui/champ_montant.h"
#include "entry/ui/envoyer_form.h"
#include "entry/ui/montant_form.h"
#include "entry/ui/numero_form.h"
#include "entry/ui/sellect_num_form.h"
#include "entry/ui/showmessage_form.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

struct Lancement
{
    Mode_Operation mode;
    int user;
    QString client, numero;
    double montant, supplement;
    int reponse;
    QString choix;
};

// Finds the push button by object name among the dialog's children. A missing name fails the test
// with that name as the message, but QVERIFY2 returns only from this helper, so the caller carries
// on.
void cliquer(QDialog *d, const char *bouton)
{
    auto *b = d->findChild<QPushButton *>(bouton);
    QVERIFY2(b, bouton);
    b->click();
}

} // namespace

// Each test slot builds a fresh send dialog through ouvrir and drives it with real key and mouse
// events. Boxes the dialog opens are answered by a Repondeur_Modal created in the slot, and
// launches are caught in m_lancements instead of reaching the engine.
class TestEnvoyerForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Handed to the dialog at construction. The first test changes Montant_Default after that and
    // expects the new value at the next showing, so it relies on the dialog reading these settings
    // each time it is shown.
    Parametres_Globaux m_p;
    // One entry per call of the launch callback, in call order; cleared by init before every test.
    QList<Lancement> m_lancements;
    std::unique_ptr<Client_Dialog_Form> m_choix;
    std::unique_ptr<TEnvoyer_Form> m_form;
    // Identifier of the client ALI created once in initTestCase; compared with the dialog's
    // Client_ID once the number is matched.
    int m_ali = 0;

    // The default guard delay is far longer than any test run, so digits sent by taper with no
    // delay are never emptied by the fast-input guard. Only the two guard tests pass a real delay.
    void ouvrir(int garde = 600000)
    {
        // Only Garde_Saisie is set; every other duration keeps its default.
        Durees_Saisie d;
        d.Garde_Saisie = garde;
        m_choix = std::make_unique<Client_Dialog_Form>(Serveur_Test::Base());
        // Records every argument and ignores the QString out-parameter. It returns 1000 plus the
        // new count, so the first launch returns 1001 and the second 1002.
        auto lancer = [this](Mode_Operation mode, int user, const QString &client, const QString &numero, double montant,
                             double supplement, int reponse, const QString &choix, QString *) {
            m_lancements << Lancement{mode, user, client, numero, montant, supplement, reponse, choix};
            return 1000 + int(m_lancements.size());
        };
        // 42 is the user identifier that the launch must carry, as checked in the Enter test. The
        // operator callback answers 3 for every operator.
        m_form = std::make_unique<TEnvoyer_Form>(Serveur_Test::Base(), m_p, m_dir.path(), 42,
                                                 [](Operateur) { return 3; }, lancer, m_choix.get(), nullptr, d);
        montrer();
    }

    // Used both for the first opening and for reopening the same dialog after it was closed, which
    // is how the tests check that each opening starts afresh.
    void montrer()
    {
        m_form->show();
        reactiver();
    }

    // The offscreen platform does not give the activation back to the dialog when a box it
    // opened closes, as a desktop does: the test does it.
    void reactiver()
    {
        m_form->activateWindow();
        // Fails the test if the window is not active within QTest's default timeout; key clicks
        // sent before that could reach no widget.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    // Digits into the number field, the way a user types them.
    void taper(QWidget *w, const QString &texte)
    {
        // Each character is sent as its Latin-1 code, so only plain letters, digits and symbols
        // can be typed this way.
        for (const QChar c : texte)
            QTest::keyClick(w, c.toLatin1());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Starts from an empty test database, so the identifiers and matches below are the only
        // clients.
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        Comptes_Clients c(db);
        m_ali = c.Creer_Client("ALI", 0);
        QVERIFY(c.Ajouter_Numero(m_ali, "0770123456"));
        const int hadj = c.Creer_Client("L'HADJ", 0);
        QVERIFY(c.Ajouter_Numero(hadj, "0661000000"));
        for (int i = 0; i < 10; ++i) {
            // 'A' + i names the ten clients AMINE A to AMINE J. For example, i = 3 gives AMINE D,
            // which the quick-pick test expects for 0550000003.
            const int id = c.Creer_Client(QString("AMINE %1").arg(QChar('A' + i)), 0);
            // The number is padded to two digits with '0': i = 7 gives "07", hence 0550000007.
            QVERIFY(c.Ajouter_Numero(id, QString("05500000%1").arg(i, 2, 10, QChar('0'))));
        }
        // The client's number is known to the journal: no new-number question for it.
        QVERIFY(Executer_SQL(db, "INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Status, Date) VALUES (1, '0770123456', 3, CURDATE())"));
    }

    void init()
    {
        // Starts every test from default settings, so the fee, default amount and 5000.00 alert
        // threshold seen in the tests are the defaults.
        m_p = Parametres_Globaux();
        m_lancements.clear();
        // Resets a shared static flag so one test's state does not carry into the next.
        Saisie::Suppression_Liste = false;
    }

    void cleanup()
    {
        // The dialog is destroyed before the chooser because it was given m_choix.get() and must
        // not outlive it.
        m_form.reset();
        m_choix.reset();
    }

    void openingStateAndFeesReadAtEachOpening()
    {
        ouvrir();
        // Defaults on a first opening: amount 100 plus fee 10 gives a total of 110.
        QCOMPARE(m_form->Montant_Edit->value(), 100.0);
        QCOMPARE(m_form->Supplement_Edit->value(), 10.0);
        QCOMPARE(m_form->Total_Edit->value(), 110.0);
        QCOMPARE(m_form->focusWidget(), m_form->Numero_Edit);
        QVERIFY(!m_form->Display_Djezzy->isVisible() && !m_form->Display_Mobilis->isVisible()
                && !m_form->Display_ooredoo->isVisible());
        QVERIFY(!m_form->GroupBox_Corporate->isVisible());
        // The code field sits outside the visible area; it only receives keys when the '$' key
        // sends the focus there.
        QCOMPARE(m_form->Code_Edit->y(), -100);

        m_form->reject();
        // Changing the fee table and the default amount between two openings checks that both are
        // read at showing, not at construction: 2000 + 25 = 2025.
        QVERIFY(Executer_SQL(Serveur_Test::Base(), "UPDATE supplement_table SET Montant=25"));
        m_p.Montant_Defaut = 2000;
        montrer();
        QCOMPARE(m_form->Montant_Edit->value(), 2000.0);
        QCOMPARE(m_form->Supplement_Edit->value(), 25.0);
        QCOMPARE(m_form->Total_Edit->value(), 2025.0);
        // Puts the fee back to 10, which the later tests expect.
        QVERIFY(Executer_SQL(Serveur_Test::Base(), "UPDATE supplement_table SET Montant=10"));
    }

    void numberFindsClientAndOperator()
    {
        ouvrir();
        taper(m_form->Numero_Edit, "07");
        // The operator is shown from the first two digits alone: 07 shows Djezzy only.
        QVERIFY(m_form->Display_Djezzy->isVisible());
        QVERIFY(!m_form->Display_Mobilis->isVisible());
        taper(m_form->Numero_Edit, "70123456");
        QCOMPARE(m_form->Client_Name_Edit->text(), QString("ALI"));
        QCOMPARE(m_form->Client_ID(), m_ali);
        QVERIFY(!m_form->ListBox1->isVisible());
        // Removing the last digit makes the number incomplete, so the client match is dropped and
        // Client_ID falls to 0.
        QTest::keyClick(m_form->Numero_Edit, Qt::Key_Backspace);
        QCOMPARE(m_form->Client_Name_Edit->text(), QString());
        QCOMPARE(m_form->Client_ID(), 0);

        // Leaving the field keeps the incomplete number, blanks shown as "_".
        QTest::keyClick(m_form->Numero_Edit, Qt::Key_Return);
        QCOMPARE(m_form->focusWidget(), m_form->Montant_Edit);
        // The number is shown in pairs, with the missing tenth digit as "_".
        QCOMPARE(m_form->Numero_Edit->text(), QString("07 70 12 34 5_"));
        QCOMPARE(m_form->Numero_En_Attente(), QString("07 70 12 34 5_"));
        // Back in the field, typing goes on where the number stopped.
        m_form->Numero_Edit->setFocus();
        // Adding the tenth digit completes 0770123456, which matches ALI again.
        taper(m_form->Numero_Edit, "6");
        QCOMPARE(m_form->Client_Name_Edit->text(), QString("ALI"));
        QTest::keyClicks(m_form->Numero_Edit, ""); // nothing
        m_form->Numero_Edit->clear();
        // Clearing and typing 05 switches the operator display to ooredoo and hides Djezzy.
        taper(m_form->Numero_Edit, "05");
        QVERIFY(m_form->Display_ooredoo->isVisible());
        QVERIFY(!m_form->Display_Djezzy->isVisible());
    }

    void enterLaunchesOnceWithTheEnteredValues()
    {
        ouvrir();
        taper(m_form->Numero_Edit, "0770123456");
        QTest::keyClick(m_form->Numero_Edit, Qt::Key_Return);
        QCOMPARE(m_form->focusWidget(), m_form->Montant_Edit);
        // The test expects 1500 rather than digits appended to 100, so the amount field's content
        // is replaced when typing starts after the focus moves there.
        QTest::keyClicks(m_form->Montant_Edit, "1500");
        QCOMPARE(m_form->Supplement_Edit->value(), 10.0);
        // Total is amount plus fee: 1500 + 10 = 1510.
        QCOMPARE(m_form->Total_Edit->value(), 1510.0);
        Repondeur_Modal r;
        QTest::keyClick(m_form->Montant_Edit, Qt::Key_Return);
        // Textes lists every box that was answered; an empty list means the launch passed every
        // check without asking anything, since the number is in the journal.
        QVERIFY(r.Textes.isEmpty());
        QVERIFY(!m_form->isVisible());
        // Fait is true once a launch went through, and false again after the next showing.
        QVERIFY(m_form->Fait());
        QCOMPARE(m_lancements.size(), 1);
        const Lancement &l = m_lancements.first();
        QCOMPARE(l.mode, Mode_Operation::Transfert);
        QCOMPARE(l.user, 42);
        QCOMPARE(l.client, QString("ALI"));
        QCOMPARE(l.numero, QString("0770123456"));
        QCOMPARE(l.montant, 1500.0);
        QCOMPARE(l.supplement, 10.0);
        // A plain send is launched with reply flag 1 and the choice label "TRANSFERT", whatever
        // the amount.
        QCOMPARE(l.reponse, 1);
        QCOMPARE(l.choix, QString("TRANSFERT"));
        // A second press only closes.
        m_form->button_Envoyer->click();
        QCOMPARE(m_lancements.size(), 1);
        // Closing emptied the fields; the next opening starts afresh.
        QCOMPARE(m_form->Client_Name_Edit->text(), QString());
        // Reopening the same dialog object must reset Fait and the number field.
        montrer();
        QVERIFY(!m_form->Fait());
        QCOMPARE(m_form->Texte_Numero().trimmed(), QString());
    }

    void refusalsKeepTheDialogOpen()
    {
        ouvrir();
        Repondeur_Modal r;
        // Nothing typed: the focus goes back to the number field.
        m_form->Client_Name_Edit->setFocus();
        m_form->button_Envoyer->click();
        QCOMPARE(r.Textes, QStringList{"Veuillez introduire un numéro!"});
        QCOMPARE(m_form->focusWidget(), m_form->Numero_Edit);
        // The refusal box took the activation away; without this, the next keys would go nowhere
        // on the offscreen platform.
        reactiver();

        taper(m_form->Numero_Edit, "0770123456");
        QTest::keyClick(m_form->Numero_Edit, Qt::Key_Return);
        m_form->Montant_Edit->selectAll();
        // selectAll makes the typed "0" replace the amount, giving a zero amount.
        QTest::keyClicks(m_form->Montant_Edit, "0");
        QTest::keyClick(m_form->Montant_Edit, Qt::Key_Return);
        QCOMPARE(r.Textes.last(), QString("Montant nul!"));
        QVERIFY(m_form->isVisible());
        // After a refusal the complete number stays in the field, formatted.
        QCOMPARE(m_form->Numero_En_Attente(), QString("07 70 12 34 56"));

        // No negative amount can be typed.
        m_form->Montant_Edit->selectAll();
        QTest::keyClicks(m_form->Montant_Edit, "-5");
        // The amount field rejects the minus sign, so its value never falls below 0.
        QVERIFY(m_form->Montant_Edit->value() >= 0);

        // Above the alert threshold, "No" stops.
        m_form->Montant_Edit->selectAll();
        QTest::keyClicks(m_form->Montant_Edit, "5001");
        // Queues the answer for the next box; without it, the confirmation for 5001 would have no
        // reply.
        r.Boutons << QMessageBox::No;
        QTest::keyClick(m_form->Montant_Edit, Qt::Key_Return);
        // 5001 is above the default 5000.00 threshold, so the confirmation is asked, and "No"
        // means no launch.
        QCOMPARE(r.Textes.last(), QString("Le montant est supérieur à la somme de 5000.00 DA: voulez-vous vraiment continuer ?"));
        QVERIFY(m_lancements.isEmpty());
        QVERIFY(m_form->isVisible());
    }

    // 0661999999 belongs to no client and is absent from the journal, so each attempt to send asks
    // the new-number question. The handler answers in turn "Non", Escape and "Oui". Only the third
    // Return in the amount field launches, with an empty client name.
    void newNumberQuestionWindow()
    {
        ouvrir();
        Repondeur_Modal r;
        QStringList titres;
        int reponses = 0;
        bool focusOui = false;
        bool numeroCouvert = false;
        // Pour ties the handler to dialogs by class name; it runs for each opening of a
        // ShowMessage_Form.
        r.Pour("ShowMessage_Form", [&](QDialog *d) {
            auto *f = static_cast<ShowMessage_Form *>(d);
            titres << f->Label1->text() + " | " + f->Label2->text();
            focusOui = d->focusWidget() == f->Oui_Button;
            // The question leaves the number it asks about in sight.
            const QRect numero(m_form->Numero_Edit->mapToGlobal(QPoint(0, 0)), m_form->Numero_Edit->size());
            // Both rectangles are in global coordinates; once any opening covers the number field,
            // the flag stays true.
            numeroCouvert = numeroCouvert || d->frameGeometry().intersects(numero);
            // First "Non", then Escape (also "Non"), then "Oui".
            if (reponses == 0)
                cliquer(d, "Non_Button");
            else if (reponses == 1)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                cliquer(d, "Oui_Button");
            ++reponses;
        });
        taper(m_form->Numero_Edit, "0661999999");
        QTest::keyClick(m_form->Numero_Edit, Qt::Key_Return);
        // The first Return in the number field only moves the focus; each Return in the amount
        // field is one attempt to send.
        QTest::keyClick(m_form->Montant_Edit, Qt::Key_Return);
        QTest::keyClick(m_form->Montant_Edit, Qt::Key_Return);
        QVERIFY(m_lancements.isEmpty());
        QTest::keyClick(m_form->Montant_Edit, Qt::Key_Return);
        QCOMPARE(m_lancements.size(), 1);
        // Three openings, one per attempt, each checked by focusOui for "Oui" as the focused
        // button.
        QCOMPARE(titres.size(), 3);
        QVERIFY(focusOui);
        QVERIFY(!numeroCouvert);
        QCOMPARE(titres.first(), QString("Nouveau numéro! | Vous n'avez jamais utilisé ce numéro: voulez-vous continuer ?"));
        QCOMPARE(m_lancements.first().client, QString());
        QVERIFY(r.Textes.isEmpty());
    }

    void letterStartsNameSearch()
    {
        ouvrir();
        taper(m_form->Numero_Edit, "07");
        // A letter in the number field moves the focus to the name field with that letter, and
        // drops the digits already typed.
        QTest::keyClick(m_form->Numero_Edit, 'a');
        QCOMPARE(m_form->focusWidget(), m_form->Client_Name_Edit);
        QCOMPARE(m_form->Client_Name_Edit->text(), QString("a"));
        QCOMPARE(m_form->Numero_En_Attente(), QString());
        QVERIFY(m_form->ListBox1->isVisible());
        // "a" then "mine" searches for "amine", which all ten AMINE clients match.
        QTest::keyClicks(m_form->Client_Name_Edit, "mine");
        // Ten clients match: the first eight, by name then number.
        QCOMPARE(m_form->ListBox1->count(), 8);
        // Each line is the name, two spaces, then the number in pairs.
        QCOMPARE(m_form->ListBox1->item(0)->text(), QString("AMINE A  05 50 00 00 00"));
        QCOMPARE(m_form->ListBox1->item(7)->text(), QString("AMINE H  05 50 00 00 07"));
        QTest::keyClick(m_form->Client_Name_Edit, Qt::Key_Up); // not past the first
        QTest::keyClick(m_form->Client_Name_Edit, Qt::Key_Down);
        QTest::keyClick(m_form->Client_Name_Edit, Qt::Key_Down);
        // Up at the first line stays there and two Downs reach the third line, so Return picks
        // AMINE C with 0550000002.
        QTest::keyClick(m_form->Client_Name_Edit, Qt::Key_Return);
        QCOMPARE(m_form->Client_Name_Edit->text(), QString("AMINE C"));
        QVERIFY(!m_form->ListBox1->isVisible());
        QCOMPARE(m_form->focusWidget(), m_form->Numero_Edit);
        QCOMPARE(m_form->Texte_Numero(), QString("05 50 00 00 02"));
        QVERIFY(m_form->Display_ooredoo->isVisible());
        // Picking a line sets both the number, with its operator display, and the client
        // identifier.
        QVERIFY(m_form->Client_ID() > 0);

        // An apostrophe is a character of the name; Escape hides the list, then closes.
        m_form->Client_Name_Edit->setFocus();
        m_form->Client_Name_Edit->clear();
        QTest::keyClicks(m_form->Client_Name_Edit, "L'H");
        // The apostrophe is searched as typed, so "L'H" matches L'HADJ alone.
        QCOMPARE(m_form->ListBox1->count(), 1);
        QCOMPARE(m_form->ListBox1->item(0)->text(), QString("L'HADJ  06 61 00 00 00"));
        QTest::keyClicks(m_form->Client_Name_Edit, "X");
        QCOMPARE(m_form->ListBox1->count(), 0);
        QVERIFY(m_form->ListBox1->isVisible()); // shown even when empty
        QTest::keyClick(m_form->Client_Name_Edit, Qt::Key_Escape);
        QVERIFY(!m_form->ListBox1->isVisible());
        QVERIFY(m_form->isVisible());
        // With the list already hidden, the second Escape closes the dialog without launching.
        QTest::keyClick(m_form->Client_Name_Edit, Qt::Key_Escape);
        QVERIFY(!m_form->isVisible());
        QVERIFY(m_lancements.isEmpty());
    }

    void quickPickAndNumberDisplay()
    {
        ouvrir();
        Repondeur_Modal r;
        int ouvertures = 0;
        // The picker is answered the same way at both openings; only the closing action differs,
        // chosen by the count.
        r.Pour("Sellect_Num_Form", [&](QDialog *d) {
            auto *s = static_cast<Sellect_Num_Form *>(d);
            // The picker holds six entries and opens on the first.
            QCOMPARE(s->Nombre(), 6);
            QCOMPARE(s->Selection(), 1);
            QTest::keyClick(s->Cache_Edit, Qt::Key_Up);   // 1 is followed by the last
            QCOMPARE(s->Selection(), 6);
            QTest::keyClick(s->Cache_Edit, Qt::Key_Down); // 6 is followed by 1
            QCOMPARE(s->Selection(), 1);
            QTest::keyClick(s->Cache_Edit, Qt::Key_Down);
            QTest::keyClick(s->Cache_Edit, Qt::Key_Escape); // no other key closes it
            QVERIFY(s->isVisible());
            // After Up, Down, Down the selection is 2, shown by the second image.
            QVERIFY(s->Image[1]->isVisible() && !s->Image[0]->isVisible());
            QVERIFY(s->Num_Label[6]->text().isEmpty());
            if (ouvertures++ == 0)
                QTest::keyClick(s->Cache_Edit, Qt::Key_Return);
            else
                cliquer(d, "Annuler_Button");
        });
        taper(m_form->Numero_Edit, "066");
        // '$' sends the focus to the hidden code field and drops the digits typed so far.
        QTest::keyClick(m_form->Numero_Edit, '$');
        QCOMPARE(m_form->focusWidget(), m_form->Code_Edit);
        QCOMPARE(m_form->Numero_En_Attente(), QString());
        // '#' in the code field opens the picker; validating entry 2 fills 07 70 00 00 00 and
        // empties the code field.
        QTest::keyClick(m_form->Code_Edit, '#');
        QCOMPARE(m_form->focusWidget(), m_form->Numero_Edit);
        QCOMPARE(m_form->Texte_Numero(), QString("07 70 00 00 00"));
        QCOMPARE(m_form->Code_Edit->text(), QString());
        QVERIFY(!m_form->ListBox1->isVisible());
        // "Annuler" leaves the number as it is, even after an earlier "Valider".
        QTest::keyClick(m_form->Numero_Edit, '$');
        taper(m_form->Code_Edit, "12");
        QTest::keyClick(m_form->Code_Edit, '#');
        QCOMPARE(m_form->Texte_Numero().trimmed(), QString());
        QCOMPARE(ouvertures, 2);

        // "+" right after Enter opens the number display; Escape still hands its number over.
        r.Pour("Numero_Form", [&](QDialog *d) {
            // The number display opens with an empty field, even though the dialog already holds a
            // number.
            auto *n = static_cast<Numero_Form *>(d);
            QCOMPARE(n->Numero_Edit->text().trimmed(), QString());
            taper(n->Numero_Edit, "0550000003");
            QTest::keyClick(n->Numero_Edit, Qt::Key_Escape);
        });
        // The Return starts Timer_Enter; '+' in the amount field opens the number display only
        // while it runs.
        QTest::keyClick(m_form->Numero_Edit, Qt::Key_Return);
        QTest::keyClick(m_form->Montant_Edit, '+');
        QCOMPARE(m_form->focusWidget(), m_form->Numero_Edit);
        // The handed-over 0550000003 belongs to AMINE D, whose name is filled in.
        QCOMPARE(m_form->Texte_Numero(), QString("05 50 00 00 03"));
        QCOMPARE(m_form->Client_Name_Edit->text(), QString("AMINE D"));
        // Later, "+" is just a key.
        m_form->Timer_Enter.stop();
        QTest::keyClick(m_form->Numero_Edit, Qt::Key_Return);
        // The timer is restarted by the Return and then allowed to expire before '+' is sent.
        QTRY_VERIFY(!m_form->Timer_Enter.isActive());
        QTest::keyClick(m_form->Montant_Edit, '+');
        // Fenetres counts openings per class and Inattendues holds dialogs with no handler: '+'
        // opened nothing more.
        QCOMPARE(r.Fenetres.count("Numero_Form"), 1);
        QVERIFY(r.Inattendues.isEmpty());
    }

    void clientChooser()
    {
        ouvrir();
        Repondeur_Modal r;
        // The chooser receives the same database as the dialog and is reached through the button.
        r.Pour("Client_Dialog_Form", [&](QDialog *d) {
            auto *c = static_cast<Client_Dialog_Form *>(d);
            QTest::keyClicks(c->Nom_Edit, "l'h");
            // The name field shows typed letters in upper case.
            QCOMPARE(c->Nom_Edit->text(), QString("L'H"));
            QCOMPARE(c->Nombre_Lignes(), 1);
            QTest::keyClick(c->Nom_Edit, Qt::Key_Return);
        });
        m_form->Rechercher_Client_Button->click();
        QCOMPARE(m_form->Client_Name_Edit->text(), QString("L'HADJ"));
        QCOMPARE(m_form->focusWidget(), m_form->Numero_Edit);
        reactiver();
        QCOMPARE(m_form->Texte_Numero(), QString("06 61 00 00 00"));
        QVERIFY(m_form->Display_Mobilis->isVisible());
        // The chooser keeps the picked number after closing, bare, without the pairs.
        QCOMPARE(m_choix->Numero_Tel(), QString("0661000000"));
    }

    void fastInputGuard()
    {
        // A 30 guard delay, against the 80 waits below, lets the guard expire during the test.
        ouvrir(30);
        // A whole number arriving at once is discarded.
        taper(m_form->Numero_Edit, "0661234567");
        // QTRY_COMPARE waits for the guard to expire and empty the field.
        QTRY_COMPARE(m_form->Texte_Numero().trimmed(), QString());
        // Typed at a human pace (the guard fires while the number is incomplete), it stays.
        taper(m_form->Numero_Edit, "06");
        QTest::qWait(80);
        taper(m_form->Numero_Edit, "61234567");
        QTest::qWait(80);
        QCOMPARE(m_form->Texte_Numero(), QString("06 61 23 45 67"));
    }

    // The guard as shipped: a burst (scanner, paste, key-sending tool) is emptied and the window
    // says why; a practised clerk's ten digits at 130 ms a key stay.
    void fastInputGuardAsShipped()
    {
        // Uses the default guard delay, the value used outside tests.
        ouvrir(Durees_Saisie().Garde_Saisie);
        QVERIFY(m_form->Garde_Label->isHidden());
        taper(m_form->Numero_Edit, "0661234567");
        QTRY_COMPARE(m_form->Texte_Numero().trimmed(), QString());
        QVERIFY(m_form->Garde_Label->isVisible());
        // The label explains why the number was emptied, with the text from Message_Garde_Saisie.
        QCOMPARE(m_form->Garde_Label->text(), Message_Garde_Saisie());

        for (const QChar c : QString("0771234567"))
            QTest::keyClick(m_form->Numero_Edit, c.toLatin1(), Qt::NoModifier, 130);
        QVERIFY(m_form->Garde_Label->isHidden()); // gone at the first key
        // Waits past the guard delay after the last key, so a clearing would have happened by now.
        QTest::qWait(Durees_Saisie().Garde_Saisie + 100);
        QCOMPARE(m_form->Texte_Numero(), QString("07 71 23 45 67"));
        QVERIFY(m_form->Garde_Label->isHidden());
    }

    void questionWindowAnswers()
    {
        ShowMessage_Form f;
        Repondeur_Modal r;
        QList<int> actions{0, 1, 2};
        r.Pour("ShowMessage_Form", [&](QDialog *d) {
            switch (actions.takeFirst()) {
            // Return goes to the focused widget, "Oui" by default, and is the only answer that
            // makes Poser_Question return true.
            case 0: QTest::keyClick(d->focusWidget(), Qt::Key_Return); break; // "Oui" is the default
            case 1: QTest::keyClick(d, Qt::Key_Escape); break;
            // Closing the box counts as a refusal, like Escape.
            default: d->close(); break; // the title-bar box
            }
        });
        QVERIFY(f.Poser_Question("Titre", "Question ?"));
        QVERIFY(!f.Poser_Question("Titre", "Question ?"));
        QVERIFY(!f.Poser_Question("Titre", "Question ?"));
    }

    void amountWindow()
    {
        Montant_Form f;
        Repondeur_Modal r;
        QList<int> actions{0, 1};
        r.Pour("Montant_Form", [&](QDialog *d) {
            auto *m = static_cast<Montant_Form *>(d);
            if (actions.takeFirst() == 0) {
                QTest::keyClicks(m->Montant_Edit, "0");
                QTest::keyClick(m->Montant_Edit, Qt::Key_Return);
            } else {
                // The amount field caps the value, and Escape leaves the dialog unconfirmed.
                QTest::keyClicks(m->Montant_Edit, "2500000"); // at most 1 000 000
                QTest::keyClick(m->Montant_Edit, Qt::Key_Escape);
            }
        });
        // The preset 500 is replaced by the typed "0", which Return confirms: a zero amount is
        // accepted by this window.
        f.Definir_Montant(500);
        f.exec();
        QVERIFY(f.Confirme());
        QCOMPARE(f.Montant(), 0);
        f.exec();
        QVERIFY(!f.Confirme());
        QVERIFY(f.Montant() <= 1000000);
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot in order. The .moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestEnvoyerForm)
#include "tst_entry_envoyer_form.moc"
