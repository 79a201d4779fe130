// The journal filter window driven offscreen over the real main window and a real MariaDB
// server holding rows in the journal and in the archive: each criterion narrows the grid, the
// footer's totals are those of the rows shown, a period reaching the archive shows archived rows,
// and the reset brings back today's journal.

#include "commun/ini_file.h"
#include "app/programme.h"
#include "accounts/ui/client_dialog_form.h"
#include "accounts/ui/depanneur_dialog_form.h"
#include "journal/recap.h"
#include "journal/transfert.h"
#include "journal/ui/filtre_form.h"
#include "app/ui/korvane_form.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "tableur/classeur_lu.h"
#include "users/utilisateurs.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


#include <memory>

namespace {

// Tests the journal filter window against twelve fixed rows. `remplir` inserts each row with an ID
// from 501 upward into either the journal or the archive table and records its letter in `g_ids`.
// A single `Session` then logs in, opens the main window and plugs in the filter, and every test
// slot shares it. Each check drives the filter's fields, waits through the typing pause and the
// background load, then maps the rows in view back to their letters. It also rebuilds the footer
// text from those rows and compares it with the main window's. The slots rely on opening the
// filter with Ctrl+R, which resets it to today's journal, so each slot closes the window before it
// ends.
QSqlDatabase db()
{
    return Serveur_Test::Base();
}

// Inserts a client with zero credit and returns its ID, read with LAST_INSERT_ID on the same
// connection right after the insert. An empty list leaves a client with no numbers, which the
// "VIDE" search in `customer` relies on.
int client(const QString &nom, const QStringList &numeros)
{
    Executer_SQL(db(), "INSERT INTO client_table (Nom, Credit) VALUES (?, 0)", {nom});
    const int id = Valeur_SQL(db(), "SELECT LAST_INSERT_ID()").toInt();
    for (const QString &n : numeros)
        Executer_SQL(db(), "INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES (?, ?)", {id, n});
    return id;
}

// Same pattern as `client` for a sub-reseller, with no numbers.
int depanneur(const QString &nom)
{
    Executer_SQL(db(), "INSERT INTO depanneur_table (Nom, Credit) VALUES (?, 0)", {nom});
    return Valeur_SQL(db(), "SELECT LAST_INSERT_ID()").toInt();
}

// One fixture row. The fields are in the order of the brace lists in `remplir`, so adding or
// moving a field shifts every row there.
struct Ligne
{
    QString numero;
    int status;
    int mode;
    // A QVariant so that a row can store a null mark. Row C stores null and still counts as not
    // paid in "Non payée with empty mark".
    QVariant payee;
    QDate date;
    double montant;
    bool archive = false;
    // Null by default, so the insert writes NULL unless `remplir` gives the row a reseller.
    QVariant depanneur = QVariant(QMetaType(QMetaType::Int));
};

// The rows of the fixture by name: today's journal, older journal days, archived days.
QHash<QString, int> g_ids;
// Set by `remplir` to the ID of "DEP", the second reseller inserted. Only row C refers to it.
int g_depanneur = 0;

// Read again at every call, so the expected dates come from the same clock as the filter's own
// "today".
QDate aujourdhui()
{
    return QDate::currentDate();
}

void remplir()
{
    g_ids.clear();
    client("AMINE", {"0661000001"});
    client("VIDE", {});
    depanneur("AUTRE");
    g_depanneur = depanneur("DEP");
    const QDate t = aujourdhui();
    // A null Int variant, used for C's paid mark.
    const QVariant nul(QMetaType(QMetaType::Int));
    QList<QPair<QString, Ligne>> lignes = {
        {"A", {"0661000001", 2, 1, 1, t, 100}},
        {"B", {"0770000002", 3, 1, 0, t, 200}},
        {"C", {"0550000003", 2, 156, nul, t, 300, false, 0}},
        {"D", {"0361000004", 4, 2, 0, t, 400}},
        {"E", {"0662000005", 5, 11, 0, t, 500}},
        {"F", {"0771000006", 4, 7, 0, t, 600}},
        {"G", {"0661000001", 2, 1, 0, t.addDays(-10), 700}},
        {"H", {"0770000002", 2, 1, 0, t.addDays(-16), 800, true}},
        {"I", {"0550000009", 2, 1, 0, QDate(2020, 2, 29), 900, true}},
        {"J", {"0550000010", 2, 1, 0, QDate(2020, 3, 1), 1000, true}},
        {"K", {"0660000011", 2, 1, 0, QDate(2021, 2, 28), 1100, true}},
        {"L", {"0660000012", 2, 1, 0, QDate(2021, 3, 1), 1200, true}},
    };
    // Incremented before each use, so the first row gets 501.
    int id = 500;
    for (auto &[nom, l] : lignes) {
        ++id;
        // C is the only row tied to a reseller, so the "sub-reseller" case sees only C.
        if (nom == QLatin1String("C"))
            l.depanneur = g_depanneur;
        // The archive flag picks the table. Message, user 1, time 10:00, supplement 10, reply 1
        // and choice are the same for every row. DateHeure gets the ID as text.
        Executer_SQL(db(),
                     QString("INSERT INTO ") + (l.archive ? "transfert_archive_table" : "transfert_table")
                         + " (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Message_Transfert, User_ID,"
                           " Status, Date, Heure, Supplement, Reponse, Choix, Operation_Payee, Depanneur_ID, DateHeure)"
                           " VALUES (?, ?, ?, ?, 'MSG', 1, ?, ?, '10:00:00', 10, 1, 'TRANSFERT', ?, ?, ?)",
                     {id, l.mode, l.numero, l.montant, l.status, l.date, l.payee, l.depanneur, QString::number(id)});
        // Lets `noms_en_vue` turn a shown Transfert_ID back into its letter.
        g_ids.insert(nom, id);
    }
}

// A logged-in session on the test server with its main window; the filter plugged in as the
// session start does.
struct Session
{
    // Holds the client folder and is also where the export is saved.
    QTemporaryDir dossier;
    std::unique_ptr<Programme> programme;
    std::unique_ptr<TKorvane_Form> fenetre;
    TFiltre_Form *filtre = nullptr;
    // Paths the export asked to open, recorded by the `Sortie.Ouvrir` hook below in place of
    // opening them.
    QStringList ouverts;

