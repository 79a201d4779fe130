// The session as the program runs it (Application_Korvane in this process, on the test server):
// every window and message box the main window opens belongs to it (under a window manager one
// without that parent can hide behind it); the guide and "À propos"; a change of user returns
// to the login with the engine running and wires the windows again for the next user.

#include "app/programme.h"
#include "app/ui/application_korvane.h"
#include "app/ui/fenetres_aide.h"
#include "app/ui/korvane_form.h"
#include "app/ui/traductions_francaises.h"
#include "entry/ui/envoyer_form.h"
#include "journal/ui/grille_journal.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "users/ui/login_form.h"
#include "users/utilisateurs.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QPushButton>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// Records each window shown: its name and whether the main window is among its parents.
class Observateur : public QObject
{
public:
    QWidget *principale = nullptr;
    QStringList Sans_Parent;
    QStringList Vues;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow() && w != principale && !w->inherits("QMenu") && !w->inherits("QComboBoxPrivateContainer")
                && !w->inherits("QTipLabel")) {
                const QString nom = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                               : w->objectName();
                Vues << nom;
                bool dedans = false;
                for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                    dedans = dedans || p == principale;
                if (!dedans)
                    Sans_Parent << nom + QStringLiteral(" (") + w->windowTitle() + QLatin1Char(')');
            }
        }
        return false;
    }
};

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private:
    void entrer(const QString &nom, const QString &mdp)
    {
        TLogin_Form *l = m_app->loginForm();
        QTRY_VERIFY(l->isVisible());
        l->Username_Edit->setText(nom);
        l->Password_Edit->setText(mdp);
        l->Valider_BouttonClick();
        QTRY_VERIFY(m_app->mainForm() && m_app->mainForm()->isVisible());
    }

    QTemporaryDir m_dossier;
    QTemporaryDir m_execution;
    std::unique_ptr<Application_Korvane> m_app;
    int m_commis = 0;

private Q_SLOTS:
    void initTestCase()
    {
        Installer_Traductions_Francaises(*qApp);
        Serveur_Test::Reinitialiser();
        Serveur_Test::Pointer_Dossier_Client(m_dossier.path());
        qputenv("XDG_RUNTIME_DIR", m_execution.path().toLocal8Bit());
        QString erreur;
        QVERIFY(Creer_Utilisateur(Serveur_Test::Base(), "PATRON", "PATRON", "patron", true, &erreur, Cout_Hachage::Minimal) > 0);
        m_commis = Creer_Utilisateur(Serveur_Test::Base(), "KARIM", "KARIM", "karim", false, &erreur, Cout_Hachage::Minimal);
        QVERIFY2(m_commis > 0, qPrintable(erreur));
        m_app = std::make_unique<Application_Korvane>(m_dossier.path());
        QVERIFY(m_app->Demarrer());
        entrer("PATRON", "patron");
    }

    void cleanupTestCase()
    {
        if (m_app && m_app->mainForm())
            m_app->mainForm()->hide();
        m_app.reset();
    }

    // Each entry of the menu and the buttons: what it shows (modal dialogs answered by their
    // default or rejected, other windows closed) has the main window among its parents.
    void everyWindowBelongsToTheMainWindow()
    {
        TKorvane_Form *f = m_app->mainForm();
        Observateur obs;
        obs.principale = f;
        qApp->installEventFilter(&obs);
        Repondeur_Modal repondeur;
        using E = TKorvane_Form::Entree;
        for (E e : {E::Transfert, E::Activation, E::Filtre, E::Extra, E::Manuelle, E::Parametres, E::USSD,
                    E::Liste_Clients, E::Importer_Clients, E::Exporter_Clients, E::Depanneurs, E::Utilisateurs,
                    E::Changer_Mot_De_Passe, E::Statistiques, E::Imprimer, E::Journal_PDF, E::Controle_Soir,
                    E::Distributeur, E::Aide, E::A_Propos}) {
            QAction *a = f->Action(e);
            QVERIFY(a);
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
            a->trigger();
            QTest::qWait(50);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != f && w->isVisible() && w != m_app->loginForm())
                    w->close();
        }
        qApp->removeEventFilter(&obs);
        QVERIFY2(obs.Sans_Parent.isEmpty(), qPrintable(obs.Sans_Parent.join(QStringLiteral(", "))));
        for (const char *nom : {"Filtre_Form", "Controle_Soir_Form", "Guide_Form", "A_Propos"})
            QVERIFY2(obs.Vues.contains(QLatin1String(nom)), qPrintable(obs.Vues.join(QStringLiteral(", "))));
    }

    // The file dialogs and standard buttons speak French, "Folder" included.
    void qtInFrench()
    {
        QCOMPARE(QFileIconProvider().type(QFileInfo(m_dossier.path())), QString("Dossier"));
        QDialogButtonBox boutons(QDialogButtonBox::Cancel);
        QCOMPARE(boutons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QString("Annuler"));
    }

    void guideAndAbout()
    {
        TKorvane_Form *f = m_app->mainForm();
        QTest::keyClick(f->Main_DBG_Gros, Qt::Key_F1);
        auto *aide = f->findChild<Fenetres_Aide *>();
        QVERIFY(aide);
        QTRY_VERIFY(aide->Guide && aide->Guide->isVisible());
        const QString guide = aide->Guide_Texte->toPlainText();
        for (const char *partie : {"Premier démarrage", "Paramètres et ports", "Faire un transfert", "Résultat inconnu",
                                   "contrôle du soir", "Sauvegarder maintenant", "Rejoindre un magasin"})
            QVERIFY2(guide.contains(QString::fromUtf8(partie)), partie);
        aide->Guide->close();
        const QString apropos = aide->Texte_A_Propos();
        QVERIFY(apropos.contains(QStringLiteral("Version : ")));
        QVERIFY(apropos.contains(m_dossier.path()));
        QVERIFY(apropos.contains(m_app->programme().Base().databaseName()));
        QVERIFY(apropos.contains(QStringLiteral("PATRON")));
    }

    // The engine keeps running under the login; the next user's windows stamp his name.
    void changeOfUser()
    {
        TKorvane_Form *f = m_app->mainForm();
        Execution *moteur = m_app->moteur();
        QPointer<TEnvoyer_Form> ancien = f->findChild<TEnvoyer_Form *>();
        QVERIFY(ancien);
        const qsizetype envois = f->findChildren<TEnvoyer_Form *>().size();
        QVERIFY(f->Action(TKorvane_Form::Entree::Controle_Soir)->isVisible());

        f->Action(TKorvane_Form::Entree::Changer_Utilisateur)->trigger();
        QVERIFY(!f->isVisible());
        QVERIFY(m_app->loginForm()->isVisible());
        entrer("KARIM", "karim");
        QCOMPARE(m_app->moteur(), moteur);
        QCOMPARE(m_app->programme().Session().User_ID, m_commis);
        QCOMPARE(f->auteur().User_ID, m_commis);
        QVERIFY(!f->Action(TKorvane_Form::Entree::Controle_Soir)->isVisible());
        QVERIFY(!f->Action(TKorvane_Form::Entree::Utilisateurs)->isVisible());
        // The windows that stamped the former user are gone, the new ones stamp the clerk.
        QVERIFY(!ancien);
        QCOMPARE(f->findChildren<TEnvoyer_Form *>().size(), envois); // replaced, not piled up
        QVERIFY(f->Action(TKorvane_Form::Entree::Transfert)->isEnabled());
    }
};

QTEST_MAIN(TestSession)
#include "tst_app_session.moc"
