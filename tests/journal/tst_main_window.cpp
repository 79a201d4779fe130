// The main window driven with keys and clicks, offscreen, against a real MariaDB server and a
// real engine (devices absent unless a test says otherwise).

#include "commun/ini_file.h"
#include "app/programme.h"
#include "engine/execution.h"
#include "journal/jauges.h"
#include "journal/actions_operation.h"
#include "journal/transfert.h"
#include "journal/ui/detail_operation_form.h"
#include "journal/ui/grille_journal.h"
#include "app/ui/korvane_form.h"
#include "app/ui/panneau_operateur.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"
#include "users/utilisateurs.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Every helper below reads and writes through this connection to the test server, apart from the
// session's own objects, so a row or debt it changes after a session has started looks to the
// window like another station's work.
QSqlDatabase db()
{
    return Serveur_Test::Base();
}

double dette(const QString &table, const QString &cle, int id)
{
    return Valeur_SQL(db(), "SELECT Credit FROM " + table + " WHERE " + cle + "=?", {id}).toDouble();
}

// Makes a customer with an opening debt and binds one telephone number to it; that number is how
// operation() later finds the owner to charge. LAST_INSERT_ID is read on the same connection right
// after the insert, so it names this customer's key.
int client(const QString &nom, const QString &numero, double credit)
{
    Executer_SQL(db(), "INSERT INTO client_table (Nom, Credit) VALUES (?, ?)", {nom, credit});
    const int id = Valeur_SQL(db(), "SELECT LAST_INSERT_ID()").toInt();
    Executer_SQL(db(), "INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES (?, ?)", {id, numero});
    return id;
}

// Makes a sub-reseller with an opening debt and returns its key, which a test puts in
// Ligne::depanneur so the written row is booked to it.
int depanneur(const QString &nom, double credit)
{
    Executer_SQL(db(), "INSERT INTO depanneur_table (Nom, Credit) VALUES (?, ?)", {nom, credit});
    return Valeur_SQL(db(), "SELECT LAST_INSERT_ID()").toInt();
}

// One journal row to write, with defaults for the common case: amount 100, status 2 (shown as a
// success), mode 1, unpaid, dated today, supplement 10. Brace lists fill the constructor in order,
// so {"0550000001", 400} sets only the number and the amount.
struct Ligne
{
    Ligne(const QString &n = QString(), double m = 100, int s = 2, int mo = 1, int p = 0,
          const QDate &d = QDate::currentDate(), double sup = 10)
        : numero(n), montant(m), status(s), mode(mo), payee(p), date(d), supplement(sup)
    {
    }
    QString numero;
    double montant;
    int status;
    int mode;
    int payee;
    QDate date;
    double supplement;
    // A null QVariant writes NULL as Depanneur_ID; a key makes the row a sub-reseller's, and
    // operation() then charges the sub-reseller as well.
    QVariant depanneur;
    // The table the row goes into; tests set the archive table to put rows where only the archive
    // views and the day's recap find them.
    QString table = QStringLiteral("transfert_table");
};

// Writes one row and returns its key. Keys come from a static counter that init() never resets, so
// the first row is 1001 and keys keep growing for the whole run; a relaunch test can therefore
// read the new operation as the highest key. Heure is 10:00 plus the key in seconds (key 1001
// gives 10:16:41), so rows written later carry later times, and DateHeure holds only the key as
// text.
int operation(const Ligne &l)
{
    static int prochain = 1000;
    const int id = ++prochain;
    // Message 'MSG', Reponse 1 and Choix 'TRANSFERT' are the same for every row; the detail window
    // test reads 'MSG' back as the message.
    Executer_SQL(db(),
                 "INSERT INTO " + l.table
                     + " (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Message_Transfert, User_ID,"
                       " Status, Date, Heure, Supplement, Reponse, Choix, Operation_Payee, Depanneur_ID, DateHeure)"
                       " VALUES (?, ?, ?, ?, 'MSG', 1, ?, ?, ?, ?, 1, 'TRANSFERT', ?, ?, ?)",
                 {id, l.mode, l.numero, l.montant, l.status, l.date, QTime(10, 0).addSecs(id), l.supplement, l.payee,
                  l.depanneur, QString::number(id)});
    // As the program books them: a row that counts in a debt is charged to the number's owner
    // and to its sub-reseller.
    Executer_SQL(db(),
                 "UPDATE " + l.table
                     + " t SET Client_Debite=(SELECT n.Client_ID FROM client_numero_table n WHERE n.Numero_Tel="
                       "t.Correspondant_Num), Depanneur_Debite=t.Depanneur_ID WHERE t.Transfert_ID=? AND t.Status IN (2, 10, 11)",
                 {id});
    // A row under way or finished by a dialogue reached a telephone (the login's upgrades no
    // longer set it on every start).
    Executer_SQL(db(), "UPDATE " + l.table + " SET Requete_Envoyee=1 WHERE Transfert_ID=? AND Status IN (1, 2, 6)", {id});
    return id;
}

// A session on the test server: program folder, logged-in user, main window, engine.
struct Session
{
    // The temporary folder serves as the program's client folder, holding its ini files and its
    // "Log Gros" folder; QTemporaryDir removes it when the session goes.
    QTemporaryDir dossier;
    std::unique_ptr<Programme> programme;
    std::unique_ptr<TKorvane_Form> fenetre;
    std::unique_ptr<Execution> moteur;
    // Counts the calls of the end callback handed to the window; closingAsksFirst expects 0 after
    // a refused close and 1 after quitting.
    int fins = 0;

    // admin sets the rights of the user created, masquer hides the balances and recap, and
    // afficherCredits is the length given to Durees_Fenetre::Afficher_Credits, the time figures
    // stay shown after the show button; 600000 keeps them shown until a test restarts the timer
    // itself.
    explicit Session(bool admin = true, bool masquer = false, int afficherCredits = 50)
    {
        // The client folder is set before the program is built, so the program reads its start
        // parameters from this session's folder.
        Serveur_Test::Pointer_Dossier_Client(dossier.path());
        programme = std::make_unique<Programme>(dossier.path(), "fenetre_test");
        // Minimal hashing is chosen here and the user below is created with Cout_Hachage::Minimal,
        // so both sides of the login use the same cost.
        programme->Utiliser_Hachage_Minimal();
        programme->Lire_Parametres_Demarrage();
        programme->Preparer_Login();
        QString erreur;
        Creer_Utilisateur(programme->Base(), "Karim", "KARIM", "pw", admin, &erreur, Cout_Hachage::Minimal);
        // A refused login is only warned about: the session still builds, and the test's own
        // checks then fail where the missing user shows.
        if (programme->Valider_Login("KARIM", "pw", &erreur) != Resultat_Login::Accepte)
            qWarning() << "login" << erreur;
        programme->Entrer_Et_Commencer("KARIM");
        // These settings are changed after the program has started, on the parameters object the
        // engine is given below.
        programme->Parametres().Masquer_Les_Credits = masquer;
        programme->Parametres().Jouer_Sons = false;
        Durees_Fenetre durees;
        durees.Afficher_Credits = afficherCredits;
        durees.Alerte_Credit = 10;
        // The end callback only counts; the window gets the chosen durations, with a credit alert
        // duration of 10.
        fenetre = std::make_unique<TKorvane_Form>(*programme, [this] { ++fins; }, nullptr, durees);
        // The engine is given the window as its display, and the window is then given the engine,
        // so both must exist before either works; tests that swap the engine repeat both steps.
        moteur = std::make_unique<Execution>(programme->Parametres(), programme->Base(), fenetre.get(),
                                             dossier.path());
        fenetre->Attacher_Moteur(moteur.get());
        fenetre->show();
        // The window must be exposed and its journal loaded before a test runs, so rows written
        // before the session are already in the view.
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        QVERIFY(fenetre->Journal().Attendre_Chargement());
    }
    // The engine goes first: it was handed a raw pointer to the window, and must not outlive it.
    ~Session()
    {
        moteur.reset();
        fenetre.reset();
    }

