// Every window of a session opened on a shop's 1366x768 screen (the offscreen platform given
// that screen): it lies within the screen, is not smaller than its layout needs, and shows its
// labels, button texts and column titles whole. The journal also shows whole the values a
// shop's rows hold (user and client names, modes, amounts, dates, statuses).

#include "accounts/ui/versements_a_classer_form.h"
#include "app/programme.h"
#include "engine/execution.h"
#include "engine/ui/execution_form.h"
#include "entry/ui/envoyer_form.h"
#include "app/ui/fenetres_saisie.h"
#include "entry/ui/montant_form.h"
#include "entry/ui/numero_form.h"
#include "entry/ui/sellect_num_form.h"
#include "entry/ui/showmessage_form.h"
#include "accounts/ui/ajout_client_form.h"
#include "accounts/ui/ajout_numero_client_form.h"
#include "accounts/ui/client_dialog_form.h"
#include "accounts/ui/client_form.h"
#include "accounts/ui/depanneur_dialog_form.h"
#include "accounts/ui/depanneur_form.h"
#include "accounts/ui/depanneur_nom_form.h"
#include "accounts/ui/reglement_form.h"
#include "entry/ui/operation_extra_form.h"
#include "journal/document_journal.h"
#include "journal/transfert.h"
#include "journal/ui/detail_operation_form.h"
#include "journal/ui/filtre_form.h"
#include "journal/ui/grille_journal.h"
#include "journal/ui/impression_journal.h"
#include "app/ui/korvane_form.h"
#include "modem/ui/ussd_form.h"
#include "settings/ui/parametrage_form.h"
#include "stats/ui/statistiques_form.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "users/ui/ajout_utilisateur_form.h"
#include "users/ui/changer_mot_de_passe_form.h"
#include "app/ui/fenetres_utilisateurs.h"
#include "users/ui/login_form.h"
#include "users/ui/premier_administrateur_form.h"
#include "settings/ui/assistant_demarrage_form.h"
#include "users/ui/utilisateurs_form.h"
#include "users/utilisateurs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// '&' only marks a mnemonic and is not drawn, so it is removed before the text is measured.
QString texteBouton(const QAbstractButton *b)
{
    QString t = b->text();
    t.remove(QLatin1Char('&'));
    return t;
}

