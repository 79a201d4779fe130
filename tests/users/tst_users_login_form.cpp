// The login window driven with keys and clicks, offscreen, against the real database.

#include "commun/ini_file.h"
#include "app/programme.h"
#include "support/serveur_test.h"
#include "users/ui/login_form.h"
#include "users/ui/premier_administrateur_form.h"
#include "users/utilisateurs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// One Programme and one temporary folder serve every slot and are built once in initTestCase.
// KARIM, created there, is used by the later slots until firstAdministratorThenLoginProposesHim
// resets the database.
class TestLoginForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Programme> m_prog;
    // Collects the texts of the message boxes that capturerMessage closed.
    QStringList m_messages;

    // Closes the next message box and keeps its text.
    void capturerMessage()
    {
        // The timer is queued with zero delay, so it runs inside the modal box's own event loop.
        // If no QMessageBox is active yet, it queues itself again and keeps polling. Each call
        // captures and closes exactly one box.
        QTimer::singleShot(0, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                m_messages << box->text();
                box->accept();
            } else {
                capturerMessage();
            }
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        Serveur_Test::Reinitialiser();
        Serveur_Test::Pointer_Dossier_Client(m_dir.path());
        m_prog = std::make_unique<Programme>(m_dir.path(), "login_form");
        m_prog->Utiliser_Hachage_Minimal();
        m_prog->Lire_Parametres_Demarrage();
        m_prog->Preparer_Login();
        QString e;
        // Created as an administrator, once, for the slots that follow.
        QVERIFY(Creer_Utilisateur(m_prog->Base(), "KARIM", "KARIM", "kpass", true, &e, Cout_Hachage::Minimal) > 0);
    }

    void typedLettersBecomeCapitalsAndFocusFollowsSavedName()
    {
        TLogin_Form form(*m_prog);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // No name has been saved yet, so the field shows the default "TEST". Because a name is
        // already there, focus goes straight to the password field.
        QCOMPARE(form.Username_Edit->text(), QString("TEST")); // default saved name
        QCOMPARE(QApplication::focusWidget(), form.Password_Edit);
        form.Username_Edit->clear();
        QTest::keyClicks(form.Username_Edit, "karim");
        // The name field turns typed letters into capitals.
        QCOMPARE(form.Username_Edit->text(), QString("KARIM"));
        QCOMPARE(form.Password_Edit->echoMode(), QLineEdit::Password);
    }

    void wrongPasswordKeepsWindowThenLoginOpensSession()
    {
        TLogin_Form form(*m_prog);
        // Counts Session_Ouverte emissions, so the test can tell a refused attempt from an opened
        // session.
        QSignalSpy ouverte(&form, &TLogin_Form::Session_Ouverte);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Username_Edit->setText("KARIM");
        QTest::keyClicks(form.Password_Edit, "faux");
        m_messages.clear();
        // Must be armed before Return is pressed, because the modal box blocks keyClick until
        // something closes it.
        capturerMessage();
        QTest::keyClick(form.Password_Edit, Qt::Key_Return);
        QCOMPARE(m_messages, QStringList{"Le mot de passe que vous avez introduit n'est pas valide!"});
        QVERIFY(form.isVisible());
        QCOMPARE(ouverte.count(), 0);

        form.Password_Edit->clear();
        QTest::keyClicks(form.Password_Edit, "kpass");
        // Success emits Session_Ouverte once, hides the window, clears the password, fills the
        // session and saves the name in Structure_Gros.ini.
        QTest::mouseClick(form.Valider_Boutton, Qt::LeftButton);
        QCOMPARE(ouverte.count(), 1);
        QVERIFY(!form.isVisible());
        QVERIFY(form.Password_Edit->text().isEmpty());
        QCOMPARE(m_prog->Session().UserName, QString("KARIM"));
        QCOMPARE(IniFile(m_dir.path(), "Structure_Gros.ini").readString("Login", "UserName"), QString("KARIM"));
    }

    // A database without users: the first administrator's password has 8 characters at least,
    // and the login window that follows proposes his name.
    void firstAdministratorThenLoginProposesHim()
    {
        // Removes every user, KARIM included, so the program sees a database without users.
        Serveur_Test::Reinitialiser();
        QString e;
        QVERIFY(m_prog->Base_Sans_Utilisateur(&e));
        TPremier_Administrateur_Form premier(*m_prog);
        premier.show();
        QVERIFY(QTest::qWaitForWindowExposed(&premier));
        QTest::keyClicks(premier.Nom_User_Edit, "chef du magasin");
        QTest::keyClicks(premier.UserName_Edit, "chef");
        QTest::keyClicks(premier.PassWord_Edit, "123");
        QTest::keyClicks(premier.confirmation_Edit, "123");
        m_messages.clear();
        capturerMessage();
        // A 3-character password is refused with a message. The dialog stays Rejected and no user
        // is created.
        premier.EnregistrerButtonClick();
        QCOMPARE(m_messages, QStringList{"Le mot de passe doit contenir au moins 8 caractères!"});
        QCOMPARE(premier.result(), int(QDialog::Rejected));
        QCOMPARE(Nombre_Utilisateurs(m_prog->Base()), 0);

        // Both fields get the same 11-character password, which passes the 8-character minimum.
        for (QLineEdit *champ : {premier.PassWord_Edit, premier.confirmation_Edit}) {
            champ->clear();
            QTest::keyClicks(champ, "Magasin2024");
        }
        premier.EnregistrerButtonClick();
        QCOMPARE(premier.result(), int(QDialog::Accepted));
        QCOMPARE(Nombre_Utilisateurs(m_prog->Base()), 1);

        TLogin_Form form(*m_prog);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The new administrator's name, typed as "chef", is proposed in capitals, and focus again
        // goes to the password.
        QCOMPARE(form.Username_Edit->text(), QString("CHEF"));
        QCOMPARE(QApplication::focusWidget(), form.Password_Edit);
        QCOMPARE(m_prog->Valider_Login("CHEF", "Magasin2024", &e), Resultat_Login::Accepte);
    }
};

// QTEST_MAIN creates a QApplication, which the windows tested here need.
QTEST_MAIN(TestLoginForm)
#include "tst_users_login_form.moc"