    // Follows the login sequence in order: client folder, program, minimal hashing, start-up
    // settings, login preparation, user creation, login and session start. Sounds are turned off
    // before the window is built.
    Session()
    {
        Serveur_Test::Pointer_Dossier_Client(dossier.path());
        programme = std::make_unique<Programme>(dossier.path(), "filtre_test");
        programme->Utiliser_Hachage_Minimal();
        programme->Lire_Parametres_Demarrage();
        programme->Preparer_Login();
        QString erreur;
        Creer_Utilisateur(programme->Base(), "Karim", "KARIM", "pw", true, &erreur, Cout_Hachage::Minimal);
        if (programme->Valider_Login("KARIM", "pw", &erreur) != Resultat_Login::Accepte)
            qWarning() << "login" << erreur;
        programme->Entrer_Et_Commencer("KARIM");
        programme->Parametres().Masquer_Les_Credits = false;
        programme->Parametres().Jouer_Sons = false;
        fenetre = std::make_unique<TKorvane_Form>(*programme, [] {});
        filtre = new TFiltre_Form(programme->Base(), programme->Dossier(), *fenetre);
        // A short pause after typing before the filter reloads, which keeps `attendre` quick.
        filtre->Delai_Saisie = 20;
        // Returns a path with no extension. `exportExcel` expects ".xlsx" to be added to it.
        filtre->Sortie.Choisir = [this](QWidget *, const QString &) { return dossier.filePath("journal"); };
        // Records the path and reports success, so nothing is launched.
        filtre->Sortie.Ouvrir = [this](const QString &chemin) {
            ouverts << chemin;
            return true;
        };
        // Ctrl+R in `ouvrir_par_clavier` reaches `filtre->Ouvrir` through this entry.
        fenetre->Brancher(TKorvane_Form::Entree::Filtre, [this](int) { filtre->Ouvrir(); });
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
    }