    Grille_Journal &grille() { return *fenetre->Main_DBG_Gros; }
    QAbstractItemModel &vue() { return *grille().model(); }
    // Positions follow the grid's column list, so after a user moves a column a field's position
    // changes with it.
    int position(const QString &champ) { return grille().colonnes().Position_Du_Champ(champ); }
    // The display text of one cell, found by row and by field name, as the grid shows it (for
    // example "1 500 DA").
    QString cellule(int rangee, const QString &champ) { return vue().index(rangee, position(champ)).data().toString(); }
    // Gives -1 when the operation is not in the view; tests use that to see a row removed.
    int rangee(int transfertId) { return fenetre->Journal().Rangee_De(transfertId); }
    void choisir(int transfertId) { grille().Aller_A_La_Rangee(rangee(transfertId)); }
    // Reads the journal again from the server, unlike a title click, which only sorts the rows
    // already loaded.
    void recharger() { fenetre->Journal().Recharger_Journal(); }
    // Clicks a column title.
    void cliquerTitre(const QString &champ)
    {
        QHeaderView *h = grille().horizontalHeader();
        const int p = position(champ);
        // The centre of the title: the section's left edge plus half its width, at half the
        // header's height.
        const QPoint centre(h->sectionViewportPosition(p) + h->sectionSize(p) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    // Right click on the row: the context menu opens with its entries set for that row.
    void ouvrirMenu(int transfertId)
    {
        // Column 2 is any cell of the row; its centre is where both the click and the menu event
        // land.
        const QRect r = grille().visualRect(vue().index(rangee(transfertId), 2));
        QTest::mouseClick(grille().viewport(), Qt::RightButton, Qt::NoModifier, r.center());
        // The right click must already make this row current, since the menu entries are set for
        // the current row.
        QCOMPARE(grille().Rangee_Courante(), rangee(transfertId));
        // The menu is raised by an explicit context menu event at the same point; once it shows,
        // it is hidden again so the test can trigger its entries itself with the states set for
        // that row.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, r.center(), grille().viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(grille().viewport(), &menu);
        QTRY_VERIFY(fenetre->Menu_Grille->isVisible());
        fenetre->Menu_Grille->hide();
    }
    // The simulated devices on the three links, answering at once.
    std::unique_ptr<Simulateur> brancher()
    {
        // The simulator lives in the session folder; "tous.delai_ms=10" applies to all devices. On
        // any failure nullptr comes back, which callers check with QVERIFY(sim).
        auto sim = std::make_unique<Simulateur>(dossier.filePath("sim"));
        if (!sim->Demarrer() || !sim->Commander("tous.delai_ms=10"))
            return nullptr;
        // Each operator's port takes the operator's number as its COM number and the simulator
        // link named by the operator's lowercase name.
        for (Operateur op : Tous_Les_Operateurs)
            moteur->Liaison_De(op).Port().Definir_ComNumber(int(op), sim->Lien(Nom_Operateur(op).toLower()));
        return sim;
    }
    // True only when each link is idle, its port not busy and its queue empty; tests wait for this
    // before acting, so start-up readings do not compete with what they check.
    bool repos()
    {
        for (Operateur op : Tous_Les_Operateurs)
            if (moteur->Etat_Port(op) != Etat_Port::Libre || moteur->Liaison_De(op).Port_Occupe || !moteur->File(op).empty())
                return false;
        return true;
    }
    // Keys go to the grid unless a target is given; the keyboard test sends one to a button to
    // show the window sees keys whatever has the focus.
    void touche(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget *cible = nullptr)
    {
        QTest::keyClick(cible ? cible : &grille(), Qt::Key(key), mods);
    }
};

} // namespace

// Each test builds its server rows first and the Session after, so the window's first load already
// contains them.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so each starts on an empty server; the
    // key counter in operation() keeps counting regardless.
    void init() { Serveur_Test::Reinitialiser(); }

