// The users window, its add/modify dialog and the change-password dialog driven offscreen with
// keys and clicks against the real database; and their entries in the main window's menu.

#include "commun/ini_file.h"
#include "app/programme.h"
#include "app/ui/korvane_form.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "users/gestion_utilisateurs.h"
#include "users/ui/ajout_utilisateur_form.h"
#include "users/ui/changer_mot_de_passe_form.h"
#include "app/ui/fenetres_utilisateurs.h"
#include "users/ui/modele_utilisateurs.h"
#include "users/ui/utilisateurs_form.h"
#include "users/utilisateurs.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Drives the real forms with QTest keys and clicks. Repondeur_Modal handles the dialogs registered
// with Pour and answers message boxes from Boutons, then reports the texts, windows and unexpected
// cases it met. Each slot starts from a reset server and a fresh temporary folder, where the grid
// keeps its layout file.
class TestFenetresUtilisateurs : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dossier;
    // The add/modify dialog is handed to the users window as a raw pointer, so it must outlive
    // m_form. This is why cleanup resets m_form first.
    std::unique_ptr<TAjout_Utilisateur_Form> m_ajout;
    std::unique_ptr<TUtilisateurs_Form> m_form;

    QSqlDatabase db() { return Serveur_Test::Base(); }

    // Same creation as in the store tests, at the minimal cost. The id is returned as is.
    int ajouter(const QString &userName, const QString &mdp, bool admin = false)
    {
        QString erreur;
        return Creer_Utilisateur(db(), "NOM " + userName, userName, mdp, admin, &erreur, Cout_Hachage::Minimal);
    }

    // Runs the real login check and keeps only the result code.
    Resultat_Login login(const QString &userName, const QString &mdp)
    {
        Session_Courante s;
        QString e;
        return Verifier_Login(db(), userName, mdp, &s, &e, Cout_Hachage::Minimal);
    }

    // Reads the raw digest, so a test can tell whether a save kept it or replaced it.
    QString motDePasseStocke(int id)
    {
        return Valeur_SQL(db(), "SELECT PassWord FROM user_table WHERE User_ID=?", {id}).toString();
    }

    // Builds both forms against the test base and the temporary folder. Calling it a second time
    // replaces both forms, so the new window reads the saved layout again. Waiting until the
    // window is exposed lets key and mouse events reach real widgets offscreen.
    void ouvrir()
    {
        m_ajout = std::make_unique<TAjout_Utilisateur_Form>(db(), Cout_Hachage::Minimal);
        m_form = std::make_unique<TUtilisateurs_Form>(db(), m_dossier->path(), m_ajout.get());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // Reads the display text through the grid's model. It therefore shows the computed type and
    // state texts, and the columns in the order restored from the layout file.
    QString cellule(int rangee, int colonne)
    {
        return m_form->User_DBGrid->model()->index(rangee, colonne).data().toString();
    }

    // Returns an empty string when no row is current, which happens when Rangee_Courante is below
    // 0.
    QString userNameCourant()
    {
        const int r = m_form->Rangee_Courante();
        return r < 0 ? QString() : m_form->Modele().Utilisateur_A(r).UserName;
    }

    // Finds the button by its object name. If the button is missing, the failure is recorded and
    // the click is skipped.
    static void cliquer(QDialog *d, const QString &bouton)
    {
        auto *b = d->findChild<QPushButton *>(bouton);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Selects the existing text first, so typing replaces it rather than adding to it. An empty
    // text is done as Delete on the selection, which clears the field.
    static void taper(QLineEdit *e, const QString &texte)
    {
        e->setFocus();
        e->selectAll();
        if (texte.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texte);
    }

private Q_SLOTS:
    // A new temporary folder for each slot means no layout file survives from an earlier test.
    void init()
    {
        Serveur_Test::Reinitialiser();
        m_dossier = std::make_unique<QTemporaryDir>();
    }

    // Destroys the window before the dialog it points to.
    void cleanup()
    {
        m_form.reset();
        m_ajout.reset();
    }

    // With no rows, Modifier and Activer have no row to act on, so only Nouveau is enabled.
    void listDetailAndToolStates()
    {
        ouvrir();
        // Empty list: only "Nouveau".
        QCOMPARE(m_form->Modele().rowCount(), 0);
        QVERIFY(m_form->Nouveau_Action->isEnabled());
        QVERIFY(!m_form->Modifier_Action->isEnabled());
        QVERIFY(!m_form->Activer_Action->isEnabled());
        m_form->close();

        // Rows added while the window is closed appear on the next show, because the list is read
        // again at each showing.
        ajouter("ALI", "a", true);
        const int omar = ajouter("OMAR", "b");
        Activer_Utilisateur(db(), omar, false);
        ajouter("SAID", "c");
        m_form->show(); // read again at each showing
        QCOMPARE(m_form->windowTitle(), QString("Utilisateurs"));
        QCOMPARE(m_form->Modele().rowCount(), 3);
        QHeaderView *h = m_form->User_DBGrid->horizontalHeader();
        QStringList titres;
        QList<int> largeurs;
        for (int i = 0; i < 4; ++i) {
            titres << m_form->User_DBGrid->model()->headerData(i, Qt::Horizontal).toString();
            largeurs << h->sectionSize(i);
        }
        QCOMPARE(titres, (QStringList{"Nom", "Nom d'utilisateur", "Type", "État"}));
        // The four column widths when no layout file has been saved.
        QCOMPARE(largeurs, (QList<int>{260, 220, 160, 120}));
        QCOMPARE(cellule(0, 2), QString("Administrateur"));
        QCOMPARE(cellule(1, 2), QString("Utilisateur simple"));
        QCOMPARE(cellule(0, 3), QString("Activé"));
        QCOMPARE(cellule(1, 3), QString("Désactivé"));
        const QAbstractItemModel *m = m_form->User_DBGrid->model();
        // The background colour comes through BackgroundRole. Where no value is given, the view's
        // default colour is used.
        QVERIFY(!m->index(0, 0).data(Qt::BackgroundRole).isValid());
        QCOMPARE(m->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(213, 240, 255));
        QVERIFY(!m->index(2, 3).data(Qt::BackgroundRole).isValid());

        // The detail panel and the toggle follow the current row, moved with the keyboard.
        QCOMPARE(userNameCourant(), QString("ALI"));
        QCOMPARE(m_form->Nom_Edit->text(), QString("NOM ALI"));
        QVERIFY(m_form->Administrateur_Radio->isChecked());
        QVERIFY(m_form->Actif_CheckBox->isChecked());
        QCOMPARE(m_form->Activer_Action->text(), QString("Désactiver"));
        m_form->User_DBGrid->setFocus();
        // Key_Down moves the current row to the second row, and the detail panel and the toggle's
        // text follow it.
        QTest::keyClick(m_form->User_DBGrid, Qt::Key_Down);
        QCOMPARE(m_form->UserName_Edit->text(), QString("OMAR"));
        QVERIFY(m_form->Simple_Radio->isChecked());
        QVERIFY(!m_form->Actif_CheckBox->isChecked());
        QCOMPARE(m_form->Activer_Action->text(), QString("Activer"));
        QVERIFY(m_form->Modifier_Action->isEnabled());
        // The panel is for reading only.
        QTest::mouseClick(m_form->Actif_CheckBox, Qt::LeftButton);
        // The click leaves the check box unchanged, which shows the panel cannot be edited.
        QVERIFY(!m_form->Actif_CheckBox->isChecked());
        QVERIFY(m_form->Nom_Edit->isReadOnly());
    }

    // The handler walks through each refusal in turn. Each refusal message is recorded, the dialog
    // stays open, and focus moves to the field at fault. Only the final valid entry closes the
    // dialog.
    void newUserWithChecks()
    {
        ajouter("ALI", "a", true);
        ajouter("ZOE", "z");
        ouvrir();
        Repondeur_Modal r;
        QString clair;
        r.Pour("Ajout_Utilisateur_Form", [&](QDialog *d) {
            auto *f = static_cast<TAjout_Utilisateur_Form *>(d);
            QCOMPARE(f->windowTitle(), QString("Ajout ou modification d'un utilisateur"));
            QVERIFY(f->Nom_User_Edit->text().isEmpty());
            QVERIFY(!f->Nom_User_Edit->isReadOnly());
            QVERIFY(f->RadioButton_Simple->isChecked());
            QCOMPARE(d->focusWidget(), f->Nom_User_Edit);
            QCOMPARE(f->PassWord_Edit->echoMode(), QLineEdit::Password);
            QTest::keyClicks(f->Nom_User_Edit, "karim b");
            // The name is turned to upper case as it is typed.
            QCOMPARE(f->Nom_User_Edit->text(), QString("KARIM B"));
            // The first refusal is the empty user name, and focus moves to that field.
            cliquer(d, "Enregistrer_Button"); // no user name
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), f->UserName_Edit);
            QTest::keyClicks(f->UserName_Edit, "ali");
            taper(f->PassWord_Edit, "Mot1");
            taper(f->confirmation_Edit, "Mot2");
            // Return triggers the default button, the same as a click on Enregistrer.
            QTest::keyClick(f->confirmation_Edit, Qt::Key_Return); // default button
            QVERIFY(d->isVisible());
            taper(f->confirmation_Edit, "");
            taper(f->PassWord_Edit, "");
            // With both fields cleared, the empty-password message comes rather than the mismatch.
            QTest::keyClick(f->PassWord_Edit, Qt::Key_Return);
            QVERIFY(d->isVisible());
            taper(f->PassWord_Edit, "Mot1");
            taper(f->confirmation_Edit, "Mot1");
            // Four characters is below the eight required, so the length refusal comes and focus
            // returns to the password.
            QTest::keyClick(f->confirmation_Edit, Qt::Key_Return); // too short
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), f->PassWord_Edit);
            taper(f->PassWord_Edit, "MotDePasse1");
            taper(f->confirmation_Edit, "MotDePasse1");
            // "ali" collides with the existing ALI, so focus goes back to the user name.
            QTest::keyClick(f->confirmation_Edit, Qt::Key_Return); // the name is taken
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), f->UserName_Edit);
            taper(f->UserName_Edit, "karim");
            QTest::mouseClick(f->RadioButton_Administrateur, Qt::LeftButton);
            // All checks now pass: the save runs and the dialog hides.
            QTest::keyClick(f->confirmation_Edit, Qt::Key_Return);
            QVERIFY(!d->isVisible());
            // The field is read after the dialog closes, to check it was emptied.
            clair = f->PassWord_Edit->text();
        });
        m_form->Nouveau_Action->trigger();
        QVERIFY2(r.Inattendues.isEmpty(), qPrintable(r.Inattendues.join(',')));
        // The five texts appear in the order the refusals came. The name check never fires because
        // the name was typed first.
        QCOMPARE(r.Textes, (QStringList{"Le nom d'utilisateur ne doit pas être vide!",
                                        "Les deux mots de passe ne sont pas identiques!",
                                        "Le mot de passe ne doit pas être vide!",
                                        "Le mot de passe doit contenir au moins 8 caractères!",
                                        "Ce nom d'utilisateur est déjà utilisé par un autre utilisateur!"}));
        QVERIFY(clair.isEmpty()); // the typed password does not stay in the hidden dialog
        // The list was read again; the new user is the last row and the current one.
        QCOMPARE(m_form->Modele().rowCount(), 3);
        // The new user is the last row and becomes the current one.
        QCOMPARE(m_form->Rangee_Courante(), 2);
        QCOMPARE(userNameCourant(), QString("KARIM"));
        QCOMPARE(cellule(2, 2), QString("Administrateur"));
        QCOMPARE(cellule(2, 3), QString("Activé"));
        const int id = m_form->Modele().Utilisateur_A(2).User_ID;
        QVERIFY(motDePasseStocke(id).startsWith("$argon2id$"));
        QCOMPARE(login("KARIM", "MotDePasse1"), Resultat_Login::Accepte);

        // Cancelled: nothing written, the list still ends on the last row.
        r.Pour("Ajout_Utilisateur_Form", [&](QDialog *d) {
            auto *f = static_cast<TAjout_Utilisateur_Form *>(d);
            QTest::keyClicks(f->Nom_User_Edit, "X");
            // Escape cancels the dialog without saving.
            QTest::keyClick(f->Nom_User_Edit, Qt::Key_Escape);
        });
        m_form->Aller_A(0);
        m_form->Nouveau_Action->trigger();
        QCOMPARE(m_form->Modele().rowCount(), 3);
        QCOMPARE(m_form->Rangee_Courante(), 2);
    }

    // A null QString means the fields are left as shown. Both the untouched fields and the
    // placeholder typed again keep "secret".
    void modifyKeepsOrReplacesThePassword_data()
    {
        QTest::addColumn<QString>("saisi"); // empty: fields left as shown
        QTest::addColumn<QString>("valable");
        QTest::newRow("fields untouched") << QString() << "secret";
        QTest::newRow("placeholder typed again") << "xxxxxx" << "secret";
        QTest::newRow("new password") << "Neuf9Neuf" << "Neuf9Neuf";
    }

    void modifyKeepsOrReplacesThePassword()
    {
        QFETCH(QString, saisi);
        QFETCH(QString, valable);
        ajouter("ALI", "a", true);
        // OMAR is an administrator and ALI stays one, so demoting OMAR is allowed.
        const int omar = ajouter("OMAR", "secret", true);
        ajouter("ZOE", "z");
        const QString avant = motDePasseStocke(omar);
        ouvrir();
        // Row 1 is OMAR, because rows come in creation order.
        m_form->Aller_A(1);
        Repondeur_Modal r;
        r.Pour("Ajout_Utilisateur_Form", [&](QDialog *d) {
            auto *f = static_cast<TAjout_Utilisateur_Form *>(d);
            QCOMPARE(f->Nom_User_Edit->text(), QString("NOM OMAR"));
            QCOMPARE(f->UserName_Edit->text(), QString("OMAR"));
            QVERIFY(f->Nom_User_Edit->isReadOnly());
            // During a modification the two names cannot be edited; only the type and the password
            // can change.
            QVERIFY(f->UserName_Edit->isReadOnly());
            QCOMPARE(f->PassWord_Edit->text(), QString("xxxxxx"));
            QCOMPARE(f->confirmation_Edit->text(), QString("xxxxxx"));
            QVERIFY(f->RadioButton_Administrateur->isChecked());
            QTest::mouseClick(f->RadioButton_Simple, Qt::LeftButton);
            // The test uses isNull, not isEmpty. The null row leaves the fields alone, while any
            // typed value, even the placeholder, goes through taper.
            if (!saisi.isNull()) {
                taper(f->PassWord_Edit, saisi);
                taper(f->confirmation_Edit, saisi);
            }
            cliquer(d, "Enregistrer_Button");
        });
        m_form->Modifier_Action->trigger();
        QVERIFY2(r.Inattendues.isEmpty(), qPrintable(r.Inattendues.join(',')));
        QVERIFY(r.Textes.isEmpty());
        // Back on the same row, read again.
        QCOMPARE(m_form->Rangee_Courante(), 1);
        QCOMPARE(cellule(1, 2), QString("Utilisateur simple"));
        // The digest is unchanged exactly in the two rows where "secret" still works.
        QCOMPARE(motDePasseStocke(omar) == avant, valable == "secret");
        QVERIFY(motDePasseStocke(omar).startsWith("$argon2id$"));
        QCOMPARE(login("OMAR", valable), Resultat_Login::Accepte);
        // The placeholder is never accepted as a password.
        QCOMPARE(login("OMAR", "xxxxxx"), Resultat_Login::Mot_De_Passe_Invalide);
    }

    // The quote in the Nom appears unchanged inside the confirmation question.
    void toggleAsksThenShowsAtOnce()
    {
        ajouter("ALI", "a", true);
        const int omar = ajouter("OMAR", "b");
        QVERIFY(Executer_SQL(db(), "UPDATE user_table SET Nom=? WHERE User_ID=?", {"O'MAR", omar}));
        ouvrir();
        m_form->Aller_A(1);
        Repondeur_Modal r;
        // Three answers, used in order by the three triggers that follow.
        r.Boutons << QMessageBox::No << QMessageBox::Yes << QMessageBox::Yes;
        m_form->Activer_Action->trigger(); // No
        QCOMPARE(Valeur_SQL(db(), "SELECT Actif FROM user_table WHERE User_ID=?", {omar}).toInt(), 1);
        QCOMPARE(cellule(1, 3), QString("Activé"));
        m_form->Activer_Action->trigger(); // Yes
        QCOMPARE(Valeur_SQL(db(), "SELECT Actif FROM user_table WHERE User_ID=?", {omar}).toInt(), 0);
        // The grid and the detail panel show the new state without the window being reopened.
        QCOMPARE(cellule(1, 3), QString("Désactivé"));
        QVERIFY(!m_form->Actif_CheckBox->isChecked());
        QCOMPARE(m_form->Activer_Action->text(), QString("Activer"));
        m_form->Activer_Action->trigger(); // Yes
        QCOMPARE(Valeur_SQL(db(), "SELECT Actif FROM user_table WHERE User_ID=?", {omar}).toInt(), 1);
        QCOMPARE(cellule(1, 3), QString("Activé"));
        // The question is asked even when the answer is No. Its wording follows the state the user
        // is in at that moment.
        QCOMPARE(r.Textes, (QStringList{"Voulez-vous vraiment désactiver l'utilisateur « O'MAR » ?",
                                        "Voulez-vous vraiment désactiver l'utilisateur « O'MAR » ?",
                                        "Voulez-vous vraiment activer l'utilisateur « O'MAR » ?"}));
        // The same three entries in the grid's menu.
        QStringList menu;
        for (QAction *a : m_form->Menu_Utilisateurs->actions())
            menu << a->text();
        // The grid's menu shares these actions, so its third entry follows the state; the user is
        // active again here, hence "Désactiver".
        QCOMPARE(menu, (QStringList{"Nouveau", "Modifier", "Désactiver"}));
    }

    void layoutSavedAtCloseRestoredAtCreation()
    {
        ajouter("ALI", "a", true);
        ouvrir();
        QHeaderView *h = m_form->User_DBGrid->horizontalHeader();
        // moveSection changes only the visual order, giving state, name, user name, type.
        // logicalIndex(1) is therefore the name column, now shown second, and it is set to 300.
        h->moveSection(3, 0); // "État" first
        h->resizeSection(h->logicalIndex(1), 300);
        const QString ini = m_dossier->path() + "/DBGrid_Gros.ini";
        QVERIFY(!QFile::exists(ini)); // saved at close only
        QTest::keyClick(m_form->User_DBGrid, Qt::Key_Escape); // Escape closes the window
        QVERIFY(!m_form->isVisible());
        IniFile f(m_dossier->path(), "DBGrid_Gros.ini");
        // The keys follow the visual position. FieldName0 is the column shown first, and the width
        // is stored under the position: here "1" holds 300 for Nom.
        QCOMPARE(f.readString("User_DBGrid", "FieldName0"), QString("Actif_Text"));
        QCOMPARE(f.readString("User_DBGrid", "TitleName0"), QString("État"));
        QCOMPARE(f.readString("User_DBGrid", "FieldName1"), QString("Nom"));
        QCOMPARE(f.readInt("User_DBGrid", "1", 0), 300);

        // A new window reads the file and restores the columns in the saved order. Column 0 of the
        // model is now the state text, and column 1 keeps its 300 width.
        ouvrir();
        QCOMPARE(cellule(0, 0), QString("Activé"));
        QCOMPARE(cellule(0, 1), QString("NOM ALI"));
        QCOMPARE(m_form->User_DBGrid->horizontalHeader()->sectionSize(1), 300);
    }

    // Each row expects one refusal and the name of the widget that gets focus. Many rows also fill
    // later fields wrongly. For example, "wrong current before mismatch" has a mismatch too, but
    // the current-password check comes first.
    void changePasswordRefusalsInOrder_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("enCours");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString vide = "Le nom d'utilisateur ne doit pas être vide!";
        const QString invalide = "Le mot de passe en cours n'est pas valide!";
        const QString differents = "Le nouveau mot de passe et la confirmation ne sont pas identique!";
        QTest::newRow("empty user name first") << "" << "faux" << "a" << "b" << vide << "UserName_Edit";
        QTest::newRow("wrong current before mismatch") << "ALI" << "Secret" << "a" << "b" << invalide << "En_cours_Edit";
        QTest::newRow("empty current") << "ALI" << "" << "a" << "a" << invalide << "En_cours_Edit";
        // "autre" is OMAR's password. The current password is checked only against the session
        // user's digest.
        QTest::newRow("another user's password") << "ALI" << "autre" << "a" << "a" << invalide << "En_cours_Edit";
        QTest::newRow("mismatch") << "ALI" << "secret" << "a" << "A" << differents << "confirmation_Edit";
        QTest::newRow("empty new password") << "ALI" << "secret" << "" << "" << "Le nouveau mot de passe ne doit pas être vide!"
                                            << "nouveau_Edit";
        QTest::newRow("short new password") << "ALI" << "secret" << "1234567" << "1234567"
                                            << "Le nouveau mot de passe doit contenir au moins 8 caractères!"
                                            << "nouveau_Edit";
        // The current password and the new one are valid, so only the name clash remains.
        QTest::newRow("user name taken") << "omar" << "secret" << "motdepasse" << "motdepasse"
                                         << "Ce nom d'utilisateur est déjà utilisé par un autre utilisateur!" << "UserName_Edit";
    }

    void changePasswordRefusalsInOrder()
    {
        QFETCH(QString, userName);
        QFETCH(QString, enCours);
        QFETCH(QString, nouveau);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The session tells the dialog whose current password to check and which name to show.
        Session_Courante session;
        session.User_ID = ajouter("ALI", "secret", true);
        session.UserName = "ALI";
        ajouter("OMAR", "autre");
        const QString avant = motDePasseStocke(session.User_ID);
        TChanger_Mot_De_Passe_Form f(db(), session, Cout_Hachage::Minimal);
        Repondeur_Modal r;
        r.Pour("Changer_Mot_De_Passe_Form", [&](QDialog *d) {
            taper(f.UserName_Edit, userName);
            taper(f.En_cours_Edit, enCours);
            taper(f.nouveau_Edit, nouveau);
            taper(f.confirmation_Edit, confirmation);
            QTest::keyClick(f.confirmation_Edit, Qt::Key_Return);
            QVERIFY(d->isVisible());
            QVERIFY(d->focusWidget());
            QCOMPARE(d->focusWidget()->objectName(), focus);
            // Escape in the focused field closes the dialog without saving, which ends exec.
            QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
        });
        f.exec();
        QVERIFY2(r.Inattendues.isEmpty(), qPrintable(r.Inattendues.join(',')));
        // One Return gives exactly one refusal message.
        QCOMPARE(r.Textes, QStringList{message});
        // Neither the digest nor the user name changed.
        QCOMPARE(motDePasseStocke(session.User_ID), avant);
        QCOMPARE(Valeur_SQL(db(), "SELECT UserName FROM user_table WHERE User_ID=?", {session.User_ID}).toString(),
                 QString("ALI"));
    }

    void changePasswordThenAgain()
    {
        Session_Courante session;
        session.User_ID = ajouter("ALI", "secret");
        session.UserName = "ALI";
        // The same dialog object is reused for several exec calls, so it must reset its fields
        // each time it is shown.
        TChanger_Mot_De_Passe_Form f(db(), session, Cout_Hachage::Minimal);
        QCOMPARE(f.windowTitle(), QString("Changer le mot de passe"));
        QCOMPARE(f.size(), QSize(418, 266));
        Repondeur_Modal r;
        auto changer = [&](const QString &userName, const QString &enCours, const QString &nouveau) {
            // The three strings are captured by copy; everything else, including the dialog and
            // the responder, by reference.
            r.Pour("Changer_Mot_De_Passe_Form", [&, userName, enCours, nouveau](QDialog *d) {
                // Shown again: the session's name, boxes emptied, focus on the current password.
                QCOMPARE(f.UserName_Edit->text(), QString("ALI"));
                QVERIFY(f.En_cours_Edit->text().isEmpty());
                QVERIFY(f.nouveau_Edit->text().isEmpty());
                QVERIFY(!f.Voir_CheckBox->isChecked());
                QCOMPARE(f.nouveau_Edit->echoMode(), QLineEdit::Password);
                QCOMPARE(d->focusWidget(), f.En_cours_Edit);
                QTest::keyClicks(f.En_cours_Edit, enCours);
                // The click lands 5 pixels from the left edge at mid-height.
                QTest::mouseClick(f.Voir_CheckBox, Qt::LeftButton, {}, QPoint(5, f.Voir_CheckBox->height() / 2));
                QVERIFY(f.Voir_CheckBox->isChecked());
                // One check box reveals all three password fields at once.
                for (QLineEdit *e : {f.En_cours_Edit, f.nouveau_Edit, f.confirmation_Edit})
                    QCOMPARE(e->echoMode(), QLineEdit::Normal);
                taper(f.UserName_Edit, userName);
                taper(f.nouveau_Edit, nouveau);
                taper(f.confirmation_Edit, nouveau);
                cliquer(d, "Valider_Button");
            });
            f.exec();
        };
        changer("ALI2", "secret", "deuxdeux");
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(f.En_cours_Edit->text().isEmpty()); // nothing typed stays in the hidden dialog
        QVERIFY(f.nouveau_Edit->text().isEmpty());
        QCOMPARE(login("ALI2", "deuxdeux"), Resultat_Login::Accepte);
        QCOMPARE(login("ALI2", "secret"), Resultat_Login::Mot_De_Passe_Invalide);

        // The current password is now the new one, not the one typed at login.
        changer("ALI2", "secret", "troistrois");
        QCOMPARE(f.result(), int(QDialog::Rejected));
        changer("ALI2", "deuxdeux", "troistrois");
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Over the three runs only one refusal text was shown.
        QCOMPARE(r.Textes, (QStringList{"Le mot de passe en cours n'est pas valide!"}));
        QCOMPARE(r.Inattendues, QStringList{"Changer_Mot_De_Passe_Form (resté ouvert)"});
        QCOMPARE(login("ALI2", "troistrois"), Resultat_Login::Accepte);
    }

    void mainMenuEntries_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << true;
        QTest::newRow("simple user") << false;
    }

    void mainMenuEntries()
    {
        QFETCH(bool, admin);
        // Points the client folder at the temporary directory before Programme is built on that
        // same folder.
        Serveur_Test::Pointer_Dossier_Client(m_dossier->path());
        Programme programme(m_dossier->path(), "menu_utilisateurs");
        programme.Utiliser_Hachage_Minimal();
        programme.Lire_Parametres_Demarrage();
        programme.Preparer_Login();
        // The account is created after the login is prepared and before it is validated. Its
        // administrator flag comes from the data row.
        ajouter("CHEF", "pw", admin);
        QString erreur;
        QCOMPARE(programme.Valider_Login("CHEF", "pw", &erreur), Resultat_Login::Accepte);
        programme.Entrer_Et_Commencer("CHEF");
        TKorvane_Form principale(programme, [] {});
        // Built after the login is accepted, so the menu entries follow the type of the logged-in
        // user.
        auto *fenetres = new Fenetres_Utilisateurs(programme, principale);
        QAction *utilisateurs = principale.Action(TKorvane_Form::Entree::Utilisateurs);
        QAction *changer = principale.Action(TKorvane_Form::Entree::Changer_Mot_De_Passe);
        // The users entry is shown and enabled only for an administrator. The change-password
        // entry is available to every user.
        QCOMPARE(utilisateurs->isVisible(), admin);
        QCOMPARE(utilisateurs->isEnabled(), admin);
        QVERIFY(changer->isVisible() && changer->isEnabled());

        Repondeur_Modal r;
        QString nom;
        r.Pour("Changer_Mot_De_Passe_Form", [&](QDialog *d) {
            nom = d->findChild<QLineEdit *>("UserName_Edit")->text();
            // The dialog shows the logged-in user name. Calling reject closes it without a change.
            d->reject();
        });
        changer->trigger();
        QCOMPARE(r.Fenetres, QStringList{"Changer_Mot_De_Passe_Form"});
        QCOMPARE(nom, QString("CHEF"));
        if (admin) {
            utilisateurs->trigger();
            QVERIFY(fenetres->Utilisateurs->isVisible());
            // Its own size within the screen, the journal still in sight behind it.
            QVERIFY(!fenetres->Utilisateurs->isMaximized());
            QVERIFY(fenetres->Utilisateurs->screen()->availableGeometry().contains(
                fenetres->Utilisateurs->frameGeometry()));
            // CHEF is the only row in the table.
            QCOMPARE(fenetres->Utilisateurs->Modele().rowCount(), 1);
            fenetres->Utilisateurs->close();
        } else {
            // For a simple user the users window is never created, so the pointer stays null.
            QVERIFY(!fenetres->Utilisateurs);
        }
    }
};

// A full QApplication is used because real widgets are shown offscreen.
QTEST_MAIN(TestFenetresUtilisateurs)
#include "tst_users_gestion_fenetres.moc"