// What a user sees cut or off the screen in window w, one line per fault. The main window
// covers the screen as a maximised window does (its frame then lies outside).
QStringList Defauts(QWidget *w, bool ecranEntier)
{
    QStringList d;
    // Every window is checked against the screen it is shown on, whose size main sets to 1366x768.
    const QRect ecran = w->screen()->availableGeometry();
    // The main window is placed at the screen's corner with its own size, leaving its frame out.
    // Other windows use frameGeometry, which includes the frame margins that main's configuration
    // turns on.
    const QRect place = ecranEntier ? QRect(ecran.topLeft(), w->size()) : w->frameGeometry();
    if (!ecran.contains(place))
        d << QStringLiteral("hors de l'écran %1x%2: %3,%4 %5x%6")
                 .arg(ecran.width())
                 .arg(ecran.height())
                 .arg(place.x())
                 .arg(place.y())
                 .arg(place.width())
                 .arg(place.height());
    // A window of fixed size places its widgets itself: the checks below see them.
    const bool fixe = w->minimumSize() == w->maximumSize();
    // Windows without a layout or of fixed size get an invalid QSize, which skips the size check
    // below.
    const QSize minimum = w->layout() && !fixe ? w->minimumSizeHint() : QSize();
    if (minimum.isValid() && (w->width() < minimum.width() || w->height() < minimum.height()))
        d << QStringLiteral("plus petite (%1x%2) que son contenu (%3x%4)")
                 .arg(w->width())
                 .arg(w->height())
                 .arg(minimum.width())
                 .arg(minimum.height());

    for (QLabel *l : w->findChildren<QLabel *>()) {
        const QString t = l->text();
        // Hidden, empty, word-wrapped, rich-text (containing '<') and multi-line labels are
        // skipped, because one line's advance does not measure what they draw.
        if (!l->isVisibleTo(w) || t.trimmed().isEmpty() || l->wordWrap() || t.contains(QLatin1Char('<'))
            || t.contains(QLatin1Char('\n')))
            continue;
        const int besoin = l->fontMetrics().horizontalAdvance(t.trimmed());
        // contentsRect already excludes the frame, and the margin is taken off both sides. A
        // 100-pixel content width with margin 2 leaves 96 for the text.
        if (l->contentsRect().width() - 2 * l->margin() < besoin)
            d << QStringLiteral("texte coupé (%1 < %2): %3").arg(l->contentsRect().width()).arg(besoin).arg(t);
    }
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        const QString t = texteBouton(b);
        if (!b->isVisibleTo(w) || t.trimmed().isEmpty())
            continue;
        int besoin = b->fontMetrics().horizontalAdvance(t);
        const auto *outil = qobject_cast<QToolButton *>(b);
        // Check boxes and radio buttons need their whole size hint, indicator included. A
        // text-under-icon tool button needs only the text's width. Any other button with an icon
        // needs the text plus the icon width plus 4.
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            besoin = b->sizeHint().width();
        else if (outil && outil->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            besoin = b->fontMetrics().horizontalAdvance(t);
        else if (!b->icon().isNull())
            besoin += b->iconSize().width() + 4;
        if (b->width() < besoin)
            d << QStringLiteral("bouton coupé (%1 < %2): %3").arg(b->width()).arg(besoin).arg(t);
    }
    for (QTableView *v : w->findChildren<QTableView *>()) {
        const QHeaderView *h = v->horizontalHeader();
        if (!v->isVisibleTo(w) || !v->model() || h->isHidden())
            continue;
        // The header margin applies on both sides of each title, hence the factor of 2.
        const int marge = 2 * v->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            const QString titre = v->model()->headerData(i, Qt::Horizontal).toString();
            // A section may carry its own font through FontRole; otherwise the header's font
            // measures the title.
            const QVariant police = v->model()->headerData(i, Qt::Horizontal, Qt::FontRole);
            const QFontMetrics fm(police.isValid() ? police.value<QFont>() : h->font());
            const int besoin = fm.horizontalAdvance(titre) + marge;
            if (h->sectionSize(i) < besoin)
                d << QStringLiteral("titre coupé (%1 < %2): %3 de %4")
                         .arg(h->sectionSize(i))
                         .arg(besoin)
                         .arg(titre, v->objectName());
        }
    }
    return d;
}

} // namespace

class TestFenetresEcran : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;
    // The engine is built with a pointer to the main window, so cleanupTestCase resets m_moteur
    // before m_principale.
    std::unique_ptr<Programme> m_programme;
    std::unique_ptr<TKorvane_Form> m_principale;
    std::unique_ptr<Execution> m_moteur;
    Fenetres_Saisie *m_saisie = nullptr;
    Fenetres_Utilisateurs *m_utilisateurs = nullptr;
    // Maps each window's object name to a function that returns it. Some functions hand back a
    // window that already exists, others build a new one on each call.
    QHash<QString, std::function<QWidget *()>> m_ouvertures;