    // The main window's grid model, which the filter refills.
    Transfert &journal() { return fenetre->Journal(); }

    // Typing waits for a pause, then the rows come from the loader's thread.
    void attendre()
    {
        // Ready once the typing timer has stopped and the loader has finished. QTRY_VERIFY keeps
        // polling until both hold or it times out.
        QTRY_VERIFY(!filtre->Saisie_Timer.isActive() && !journal().Chargement_En_Cours());
    }

    // Each row's ID is mapped back to its letter, or "?" if it is not a fixture row. The list is
    // sorted, so only the set is compared; order is checked separately in `criteria`.
    QStringList noms_en_vue()
    {
        attendre();
        QStringList out;
        for (int r = 0; r < journal().rowCount(); ++r)
            out << g_ids.key(journal().Ligne(r).Transfert_ID, "?");
        out.sort();
        return out;
    }

    // The footer the rows in view call for.
    QString recap_attendu()
    {
        // Waits first so that the footer is computed over rows that have finished loading.
        attendre();
        // A success adds its amount and supplement; a reception and a missing transfer each add to
        // their own total; any other status adds only to the row count. For example, rows A and C
        // alone (both status 2, 100 and 300) give Envoye 400, Supplement 20 and a count of 2.
        Recap_Journal r;
        for (int i = 0; i < journal().rowCount(); ++i) {
            const Ligne_Transfert &l = journal().Ligne(i);
            if (l.Status == Statut_Transfert::Succes) {
                r.Envoye += l.Montant_Transfert;
                r.Supplement += l.Supplement;
            } else if (l.Status == Statut_Transfert::Reception) {
                r.Recu += l.Montant_Transfert;
            } else if (l.Status == Statut_Transfert::Manque) {
                r.Manque += l.Montant_Transfert;
            }
        }
        return Texte_Recap(journal().rowCount(), r);
    }
    // Once the filter window is closed, the footer says when a filter narrows the view.
    QString recap_ferme()
    {
        // Computed from the rows in view, exactly as while the window is open.
        const QString texte = recap_attendu();
        // The prefix is dropped only for today's journal with today's filter. After "Effacer" or a
        // year choice, the footer starts with "Journal filtré: ".
        const bool du_jour = journal().source() == Transfert::Source_Journal
            && journal().Filtre() == Filtre_Journal::Du_Jour(aujourdhui());
        return du_jour ? texte : "Journal filtré: " + texte;
    }

    void ouvrir_par_clavier()
    {
        // The shortcut is sent to the main window, not to the filter.
        QTest::keyClick(fenetre.get(), Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(filtre->isVisible());
    }
};

void choisir(QComboBox *c, const QString &texte)
{
    // An empty text selects index 0, the blank first entry. A text that cannot be found fails the
    // test with that text as the message.
    const int i = c->findText(texte);
    QVERIFY2(i >= 0 || texte.isEmpty(), qPrintable(texte));
    c->setCurrentIndex(texte.isEmpty() ? 0 : i);
}

} // namespace

// One session and one filter window are shared by every slot, so a slot that left the window open
// would change the next slot's starting point.
class TestFiltreJournalForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<Session> s;

private Q_SLOTS:
    void initTestCase()
    {
        // The server is reset and filled before the session exists, so the window's first load
        // already sees the fixture.
        Serveur_Test::Reinitialiser();
        remplir();
        s = std::make_unique<Session>();
        QVERIFY(s->filtre);
    }
    void cleanupTestCase() { s.reset(); }

