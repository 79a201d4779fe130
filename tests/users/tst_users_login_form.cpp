// The login window driven with keys and clicks, offscreen, against the real database.

#include "app/ini_file.h"
#include "app/programme.h"
#include "support/serveur_test.h"
#include "users/ui/login_form.h"
#include "users/utilisateurs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestLoginForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Programme> m_prog;
    QStringList m_messages;

    // Closes the next message box and keeps its text.
    void capturerMessage()
    {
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
        QVERIFY(Creer_Utilisateur(m_prog->Base(), "KARIM", "KARIM", "kpass", true, &e, Cout_Hachage::Minimal) > 0);
    }

    void typedLettersBecomeCapitalsAndFocusFollowsSavedName()
    {
        TLogin_Form form(*m_prog);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.Username_Edit->text(), QString("TEST")); // default saved name
        QCOMPARE(QApplication::focusWidget(), form.Password_Edit);
        form.Username_Edit->clear();
        QTest::keyClicks(form.Username_Edit, "karim");
        QCOMPARE(form.Username_Edit->text(), QString("KARIM"));
        QCOMPARE(form.Password_Edit->echoMode(), QLineEdit::Password);
    }

    void wrongPasswordKeepsWindowThenLoginOpensSession()
    {
        TLogin_Form form(*m_prog);
        QSignalSpy ouverte(&form, &TLogin_Form::Session_Ouverte);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Username_Edit->setText("KARIM");
        QTest::keyClicks(form.Password_Edit, "faux");
        m_messages.clear();
        capturerMessage();
        QTest::keyClick(form.Password_Edit, Qt::Key_Return);
        QCOMPARE(m_messages, QStringList{"Le mot de passe que vous avez introduit n'est pas valide!"});
        QVERIFY(form.isVisible());
        QCOMPARE(ouverte.count(), 0);

        form.Password_Edit->clear();
        QTest::keyClicks(form.Password_Edit, "kpass");
        QTest::mouseClick(form.Valider_Boutton, Qt::LeftButton);
        QCOMPARE(ouverte.count(), 1);
        QVERIFY(!form.isVisible());
        QVERIFY(form.Password_Edit->text().isEmpty());
        QCOMPARE(m_prog->Session().UserName, QString("KARIM"));
        QCOMPARE(IniFile(m_dir.path(), "Structure_Gros.ini").readString("Login", "UserName"), QString("KARIM"));
    }
};

QTEST_MAIN(TestLoginForm)
#include "tst_users_login_form.moc"
