// The client window and its small windows driven offscreen with keys and clicks, against the
// real database: what the user sees in the grids and what ends up in the tables.

#include "accounts/comptes_clients.h"
#include "accounts/modele_clients.h"
#include "accounts/ui/ajout_client_form.h"
#include "accounts/ui/ajout_numero_client_form.h"
#include "accounts/ui/client_dialog_form.h"
#include "accounts/ui/client_form.h"
#include "accounts/ui/motif_correction_form.h"
#include "accounts/montant_compte.h"
#include "accounts/ui/reglement_form.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "commun/ui/champ_montant.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>

// Each test builds the client window and its dialogs afresh through ouvrir, against a database
// reset by init. Repondeur_Modal is given a handler per dialog name with Pour; the tests then read
// its Textes for the texts of the message boxes shown, and queue answers in Boutons.
class TestClientForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<Client_Dialog_Form> m_choix;
    // The fixture owns the dialogs. Client_Form receives them as raw pointers, so they must
    // outlive it.
    std::unique_ptr<Ajout_Client_Form> m_ajout;
    std::unique_ptr<Ajout_Numero_Client_Form> m_numero;
    std::unique_ptr<Reglement_Form> m_reglement;
    std::unique_ptr<Client_Form> m_form;

    QSqlDatabase db() { return Serveur_Test::Base(); }
    // Reads Credit straight from client_table, so the assertions check what was stored, not what
    // the window shows.
    double dette(int id) { return Valeur_SQL(db(), "SELECT Credit FROM client_table WHERE Client_ID=?", {id}).toDouble(); }

    void ouvrir(int client = 0)
    {
        // m_choix is made before m_ajout, which takes it, and every dialog is made before the form
        // that takes pointers to them.
        m_choix = std::make_unique<Client_Dialog_Form>(db());
        m_ajout = std::make_unique<Ajout_Client_Form>(db(), m_choix.get());
        m_numero = std::make_unique<Ajout_Numero_Client_Form>();
        m_reglement = std::make_unique<Reglement_Form>();
        m_form = std::make_unique<Client_Form>(db(), Serveur_Test::Dossier_Programme(), 5, m_ajout.get(),
                                               m_numero.get(), m_reglement.get());
        // Client 0 names no client. openingAndButtonStates shows the window then picks the first
        // client.
        m_form->Definir_Client(client);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    QString nomCourant()
    {
        // Empty when the grid has no current index. The view's row is used as the model row.
        const QModelIndex i = m_form->Clients_DBGrids->currentIndex();
        return i.isValid() ? m_form->Modele().Client(i.row()).Nom : QString();
    }

    // Types a name and a debt in the client name window, then Enter on the debt.
    static void saisir(QDialog *d, const QString &nom, const QString &credit)
    {
        // The handler gets a QDialog*, so it must be registered under the name of the dialog it
        // casts to.
        auto *f = static_cast<Ajout_Client_Form *>(d);
        // A null QString skips the field. Any other value replaces the selected text by typing it.
        if (!nom.isNull()) {
            f->Client_Name_Edit->selectAll();
            QTest::keyClicks(f->Client_Name_Edit, nom);
        }
        // Return in the name field moves to the debt field; Return there saves.
        QTest::keyClick(f->Client_Name_Edit, Qt::Key_Return); // to the debt
        if (!credit.isNull()) {
            f->Montant_Edit->selectAll();
            QTest::keyClicks(f->Montant_Edit, credit);
        }
        QTest::keyClick(f->Montant_Edit, Qt::Key_Return);     // "Enregistrer"
    }

    // Gives the reason asked before a debt changes by hand ("" : cancels the change).
    static void motif(QDialog *d, const QString &texte)
    {
        auto *f = static_cast<Motif_Correction_Form *>(d);
        // Confirmer is disabled until a reason is typed, whatever text is then given.
        QVERIFY(!f->Confirmer_Button->isEnabled()); // no reason, no change
        // An empty reason means cancelling the change.
        if (texte.isEmpty()) {
            f->Annuler_Button->click();
            return;
        }
        QTest::keyClicks(f->Motif_Edit, texte);
        f->Confirmer_Button->click();
    }

    static void payer(QDialog *d, const QString &montant)
    {
        auto *f = static_cast<Reglement_Form *>(d);
        // The typed amount replaces the field's whole content.
        f->Montant_Versement_Edit->selectAll();
        QTest::keyClicks(f->Montant_Versement_Edit, montant);
        f->OK_Button->click();
    }

private Q_SLOTS:
    // Each test starts from a freshly reset database.
    void init() { Serveur_Test::Reinitialiser(); }

    void cleanup()
    {
        // The objects go in the reverse order of their creation: the form first, since it points
        // at the dialogs, and m_choix last, since m_ajout was given it.
        m_form.reset();
        m_reglement.reset();
        m_numero.reset();
        m_ajout.reset();
        m_choix.reset();
    }

    void openingAndButtonStates()
    {
        ouvrir();
        // With no client, only "Nouveau" is enabled.
        QVERIFY(!m_form->Modifier_Client_Button->isEnabled());
        QVERIFY(!m_form->Ajouter_Numero_Button->isEnabled());
        QVERIFY(!m_form->Ajouter_Versement_Button->isEnabled());
        QVERIFY(m_form->Nouveau_Client_Button->isEnabled());
        QVERIFY(!m_form->Exporter_Client_Button->isEnabled());
        m_form->reject();

        Comptes_Clients c(db());
        const int zohra = c.Creer_Client("ZOHRA", 0);
        c.Creer_Client("AMINE", 0);
        QVERIFY(c.Ajouter_Numero(zohra, "0661000000"));
        // An unknown client (a walk-in row): the first client.
        ouvrir(0);
        // AMINE comes first although it was created after ZOHRA, so the first row follows the
        // list's order, not creation order.
        QCOMPARE(nomCourant(), QString("AMINE"));
        QVERIFY(m_form->Modifier_Client_Button->isEnabled());
        QVERIFY(!m_form->Supprimer_Numero_Button->isEnabled());
        QVERIFY(!m_form->Modifier_Versement_Button->isEnabled());
        m_form->reject();
        ouvrir(zohra);
        QCOMPARE(nomCourant(), QString("ZOHRA"));
        QCOMPARE(m_form->Numeros_Grid->rowCount(), 1);
        // "0661000000" is shown in pairs: "06 61 00 00 00".
        QCOMPARE(m_form->Numeros_Grid->item(0, 0)->text(), QString("06 61 00 00 00"));
        QVERIFY(m_form->Supprimer_Numero_Button->isEnabled());
        // Focus starts in the search field.
        QCOMPARE(m_form->focusWidget(), m_form->Search_Edit);
        // The search matches the typed text, apostrophe included.
        c.Creer_Client("L'HADJ", 0);
        m_form->reject();
        ouvrir();
        // Typing "l'h" in lower case finds "L'HADJ", so the search ignores case and keeps the
        // apostrophe.
        QTest::keyClicks(m_form->Search_Edit, "l'h");
        QCOMPARE(m_form->Modele().rowCount(), 1);
        QCOMPARE(nomCourant(), QString("L'HADJ"));
    }

    void newClientChecksAndDecimals()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 100);
        ouvrir();
        Repondeur_Modal r;
        r.Pour("Ajout_Client_Form", [&](QDialog *d) {
            auto *f = static_cast<Ajout_Client_Form *>(d);
            // Refused names keep the window open with its contents.
            saisir(d, "LE PASSAGER", "1 250 000,5");
            // After clearing, an empty name gives the second refusal.
            f->Client_Name_Edit->clear();
            saisir(d, "", QString());
            // Typed in another case, not taken from the suggestions.
            QTest::keyClicks(f->Client_Name_Edit, "ali");
            QVERIFY(f->ListBox1->isVisible());
            QTest::keyClick(f->Client_Name_Edit, Qt::Key_Escape);
            QVERIFY(!f->ListBox1->isVisible());
            f->Enregistrer_Button->click();
            // Typing "ali" leaves "ALI" in the field, so the field holds upper case.
            QCOMPARE(f->Client_Name_Edit->text(), QString("ALI"));
            f->Client_Name_Edit->clear();
            saisir(d, "KARIM", QString());
        });
        // The dialog is modal, so the whole handler runs inside this click, and the assertions
        // after it see the end result.
        m_form->Nouveau_Client_Button->click();
        // The three refusals come in the order they were provoked.
        QCOMPARE(r.Textes, (QStringList{"Le nom ne doit pas contenir le mot \"PASSAGER\"!", "Le nom ne doit pas être vide!",
                                        "Ce nom existe déjà!"}));
        QVERIFY(r.Inattendues.isEmpty());
        QCOMPARE(nomCourant(), QString("KARIM"));
        const int karim = c.Client_Du_Nom("KARIM");
        // "1 250 000,5", with spaces between groups and a decimal comma, is stored as 1250000.5.
        QCOMPARE(dette(karim), 1250000.5);
        // Column 1 shows the debt with spaces between groups, two decimals and "DA".
        QCOMPARE(m_form->Clients_DBGrids->model()->index(m_form->Clients_DBGrids->currentIndex().row(), 1).data().toString(),
                 QString("1 250 000,50 DA"));

        // Enter creates what was typed while suggestions show: "OMAR" next to "OMAR BEN", with its debt.
        c.Creer_Client("OMAR BEN", 0);
        r.Pour("Ajout_Client_Form", [&](QDialog *d) {
            auto *f = static_cast<Ajout_Client_Form *>(d);
            QTest::keyClicks(f->Client_Name_Edit, "omar");
            QVERIFY(f->ListBox1->isVisible());
            // Return keeps the typed "OMAR" even though the suggestion "OMAR BEN" is visible.
            QTest::keyClick(f->Client_Name_Edit, Qt::Key_Return); // keeps OMAR, moves to the debt
            QCOMPARE(f->Client_Name_Edit->text(), QString("OMAR"));
            f->Montant_Edit->selectAll();
            QTest::keyClicks(f->Montant_Edit, "300");
            QTest::keyClick(f->Montant_Edit, Qt::Key_Return);
        });
        m_form->Nouveau_Client_Button->click();
        QCOMPARE(nomCourant(), QString("OMAR"));
        QCOMPARE(dette(c.Client_Du_Nom("OMAR")), 300.0);

        // Moving to a suggestion picks that client: he is shown, no namesake is made, and the
        // debt typed meanwhile is said not to be saved.
        r.Textes.clear();
        r.Pour("Ajout_Client_Form", [&](QDialog *d) {
            auto *f = static_cast<Ajout_Client_Form *>(d);
            QTest::keyClicks(f->Client_Name_Edit, "al");
            QCOMPARE(f->ListBox1->count(), 1);
            // Key_Down highlights the only suggestion, ALI, and Return takes it.
            QTest::keyClick(f->Client_Name_Edit, Qt::Key_Down);
            QTest::keyClick(f->Client_Name_Edit, Qt::Key_Return); // takes ALI, moves to the debt
            f->Montant_Edit->selectAll();
            QTest::keyClicks(f->Montant_Edit, "50");
            QTest::keyClick(f->Montant_Edit, Qt::Key_Return);
        });
        m_form->Nouveau_Client_Button->click();
        QCOMPARE(r.Textes.size(), 1);
        // The single message names ALI and says the 50 typed is not saved.
        QVERIFY(r.Textes.first().startsWith(QString("Le client « ALI » existe déjà")));
        QVERIFY(r.Textes.first().contains("n'est pas enregistré"));
        QCOMPARE(nomCourant(), QString("ALI"));
        // Still one ALI, and its debt stays 100.
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM client_table WHERE Nom='ALI'").toInt(), 1);
        QCOMPARE(dette(ali), 100.0);
    }

    void typedAmountsAndLongNames()
    {
        ouvrir();
        Repondeur_Modal r;
        r.Pour("Ajout_Client_Form", [&](QDialog *d) {
            auto *f = static_cast<Ajout_Client_Form *>(d);
            // A name stops at its column's length.
            QTest::keyClicks(f->Client_Name_Edit, QString(120, 'N'));
            // 120 characters are typed, but the field keeps only Longueur_Nom_Client of them.
            QCOMPARE(f->Client_Name_Edit->text().size(), Longueur_Nom_Client);
            // The long name is kept and the debt is set to 10.
            saisir(d, QString(), "10");
        });
        m_form->Nouveau_Client_Button->click();
        const int id = Comptes_Clients(db()).Client_Du_Nom(QString(Longueur_Nom_Client, 'N'));
        QVERIFY(id > 0);

        // The payment field refuses what it cannot take, saying so; a large amount is asked about.
        m_reglement->Seuil_Confirmation = [] { return 5000.0; };
        QStringList refus;
        r.Pour("Reglement_Form", [&](QDialog *d) {
            auto *f = static_cast<Reglement_Form *>(d);
            f->Montant_Versement_Edit->selectAll();
            // The minus sign is refused with a message, and the field keeps "500".
            QTest::keyClicks(f->Montant_Versement_Edit, "-500");
            refus << f->Montant_Versement_Edit->Dernier_Refus();
            QCOMPARE(f->Montant_Versement_Edit->text(), QString("500"));
            f->Montant_Versement_Edit->selectAll();
            // "1e309" is refused as not being digits and a comma. "9999999999" is refused as above
            // 1 000 000 000.
            QTest::keyClicks(f->Montant_Versement_Edit, "1e309");
            refus << f->Montant_Versement_Edit->Dernier_Refus();
            f->Montant_Versement_Edit->selectAll();
            QTest::keyClicks(f->Montant_Versement_Edit, "9999999999");
            refus << f->Montant_Versement_Edit->Dernier_Refus();
            f->Montant_Versement_Edit->selectAll();
            QTest::keyClicks(f->Montant_Versement_Edit, "60000");
            // The answers come from Boutons in order: No first, so the window stays open.
            f->OK_Button->click(); // asked, answered No: the window stays
            QVERIFY(f->isVisible());
            f->OK_Button->click(); // asked, answered Yes
        });
        // The answers are queued before the click, because the handler runs inside it.
        r.Boutons << QMessageBox::No << QMessageBox::Yes;
        m_form->Ajouter_Versement_Button->click();
        QCOMPARE(refus, (QStringList{"Le montant ne peut pas être négatif!",
                                     "Le montant ne contient que des chiffres et une virgule!",
                                     "Le montant ne peut pas dépasser 1 000 000 000 DA!"}));
        // One question per OK press, both for 60 000 DA.
        QCOMPARE(r.Textes, (QStringList{"Voulez-vous vraiment enregistrer un versement de 60 000 DA ?",
                                        "Voulez-vous vraiment enregistrer un versement de 60 000 DA ?"}));
        // 10 - 60000 = -59990: a payment larger than the debt leaves it negative.
        QCOMPARE(dette(id), 10.0 - 60000.0);
    }

    void modifyKeepsAnUntouchedDebt_data()
    {
        QTest::addColumn<double>("debt");
        // A decimal debt and a debt above a million, each checked to survive a save that leaves
        // the field untouched.
        QTest::newRow("decimals") << 1500.50;
        QTest::newRow("above one million") << 1250000.0;
    }

    void modifyKeepsAnUntouchedDebt()
    {
        QFETCH(double, debt);
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", debt);
        c.Creer_Client("OMAR", 0);
        ouvrir(ali);
        // A transfer goes out after the window was filled.
        QVERIFY(Executer_SQL(db(), "UPDATE client_table SET Credit=Credit+100 WHERE Client_ID=?", {ali}));
        Repondeur_Modal r;
        QString creditAffiche;
        r.Pour("Ajout_Client_Form", [&](QDialog *d) {
            auto *f = static_cast<Ajout_Client_Form *>(d);
            // Records the amount the dialog shows on opening.
            creditAffiche = f->Montant_Edit->text();
            // His own name as it is: accepted.
            saisir(d, QString(), QString());
        });
        m_form->Modifier_Client_Button->click();
        QVERIFY(r.Textes.isEmpty());
        // The debt is shown as loaded, before the +100: "1 500,50" with its decimals, "1 250 000"
        // without any.
        QCOMPARE(creditAffiche, debt == 1500.50 ? QString("1 500,50") : QString("1 250 000"));
        // The untouched field did not overwrite the +100: the debt is debt + 100.
        QCOMPARE(dette(ali), debt + 100);

        // Renamed: the debt stays; another client's name is refused.
        r.Pour("Ajout_Client_Form", [&](QDialog *d) {
            auto *f = static_cast<Ajout_Client_Form *>(d);
            // "omar" is refused because OMAR exists. The window stays visible, so the second entry
            // renames to "ALI BENALI".
            saisir(d, "omar", QString());
            if (f->isVisible())
                saisir(d, "ALI BENALI", QString());
        });
        m_form->Modifier_Client_Button->click();
        QCOMPARE(r.Textes, QStringList{"Ce nom existe déjà!"});
        QCOMPARE(c.Lire_Client(ali)->Nom, QString("ALI BENALI"));
        QCOMPARE(dette(ali), debt + 100);

        // A debt typed over a figure that another station moved meanwhile is refused, naming the
        // change; the window then shows the stored debt, and the correction typed over it asks
        // its reason, showing before and after.
        QVERIFY(Executer_SQL(db(), "UPDATE client_table SET Credit=Credit+50 WHERE Client_ID=?", {ali}));
        r.Textes.clear();
        QString avant, apres;
        // The same handler serves both clicks below: it types 999,99 over the debt shown.
        r.Pour("Ajout_Client_Form", [&](QDialog *d) { saisir(d, QString(), "999,99"); });
        r.Pour("Motif_Correction_Form", [&](QDialog *d) {
            avant = static_cast<Motif_Correction_Form *>(d)->Avant_Label->text();
            apres = static_cast<Motif_Correction_Form *>(d)->Apres_Label->text();
            motif(d, "Remise du patron");
        });
        // First click: the debt shown is stale, so the save is refused with one message, and the
        // stored debt + 150 is kept.
        m_form->Modifier_Client_Button->click();
        QCOMPARE(r.Textes.size(), 1);
        // The message names the debt shown, debt + 100, then the stored debt + 150.
        QVERIFY2(r.Textes.at(0).startsWith("La dette a changé depuis l'ouverture de la fenêtre: " + Formater_Montant_Compte(debt + 100)
                                           + " affichés, " + Formater_Montant_Compte(debt + 150)),
                 qPrintable(r.Textes.at(0)));
        QCOMPARE(dette(ali), debt + 150);
        // Second click: the dialog now shows debt + 150, the reason window shows before and after,
        // and 999.99 is stored.
        m_form->Modifier_Client_Button->click();
        // No new message this time.
        QCOMPARE(r.Textes.size(), 1);
        QCOMPARE(avant, Formater_Montant_Compte(debt + 150));
        QCOMPARE(apres, QString("999,99 DA"));
        QCOMPARE(dette(ali), 999.99);
        QCOMPARE(nomCourant(), QString("ALI BENALI"));

        // Cancelled at the reason: nothing changes.
        r.Pour("Ajout_Client_Form", [&](QDialog *d) { saisir(d, QString(), "5"); });
        r.Pour("Motif_Correction_Form", [&](QDialog *d) { motif(d, QString()); });
        m_form->Modifier_Client_Button->click();
        QCOMPARE(dette(ali), 999.99);

        // A shop where simple users may not correct debts: the field is read-only and payments
        // cannot be deleted.
        QVERIFY(c.Ajouter_Versement(ali, 100, QDate::currentDate(), 5) > 0);
        m_form->Definir_Correction_Permise(false);
        m_form->Search_Edit->setFocus();
        bool lectureSeule = false;
        r.Pour("Ajout_Client_Form", [&](QDialog *d) {
            // With corrections forbidden, the debt field is read-only.
            lectureSeule = static_cast<Ajout_Client_Form *>(d)->Montant_Edit->isReadOnly();
            saisir(d, QString(), "5");
        });
        m_form->Modifier_Client_Button->click();
        QVERIFY(lectureSeule);
        // The "5" typed into the read-only field is not stored: the debt stays 999.99 - 100 =
        // 899.99.
        QCOMPARE(dette(ali), 899.99);
        // Deleting a payment is disabled too.
        QVERIFY(!m_form->Supprimer_Versement_Button->isEnabled());
    }

    void paymentsThroughTheWindow()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 2000);
        ouvrir(ali);
        Repondeur_Modal r;
        QString titre, personne, nom;
        QDate date;
        r.Pour("Reglement_Form", [&](QDialog *d) {
            auto *f = static_cast<Reglement_Form *>(d);
            titre = f->windowTitle();
            personne = f->Person_Type_Label->text();
            nom = f->Client_Edit->text();
            date = f->Date_Edit->date();
            // A payment of 500 on a debt of 2000 leaves 1500.
            payer(d, "500");
        });
        m_form->Ajouter_Versement_Button->click();
        QCOMPARE(titre, QString("Règlement client"));
        QCOMPARE(personne, QString("Client"));
        QCOMPARE(nom, QString("ALI"));
        QCOMPARE(date, QDate::currentDate());
        QCOMPARE(dette(ali), 1500.0);
        QCOMPARE(m_form->Versements_Grid->rowCount(), 1);
        // Column 1 shows the amount with two decimals.
        QCOMPARE(m_form->Versements_Grid->item(0, 1)->text(), QString("500,00 DA"));
        // The payment's time to the second, as the clerk reads it (stored with milliseconds).
        QVERIFY(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                    .match(m_form->Versements_Grid->item(0, 2)->text())
                    .hasMatch());
        // The first column of the payments grid is headed "Utilisateur".
        QCOMPARE(m_form->Versements_Grid->horizontalHeaderItem(0)->text(), QString("Utilisateur"));
        // The clients grid shows the new debt without the window being reopened.
        QCOMPARE(m_form->Clients_DBGrids->model()->index(0, 1).data().toString(), QString("1 500,00 DA"));
        QVERIFY(m_form->Modifier_Versement_Button->isEnabled());

        // The payment changes from 500 to 800. The debt becomes 2000 - 800 = 1200, not 1500 - 800.
        r.Pour("Reglement_Form", [&](QDialog *d) { payer(d, "800"); });
        m_form->Modifier_Versement_Button->click();
        QCOMPARE(dette(ali), 1200.0);
        QCOMPARE(m_form->Versements_Grid->item(0, 1)->text(), QString("800,00 DA"));

        // Deleting a payment shows the debt before and after and asks why; cancelled, nothing.
        QString avant, apres;
        // The reason window is cancelled, so the payment stays and the debt stays 1200.
        r.Pour("Motif_Correction_Form", [&](QDialog *d) { motif(d, QString()); });
        m_form->Supprimer_Versement_Button->click();
        QCOMPARE(dette(ali), 1200.0);
        r.Pour("Motif_Correction_Form", [&](QDialog *d) {
            avant = static_cast<Motif_Correction_Form *>(d)->Avant_Label->text();
            apres = static_cast<Motif_Correction_Form *>(d)->Apres_Label->text();
            motif(d, "Saisi deux fois");
        });
        m_form->Supprimer_Versement_Button->click();
        QVERIFY(r.Textes.isEmpty());
        // Before 1200, after 2000: deleting the payment gives the 800 back to the debt.
        QCOMPARE(avant, QString("1 200,00 DA"));
        QCOMPARE(apres, QString("2 000,00 DA"));
        QCOMPARE(dette(ali), 2000.0);
        QCOMPARE(m_form->Versements_Grid->rowCount(), 0);
        // With no payment left, "Modifier" is disabled.
        QVERIFY(!m_form->Modifier_Versement_Button->isEnabled());
    }

    void numbersAndDeletion()
    {
        Comptes_Clients c(db());
        const int ali = c.Creer_Client("ALI", 0);
        const int omar = c.Creer_Client("OMAR", 0);
        QVERIFY(c.Ajouter_Numero(omar, "0770123456"));
        ouvrir(ali);
        Repondeur_Modal r;
        // One number is taken per opening of the number dialog, in this order.
        QList<QString> numeros{"0661234567", "0770123456"};
        r.Pour("Ajout_Numero_Client_Form", [&](QDialog *d) {
            auto *f = static_cast<Ajout_Numero_Client_Form *>(d);
            // The client name comes from the window and cannot be edited.
            QVERIFY(f->Client_Name_Edit->isReadOnly());
            QTest::keyClicks(f->Numero_Edit, numeros.takeFirst());
            // Return moves from the number to the name, and Return on the name validates.
            QTest::keyClick(f->Numero_Edit, Qt::Key_Return);       // to the name
            QTest::keyClick(f->Client_Name_Edit, Qt::Key_Return);  // "Valider"
        });
        m_form->Ajouter_Numero_Button->click();
        QCOMPARE(m_form->Numeros_Grid->rowCount(), 1);
        QCOMPARE(m_form->Numeros_Grid->item(0, 0)->text(), QString("06 61 23 45 67"));
        // OMAR's number: the database refuses it, a French sentence says so, nothing changes.
        m_form->Ajouter_Numero_Button->click();
        QCOMPARE(r.Textes.size(), 1);
        QVERIFY2(r.Textes.first().startsWith("Cette valeur est déjà enregistrée"), qPrintable(r.Textes.first()));
        QCOMPARE(m_form->Numeros_Grid->rowCount(), 1);
        // The number still belongs to OMAR.
        QCOMPARE(c.Client_Du_Numero("0770123456"), omar);

        // A Yes is queued for the confirmation.
        r.Boutons << QMessageBox::Yes;
        m_form->Supprimer_Numero_Button->click();
        QCOMPARE(r.Textes.last(), QString("Voulez-vous vraiment supprimer ce numéro ?"));
        QCOMPARE(m_form->Numeros_Grid->rowCount(), 0);

        // OMAR gets a payment before being deleted.
        QVERIFY(c.Ajouter_Versement(omar, 10, QDate::currentDate(), 5) > 0);
        // Setting the search text filters the list to OMAR and makes him current.
        m_form->Search_Edit->setText("OMAR");
        QCOMPARE(nomCourant(), QString("OMAR"));
        r.Boutons << QMessageBox::Yes;
        m_form->Supprimer_Client_Button->click();
        QCOMPARE(r.Textes.last(), QString("Voulez-vous vraiment supprimer le client « OMAR » ?"));
        // OMAR is gone, his number is freed, and his payment row is kept.
        QVERIFY(!c.Lire_Client(omar));
        QCOMPARE(c.Client_Du_Numero("0770123456"), 0);
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM versement_table WHERE Client_ID=?", {omar}).toInt(), 1);
        // The "OMAR" filter now matches no client.
        QCOMPARE(m_form->Modele().rowCount(), 0);
        QVERIFY(!m_form->Modifier_Client_Button->isEnabled());
    }

    // The number dialog alone, with no client window, and Valider called directly.
    void numberWindowRefusals()
    {
        Ajout_Numero_Client_Form f;
        Repondeur_Modal r;
        // PASSAGER in the name, then an empty name, then a valid name with no number: three
        // refusals in that order.
        f.Preparer("LE PASSAGER");
        f.show();
        f.Valider();
        f.Preparer("");
        f.Valider();
        f.Preparer("ALI");
        f.Valider();
        QCOMPARE(r.Textes, (QStringList{"Le nom ne doit pas contenir le mot \"PASSAGER\"!", "Le nom ne doit pas être vide!",
                                        "Le numéro ne doit pas être vide!"}));
        // Refused entries leave the dialog unconfirmed.
        QVERIFY(!f.Confirme());
    }

    void clientsGridLayout()
    {
        Comptes_Clients(db()).Creer_Client("ALI", 10);
        const QString dossier = Serveur_Test::Dossier_Programme();
        // Without the ini file the designed widths apply.
        QFile::remove(dossier + "/" + Fichiers_Ini::DBGrid_Gros);
        ouvrir();
        // The user drags the debt column to the front: saved when the button is released.
        QHeaderView *h = m_form->Clients_DBGrids->horizontalHeader();
        // Until then the designed widths stand, and a long name stays on one line.
        QVERIFY(!QFile::exists(dossier + "/" + Fichiers_Ini::DBGrid_Gros)
                || IniFile(dossier, Fichiers_Ini::DBGrid_Gros).readSection("Clients_DBGrids").isEmpty());
        // The first column's designed width is 230.
        QCOMPARE(h->sectionSize(0), 230);
        QVERIFY(!m_form->Clients_DBGrids->wordWrap());
        // Press, move, resize, then release: the layout is saved on release.
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // Logical section 1, the debt, moves to the front and is resized to 150.
        h->moveSection(1, 0);
        h->resizeSection(1, 150);
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        IniFile ini(dossier, Fichiers_Ini::DBGrid_Gros);
        // QTRY_COMPARE waits for the save. Field names are recorded by visual position: Credit
        // first, Nom second.
        QTRY_COMPARE(ini.readString("Clients_DBGrids", "FieldName0"), QString("Credit"));
        QCOMPARE(ini.readString("Clients_DBGrids", "FieldName1"), QString("Nom"));
        QCOMPARE(ini.readString("Clients_DBGrids", "TitleFontStyle1"), QString("1000"));
        m_form->reject();
        // Called by hand to destroy the window before reopening within the same test. The
        // automatic cleanup after the test then finds null pointers.
        cleanup();
        // The next window is built as saved.
        ouvrir();
        // The rebuilt grid shows "Dette" first, at width 150, with "10,00 DA".
        QCOMPARE(m_form->Clients_DBGrids->model()->headerData(0, Qt::Horizontal).toString(), QString("Dette"));
        QCOMPARE(m_form->Clients_DBGrids->model()->index(0, 0).data().toString(), QString("10,00 DA"));
        QCOMPARE(m_form->Clients_DBGrids->horizontalHeader()->sectionSize(0), 150);
        // The layout file is removed so the saved layout does not carry into later tests.
        QFile::remove(dossier + "/" + Fichiers_Ini::DBGrid_Gros);
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestClientForm)
#include "tst_accounts_client_form.moc"