    // Checks labels, defaults and input limits. The month list has 13 entries: a blank one at
    // index 0, then the months, so "Février" sits at index 2 and "Août" at index 8.
    void controls()
    {
        TFiltre_Form &f = *s->filtre;
        QCOMPARE(f.windowTitle(), QString("Filtre"));
        QCOMPARE(f.Remise_A_Zero_Button->text(), QString("Remise à zéro"));
        QCOMPARE(f.Export_Excel_Button->text(), QString("Export Excel"));
        QCOMPARE(f.OK_Button->text(), QString("OK"));
        QVERIFY(f.OK_Button->isDefault());
        QCOMPARE(f.Annuler_Button->text(), QString("Annuler"));
        QCOMPARE(f.Button3->text(), QString("Effacer"));
        QCOMPARE(f.Mois_ComboBox->count(), 13);
        QCOMPARE(f.Mois_ComboBox->itemText(2), QString("Février"));
        QCOMPARE(f.Mois_ComboBox->itemText(8), QString("Août"));
        QCOMPARE(f.Annee_ComboBox->itemText(1), QString("2015"));
        // The list reaches the current year, the one a month defaults to.
        QVERIFY(f.Annee_ComboBox->findText(QString::number(aujourdhui().year())) > 0);
        QVERIFY(f.Annee_ComboBox->findText("2022") > 0);
        QVERIFY(!f.Mois_ComboBox->isEditable() && !f.Annee_ComboBox->isEditable());
        QVERIFY(f.Client_Name_Edit->isReadOnly() && f.Depanneur_Name_Edit->isReadOnly());
        // Digits only, at most ten.
        s->ouvrir_par_clavier();
        // Only the digits count, and only the first ten. "06a61-000 00123" holds twelve digits,
        // 066100000123, and the first ten are 0661000001.
        QTest::keyClicks(f.Numero_Edit, "06a61-000 00123");
        QCOMPARE(f.Numero_Edit->text(), QString("0661000001"));
        f.reject();
    }

    // Each row starts from today's journal, because opening the filter resets it. "attendus" is
    // the sorted set of letters. "archive" states whether the grid should read from both tables
    // (Source_Tout).
    void criteria_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("jour"); // empty: the reset's today; "Effacer": the button
        QTest::addColumn<QString>("mois");
        QTest::addColumn<QString>("annee");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("operateur");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("payement");
        QTest::addColumn<bool>("depanneur");
        QTest::addColumn<QStringList>("attendus");
        QTest::addColumn<bool>("archive");