private Q_SLOTS:
    void initTestCase()
    {
        // This holds only when main has given the offscreen platform its screen. Otherwise the
        // whole case stops here.
        const QSize ecran = QApplication::primaryScreen()->geometry().size();
        QCOMPARE(ecran, QSize(1366, 768));
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        Serveur_Test::Pointer_Dossier_Client(m_dossier.path());
        m_programme = std::make_unique<Programme>(m_dossier.path(), "ecran_test");
        m_programme->Utiliser_Hachage_Minimal();
        // The order follows the program's own start: read settings, prepare the login, create the
        // administrator, then validate and enter with that user.
        m_programme->Lire_Parametres_Demarrage();
        m_programme->Preparer_Login();
        QString erreur;
        QVERIFY(Creer_Utilisateur(m_programme->Base(), "ADMINISTRATEUR", "ADMIN", "motdepasse", true, &erreur,
                                  Cout_Hachage::Minimal)
                > 0);
        QCOMPARE(m_programme->Valider_Login("ADMIN", "motdepasse", &erreur), Resultat_Login::Accepte);
        m_programme->Entrer_Et_Commencer("ADMIN");
        // Sounds are turned off so that no window plays any during the test.
        m_programme->Parametres().Jouer_Sons = false;

        // Rows as a shop's day holds them: the longest texts of each column.
        QVERIFY(Executer_SQL(db, "INSERT INTO client_table (Nom, Credit) VALUES ('CLIENT DEMO', 1234567)"));
        // The new client's id links the phone number row to it. LAST_INSERT_ID reads it on the
        // same connection that made the insert.
        const int client = Valeur_SQL(db, "SELECT LAST_INSERT_ID()").toInt();
        QVERIFY(Executer_SQL(db, "INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES (?, '0770123456')",
                             {client}));
        const int user = Valeur_SQL(db, "SELECT User_ID FROM user_table WHERE UserName='ADMIN'").toInt();
        // Nine rows, each binding the given Mode_ID and Status. The row count checked after the
        // journal loads must equal this list's size.
        const QList<QPair<int, int>> lignes{{1, 2}, {7, 4}, {1, 6}, {1, 3}, {11, 11}, {156, 10}, {8, 5}, {1, 2}, {1, 3}};
        int n = 0;
        for (const auto &[mode, status] : lignes) {
            ++n;
            // The time takes 50 + n seconds, which gives 23:59:51 to 23:59:59 for n from 1 to 9.
            // DateHeure holds "x1" to "x9" so that the UPDATEs below can find rows 8 and 9.
            QVERIFY(Executer_SQL(db,
                                 "INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, "
                                 "Message_Transfert, User_ID, Status, Date, Heure, Supplement, Reponse, Choix, "
                                 "Operation_Payee, Ancien_Credit, Nouveau_Credit, DateHeure, Client_Debite) "
                                 "VALUES (?, '0770123456', 100000, 'Votre transfert a été effectué', ?, ?, ?, ?, 10, 1, "
                                 "'TRANSFERT', 0, 12345678, 12245678, ?, ?)",
                                 {mode, user, status, QDate::currentDate(), QTime(23, 59, 50 + n),
                                  QStringLiteral("x%1").arg(n), client}));
        }
        // The longest statuses: a success deleted from the journal, a relaunched failure.
        QVERIFY(Executer_SQL(db, "UPDATE transfert_table SET Supprimee=1, Requete_Envoyee=1 WHERE DateHeure='x8'"));
        QVERIFY(Executer_SQL(db, "UPDATE transfert_table SET Remplacee_Par=1, Requete_Envoyee=1 WHERE DateHeure='x9'"));

        // The main window gets an empty callback, so no action follows from it here.
        m_principale = std::make_unique<TKorvane_Form>(*m_programme, [] {});
        m_moteur = std::make_unique<Execution>(m_programme->Parametres(), m_programme->Base(),
                                               m_principale.get(), m_dossier.path());
        m_principale->Attacher_Moteur(m_moteur.get());
        m_principale->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_principale.get()));
        // The journal loads apart from the window, so the rows are counted only once the load has
        // finished.
        QVERIFY(m_principale->Journal().Attendre_Chargement());
        QCOMPARE(m_principale->Main_DBG_Gros->model()->rowCount(), int(lignes.size()));

        // The entry and user windows are built after the main window, because their constructors
        // take it.
        m_saisie = new Fenetres_Saisie(*m_programme, *m_principale, m_moteur.get());
        m_utilisateurs = new Fenetres_Utilisateurs(*m_programme, *m_principale);
        TKorvane_Form *p = m_principale.get();
        Programme *prog = m_programme.get();
        Execution *moteur = m_moteur.get();
        const QString dossier = m_dossier.path();
        m_ouvertures = {
            {"Korvane_Form", [p] { return p; }},
            {"Envoyer_Form", [this] { return m_saisie->Envoyer_Form; }},
            {"Sellect_Num_Form", [this] { return m_saisie->Envoyer_Form->Sellect_Form; }},
            {"Numero_Form", [this] { return m_saisie->Envoyer_Form->Numero_Display; }},
            {"ShowMessage_Form", [this] { return m_saisie->Envoyer_Form->Question_Form; }},
            {"Operation_Manuelle_Form", [this] { return m_saisie->Manuelle_Form; }},
            {"Operation_Extra_Form", [this] { return m_saisie->Extra_Form; }},
            {"Client_Form", [this] { return m_saisie->Clients; }},
            {"Ajout_Client_Form", [this] { return m_saisie->Ajout_Client; }},
            {"Ajout_Numero_Client_Form", [this] { return m_saisie->Ajout_Numero_Client; }},
            {"Reglement_Form", [this] { return m_saisie->Reglement; }},
            {"Client_Dialog_Form", [this] { return m_saisie->Client_Dialog; }},
            {"Depanneur_Form", [this] { return m_saisie->Depanneurs; }},
            {"Ajout_Depanneur_Form", [this] { return m_saisie->Ajout_Depanneur; }},
            {"Depanneur_Dialog_Form", [this] { return m_saisie->Depanneur_Dialog; }},
            {"Versements_A_Classer_Form", [p, prog] { return new Versements_A_Classer_Form(prog->Base(), p); }},
            {"Montant_Form", [p] { return new Montant_Form(p); }},
            {"Filtre_Form",
             [this, p, prog, dossier] {
                 // The filter window is given the entry windows' dialogs for choosing a single
                 // client and a depanneur.
                 return new TFiltre_Form(prog->Base(), dossier, *p, m_saisie->Client_Seul_Dialog,
                                         m_saisie->Depanneur_Dialog);
             }},
            {"Detail_Operation_Form",
             [p] {
                 // Fills the detail with the journal's first row, so its labels hold real values
                 // while they are measured.
                 p->Detail_Form->Afficher_Ligne(p->Journal().Ligne(0));
                 return p->Detail_Form;
             }},
            {"Parametrage_Form",
             [p, prog, dossier] { return new TParametrage_Form(dossier, prog->Parametres(), prog->Base(), p); }},
            {"USSD_Form",
             [p, moteur, dossier] { return new TUSSD_Form(moteur->Les_Liaisons(), dossier, [](Operateur) {}, 30000, p); }},
            {"Statistiques_Form",
             [p, prog] {
                 auto *s = new TStatistiques_Form(prog->Base(), p);
                 // Opening loads the statistics before the window is measured.
                 s->Ouvrir();
                 return s;
             }},
            {"User_Form",
             [this] {
                 // Opening the users window fills it before it is returned.
                 m_utilisateurs->Utilisateurs->Ouvrir();
                 return m_utilisateurs->Utilisateurs;
             }},
            {"Ajout_Utilisateur_Form", [this] { return m_utilisateurs->Ajout_Utilisateur; }},
            {"Changer_Mot_De_Passe_Form", [this] { return m_utilisateurs->Changer_Mot_De_Passe; }},
            {"Execution_Form", [moteur] { return new TExecution_Form(moteur); }},
            {"Login_Form", [prog] { return new TLogin_Form(*prog); }},
            {"Premier_Administrateur_Form", [prog] { return new TPremier_Administrateur_Form(*prog); }},
            {"Assistant_Demarrage_Form", [prog, dossier] { return new TAssistant_Demarrage_Form(dossier, prog->Base()); }},
        };
    }

    void cleanupTestCase()
    {
        // The engine goes first, while the main window it was given still exists.
        m_moteur.reset();
        m_principale.reset();
    }

    void tientSurLEcran_data()
    {
        QTest::addColumn<QString>("fenetre");
        // Each name must be a key of m_ouvertures and the objectName of the window that key
        // returns.
        const QStringList noms{"Korvane_Form", "Envoyer_Form", "Sellect_Num_Form", "Numero_Form", "ShowMessage_Form",
                               "Operation_Manuelle_Form", "Operation_Extra_Form", "Client_Form", "Ajout_Client_Form",
                               "Ajout_Numero_Client_Form", "Reglement_Form", "Client_Dialog_Form", "Depanneur_Form",
                               "Ajout_Depanneur_Form", "Depanneur_Dialog_Form", "Versements_A_Classer_Form",
                               "Montant_Form", "Filtre_Form", "Detail_Operation_Form", "Parametrage_Form",
                               "USSD_Form", "Statistiques_Form", "User_Form", "Ajout_Utilisateur_Form",
                               "Changer_Mot_De_Passe_Form", "Execution_Form", "Login_Form",
                               "Premier_Administrateur_Form", "Assistant_Demarrage_Form"};
        for (const QString &n : noms)
            QTest::newRow(qPrintable(n)) << n;
    }

    void tientSurLEcran()
    {
        QFETCH(QString, fenetre);
        QVERIFY(m_ouvertures.contains(fenetre));
        QWidget *w = m_ouvertures.value(fenetre)();
        QVERIFY(w);
        // A factory that returns the wrong window fails here instead of being measured as the
        // named one.
        QCOMPARE(w->objectName(), fenetre);
        // The main window is already shown; other windows are shown only when they are not visible
        // yet.
        if (!w->isVisible())
            w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(50); // layouts settle, the statistics' first figures arrive
        const QStringList defauts = Defauts(w, w == m_principale.get());
        // Every window except the main one is hidden again, so they do not pile up. The main
        // window stays up for the later rows and for journalLisible.
        if (w != m_principale.get())
            w->hide();
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
    }

    // The print preview opens within the screen too.
    void apercuTientSurLEcran()
    {
        const Document_Journal document = Preparer_Document_Journal(m_programme->Base(), m_principale->Journal(),
                                                                    QDateTime::currentDateTime(), [] {});
        // Repondeur_Modal runs the handler when the dialog named Apercu_Impression opens. The list
        // starts with a fault so that the test fails if the preview never opens.
        Repondeur_Modal r;
        QStringList defauts{QStringLiteral("aperçu jamais ouvert")};
        r.Pour("Apercu_Impression", [&defauts](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowExposed(d));
            const QRect ecran = d->screen()->availableGeometry();
            defauts.clear();
            if (!ecran.contains(d->frameGeometry()))
                defauts << QStringLiteral("aperçu hors de l'écran: %1x%2")
                               .arg(d->frameGeometry().width())
                               .arg(d->frameGeometry().height());
            // Rejecting the preview closes it, which lets Apercu_Document_Journal return.
            d->reject();
        });
        Apercu_Document_Journal(document, m_principale.get());
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
    }

    // Each journal cell of a shop's usual rows is shown whole (the operator's message excepted:
    // its whole text is in the operation's detail).
    void journalLisible()
    {
        QTableView *g = m_principale->Main_DBG_Gros;
        const QAbstractItemModel *m = g->model();
        QStringList coupes;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString titre = m->headerData(c, Qt::Horizontal).toString();
            // The Message column is exempt, because its full text is shown in the operation's
            // detail.
            if (titre == QLatin1String("Message"))
                continue;
            for (int r = 0; r < m->rowCount(); ++r) {
                const QModelIndex i = m->index(r, c);
                const QString texte = i.data().toString();
                const QVariant police = i.data(Qt::FontRole);
                const QFontMetrics fm(police.isValid() ? police.value<QFont>() : g->font());
                const int besoin = fm.horizontalAdvance(texte) + 6; // the delegate's margins
                // Empty cells need no room, so they are never reported.
                if (!texte.isEmpty() && g->columnWidth(c) < besoin)
                    coupes << QStringLiteral("%1 (%2 < %3): %4").arg(titre).arg(g->columnWidth(c)).arg(besoin).arg(texte);
            }
        }
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
        QVERIFY2(!g->horizontalScrollBar()->isVisible(), "the journal scrolls sideways on a 1366-pixel screen");
    }
};

int main(int argc, char **argv)
{
    // The offscreen platform given a shop's screen, frames around the windows included.
    QTemporaryDir dossier;
    // The configuration is written before QApplication exists, because the platform and its screen
    // are chosen when QApplication is constructed.
    const QString configuration = dossier.filePath(QStringLiteral("ecran.json"));
    QFile f(configuration);
    // Without the configuration the screen would not be 1366x768, so the program stops with code
    // 1.
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
               "screens": [{"name": "ecran", "x": 0, "y": 0, "width": 1366, "height": 768,
                            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Closing flushes the file before the platform reads it.
    f.close();
    // The offscreen platform takes its configuration file after "configfile=" in the platform
    // name.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(configuration));
    QApplication app(argc, argv);
    TestFenetresEcran t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fenetres_ecran.moc"