    // Columns: status, mode, whether a customer owns the number, the expected status text and
    // name, and the expected background and text colours; an invalid QColor means the role gives
    // no colour.
    void calculatedFieldsAndColours_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("avecClient");
        QTest::addColumn<QString>("texteStatus");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QColor>("fond");
        QTest::addColumn<QColor>("texte");
        const QColor aucune;
        QTest::newRow("waiting") << 0 << 1 << false << "En attente" << "PASSAGER" << QColor(255, 226, 151) << aucune;
        QTest::newRow("sending") << 1 << 1 << true << "En cours.." << "ALI" << QColor(57, 128, 244) << QColor(Qt::white);
        QTest::newRow("success") << 2 << 1 << true << "Succès" << "ALI" << QColor(89, 225, 213) << QColor(0, 46, 140);
        QTest::newRow("failure") << 3 << 1 << false << "Échec" << "PASSAGER" << QColor(254, 63, 101) << aucune;
        // Without a customer, reception (mode 7) and shortfall (mode 8) rows show "Vide!" where
        // other rows show PASSAGER.
        QTest::newRow("reception, no customer") << 4 << 7 << false << "Réception" << "Vide!" << QColor(157, 88, 252)
                                                << QColor(Qt::white);
        QTest::newRow("shortfall, no customer") << 5 << 8 << false << "Manque" << "Vide!" << QColor(252, 70, 0)
                                                << QColor(Qt::white);
        QTest::newRow("extra") << 10 << 156 << false << "Extra" << "PASSAGER" << QColor(Qt::black) << QColor(50, 205, 50);
        // Status 11 reads "Succès" like status 2, but on a yellow background.
        QTest::newRow("manual") << 11 << 11 << true << "Succès" << "ALI" << QColor(Qt::yellow) << aucune;
        QTest::newRow("status 7: no text, defaults") << 7 << 1 << false << "" << "PASSAGER" << aucune << aucune;
    }

    void calculatedFieldsAndColours()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        QFETCH(bool, avecClient);
        QFETCH(QString, texteStatus);
        QFETCH(QString, nom);
        QFETCH(QColor, fond);
        QFETCH(QColor, texte);
        // The customer is written before the row so operation() finds the number's owner; without
        // one the name column falls back to its default text.
        if (avecClient)
            client("ALI", "0661000001", 0);
        Ligne l;
        l.numero = "0661000001";
        l.status = status;
        l.mode = mode;
        l.montant = 1500;
        const int id = operation(l);
        Session s;
        const int r = s.rangee(id);
        QVERIFY(r >= 0);
        QCOMPARE(s.cellule(r, "Status_Calcule"), texteStatus);
        QCOMPARE(s.cellule(r, "Nom_Calcule"), nom);
        // 1500 is shown with a space between thousands and " DA" after it.
        QCOMPARE(s.cellule(r, "Montant_Transfert"), QString("1 500 DA"));
        QCOMPARE(s.cellule(r, "Operateur_Calcule"), QString("Mobilis"));
        QCOMPARE(s.cellule(r, "Nom_Du_User_Calcule"), QString("Karim"));
        // The same background and text colour are expected on each of these three columns of the
        // row.
        for (const char *champ : {"Image", "Montant_Transfert", "Operateur_Calcule"}) {
            const QModelIndex i = s.vue().index(r, s.position(champ));
            QCOMPARE(i.data(Qt::BackgroundRole).value<QColor>(), fond);
            QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>(), texte);
        }
    }

    void gridDesignAndFirstStart()
    {
        // One row, so the fonts of row 0 can be read below.
        operation({"0550000001"});
        Session s;
        Grille_Journal &g = s.grille();
        QCOMPARE(g.objectName(), QString("Main_DBG_Gros"));
        QCOMPARE(g.model()->columnCount(), 13);
        const QStringList titres{"Payée", "Utilisateur", "Mode", "Client", "Numéro", "Montant", "Date & Heure",
                                 "Crédit+Bonus Avant", "Crédit+Bonus Après", "Différence", "Statut",
                                 "Message", "Opérateur"};
        for (int i = 0; i < 13; ++i)
            QCOMPARE(g.model()->headerData(i, Qt::Horizontal).toString(), titres[i]);
        // No "DBGrid_Gros.ini" yet: the first start writes readable widths there and uses them.
        const QList<int> largeurs{42, 120, 133, 124, 113, 90, 141, 121, 121, 88, 132, 54};
        // IniFile opens the same file in the session folder that the grid wrote its first widths
        // to.
        IniFile ini(s.dossier.path(), "DBGrid_Gros.ini");
        // Only twelve widths are written and checked; the last of the 13 columns stretches to fill
        // the grid.
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(g.horizontalHeader()->sectionSize(i), largeurs[i]);
            QCOMPARE(ini.readInt("Main_DBG_Gros", QString::number(i), 0), largeurs[i]);
        }
        QCOMPARE(g.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(g.verticalHeader()->defaultSectionSize(), 28);
        QVERIFY(g.horizontalHeader()->sectionsMovable());
        QVERIFY(g.horizontalHeader()->stretchLastSection());
        // The number column (4) is bold at 14 pixels, column 11 is 12 pixels, and the date
        // column's cells are not bold though its title is.
        const QFont numero = g.model()->index(0, 4).data(Qt::FontRole).value<QFont>();
        QVERIFY(numero.bold());
        QCOMPARE(numero.pixelSize(), 14);
        QCOMPARE(g.model()->index(0, 11).data(Qt::FontRole).value<QFont>().pixelSize(), 12);
        QVERIFY(!g.model()->index(0, 6).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(g.model()->headerData(6, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    }

    void layoutSavedAfterUserMoveAndRestored()
    {
        operation({"0550000001"});
        Session s;
        QHeaderView *h = s.grille().horizontalHeader();
        IniFile ini(s.dossier.path(), "DBGrid_Gros.ini");
        // The user drags "Montant" (position 5) onto "Numéro" (position 4)...
        const int x5 = h->sectionViewportPosition(5) + h->sectionSize(5) / 2;
        // Dropping 10 pixels into "Numéro" lands the dragged title before it, at position 4.
        const int x4 = h->sectionViewportPosition(4) + 10;
        QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x5, 5));
        // The pointer moves in 10-pixel steps so the header sees a drag, not a jump.
        for (int x = x5; x >= x4; x -= 10)
            QTest::mouseMove(h->viewport(), QPoint(x, 5));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x4, 5));
        // Logical column 5 now shows at visual position 4.
        QCOMPARE(h->visualIndex(5), 4);
        // The save may come after the release, hence QTRY; FieldName keys follow the visual
        // positions, so FieldName4 names the moved field and TitleName5 the title pushed right.
        QTRY_COMPARE(ini.readString("Main_DBG_Gros", "FieldName4"), QString("Montant_Transfert"));
        QCOMPARE(ini.readString("Main_DBG_Gros", "TitleName5"), QString("Numéro"));
        // ...then widens "Client" by its right edge, and the icon column by its own.
        auto elargir = [&](int logique, int plus) {
            // The last pixel of a section is its right edge, where the header starts a resize; the
            // move is made in two steps.
            const int bord = h->sectionViewportPosition(logique) + h->sectionSize(logique) - 1;
            QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(bord, 5));
            QTest::mouseMove(h->viewport(), QPoint(bord + plus / 2, 5));
            QTest::mouseMove(h->viewport(), QPoint(bord + plus, 5));
            QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(bord + plus, 5));
        };
        // 124 plus 40 gives the 164 saved for "Client".
        elargir(3, 40);
        QTRY_COMPARE(ini.readString("Main_DBG_Gros", "3"), QString("164"));
        // 42 plus 40 gives 82 in the file, yet the icon column's width is put back.
        elargir(0, 40);
        QTRY_COMPARE(ini.readString("Main_DBG_Gros", "0"), QString("82"));
        QCOMPARE(h->sectionSize(0), 42); // forced back after the save

        // The engine goes before the window, as in the destructor; the new window, built without
        // an engine, reads the same ini file.
        s.moteur.reset();
        s.fenetre.reset();
        TKorvane_Form f(*s.programme, [] {});
        QVERIFY(f.Journal().Attendre_Chargement());
        QAbstractItemModel *m = f.Main_DBG_Gros->model();
        QHeaderView *apres = f.Main_DBG_Gros->horizontalHeader();
        // Titles and cells follow the saved order: the default amount 100 at position 4 and the
        // number, split into pairs and centred, at 5.
        QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QString("Montant"));
        QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QString("Numéro"));
        QCOMPARE(m->index(0, 4).data().toString(), QString("100 DA"));
        QCOMPARE(m->index(0, 5).data().toString(), QString("05 50 00 00 01"));
        QVERIFY(m->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter);
        // "Client" keeps its widened 164, the icon column shows 42 despite the 82 saved, and
        // "Montant" keeps its 90 at its new position.
        QCOMPARE(apres->sectionSize(3), 164);
        QCOMPARE(apres->sectionSize(0), 42);
        QCOMPARE(apres->sectionSize(4), 90);
    }

    void titleClicksSortThroughNamedIndexes()
    {
        // Three rows on one number prefix at 300, 100 and 200, then one of 50 on another prefix.
        for (double m : {300.0, 100.0, 200.0})
            operation({"0770000001", m});
        const int ooredoo = operation({"0550000001", 50});
        Session s;
        // The day's view opens on the newest keys first; the first click on a title sorts
        // ascending, the second descending, and the current row goes back to 0.
        QCOMPARE(s.fenetre->Journal().Index(), QString("TRANSFERT_ID_DESC"));
        s.cliquerTitre("Montant_Transfert");
        QCOMPARE(s.fenetre->Journal().Index(), QString("MONTANT_TRANSFERT_ASC"));
        QCOMPARE(s.cellule(0, "Montant_Transfert"), QString("50 DA"));
        QCOMPARE(s.cellule(3, "Montant_Transfert"), QString("300 DA"));
        QCOMPARE(s.grille().Rangee_Courante(), 0);
        s.cliquerTitre("Montant_Transfert");
        QCOMPARE(s.fenetre->Journal().Index(), QString("MONTANT_TRANSFERT_DESC"));
        QCOMPARE(s.cellule(0, "Montant_Transfert"), QString("300 DA"));
        // A title click sorts the rows loaded without reading them again; a reload shows a row
        // written meanwhile by another station, in the same order.
        operation({"0660000001", 1000});
        // The row written just before does not appear, since the click only sorts the four loaded
        // rows; the reload brings five, still in operator order.
        s.cliquerTitre("Operateur_Calcule");
        QCOMPARE(s.fenetre->Journal().Index(), QString("OPERATEUR_CALCULE_ASC"));
        QCOMPARE(s.vue().rowCount(), 4);
        s.recharger();
        QCOMPARE(s.vue().rowCount(), 5);
        // The 50 row, whose operator sorts first, leads the view after the reload.
        QCOMPARE(s.rangee(ooredoo), 0);
        QCOMPARE(s.cellule(4, "Operateur_Calcule"), QString("Djezzy"));
    }

    void contextMenuStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("payee");
        QTest::addColumn<int>("portDjezzy");
        QTest::addColumn<int>("portMobilis");
        // Relancer, Supprimer, Contact, Fiche client, Payée, Non payée, fiche Dépanneur.
        QTest::addColumn<QString>("attendu");
        // Relaunch and delete need the row's own link idle: a link of another operator in dialogue
        // leaves them on, as the fourth row shows.
        QTest::newRow("failed Djezzy, link idle") << 3 << 1 << "0770000001" << 0 << 0 << 0 << "RSC....";
        QTest::newRow("failed Djezzy, link in dialogue") << 3 << 1 << "0770000001" << 0 << 1 << 0 << "..C....";
        QTest::newRow("failed masked Djezzy, consulting") << 3 << 1 << "0470000001" << 0 << 2 << 0 << "..C....";
        QTest::newRow("failed Ooredoo, Djezzy busy") << 3 << 1 << "0550000001" << 0 << 1 << 0 << "RSC....";
        // Payment entries show only while every link is idle (next rows); a paid row offers "Non
        // payée" in place of "Payée".
        QTest::newRow("success walk-in unpaid") << 2 << 1 << "0550000001" << 0 << 0 << 0 << "..C.P..";
        QTest::newRow("success walk-in paid") << 2 << 1 << "0550000001" << 1 << 0 << 0 << "..C..N.";
        QTest::newRow("success, a link busy: no payment") << 2 << 1 << "0550000001" << 0 << 0 << 2 << "..C....";
        // A number that belongs to a customer offers the customer sheet in place of saving a
        // contact.
        QTest::newRow("success of a customer") << 2 << 1 << "0661000001" << 0 << 0 << 0 << "...FP..";
        // Extra rows may be deleted but not relaunched, and each shows the sub-reseller sheet.
        QTest::newRow("extra walk-in") << 10 << 156 << "0550000001" << 0 << 1 << 0 << ".SC...D";
        QTest::newRow("extra of a customer, paid") << 10 << 156 << "0661000001" << 1 << 0 << 0 << ".S.F.ND";
        QTest::newRow("manual") << 11 << 11 << "0550000001" << 0 << 0 << 0 << ".SC....";
        // Reception and waiting rows leave every entry off.
        QTest::newRow("reception") << 4 << 7 << "0550000001" << 0 << 0 << 0 << ".......";
        QTest::newRow("waiting") << 0 << 1 << "0550000001" << 0 << 0 << 0 << ".......";
    }

    void contextMenuStates()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        QFETCH(QString, numero);
        QFETCH(int, payee);
        QFETCH(int, portDjezzy);
        QFETCH(int, portMobilis);
        QFETCH(QString, attendu);
        // The customer is always made, so the rows on its number belong to it.
        client("ALI", "0661000001", 0);
        Ligne l;
        l.numero = numero;
        l.status = status;
        l.mode = mode;
        l.payee = payee;
        const int id = operation(l);
        Session s;
        // The port states are forced straight on the engine's links; no device is plugged in.
        s.moteur->Liaison_De(Djezzy).Etat_Port = Etat_Port(portDjezzy);
        s.moteur->Liaison_De(Mobilis).Etat_Port = Etat_Port(portMobilis);
        s.ouvrirMenu(id);
        TKorvane_Form &f = *s.fenetre;
        // Each entry gives its letter or a dot; relaunch and delete are read as enabled, the other
        // entries as visible.
        auto lettre = [](bool oui, char c) { return QString(oui ? QChar(c) : QChar('.')); };
        const QString obtenu = lettre(f.Relancer_Action->isEnabled(), 'R') + lettre(f.Supprimer_Action->isEnabled(), 'S')
            + lettre(f.Action(TKorvane_Form::Entree::Enregistrer_Contact)->isVisible(), 'C')
            + lettre(f.Action(TKorvane_Form::Entree::Fiche_Client)->isVisible(), 'F')
            + lettre(f.Payee_Action->isVisible(), 'P') + lettre(f.Non_Payee_Action->isVisible(), 'N')
            + lettre(f.Action(TKorvane_Form::Entree::Fiche_Depanneur)->isVisible(), 'D');
        QCOMPARE(obtenu, attendu);
        // Each separator shows only when an entry of its own group shows.
        QCOMPARE(f.Separateur_Paiement->isVisible(), obtenu.contains('P') || obtenu.contains('N'));
        QCOMPARE(f.Separateur_Fiche->isVisible(), obtenu.contains('C') || obtenu.contains('F'));
    }

    // Each case starts from a customer debt of 1000 and a sub-reseller debt of 5000, with an
    // amount of 300, and gives both debts after the deletion.
    void deleteLowersOnlyTheDebtTheRowStillCarries_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("payee");
        QTest::addColumn<double>("detteClient");
        QTest::addColumn<double>("detteDepanneur");
        // A success is deletable only as a Mobilis activation row (mode 9). A success went through
        // a telephone: it stays in the journal, marked deleted, its debts given back all the same.
        QTest::newRow("unpaid success") << 2 << 9 << 0 << 700.0 << 5000.0;
        // A paid row carries no debt any more, so the customer stays at 1000.
        QTest::newRow("paid success") << 2 << 9 << 1 << 1000.0 << 5000.0;
        // operation() charges only statuses 2, 10 and 11, so a failed row has nothing to give
        // back.
        QTest::newRow("failed") << 3 << 1 << 0 << 1000.0 << 5000.0;
        // An unpaid extra of a sub-reseller gives 300 back to both: 1000 - 300 = 700 and 5000 -
        // 300 = 4700; once paid, only the sub-reseller's part is given back.
        QTest::newRow("unpaid extra of a sub-reseller") << 10 << 156 << 0 << 700.0 << 4700.0;
        QTest::newRow("paid extra of a sub-reseller") << 10 << 156 << 1 << 1000.0 << 4700.0;
        QTest::newRow("manual") << 11 << 11 << 0 << 700.0 << 5000.0;
    }

    void deleteLowersOnlyTheDebtTheRowStillCarries()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        QFETCH(int, payee);
        QFETCH(double, detteClient);
        QFETCH(double, detteDepanneur);
        const int ali = client("ALI", "0661000001", 1000);
        const int dep = depanneur("DEP", 5000);
        Ligne l;
        l.numero = "0661000001";
        l.montant = 300;
        l.status = status;
        l.mode = mode;
        l.payee = payee;
        // Only extra rows (mode 156) belong to the sub-reseller.
        l.depanneur = mode == 156 ? QVariant(dep) : QVariant();
        const int id = operation(l);
        // The same key in the archive (a copy left by an interrupted archiving) goes too.
        l.table = "transfert_archive_table";
        // SELECT * copies the row as it is, which needs the archive table to have the same columns
        // in the same order.
        Executer_SQL(db(), "INSERT INTO transfert_archive_table SELECT * FROM transfert_table WHERE Transfert_ID=?", {id});
        Session s;
        s.ouvrirMenu(id);
        QVERIFY(s.fenetre->Supprimer_Action->isEnabled());

        // The responder answers the next question with No: the row stays and the debt stays 1000.
        Repondeur_Modal r;
        r.Boutons << QMessageBox::No;
        s.fenetre->Supprimer_Action->trigger();
        QCOMPARE(r.Textes, QStringList{"Voulez-vous vraiment supprimer cette opération ?"});
        QVERIFY(s.rangee(id) >= 0);
        QCOMPARE(dette("client_table", "Client_ID", ali), 1000.0);

        // Ctrl+Delete in the grid does the same as the menu entry.
        s.choisir(id);
        // The grid gets the focus as a user's click would give it.
        s.grille().setFocus();
        r.Boutons << QMessageBox::Yes;
        s.touche(Qt::Key_Delete, Qt::ControlModifier);
        // A second question was asked and answered Yes.
        QCOMPARE(r.Textes.size(), 2);
        // A success stays in the view, marked deleted on the server, and can no longer be deleted;
        // any other row leaves both tables and the view.
        if (Statut_Lu(status) == Statut_Transfert::Succes) {
            QVERIFY(s.rangee(id) >= 0);
            QTRY_COMPARE(s.cellule(s.rangee(id), "Status_Calcule"), QString("Succès (supprimée)"));
            QCOMPARE(Valeur_SQL(db(), "SELECT Supprimee FROM transfert_table WHERE Transfert_ID=?", {id}).toInt(), 1);
            s.ouvrirMenu(id);
            QVERIFY(!s.fenetre->Supprimer_Action->isEnabled());
        } else {
            QTRY_COMPARE(s.rangee(id), -1);
            QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=?", {id}).toInt(), 0);
            QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM transfert_archive_table WHERE Transfert_ID=?", {id}).toInt(), 0);
        }
        QCOMPARE(dette("client_table", "Client_ID", ali), detteClient);
        QCOMPARE(dette("depanneur_table", "Depanneur_ID", dep), detteDepanneur);
    }

    void paidAndUnpaidMoveTheOwnersDebt()
    {
        // One row of 400 on the customer's number and one of 250 on a number nobody owns.
        const int ali = client("ALI", "0661000001", 1000);
        const int chez_ali = operation({"0661000001", 400});
        const int passager = operation({"0550000009", 250});
        Session s;

        // Marking the walk-in row paid names its amount and PASSAGER in the question and moves no
        // customer debt; the raw value under the icon column becomes 1.
        s.ouvrirMenu(passager);
        Repondeur_Modal r;
        r.Boutons << QMessageBox::Yes;
        s.fenetre->Payee_Action->trigger();
        QCOMPARE(r.Textes.last(), QString("Voulez-vous vraiment enregistrer cette opération au montant de 250 DA pour le client "
                                   "PASSAGER comme payée ?"));
        QCOMPARE(Valeur_SQL(db(), "SELECT Operation_Payee FROM transfert_table WHERE Transfert_ID=?", {passager}).toInt(), 1);
        QCOMPARE(dette("client_table", "Client_ID", ali), 1000.0);
        QCOMPARE(s.vue().index(s.rangee(passager), s.position("Image")).data(Transfert::Role_Brut).toInt(), 1);

        // Paid takes the customer's 400 off: 1000 - 400 = 600; the menu then offers only "Non
        // payée", which puts the 400 back.
        s.ouvrirMenu(chez_ali);
        QVERIFY(s.fenetre->Payee_Action->isVisible());
        r.Boutons << QMessageBox::Yes;
        s.fenetre->Payee_Action->trigger();
        QCOMPARE(dette("client_table", "Client_ID", ali), 600.0);
        s.ouvrirMenu(chez_ali);
        QVERIFY(!s.fenetre->Payee_Action->isVisible());
        QVERIFY(s.fenetre->Non_Payee_Action->isVisible());
        r.Boutons << QMessageBox::Yes;
        s.fenetre->Non_Payee_Action->trigger();
        QCOMPARE(r.Textes.last(), QString("Voulez-vous vraiment enregistrer cette opération comme non payée ?"));
        QCOMPARE(dette("client_table", "Client_ID", ali), 1000.0);
        QCOMPARE(Valeur_SQL(db(), "SELECT Operation_Payee FROM transfert_table WHERE Transfert_ID=?", {chez_ali}).toInt(), 0);

        // Another station marked it paid meanwhile: marking it here moves no debt a second time.
        Executer_SQL(db(), "UPDATE transfert_table SET Operation_Payee=1 WHERE Transfert_ID=?", {chez_ali});
        // The debt moved by that other station, 1000 - 400 = 600, so marking it here again must
        // leave 600.
        Executer_SQL(db(), "UPDATE client_table SET Credit=Credit-400 WHERE Client_ID=?", {ali});
        s.ouvrirMenu(chez_ali);
        // Yes answers the question; Ok closes the notice of the outcome that follows.
        r.Boutons << QMessageBox::Yes << QMessageBox::Ok;
        s.fenetre->Payee_Action->trigger();
        QCOMPARE(r.Textes.last(), Texte_Issue_Action(Issue_Action::Inchangee));
        QCOMPARE(dette("client_table", "Client_ID", ali), 600.0);
        // The view catches up with the server's paid flag after the refused action.
        QTRY_COMPARE(s.fenetre->Journal().Ligne_Par_ID(chez_ali)->Payee(), true);

        // Another station deleted it: marking it says so, moves nothing, and the row leaves the view.
        Executer_SQL(db(), "DELETE FROM transfert_table WHERE Transfert_ID=?", {chez_ali});
        s.ouvrirMenu(chez_ali);
        r.Boutons << QMessageBox::Yes << QMessageBox::Ok;
        s.fenetre->Non_Payee_Action->trigger();
        // The action reports the row as not found and moves no debt.
        QCOMPARE(r.Textes.last(), Texte_Issue_Action(Issue_Action::Introuvable));
        QCOMPARE(dette("client_table", "Client_ID", ali), 600.0);
        QTRY_COMPARE(s.rangee(chez_ali), -1);
        QVERIFY(!s.fenetre->Journal().Ligne_Par_ID(chez_ali));
    }

    // The failed row's link has no device: after the Yes, the notice names the missing device, and
    // the row is neither removed nor doubled.
    void relaunchWithoutDeviceKeepsTheRow()
    {
        Ligne l;
        l.numero = "0770000001";
        l.status = 3;
        const int id = operation(l);
        Session s;
        s.ouvrirMenu(id);
        QVERIFY(s.fenetre->Relancer_Action->isEnabled());
        Repondeur_Modal r;
        r.Boutons << QMessageBox::Yes << QMessageBox::Ok;
        s.fenetre->Relancer_Action->trigger();
        QCOMPARE(r.Textes, QStringList({"Voulez-vous vraiment relancer cette opération ?",
                                         "L'équipement de \"Djezzy\" n'est pas branché!"}));
        QVERIFY(s.rangee(id) >= 0);
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM transfert_table").toInt(), 1);
    }

    void relaunchReplacesTheFailedRowByANewOperation()
    {
        // The customer owns the row's number; the failed 300 row was never charged, so the debt
        // starts at 1000.
        const int ali = client("ALI", "0550000001", 1000);
        Ligne l("0550000001", 300, 3);
        const int ancien = operation(l);
        Session s;
        auto sim = s.brancher();
        QVERIFY(sim);
        QTRY_VERIFY_WITH_TIMEOUT(s.repos(), 10000); // the first readings are over
        s.ouvrirMenu(ancien);
        Repondeur_Modal r;
        r.Boutons << QMessageBox::Yes;
        s.fenetre->Relancer_Action->trigger();
        // With a device plugged in, the question is the only message.
        QCOMPARE(r.Textes, QStringList{"Voulez-vous vraiment relancer cette opération ?"});
        // The failed row leaves the journal; its replacement takes a higher key and, in the day's
        // order of newest keys first, the top row.
        QTRY_COMPARE(s.rangee(ancien), -1);
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=?", {ancien}).toInt(), 0);
        const int nouveau = Valeur_SQL(db(), "SELECT MAX(Transfert_ID) FROM transfert_table").toInt();
        QVERIFY(nouveau > ancien);
        const Ligne_Transfert *ligne = s.fenetre->Journal().Ligne_Par_ID(nouveau);
        QVERIFY(ligne);
        QCOMPARE(ligne->Correspondant_Num, QString("0550000001"));
        QCOMPARE(ligne->Montant_Transfert, 300.0);
        QCOMPARE(ligne->Nom_Calcule, QString("ALI"));
        QCOMPARE(s.rangee(nouveau), 0);
        // The new operation goes through and charges the customer as any transfer does.
        QTRY_COMPARE_WITH_TIMEOUT(Valeur_SQL(db(), "SELECT Status FROM transfert_table WHERE Transfert_ID=?", {nouveau})
                                      .toInt(), 2, 10000);
        // The new success charges 300: 1000 + 300 = 1300.
        QTRY_COMPARE_WITH_TIMEOUT(dette("client_table", "Client_ID", ali), 1300.0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(s.repos(), 10000);
        QCOMPARE(s.cellule(s.rangee(nouveau), "Status_Calcule"), QString("Succès"));
        // One row in the journal: the new operation replaced the old one rather than being added
        // beside it.
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM transfert_table").toInt(), 1);
    }

    // A row of unknown outcome (its request reached the telephone, no outcome came back) is
    // neither relaunched nor deleted: a person settles it first, behind a question that shows the
    // two balances; settled as not transferred, its charge goes back once and it may be relaunched,
    // the old row staying in the journal. A row another station has under way is not touched.
    void unknownOutcomeIsSettledBeforeItsRelaunch()
    {
        const int ali = client("ALI", "0550000001", 1000);
        const int inconnu = operation(Ligne("0550000001", 300, 6));
        // operation() does not charge status 6, so the row is charged here by hand along with its
        // balances before and after.
        QVERIFY(Executer_SQL(db(), "UPDATE transfert_table SET Client_Debite=?, Requete_Envoyee=1, Ancien_Credit=5000, "
                                   "Nouveau_Credit=4800 WHERE Transfert_ID=?", {ali, inconnu}));
        const int en_cours = operation(Ligne("0550000001", 200, 3));
        Session s;
        auto sim = s.brancher();
        QVERIFY(sim);
        QTRY_VERIFY_WITH_TIMEOUT(s.repos(), 10000);
        s.ouvrirMenu(inconnu);
        // The status text shows the unknown outcome; neither relaunch nor delete is allowed, and
        // the two settling entries show.
        QCOMPARE(s.cellule(s.rangee(inconnu), "Status_Calcule"), QString("Résultat inconnu"));
        QVERIFY(!s.fenetre->Relancer_Action->isEnabled());
        QVERIFY(!s.fenetre->Supprimer_Action->isEnabled());
        QVERIFY(s.fenetre->Transfere_Action->isVisible());
        QVERIFY(s.fenetre->Non_Transfere_Action->isVisible());
        Repondeur_Modal r;
        // Answered No: one question, with both balances formatted, and no debt moved.
        r.Boutons << QMessageBox::No;
        s.fenetre->Non_Transfere_Action->trigger();
        QCOMPARE(r.Textes.size(), 1);
        QVERIFY(r.Textes.last().contains("Crédit avant: 5 000 DA"));
        QVERIFY(r.Textes.last().contains("Crédit après: 4 800 DA"));
        QCOMPARE(dette("client_table", "Client_ID", ali), 1000.0);

        // Another station took the failed row meanwhile: refused, said, and shown as it is now.
        QVERIFY(Executer_SQL(db(), "UPDATE transfert_table SET Status=1 WHERE Transfert_ID=?", {en_cours}));
        s.ouvrirMenu(en_cours);
        r.Boutons << QMessageBox::Ok;
        s.fenetre->Relancer_Action->trigger();
        QCOMPARE(r.Textes.last(), Texte_Issue_Action(Issue_Action::En_Cours));
        QCOMPARE(s.cellule(s.rangee(en_cours), "Status_Calcule"), QString("En cours.."));

        // Not transferred: the charge goes back once, and who decided is on the row.
        s.ouvrirMenu(inconnu);
        r.Boutons << QMessageBox::Yes;
        s.fenetre->Non_Transfere_Action->trigger();
        // The charge goes back once: 1000 - 300 = 700.
        QCOMPARE(dette("client_table", "Client_ID", ali), 700.0);
        QTRY_COMPARE(s.cellule(s.rangee(inconnu), "Status_Calcule"), QString("Échec (réglée)"));
        // Regle_Le is set on the server once the row is settled.
        QVERIFY(!Valeur_SQL(db(), "SELECT Regle_Le FROM transfert_table WHERE Transfert_ID=?", {inconnu}).isNull());

        // Then relaunched: the old row stays, marked; the new operation charges as any transfer.
        s.ouvrirMenu(inconnu);
        QVERIFY(s.fenetre->Relancer_Action->isEnabled());
        r.Boutons << QMessageBox::Yes;
        s.fenetre->Relancer_Action->trigger();
        QVERIFY(s.rangee(inconnu) >= 0);
        QTRY_COMPARE(s.cellule(s.rangee(inconnu), "Status_Calcule"), QString("Échec (relancée)"));
        const int nouveau = Valeur_SQL(db(), "SELECT MAX(Transfert_ID) FROM transfert_table").toInt();
        // The old row keeps the new operation's key in Remplacee_Par.
        QCOMPARE(Valeur_SQL(db(), "SELECT Remplacee_Par FROM transfert_table WHERE Transfert_ID=?", {inconnu}).toInt(),
                 nouveau);
        QTRY_COMPARE_WITH_TIMEOUT(Valeur_SQL(db(), "SELECT Status FROM transfert_table WHERE Transfert_ID=?", {nouveau})
                                      .toInt(), 2, 10000);
        // The new success charges 300 again: 700 + 300 = 1000.
        QTRY_COMPARE_WITH_TIMEOUT(dette("client_table", "Client_ID", ali), 1000.0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(s.repos(), 10000);
        s.ouvrirMenu(inconnu);
        // A row already replaced cannot be relaunched a second time.
        QVERIFY(!s.fenetre->Relancer_Action->isEnabled());
    }

    void relaunchRefusedByTheDatabaseKeepsTheFailedRow()
    {
        const int ancien = operation(Ligne("0550000001", 300, 3));
        // A journal that refuses any new row (they carry a dated stamp, this fixture's rows do not).
        QVERIFY(Executer_SQL(db(), "ALTER TABLE transfert_table ADD CONSTRAINT refus CHECK (DateHeure NOT LIKE '%/%')"));
        Session s;
        // This link's port is pointed at a file that does not exist in the session folder.
        s.moteur->Liaison_De(Ooredoo).Port().Definir_ComNumber(5, s.dossier.filePath("absent"));
        s.ouvrirMenu(ancien);
        Repondeur_Modal r;
        r.Boutons << QMessageBox::Yes << QMessageBox::Ok;
        s.fenetre->Relancer_Action->trigger();
        // Two messages: the question, then the notice of the refusal; the old row stays and
        // nothing is queued on the link.
        QCOMPARE(r.Textes.size(), 2);
        QVERIFY(s.rangee(ancien) >= 0);
        QCOMPARE(Valeur_SQL(db(), "SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=?", {ancien}).toInt(), 1);
        QVERIFY(s.moteur->File(Ooredoo).empty());
    }

    void hiddenBalancesShowTheirFiguresOnDemand()
    {
        // Balances hidden, and shown for 600000 so the display lasts until the test restarts its
        // timer below.
        Session s(true, true, 600000);
        auto sim = s.brancher();
        QVERIFY(sim);
        // The simulated device reports a balance of 150000 and a bonus of 500.
        QVERIFY(sim->Commander("djezzy.solde=150000"));
        QVERIFY(sim->Commander("djezzy.bonus=500"));
        TKorvane_Form &f = *s.fenetre;
        s.moteur->Envoyer_Requette_CSCS_GSM_A_Tous();
        // Waits until the first balance is read and every link is idle again.
        QTRY_VERIFY_WITH_TIMEOUT(s.moteur->Credit(Djezzy) != 0 && s.repos(), 10000);
        f.Afficher_Soldes();
        QCOMPARE(f.Panneau(Djezzy)->Credit_Label->text(), QString("Crédit total: Masqué"));
        QCOMPARE(f.Panneau(Djezzy)->Bonus_Label->text(), QString("Bonus: Masqué"));
        f.Afficher_Credits_Button->click();
        QCOMPARE(f.Panneau(Djezzy)->Credit_Label->text(), QString("Crédit total: 150 000 DA"));
        QCOMPARE(f.Panneau(Djezzy)->Bonus_Label->text(), QString("Bonus: 500 DA"));
        // A reading during the display shows its figure too; the display ends by itself.
        QVERIFY(s.moteur->Demander_Credit(Djezzy));
        QTRY_VERIFY_WITH_TIMEOUT(s.repos(), 10000);
        QCOMPARE(f.Panneau(Djezzy)->Credit_Label->text(), QString("Crédit total: 150 000 DA"));
        // Restarting the display timer with 1 ends the display at once, and both the balance and
        // the recap go back to "Masqué".
        f.Afficher_Credits_Timer.start(1);
        QTRY_COMPARE(f.Panneau(Djezzy)->Credit_Label->text(), QString("Crédit total: Masqué"));
        QCOMPARE(f.Recap_Label->text(), QString("Opérations: Masqué"));
    }

    void dayRecapFromJournalAndArchive()
    {
        // Today's successes are 1000 and 2500.4 on the journal and 12000 on the archive, giving 15
        // 500 sent; the 700 of yesterday is left out. Supplements 10 + 20 + 0 give 30, reception
        // 400 and shortfall 50 show apart.
        operation({"0550000001", 1000, 2, 1, 0, QDate::currentDate(), 10});
        operation({"0550000002", 2500.4, 2, 1, 1, QDate::currentDate(), 20});
        operation({"0550000003", 999, 3});
        operation({"0550000004", 400, 4, 7});
        operation({"0550000005", 50, 5, 8});
        operation({"0550000006", 700, 2, 1, 0, QDate::currentDate().addDays(-1)});
        Ligne archive{"0550000007", 12000, 2};
        archive.table = "transfert_archive_table";
        archive.supplement = 0;
        operation(archive);
        Session s;
        s.fenetre->Afficher_Recap_Du_Jour();
        QCOMPARE(s.fenetre->Recap_Label->text(),
                 QString("5 opérations  Crédit envoyé: 15 500 DA Supplément: 30 DA Crédit reçu: 400 DA Manque: 50 DA"));
    }

    // A large archive view shows its first rows with the count and totals of all of them; the
    // other rows come below without moving the user off the row he chose.
    void largeViewFirstPageThenTheRest()
    {
        for (int i = 0; i < 30; ++i) {
            // Thirty archive rows, forty days old, amounts 100 to 129 on numbers 0550000100 to
            // 0550000129: 30 × 100 + (0 + ... + 29) = 3000 + 435 = 3435.
            Ligne l{QString("05500001%1").arg(i, 2, 10, QChar('0')), 100.0 + i, 2};
            l.table = "transfert_archive_table";
            l.date = QDate::currentDate().addDays(-40);
            operation(l);
        }
        Session s;
        Transfert &j = s.fenetre->Journal();
        // The first page holds 5 rows.
        j.Definir_Premiere_Page(5, 10);
        QSignalSpy partielle(&j, &Transfert::Vue_Partielle);
        // Counted when the first page shows: the rest may follow before the wait returns.
        int premiere_page = -1;
        // Records the row count when the partial view is announced.
        connect(&j, &Transfert::Vue_Partielle, this, [&] { premiere_page = s.vue().rowCount(); });
        // From 60 days back to today, which covers the rows dated 40 days back.
        Filtre_Journal tout;
        tout.debut = QDate::currentDate().addDays(-60);
        tout.fin = QDate::currentDate();
        j.Demander_Vue(Transfert::Source_Tout, tout, "TRANSFERT_ID_DESC");
        // The signal may already have come before the wait starts, so the count is checked first.
        QVERIFY(partielle.count() > 0 || partielle.wait(10000));
        QCOMPARE(premiere_page, 5);
        QTRY_VERIFY(s.fenetre->Recap_Label->text().startsWith("Journal filtré: 30 opérations  Crédit envoyé: 3 435 DA"));
        // The user picks row 3 before the remaining rows arrive; once the load ends all 30 show,
        // row 3 is still current and the recap keeps the totals of all thirty.
        s.grille().Aller_A_La_Rangee(3);
        QVERIFY(j.Attendre_Chargement());
        QCOMPARE(s.vue().rowCount(), 30);
        QCOMPARE(s.grille().Rangee_Courante(), 3);
        QTRY_VERIFY(s.fenetre->Recap_Label->text().startsWith("Journal filtré: 30 opérations  Crédit envoyé: 3 435 DA"));
    }

    void emptyDayRecap()
    {
        Session s;
        s.fenetre->Afficher_Recap_Du_Jour();
        // With no row, the recap reads "0 opération " in the singular, space included, with no
        // totals.
        QCOMPARE(s.fenetre->Recap_Label->text(), QString("0 opération "));
    }

    void signalBars_data()
    {
        QTest::addColumn<int>("figure");
        QTest::addColumn<int>("barres");
        // Readings of 5 or less light no bar, 6 lights one, 31 lights six, and 51 and above light
        // all ten.
        QTest::newRow("no signal") << 0 << 0;
        QTest::newRow("5") << 5 << 0;
        QTest::newRow("6") << 6 << 1;
        QTest::newRow("31, best real reading") << 31 << 6;
        QTest::newRow("51") << 51 << 10;
        QTest::newRow("99, cannot measure") << 99 << 10;
    }

    void signalBars()
    {
        QFETCH(int, figure);
        QFETCH(int, barres);
        // The helper and the panel must agree on the count for each reading.
        QCOMPARE(Barres_Signal_Allumees(figure), barres);
        Session s;
        s.fenetre->Afficher_Signal(Djezzy, figure);
        Panneau_Operateur *p = s.fenetre->Panneau(Djezzy);
        QCOMPARE(p->Barres_Allumees(), barres);
        // Lit bars are the lowest ones, and the others in Mobilis and Ooredoo stay dark.
        for (int k = 1; k <= 10; ++k)
            QCOMPARE(p->Barres_Signal[k - 1]->property("allumee").toBool(), k <= barres);
        // Each bar has a width of 30, and the first bar is named PC_D1.
        QCOMPARE(p->Barres_Signal[9]->width(), 30);
        QCOMPARE(p->Barres_Signal[0]->objectName(), QString("PC_D1"));
        // The reading given to one panel lights nothing on another.
        QCOMPARE(s.fenetre->Panneau(Ooredoo)->Barres_Allumees(), 0);
    }

    void panelsBatteryAndAlerts()
    {
        Session s;
        TKorvane_Form &f = *s.fenetre;
        // Before any reading, a balance shows "En attente.." and the bonus shows nothing.
        QCOMPARE(f.Panneau(Mobilis)->Credit_Label->text(), QString("En attente.."));
        QCOMPARE(f.Panneau(Mobilis)->Bonus_Label->text(), QString());
        // Mobilis left, Djezzy in the middle, Ooredoo right, each a third of the screen.
        QVERIFY(f.Panneau(Mobilis)->x() < f.Panneau(Djezzy)->x());
        QVERIFY(f.Panneau(Djezzy)->x() < f.Panneau(Ooredoo)->x());
        const int ecran = f.screen()->geometry().width();
        // On a screen 1920 wide, the left panel is 638 and the right one 639.
        QCOMPARE(f.Panneau(Mobilis)->width(), ecran / 3 - 2);
        QCOMPARE(f.Panneau(Ooredoo)->width(), ecran / 3 - 1);

        // A battery level with charging shows the charging image; a level of 0 without charging
        // hides it.
        f.Afficher_Batterie(Ooredoo, 80, true);
        QCOMPARE(f.Panneau(Ooredoo)->Batterie->value(), 80);
        QVERIFY(f.Panneau(Ooredoo)->En_Charge_Image->isVisible());
        f.Afficher_Batterie(Ooredoo, 0, false);
        QVERIFY(!f.Panneau(Ooredoo)->En_Charge_Image->isVisible());

        f.Afficher_Attente(Djezzy, "Envoi en cours");
        QCOMPARE(f.Panneau(Djezzy)->Attente_Label->text(), QString("Envoi en cours"));

        // After a short wait, no panel shows the credit alert until one is set.
        QTest::qWait(30);
        for (Operateur op : Tous_Les_Operateurs)
            QVERIFY(!f.Panneau(op)->Alerte_Credit_Label->isVisible());
        f.Definir_Alerte_Credit(Djezzy, true);
        // Setting the alert on one panel shows its text there only; clearing it hides it again.
        QTRY_VERIFY(f.Panneau(Djezzy)->Alerte_Credit_Label->isVisible());
        QCOMPARE(f.Panneau(Djezzy)->Alerte_Credit_Label->text(),
                 QString("Attention: crédit inférieur au seuil d'alerte"));
        QVERIFY(!f.Panneau(Mobilis)->Alerte_Credit_Label->isVisible());
        f.Definir_Alerte_Credit(Djezzy, false);
        QTRY_VERIFY(!f.Panneau(Djezzy)->Alerte_Credit_Label->isVisible());
    }

    void hiddenBalancesKeepZeroTextsAndShowOnDemand()
    {
        // One row of 1000 with the default supplement of 10.
        operation({"0550000001", 1000});
        Session s(true, true);
        TKorvane_Form &f = *s.fenetre;
        f.Afficher_Recap_Du_Jour();
        QCOMPARE(f.Recap_Label->text(), QString("Opérations: Masqué"));
        // Nothing read yet: the zero balances keep their text.
        QCOMPARE(f.Panneau(Djezzy)->Credit_Label->text(), QString("En attente.."));
        // The show button is enabled until clicked, and disabled while its timer runs.
        QVERIFY(f.Afficher_Credits_Button->isEnabled());
        f.Afficher_Credits_Button->click();
        QVERIFY(!f.Afficher_Credits_Button->isEnabled());
        QVERIFY(f.Afficher_Credits_Timer.isActive());
        // While shown, the recap gives the figures, 1000 sent and 10 of supplement, while a
        // balance not read yet keeps "En attente..".
        QCOMPARE(f.Recap_Label->text(), QString("1 opération  Crédit envoyé: 1 000 DA Supplément: 10 DA"));
        QCOMPARE(f.Panneau(Djezzy)->Credit_Label->text(), QString("En attente.."));
        // With the default display length of 50, the figures hide again by themselves and the
        // button comes back.
        QTRY_COMPARE(f.Recap_Label->text(), QString("Opérations: Masqué"));
        QVERIFY(f.Afficher_Credits_Button->isEnabled());
    }

    void balanceClickOnlyOnAnIdleLink()
    {
        Session s;
        const QString journal = s.dossier.filePath("Log Gros");
        // Counts the "REQUETTE MANUELLE" lines in every file of the session's "Log Gros" folder,
        // each file read as Latin-1.
        auto lignes = [&] {
            QStringList toutes;
            for (const QFileInfo &fi : QDir(journal).entryInfoList(QDir::Files)) {
                QFile fichier(fi.filePath());
                if (fichier.open(QIODevice::ReadOnly))
                    toutes << QString::fromLatin1(fichier.readAll()).split('\n').filter("REQUETTE MANUELLE");
            }
            return toutes.size();
        };
        QLabel *credit = s.fenetre->Panneau(Djezzy)->Credit_Label;
        s.moteur->Liaison_De(Djezzy).Etat_Port = Etat_Port::Flexy;
        QTest::mouseClick(credit, Qt::LeftButton);
        // A click on the balance logs a manual request only when the link is idle: a link in a
        // transfer or a consultation gets none.
        QCOMPARE(lignes(), 0);
        s.moteur->Liaison_De(Djezzy).Etat_Port = Etat_Port::Consultation;
        QTest::mouseClick(credit, Qt::LeftButton);
        QCOMPARE(lignes(), 0);
        s.moteur->Liaison_De(Djezzy).Etat_Port = Etat_Port::Libre;
        QTest::mouseClick(credit, Qt::LeftButton);
        QCOMPARE(lignes(), 1);
    }

    void stopReadingAroundOperationsOncePerOperator()
    {
        Session s;
        Panneau_Operateur *p = s.fenetre->Panneau(Ooredoo);
        QCOMPARE(p->Credit_Label->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(p->Ne_Pas_Consulter_Action->text(), QString("Ne pas consulter le crédit avec chaque opération"));
        // The entry stops balance readings around operations on this panel's operator only; its
        // label loses its context menu and the entry is gone.
        p->Ne_Pas_Consulter_Action->trigger();
        QVERIFY(!s.moteur->Consulter_Avec_Chaque_Operation(Ooredoo));
        QVERIFY(s.moteur->Consulter_Avec_Chaque_Operation(Djezzy));
        QVERIFY(s.moteur->Consulter_Avec_Chaque_Operation(Mobilis));
        QCOMPARE(p->Credit_Label->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(p->Ne_Pas_Consulter_Action == nullptr);
    }

    void keyboard()
    {
        const int id = operation({"0550000001", 1234});
        Session s;
        TKorvane_Form &f = *s.fenetre;
        int transferts = 0, filtres = 0;
        // Entries stay disabled until their window plugs in.
        QVERIFY(!f.Transfert_Button->isEnabled());
        // Before the transfer entry is plugged in, "+" calls nothing.
        s.touche(Qt::Key_Plus, Qt::NoModifier);
        QCOMPARE(transferts, 0);
        f.Brancher(TKorvane_Form::Entree::Transfert, [&](int) { ++transferts; });
        f.Brancher(TKorvane_Form::Entree::Filtre, [&](int) { ++filtres; });
        QVERIFY(f.Transfert_Button->isEnabled());
        // The window sees the keys first, whichever control has the focus.
        f.Journal().Definir_Index("MONTANT_TRANSFERT_ASC");
        QTest::keyClicks(&s.grille(), "+");
        QCOMPARE(transferts, 1);
        QCOMPARE(f.Journal().Index(), QString("TRANSFERT_ID_DESC")); // back to today's view first
        // Ctrl+T, Ctrl with keypad "+" and the button each call the transfer entry once more: 1 +
        // 3 = 4.
        s.touche(Qt::Key_T, Qt::ControlModifier);
        s.touche(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        f.Transfert_Button->click();
        QCOMPARE(transferts, 4);
        // Ctrl+R sent to the button still reaches the filter entry.
        s.touche(Qt::Key_R, Qt::ControlModifier, f.Transfert_Button);
        QCOMPARE(filtres, 1);

        // A first "0" only arms the cancellation; a second "0" asks for it.
        QTest::keyClicks(&s.grille(), "0");
        QVERIFY(s.moteur->Annulation_Armee());
        QVERIFY(!s.moteur->Annulation_Demandee());
        QTest::keyClicks(&s.grille(), "0");
        QVERIFY(s.moteur->Annulation_Demandee());
        // A fresh engine, attached as the session attaches one; Escape asks for the cancellation
        // with no arming first.
        s.moteur.reset();
        s.moteur = std::make_unique<Execution>(s.programme->Parametres(), s.programme->Base(), &f,
                                               s.dossier.path());
        f.Attacher_Moteur(s.moteur.get());
        s.touche(Qt::Key_Escape);
        QVERIFY(s.moteur->Annulation_Demandee());

        // F4: the detail window on the current row; Enter in the message box closes it.
        s.choisir(id);
        Repondeur_Modal r;
        QStringList vus;
        // The handler meets the dialog by its object name, reads every value label and the
        // message, then closes the dialog with Return in the message box.
        r.Pour("Detail_Operation_Form", [&](QDialog *d) {
            auto *detail = static_cast<TDetail_Operation_Form *>(d);
            for (QLabel *v : detail->Valeurs)
                vus << v->text();
            vus << detail->Message_Memo->toPlainText();
            QTest::keyClick(detail->Message_Memo, Qt::Key_Return);
        });
        s.touche(Qt::Key_F4);
        // Value 0 is the user, 3 the number in pairs, 4 the amount of 1234 and 11 the message
        // written by operation().
        QCOMPARE(vus.value(0), QString("Karim"));
        QCOMPARE(vus.value(3), QString("05 50 00 00 01"));
        QCOMPARE(vus.value(4), QString("1 234 DA"));
        QCOMPARE(vus.value(11), QString("MSG"));
        // No modal came up that the responder had no answer for.
        QVERIFY(r.Inattendues.isEmpty());
        QVERIFY(!f.Detail_Form->isVisible());
    }

    void administratorEntriesAndDisabledWindows()
    {
        {
            Session s(false);
            QVERIFY(!s.fenetre->Parametres_Button->isVisible());
            QVERIFY(!s.fenetre->Action(TKorvane_Form::Entree::Utilisateurs)->isVisible());
            QVERIFY(!s.fenetre->Action(TKorvane_Form::Entree::USSD)->isVisible());
        }
        // The server is reset so the second session's user is created anew, this time as an
        // administrator.
        Serveur_Test::Reinitialiser();
        Session s(true);
        TKorvane_Form &f = *s.fenetre;
        QVERIFY(f.Parametres_Button->isVisible());
        QVERIFY(f.Action(TKorvane_Form::Entree::USSD)->isVisible());
        // These entries stay disabled until a window plugs into them.
        QVERIFY(!f.Mise_A_Jour_Action->isEnabled());
        for (auto e : {TKorvane_Form::Entree::Activation, TKorvane_Form::Entree::Filtre, TKorvane_Form::Entree::Extra,
                       TKorvane_Form::Entree::Manuelle, TKorvane_Form::Entree::Parametres,
                       TKorvane_Form::Entree::Liste_Clients, TKorvane_Form::Entree::Utilisateurs,
                       TKorvane_Form::Entree::Distributeur})
            QVERIFY(!f.Action(e)->isEnabled());
        QCOMPARE(f.windowTitle(), QString("Korvane"));
        // The tooltips give the keys: "+" for a transfer and Ctrl+R for a search.
        QCOMPARE(f.Transfert_Button->toolTip(), QString("+"));
        QCOMPARE(f.Rechercher_Button->toolTip(), QString("Ctrl+R"));
    }

    void closingAsksFirst()
    {
        Session s;
        Repondeur_Modal r;
        r.Boutons << QMessageBox::No;
        // Closing asks first; No keeps the window shown and the end callback uncalled.
        s.fenetre->close();
        QCOMPARE(r.Textes, QStringList{"Voulez-vous vraiment quitter le logiciel ?"});
        QVERIFY(s.fenetre->isVisible());
        QCOMPARE(s.fins, 0);
        r.Boutons << QMessageBox::Yes;
        // The quit entry asks the same question; Yes hides the window and calls the end callback
        // once.
        s.fenetre->Quitter_Action->trigger();
        QVERIFY(!s.fenetre->isVisible());
        QCOMPARE(s.fins, 1);
    }
    // A device that stops answering: its panel says so and greys its gauges at once, and comes
    // back by itself once the device answers.
    void silentDeviceGreysItsPanel()
    {
        Session s;
        auto sim = s.brancher();
        QVERIFY(sim);
        TKorvane_Form &f = *s.fenetre;
        Panneau_Operateur &p = *f.Panneau(Djezzy);
        // Waits for a first balance and idle links, so the panel starts with lit bars.
        s.moteur->Envoyer_Requette_CSCS_GSM_A_Tous();
        QTRY_VERIFY_WITH_TIMEOUT(s.moteur->Credit(Djezzy) != 0 && s.repos(), 10000);
        QVERIFY(p.Barres_Allumees() > 0);

        // The simulated device stops answering; a request for its balance makes the panel go
        // silent within 8 seconds.
        QVERIFY(sim->Commander("djezzy.panne=silence"));
        QVERIFY(s.moteur->Demander_Credit(Djezzy));
        QTRY_VERIFY_WITH_TIMEOUT(p.Muet(), 8000);
        // A silent panel shows its notice, lights no bar and disables its battery gauge, while
        // every link is idle again.
        QCOMPARE(p.Credit_Label->text(), QString("Le téléphone ne répond pas"));
        QCOMPARE(p.Barres_Allumees(), 0);
        QVERIFY(!p.Batterie->isEnabled());
        QVERIFY(s.repos());

        QVERIFY(sim->Commander("djezzy.panne=aucune"));
        // Once the device answers again, the panel comes back by itself with a balance, battery
        // and bars within 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!p.Muet() && p.Credit_Label->text().startsWith("Crédit total: ") && s.repos(), 20000);
        QVERIFY(p.Batterie->isEnabled());
        QVERIFY(p.Barres_Allumees() > 0);
    }
};

// The test class is declared in this source file, so its moc output is included at the end.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