        // The day format of Date_Edit.
        const QString f = "dd/MM/yyyy";
        // Turns "A B" into {"A", "B"}. An empty string gives an empty list.
        auto l = [](const QString &noms) { return noms.split(' ', Qt::SkipEmptyParts); };
        QTest::newRow("reset: today") << "" << "" << "" << "" << "" << "" << "" << "" << false << l("A B C D E F") << false;
        QTest::newRow("number prefix") << "077" << "" << "" << "" << "" << "" << "" << "" << false << l("B F") << false;
        QTest::newRow("whole number") << "0661000001" << "" << "" << "" << "" << "" << "" << "" << false << l("A") << false;
        QTest::newRow("Transfert") << "" << "" << "" << "" << "Transfert" << "" << "" << "" << false << l("A B") << false;
        QTest::newRow("Réception is Mode 2, not 7") << "" << "" << "" << "" << "Réception de crédit" << "" << "" << "" << false << l("D") << false;
        QTest::newRow("EXTRA") << "" << "" << "" << "" << "Opération EXTRA" << "" << "" << "" << false << l("C") << false;
        QTest::newRow("manuelle") << "" << "" << "" << "" << "Opération manuelle" << "" << "" << "" << false << l("E") << false;
        QTest::newRow("Mobilis with masked") << "" << "" << "" << "" << "" << "Mobilis" << "" << "" << false << l("A D E") << false;
        QTest::newRow("Djezzy") << "" << "" << "" << "" << "" << "Djezzy" << "" << "" << false << l("B F") << false;
        QTest::newRow("Ooredoo") << "" << "" << "" << "" << "" << "Ooredoo" << "" << "" << false << l("C") << false;
        QTest::newRow("Succès") << "" << "" << "" << "" << "" << "" << "Succès" << "" << false << l("A C") << false;
        QTest::newRow("Echec") << "" << "" << "" << "" << "" << "" << "Échec" << "" << false << l("B") << false;
        QTest::newRow("Payée") << "" << "" << "" << "" << "" << "" << "" << "Payée" << false << l("A") << false;
        QTest::newRow("Non payée with empty mark") << "" << "" << "" << "" << "" << "" << "" << "Non payée" << false << l("B C D E F") << false;
        QTest::newRow("Payement Tout") << "" << "" << "" << "" << "" << "" << "" << "Tout" << false << l("A B C D E F") << false;
        QTest::newRow("sub-reseller") << "" << "" << "" << "" << "" << "" << "" << "" << true << l("C") << false;
        QTest::newRow("10 days ago: journal") << "" << aujourdhui().addDays(-10).toString(f) << "" << "" << "" << "" << "" << "" << false << l("G") << false;
        QTest::newRow("16 days ago: archive") << "" << aujourdhui().addDays(-16).toString(f) << "" << "" << "" << "" << "" << "" << false << l("H") << true;
        QTest::newRow("Fevrier 2020") << "" << "" << "Février" << "2020" << "" << "" << "" << "" << false << l("I") << true;
        QTest::newRow("Fevrier 2021") << "" << "" << "Février" << "2021" << "" << "" << "" << "" << false << l("K") << true;
        QTest::newRow("year 2020") << "" << "" << "" << "2020" << "" << "" << "" << "" << false << l("I J") << true;
        QTest::newRow("Effacer: every day") << "" << "Effacer" << "" << "" << "" << "" << "" << "" << false << l("A B C D E F G H I J K L") << true;
        QTest::newRow("Effacer, Djezzy, Succès") << "" << "Effacer" << "" << "" << "" << "Djezzy" << "Succès" << "" << false << l("H") << true;
        QTest::newRow("Effacer, number") << "0661" << "Effacer" << "" << "" << "" << "" << "" << "" << false << l("A G") << true;
        // 31/02/2021 is not a date. Only the other criteria then narrow the rows already loaded,
        // which are today's, so Transfert plus Échec leaves B.
        QTest::newRow("unreadable day: every loaded row") << "" << "31/02/2021" << "" << "" << "Transfert" << "" << "Échec" << "" << false << l("B") << false;
    }

    void criteria()
    {
        QFETCH(QString, numero);
        QFETCH(QString, jour);
        QFETCH(QString, mois);
        QFETCH(QString, annee);
        QFETCH(QString, type);
        QFETCH(QString, operateur);
        QFETCH(QString, status);
        QFETCH(QString, payement);
        QFETCH(bool, depanneur);
        QFETCH(QStringList, attendus);
        QFETCH(bool, archive);

        // Opening resets the filter, so the source must be today's journal before any field is
        // touched.
        s->ouvrir_par_clavier();
        TFiltre_Form &f = *s->filtre;
        s->attendre();
        QCOMPARE(s->journal().source(), Transfert::Source_Journal);
        // The number is typed first. An empty string types nothing.
        QTest::keyClicks(f.Numero_Edit, numero);
        if (jour == QLatin1String("Effacer"))
            f.Button3->click();
        else if (!jour.isEmpty())
            f.Date_Edit->setText(jour);
        if (!mois.isEmpty())
            choisir(f.Mois_ComboBox, mois);
        if (!annee.isEmpty())
            choisir(f.Annee_ComboBox, annee);
        if (!type.isEmpty())
            choisir(f.Type_ComboBox, type);
        if (!operateur.isEmpty())
            choisir(f.Operateur_ComboBox, operateur);
        if (!status.isEmpty())
            choisir(f.Status_ComboBox, status);
        // Selected by text without a check. The payment cases always name an entry that exists.
        if (!payement.isEmpty())
            f.Payement_ComboBox->setCurrentIndex(f.Payement_ComboBox->findText(payement));
        if (depanneur) {
            // Answers the reseller search by typing "DEP" and confirming. The name field must then
            // show the chosen reseller.
            Repondeur_Modal r;
            r.Pour("Depanneur_Dialog_Form", [](QDialog *d) {
                auto *c = static_cast<Depanneur_Dialog_Form *>(d);
                QTest::keyClicks(c->Nom_Edit, "DEP");
                c->OK_Button->click();
            });
            f.Depanneur_Rechercher_Button->click();
            QCOMPARE(f.Depanneur_Name_Edit->text(), QString("DEP"));
            QVERIFY(r.Inattendues.isEmpty());
        }

        QCOMPARE(s->noms_en_vue(), attendus);
        QCOMPARE(s->journal().source() == Transfert::Source_Tout, archive);
        // The footer must match the totals of exactly the rows in view.
        QCOMPARE(s->fenetre->Recap_Label->text(), s->recap_attendu());
        // Newest first.
        for (int r = 1; r < s->journal().rowCount(); ++r)
            QVERIFY(s->journal().Ligne(r - 1).Transfert_ID > s->journal().Ligne(r).Transfert_ID);

        // Closing keeps the filter; showing the window again resets it to today's journal.
        f.OK_Button->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(s->noms_en_vue(), attendus);
        QCOMPARE(s->fenetre->Recap_Label->text(), s->recap_ferme());
        // The engine's refresh after a transfer keeps the totals of the rows in view.
        s->fenetre->Rafraichir_Recap();
        QCOMPARE(s->fenetre->Recap_Label->text(), s->recap_ferme());
        // Reopening resets to today's six rows. The footer then equals the day's recap computed
        // straight from the database.
        s->ouvrir_par_clavier();
        QCOMPARE(s->noms_en_vue(), QStringList({"A", "B", "C", "D", "E", "F"}));
        QCOMPARE(s->journal().source(), Transfert::Source_Journal);
        QCOMPARE(f.Date_Edit->text(), aujourdhui().toString("dd/MM/yyyy"));
        QCOMPARE(s->fenetre->Recap_Label->text(),
                 Texte_Recap(6, Calculer_Recap_Du_Jour(db(), aujourdhui())));
        // Escape closes the window, as `reject` does.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    // Checks the customer search, a client with no numbers, and a typed number showing its owner's
    // name.
    void customer()
    {
        Repondeur_Modal r;
        r.Pour("Client_Seul_Dialog_Form", [](QDialog *d) {
            auto *c = static_cast<Client_Seul_Dialog_Form *>(d);
            QTest::keyClicks(c->Nom_Edit, "AMI");
            c->OK_Button->click();
        });
        s->ouvrir_par_clavier();
        TFiltre_Form &f = *s->filtre;
        // The search dialog gets "AMI" and returns AMINE, whose only number is A's. "Effacer"
        // lifts the day limit, which adds G, sent to the same number ten days earlier.
        f.Client_Rechercher_Button->click();
        QCOMPARE(f.Client_Name_Edit->text(), QString("AMINE"));
        QCOMPARE(s->noms_en_vue(), QStringList({"A"}));
        f.Button3->click();
        QCOMPARE(s->noms_en_vue(), QStringList({"A", "G"}));
        QCOMPARE(s->fenetre->Recap_Label->text(), s->recap_attendu());

        // A customer without numbers: nothing matches.
        r.Pour("Client_Seul_Dialog_Form", [](QDialog *d) {
            auto *c = static_cast<Client_Seul_Dialog_Form *>(d);
            QTest::keyClicks(c->Nom_Edit, "VIDE");
            c->OK_Button->click();
        });
        // VIDE has no numbers, so no row matches and the footer shows a count of zero.
        f.Client_Rechercher_Button->click();
        QCOMPARE(f.Client_Name_Edit->text(), QString("VIDE"));
        s->attendre();
        QCOMPARE(s->journal().rowCount(), 0);
        QCOMPARE(s->fenetre->Recap_Label->text(), QString("0 opération "));
        QVERIFY(r.Inattendues.isEmpty());

        // A typed number shows its owner's name; the grid stays that of the number, also after
        // the next change of a criterion.
        f.Remise_A_Zero_Button->click();
        QTest::keyClicks(f.Numero_Edit, "0661000001");
        s->attendre();
        QCOMPARE(f.Client_Name_Edit->text(), QString("AMINE"));
        QCOMPARE(s->noms_en_vue(), QStringList({"A"}));
        choisir(f.Status_ComboBox, "Succès");
        QCOMPARE(s->noms_en_vue(), QStringList({"A"}));
        // Backspace leaves nine digits, which no longer name a client, so the name is cleared.
        QTest::keyClick(f.Numero_Edit, Qt::Key_Backspace);
        s->attendre();
        QCOMPARE(f.Client_Name_Edit->text(), QString());
        f.reject();
    }

    // Checks how the day, month and year fields change one another and what the filter they
    // produce covers.
    void linkedFields()
    {
        s->ouvrir_par_clavier();
        TFiltre_Form &f = *s->filtre;
        const QString annee = QString::number(aujourdhui().year());
        // Choosing a month empties the day field to its bare separators and fills in the current
        // year. The range then runs from the 1st to the 31st of March.
        choisir(f.Mois_ComboBox, "Mars");
        QCOMPARE(f.Date_Edit->text(), QString("//"));
        QCOMPARE(f.Annee_ComboBox->currentText(), annee);
        QCOMPARE(f.Filtre().debut, QDate(aujourdhui().year(), 3, 1));
        QCOMPARE(f.Filtre().fin, QDate(aujourdhui().year(), 3, 31));
        // The year emptied while a month is chosen comes back.
        f.Annee_ComboBox->setCurrentIndex(0);
        QCOMPARE(f.Annee_ComboBox->currentText(), annee);
        choisir(f.Annee_ComboBox, "2020");
        QCOMPARE(f.Filtre().debut, QDate(2020, 3, 1));
        // A complete day empties the month and the year.
        f.Date_Edit->setText("01/03/2020");
        QCOMPARE(f.Mois_ComboBox->currentIndex(), 0);
        QCOMPARE(f.Annee_ComboBox->currentIndex(), 0);
        s->attendre();
        QCOMPARE(f.Filtre().jour, QDate(2020, 3, 1));
        QVERIFY(!f.Filtre().debut.isValid());
        QCOMPARE(s->noms_en_vue(), QStringList({"J"}));
        // An incomplete day does not.
        choisir(f.Annee_ComboBox, "2021");
        QCOMPARE(f.Date_Edit->text(), QString("//"));
        QTest::keyClicks(f.Date_Edit, "0103");
        QCOMPARE(f.Annee_ComboBox->currentText(), QString("2021"));
        QCOMPARE(s->noms_en_vue(), QStringList({"K", "L"}));
        f.reject();
    }

    // Checks that the filter survives sorting and reloading, and that the main window's return to
    // today resets it.
    void backToTodayFromTheMainWindow()
    {
        s->ouvrir_par_clavier();
        TFiltre_Form &f = *s->filtre;
        choisir(f.Annee_ComboBox, "2020");
        s->attendre();
        QCOMPARE(s->journal().source(), Transfert::Source_Tout);
        f.OK_Button->click();
        QCOMPARE(s->noms_en_vue(), QStringList({"I", "J"}));
        QCOMPARE(s->fenetre->Recap_Label->text(), s->recap_ferme());
        QVERIFY(s->fenetre->Recap_Label->text().startsWith("Journal filtré: 2 opérations "));
        // A title click and a reload keep the filter.
        s->journal().Basculer_Index(Transfert::Col_Montant_Transfert);
        QVERIFY(s->journal().Recharger_Journal());
        QCOMPARE(s->noms_en_vue(), QStringList({"I", "J"}));
        // An entry dialog returns to today's journal.
        s->fenetre->Vue_Du_Jour();
        QCOMPARE(s->noms_en_vue(), QStringList({"A", "B", "C", "D", "E", "F"}));
        QCOMPARE(s->journal().source(), Transfert::Source_Journal);
        QCOMPARE(s->fenetre->Recap_Label->text(), Texte_Recap(6, Calculer_Recap_Du_Jour(db(), aujourdhui())));
    }

    // Checks the Excel export of a filtered view and its cancellation from the progress window.
    void exportExcel()
    {
        s->ouvrir_par_clavier();
        TFiltre_Form &f = *s->filtre;
        // Mobilis narrows the view to A, D and E. The sheet is then expected to hold 1 title row,
        // 3 data rows, 1 blank row and 1 totals row.
        choisir(f.Operateur_ComboBox, "Mobilis");
        s->ouverts.clear();
        // The save hook returns ".../journal", and the exporter adds ".xlsx" before opening the
        // file.
        f.Export_Excel_Button->click();
        // The name chosen in the save dialog, given its extension, then opened.
        const QString chemin = s->dossier.filePath("journal.xlsx");
        QTRY_COMPARE(s->ouverts, QStringList{chemin});
        QString erreur;
        const std::optional<Classeur_Lu> c = Lire_Classeur(chemin, &erreur);
        QVERIFY2(c, qPrintable(erreur));
        const Feuille_Lue &feuille = c->Feuilles.first();
        // Titles, A, D and E, a blank row, the totals.
        QCOMPARE(feuille.Nombre_Lignes(), 1 + 3 + 1 + 1);
        const QStringList titres = feuille.Lignes.first();
        // Columns 4 to 8 run Numéro to Heure. With 1-based cells, the amount is column 5 and the
        // date is column 7, as read below.
        QCOMPARE(titres.mid(3, 5), QStringList({"Numéro", "Montant", "Supplément", "Date", "Heure"}));
        QCOMPARE(titres.last(), QString("Payée"));
        QString tout;
        for (const QStringList &l : feuille.Lignes)
            tout += l.join('|') + '\n';
        QVERIFY(tout.contains("Mobilis"));
        QVERIFY(tout.contains("Opération manuelle"));
        QVERIFY(!tout.contains("Djezzy"));
        // Dates are dates, amounts numbers; the paid mark as a word.
        for (int r = 2; r <= 4; ++r)
            QVERIFY(QDate::fromString(feuille.Cellule(r, 7), "dd/MM/yyyy").isValid());
        QStringList montants;
        for (int r = 2; r <= 4; ++r)
            montants << feuille.Cellule(r, 5);
        QCOMPARE(montants.count("100"), 1);
        QVERIFY(montants.contains("400") && montants.contains("500"));
        // A is the only row marked paid (1); D and E are 0, so exactly one row ends in "Oui" and
        // two end in "Non".
        QCOMPARE(tout.count("|Oui\n"), 1);
        QCOMPARE(tout.count("|Non\n"), 2);
        QVERIFY(feuille.Cellule(6, 1).startsWith("Total"));

        // Stopped from its progress window: nothing written, nothing opened, no message.
        QVERIFY(QFile::remove(chemin));
        s->ouverts.clear();
        // A zero-delay timer runs only once events are processed. If the export's progress dialog
        // named "Progression_Export" exists by then, it is cancelled, and no file or open request
        // may follow.
        QTimer::singleShot(0, &f, [&f] {
            if (auto *p = f.findChild<QProgressDialog *>("Progression_Export"))
                p->cancel();
        });
        f.Export_Excel_Button->click();
        QVERIFY(!QFile::exists(chemin));
        QVERIFY(s->ouverts.isEmpty());
        f.reject();
    }
};

QTEST_MAIN(TestFiltreJournalForm)
#include "tst_filtre_journal_form.moc"
