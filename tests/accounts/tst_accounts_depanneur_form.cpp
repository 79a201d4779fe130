// The sub-reseller window, its name window and the chooser driven offscreen with keys and
// clicks against the real database: what the user sees and what ends up in the tables.

#include "accounts/comptes_clients.h"
#include "accounts/depanneur_comptes.h"
#include "accounts/ui/depanneur_dialog_form.h"
#include "accounts/ui/depanneur_form.h"
#include "accounts/ui/depanneur_nom_form.h"
#include "accounts/ui/motif_correction_form.h"
#include "accounts/ui/reglement_form.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "commun/ui/champ_montant.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

// The three windows persist between calls to ouvrir within one test, so a test that reopens the
// window gets the same Depanneur_Form. cleanup tears them down after every test.
class TestDepanneurForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<Ajout_Depanneur_Form> m_ajout;
    std::unique_ptr<Reglement_Form> m_reglement;
    std::unique_ptr<Depanneur_Form> m_form;

    QSqlDatabase db() { return Serveur_Test::Base(); }
    double dette(int id)
    {
        return Valeur_SQL(db(), "SELECT Credit FROM depanneur_table WHERE Depanneur_ID=?", {id}).toDouble();
    }

    // Builds the form on first use only, passing it 4 and the two dialogs it opens. Later calls
    // only switch the current sub-reseller and show the form again. With 0 the window picks its
    // own row, which searchStepsWithEnter shows to be the first created.
    void ouvrir(int depanneur = 0)
    {
        if (!m_form) {
            m_ajout = std::make_unique<Ajout_Depanneur_Form>();
            m_reglement = std::make_unique<Reglement_Form>();
            m_form = std::make_unique<Depanneur_Form>(db(), Serveur_Test::Dossier_Programme(), 4, m_ajout.get(),
                                                      m_reglement.get());
        }
        m_form->Definir_Depanneur(depanneur);
        m_form->show();
        // Keys and clicks need an exposed window, so the test waits for it before going on.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // Gives the name in column 0 of the grid's current row, or an empty string when no row is
    // current.
    QString nomCourant()
    {
        const QModelIndex i = m_form->Depanneur_DBGrid->currentIndex();
        return i.isValid() ? i.siblingAtColumn(0).data().toString() : QString();
    }

    // Types a name and a debt, then Enter on the debt ("Enregistrer").
    static void saisir(QDialog *d, const QString &nom, const QString &credit)
    {
        // The responder passes a plain QDialog, so the cast relies on the handler being registered
        // for "Ajout_Depanneur_Form".
        auto *f = static_cast<Ajout_Depanneur_Form *>(d);
        // A null QString leaves the field as the window filled it. This is how callers keep the
        // shown debt or name untouched.
        if (!nom.isNull()) {
            // Selecting first makes the typed keys replace the text instead of being added to it.
            f->Depanneur_Name_Edit->selectAll();
            QTest::keyClicks(f->Depanneur_Name_Edit, nom);
        }
        QTest::keyClick(f->Depanneur_Name_Edit, Qt::Key_Return);
        if (!credit.isNull()) {
            f->Montant_Edit->selectAll();
            QTest::keyClicks(f->Montant_Edit, credit);
        }
        QTest::keyClick(f->Montant_Edit, Qt::Key_Return);
    }

private Q_SLOTS:
    void init() { Serveur_Test::Reinitialiser(); }

    // The form is destroyed before the two dialogs because it holds raw pointers to them.
    void cleanup()
    {
        m_form.reset();
        m_reglement.reset();
        m_ajout.reset();
    }

    void newModifyDelete()
    {
        ouvrir();
        // With no sub-reseller in the table no row is current, so modify and add payment start
        // disabled.
        QVERIFY(!m_form->Modifier_Depanneur_Button->isEnabled());
        QVERIFY(!m_form->Ajouter_Versement_Button->isEnabled());
        QCOMPARE(m_form->windowTitle(), QString("Dépanneurs"));

        Repondeur_Modal r;
        // All three attempts happen in one opening of the dialog. "le passager" is refused for
        // containing PASSAGER, whatever the case, and a blank name is refused as empty. The valid
        // entry is typed only if the dialog is still shown. r collects the texts of the two
        // message boxes in order.
        r.Pour("Ajout_Depanneur_Form", [&](QDialog *d) {
            saisir(d, "le passager", "0");
            saisir(d, " ", QString());
            if (d->isVisible())
                saisir(d, "hamid", "1500,5");
        });
        m_form->Nouveau_Depanneur_Button->click();
        QCOMPARE(r.Textes, (QStringList{"Le nom ne doit pas contenir le mot \"PASSAGER\"!", "Le nom ne doit pas être vide!"}));
        // The saved name is upper-cased to "HAMID", and "1500,5" with a decimal comma is read as
        // 1500.5.
        QCOMPARE(nomCourant(), QString("HAMID"));
        const int hamid = m_form->Depanneur_Courant();
        QCOMPARE(dette(hamid), 1500.5);
        QVERIFY(m_form->Modifier_Depanneur_Button->isEnabled());

        // A namesake is allowed.
        r.Textes.clear();
        r.Pour("Ajout_Depanneur_Form", [&](QDialog *d) { saisir(d, "HAMID", "0"); });
        m_form->Nouveau_Depanneur_Button->click();
        QVERIFY(r.Textes.isEmpty());
        // Nombre_Depanneurs counts the grid's rows, and the new row becomes current.
        QCOMPARE(m_form->Nombre_Depanneurs(), 2);
        const int second = m_form->Depanneur_Courant();
        QVERIFY(second != hamid);

        // Modify: an untouched debt is not written over one that moved meanwhile.
        m_form->reject();
        ouvrir(hamid);
        QCOMPARE(m_form->Depanneur_Courant(), hamid);
        QVERIFY(Executer_SQL(db(), "UPDATE depanneur_table SET Credit=Credit+200 WHERE Depanneur_ID=?", {hamid}));
        QString affiche;
        r.Pour("Ajout_Depanneur_Form", [&](QDialog *d) {
            affiche = static_cast<Ajout_Depanneur_Form *>(d)->Montant_Edit->text();
            saisir(d, "HAMID KIOSQUE", QString());
        });
        m_form->Modifier_Depanneur_Button->click();
        // The dialog still shows 1 500,50, the value loaded before the UPDATE. Yet saving with the
        // debt untouched keeps the 1700.5 now in the table.
        QCOMPARE(affiche, QString("1 500,50"));
        QCOMPARE(Comptes_Depanneurs(db()).Lire_Depanneur(hamid)->Nom, QString("HAMID KIOSQUE"));
        QCOMPARE(dette(hamid), 1700.5);
        // A debt typed by hand asks its reason first.
        r.Pour("Ajout_Depanneur_Form", [&](QDialog *d) { saisir(d, QString(), "42,25"); });
        r.Pour("Motif_Correction_Form", [&](QDialog *d) {
            auto *f = static_cast<Motif_Correction_Form *>(d);
            // After the previous save the window holds the moved debt, so the reason dialog shows
            // 1 700,50 as the value before the correction.
            QCOMPARE(f->Avant_Label->text(), QString("1 700,50 DA"));
            QTest::keyClicks(f->Motif_Edit, "Accord du patron");
            f->Confirmer_Button->click();
        });
        m_form->Modifier_Depanneur_Button->click();
        // The typed 42,25 replaces the current 1700.5.
        QCOMPARE(dette(hamid), 42.25);

        // Delete: the question, then the row goes; his payments stay.
        QVERIFY(Comptes_Depanneurs(db()).Ajouter_Versement_Depanneur(hamid, 10, QDate::currentDate(), 4) > 0);
        r.Textes.clear();
        // Queued answers for the two confirmations: the first click gets No and removes nothing,
        // the second gets Yes.
        r.Boutons << QMessageBox::No << QMessageBox::Yes;
        m_form->Supprimer_Depanneur_Button->click();
        QCOMPARE(m_form->Nombre_Depanneurs(), 2);
        m_form->Supprimer_Depanneur_Button->click();
        QCOMPARE(r.Textes.at(0), QString("Voulez-vous vraiment supprimer le dépanneur « HAMID KIOSQUE » ?"));
        QCOMPARE(m_form->Nombre_Depanneurs(), 1);
        // Once he is deleted, the remaining namesake becomes current.
        QCOMPARE(m_form->Depanneur_Courant(), second);
        // His 10 DA payment is still there under his old id in Client_ID, the column both kinds of
        // payment use.
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM versement_table WHERE Client_ID=?", {hamid}).toInt(), 1);
    }

    void paymentsThroughTheWindow()
    {
        const int id = Comptes_Depanneurs(db()).Creer_Depanneur("SAMIR", 3000);
        // A client payment under the same id is not his.
        const int client = Comptes_Clients(db()).Creer_Client("SAMIR", 0);
        QCOMPARE(client, id);
        QVERIFY(Comptes_Clients(db()).Ajouter_Versement(client, 77, QDate::currentDate(), 4) > 0);
        ouvrir(id);
        // The client's 77 DA payment under the same id is not listed, and with no payment the
        // modify button stays disabled.
        QCOMPARE(m_form->Versements_Grid->rowCount(), 0);
        QVERIFY(!m_form->Modifier_Versement_Button->isEnabled());

        Repondeur_Modal r;
        QString titre, personne, nom;
        // The title, person label and name are captured to check that the payment dialog was set
        // up for a sub-reseller. The typed 1000 replaces the prefilled amount, so 3000 - 1000 =
        // 2000.
        r.Pour("Reglement_Form", [&](QDialog *d) {
            auto *f = static_cast<Reglement_Form *>(d);
            titre = f->windowTitle();
            personne = f->Person_Type_Label->text();
            nom = f->Client_Edit->text();
            f->Montant_Versement_Edit->selectAll();
            QTest::keyClicks(f->Montant_Versement_Edit, "1000");
            f->OK_Button->click();
        });
        m_form->Ajouter_Versement_Button->click();
        QCOMPARE(titre, QString("Règlement dépanneur"));
        QCOMPARE(personne, QString("Dépanneur"));
        QCOMPARE(nom, QString("SAMIR"));
        QCOMPARE(dette(id), 2000.0);
        QCOMPARE(m_form->Versements_Grid->rowCount(), 1);
        // Both grids refresh after the payment: column 1 of the payments grid shows the amount,
        // and column 1 of the main grid the new debt.
        QCOMPARE(m_form->Versements_Grid->item(0, 1)->text(), QString("1 000,00 DA"));
        QCOMPARE(m_form->Depanneur_DBGrid->model()->index(0, 1).data().toString(), QString("2 000,00 DA"));

        // The only payment is the current one. 1200 replaces 1000, so the debt falls by another
        // 200: 2000 - 200 = 1800.
        r.Pour("Reglement_Form", [&](QDialog *d) {
            auto *f = static_cast<Reglement_Form *>(d);
            f->Montant_Versement_Edit->selectAll();
            QTest::keyClicks(f->Montant_Versement_Edit, "1200");
            f->OK_Button->click();
        });
        m_form->Modifier_Versement_Button->click();
        QCOMPARE(dette(id), 1800.0);

        // Deleting a payment asks for a reason through Motif_Correction_Form instead of a message
        // box, so r.Textes stays empty. The full 1200 comes back, giving 3000.
        r.Pour("Motif_Correction_Form", [&](QDialog *d) {
            auto *f = static_cast<Motif_Correction_Form *>(d);
            QTest::keyClicks(f->Motif_Edit, "Erreur de saisie");
            f->Confirmer_Button->click();
        });
        m_form->Supprimer_Versement_Button->click();
        QVERIFY(r.Textes.isEmpty());
        QCOMPARE(dette(id), 3000.0);
        QCOMPARE(m_form->Versements_Grid->rowCount(), 0);
        // The one remaining payment is the client's 77 DA.
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM versement_table").toInt(), 1); // the client's
    }

    void searchStepsWithEnter()
    {
        Comptes_Depanneurs d(db());
        d.Creer_Depanneur("OMAR", 0);
        const int a = d.Creer_Depanneur("KARIM ALI", 0);
        const int b = d.Creer_Depanneur("ALI MOBILE", 0);
        const int c = d.Creer_Depanneur("SALIM", 0);
        ouvrir();
        QCOMPARE(nomCourant(), QString("OMAR"));
        Repondeur_Modal r;
        // Enter with an empty line does nothing.
        QTest::keyClick(m_form->Search_Edit, Qt::Key_Return);
        QVERIFY(r.Textes.isEmpty());
        QTest::keyClicks(m_form->Search_Edit, "ali");
        // Typing does not filter the grid. Each Enter moves the current row to the next match in
        // creation order, KARIM ALI, ALI MOBILE, SALIM, then back to KARIM ALI.
        QCOMPARE(m_form->Nombre_Depanneurs(), 4); // the grid is not filtered
        for (int attendu : {a, b, c, a}) {
            QTest::keyClick(m_form->Search_Edit, Qt::Key_Return);
            QCOMPARE(m_form->Depanneur_Courant(), attendu);
        }
        m_form->Search_Edit->clear();
        QTest::keyClicks(m_form->Search_Edit, "ZZZ");
        QTest::keyClick(m_form->Search_Edit, Qt::Key_Return);
        // A text with no match produces one message box.
        QCOMPARE(r.Textes, QStringList{"La recherche n'a donné aucun résultat!"});

        // One created in the window is searchable after the window is opened again.
        r.Pour("Ajout_Depanneur_Form", [&](QDialog *dlg) { saisir(dlg, "ZZZ", "0"); });
        m_form->Nouveau_Depanneur_Button->click();
        m_form->Search_Edit->clear();
        QTest::keyClicks(m_form->Search_Edit, "ZZZ");
        QTest::keyClick(m_form->Search_Edit, Qt::Key_Return);
        // Right after ZZZ is created in the window, the search still reports no result, which is
        // the second message. Reopening clears the line, and ZZZ is then found with no new
        // message.
        QCOMPARE(r.Textes.size(), 2);
        m_form->reject();
        ouvrir();
        QCOMPARE(m_form->Search_Edit->text(), QString());
        QTest::keyClicks(m_form->Search_Edit, "ZZZ");
        QTest::keyClick(m_form->Search_Edit, Qt::Key_Return);
        QCOMPARE(nomCourant(), QString("ZZZ"));
        QCOMPARE(r.Textes.size(), 2);
    }

    void chooser()
    {
        Comptes_Depanneurs d(db());
        d.Creer_Depanneur("ZOHIR", 0);
        const int amine = d.Creer_Depanneur("AMINE", 0);
        d.Creer_Depanneur("MOURAD", 0);
        Depanneur_Dialog_Form choix(db());
        Repondeur_Modal r;
        r.Pour("Depanneur_Dialog_Form", [&](QDialog *dlg) {
            auto *f = static_cast<Depanneur_Dialog_Form *>(dlg);
            QCOMPARE(f->Titre_Label->text(), QString("Dépanneurs"));
            // Unlike the main window's search, typing "ami" in Nom_Edit filters the rows down to
            // AMINE alone, and OK takes that row.
            QCOMPARE(f->Nombre_Lignes(), 3);
            QTest::keyClicks(f->Nom_Edit, "ami");
            QCOMPARE(f->Nombre_Lignes(), 1);
            f->OK_Button->click();
        });
        choix.exec();
        QVERIFY(choix.Choisi());
        QCOMPARE(choix.Depanneur_ID(), amine);
        QCOMPARE(choix.Nom(), QString("AMINE"));
        // Next opening: the last choice selected, list by name; Escape chooses nothing.
        int selection = 0;
        r.Pour("Depanneur_Dialog_Form", [&](QDialog *dlg) {
            auto *f = static_cast<Depanneur_Dialog_Form *>(dlg);
            // On the second exec of the same dialog the current row is 0. By name AMINE, MOURAD,
            // ZOHIR, that row is AMINE, the last choice. Escape then closes it without a choice.
            selection = f->Grille->currentIndex().row();
            QTest::keyClick(f->Nom_Edit, Qt::Key_Escape);
        });
        choix.exec();
        QVERIFY(!choix.Choisi());
        QCOMPARE(selection, 0);
    }

    void gridLayoutSaved()
    {
        Comptes_Depanneurs(db()).Creer_Depanneur("ALI", 10);
        const QString dossier = Serveur_Test::Dossier_Programme();
        // Deleting the ini first means any saved layout can only come from this run.
        QFile::remove(dossier + "/" + Fichiers_Ini::DBGrid_Gros);
        ouvrir();
        QHeaderView *h = m_form->Depanneur_DBGrid->horizontalHeader();
        // The press and release around moveSection make the header see a drag of section 1, the
        // debt, to the first place.
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        h->moveSection(1, 0);
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        IniFile ini(dossier, Fichiers_Ini::DBGrid_Gros);
        // QTRY_COMPARE polls because the layout may be written only after further events are
        // processed.
        QTRY_COMPARE(ini.readString("Depanneur_DBGrid", "FieldName0"), QString("Credit"));
        // cleanup destroys the form, so the next ouvrir builds a fresh one that reads the saved
        // layout and shows "Dette" first.
        cleanup();
        ouvrir();
        QCOMPARE(m_form->Depanneur_DBGrid->model()->headerData(0, Qt::Horizontal).toString(), QString("Dette"));
        // The ini is removed again so other tests open with the default layout.
        QFile::remove(dossier + "/" + Fichiers_Ini::DBGrid_Gros);
    }
};

QTEST_MAIN(TestDepanneurForm)
#include "tst_accounts_depanneur_form.moc"
