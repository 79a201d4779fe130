// The journal filter over a shop's archive, through the real filter window and main window,
// offscreen. The database (1 000 000 archived rows over three years, 50 000 journal rows over
// the last 30 days, 2 000 customers, three operators) is built once by the server itself and
// kept in its own program folder under the build directory.
//   filter_day_ms           an archived day typed in "Date": rows shown and totals
//   filter_month_ms         a month of last year chosen
//   filter_client_year_ms   a customer chosen while a year is shown
//   filter_number_ms        a whole number typed, then "Clr" (every day)
//   filter_year_ms          a whole year chosen (its first page and totals shown)
//   filter_month_all_rows_ms, filter_year_all_rows_ms
//                           the same until every row is in the grid
//   pdf_month_ms            the month's rows written as "Journal en PDF" does (about 900 pages)
//   export_year_ms          the year's rows written to an .xlsx workbook as "Export Excel" does
//                           (the event loop running between rows)
//   stats_year_ms           the statistics window's figures of last year, asked to shown
//   live_poll_ms            one look for the other stations' changes: 5 journal rows changed
//                           since the last look, their stamps and the rows read by key
//   filter_peak_rss_mb      the process's peak memory over the whole run
//   ui_longest_stall_ms     the longest gap of a 5 ms timer on the window's thread, whole run
// A figure with a target says it after the value.

#include "sonde_blocage.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/programme.h"
#include "journal/changements_journal.h"
#include "journal/document_journal.h"
#include "journal/ui/filtre_export.h"
#include "journal/ui/impression_journal.h"
#include "journal/transfert.h"
#include "journal/ui/filtre_form.h"
#include "journal/ui/grille_journal.h"
#include "app/ui/korvane_form.h"
#include "stats/ui/statistiques_form.h"
#include "storage/sql.h"
#include "support/serveur_test.h"
#include "users/utilisateurs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QDateEdit>
#include <QDateTime>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int Archive = 1000000;
constexpr int Journal = 50000;
constexpr int Clients = 2000;

bool sql(QSqlDatabase db, const QString &texte)
{
    QString erreur;
    if (Executer_SQL(db, texte, {}, &erreur))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(texte.left(120)), qPrintable(erreur));
    return false;
}

// Numbers cycle over 21 000 (7 000 per operator); customer k owns the k-th, so each customer
// has about 16 operations a year. Older operations have smaller numbers.
QString lignes(const QString &table, int n, int premierId, const QString &date)
{
    return QStringLiteral(
               "INSERT INTO %1 (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Message_Transfert,"
               " User_ID, Status, Date, Heure, Ancien_Credit, Supplement, Reponse, Nouveau_Credit, Choix,"
               " Operation_Payee, DateHeure, Depanneur_ID)"
               " SELECT %3 + seq, ELT(1 + seq % 10, 1, 1, 1, 1, 1, 1, 2, 11, 156, 7),"
               " CONCAT(ELT(1 + seq % 3, '055', '066', '077'), LPAD(seq % 7000, 7, '0')),"
               " 100 + (seq * 37) % 5000, 'VOTRE TRANSFERT A ETE EFFECTUE AVEC SUCCES', 1 + seq % 3,"
               " ELT(1 + seq % 6, 2, 2, 2, 3, 4, 5), %4, SEC_TO_TIME((seq * 7919) % 86400),"
               " 900000 - seq % 500000, 10, 1, 899000 - seq % 500000, 'TRANSFERT', seq % 2, CONCAT('b', seq),"
               " IF(seq % 50 = 0, 1 + seq % 20, NULL) FROM seq_1_to_%2")
        .arg(table, QString::number(n), QString::number(premierId), date);
}

bool remplir(QSqlDatabase db)
{
    return sql(db, QStringLiteral("INSERT INTO depanneur_table (Depanneur_ID, Nom, Credit) SELECT seq,"
                                  " CONCAT('DEPANNEUR ', seq), 0 FROM seq_1_to_20"))
        && sql(db, QStringLiteral("INSERT INTO client_table (Client_ID, Nom, Credit) SELECT seq,"
                                  " CONCAT('CLIENT ', seq), 0 FROM seq_1_to_%1").arg(Clients))
        && sql(db, QStringLiteral("INSERT INTO client_numero_table (Client_ID, Numero_Tel) SELECT seq,"
                                  " CONCAT(ELT(1 + seq % 3, '055', '066', '077'), LPAD(seq, 7, '0'))"
                                  " FROM seq_1_to_%1").arg(Clients))
        // Three years before the journal's 30 days, about 913 operations a day.
        && sql(db, lignes(QStringLiteral("transfert_archive_table"), Archive, 0,
                          QStringLiteral("CURDATE() - INTERVAL (1125 - FLOOR((seq - 1) * 1095 / %1)) DAY")
                              .arg(Archive)))
        && sql(db, lignes(QStringLiteral("transfert_table"), Journal, Archive,
                          QStringLiteral("CURDATE() - INTERVAL FLOOR((%1 - seq) * 30 / %1) DAY").arg(Journal)))
        && sql(db, QStringLiteral("ANALYZE TABLE transfert_table, transfert_archive_table, client_numero_table"));
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double pic_memoire_mb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The program folder of a server station, kept between runs.
    const QString dossier = QStringLiteral(KORVANE_BINARY_DIR "/bench-filtre");
    const QString pret = dossier + QStringLiteral("/donnees-pretes");
    if (!QFile::exists(pret))
        QDir(dossier).removeRecursively();
    QDir().mkpath(dossier);
    {
        IniFile ini(dossier, Fichiers_Ini::Parametre_Gros);
        ini.writeBool(QStringLiteral("Parametres"), QStringLiteral("Le_Poste_Est_Serveur"), true);
        ini.writeString(QStringLiteral("Base"), QStringLiteral("User"), QStringLiteral("bench"));
        ini.writeString(QStringLiteral("Base"), QStringLiteral("Password"), QStringLiteral("bench-filtre"));
        ini.writeInt(QStringLiteral("Base"), QStringLiteral("Port"), Serveur_Test::Port_Libre());
        ini.writeString(QStringLiteral("Base"), QStringLiteral("Adresse_Ecoute"), QStringLiteral("127.0.0.1"));
    }
    auto prog = std::make_unique<Programme>(dossier, QStringLiteral("bench_filtre"));
    prog->Lire_Parametres_Demarrage();
    if (!prog->Demarrer_Serveur_Local()) {
        QString erreur;
        prog->Connecter(&erreur);
        std::fprintf(stderr, "serveur: %s\n", qPrintable(erreur));
        return 1;
    }
    prog->Preparer_Login();
    QString erreur;
    if (!QFile::exists(pret)) {
        std::fprintf(stderr, "building the benchmark database (once)...\n");
        QElapsedTimer t;
        t.start();
        if (!prog->Connecter(&erreur) || !remplir(prog->Base())
            || Creer_Utilisateur(prog->Base(), QStringLiteral("Gérant"), QStringLiteral("GERANT"),
                                 QStringLiteral("gerant"), true, &erreur) <= 0) {
            std::fprintf(stderr, "remplissage: %s\n", qPrintable(erreur));
            prog->Arreter_Serveur_Local();
            return 1;
        }
        QFile f(pret);
        f.open(QIODevice::WriteOnly);
        std::fprintf(stderr, "built in %.0f s\n", double(t.elapsed()) / 1000);
    }
    if (prog->Valider_Login(QStringLiteral("GERANT"), QStringLiteral("gerant"), &erreur) != Resultat_Login::Accepte) {
        std::fprintf(stderr, "login: %s\n", qPrintable(erreur));
        prog->Arreter_Serveur_Local();
        return 1;
    }
    prog->Entrer_Et_Commencer(QStringLiteral("GERANT"));
    prog->Parametres().Masquer_Les_Credits = false;
    prog->Parametres().Jouer_Sons = false;

    Sonde_Blocage sonde;
    sonde.Demarrer();
    auto fenetre = std::make_unique<TKorvane_Form>(*prog, [] {});
    auto *filtre = new TFiltre_Form(prog->Base(), prog->Dossier(), *fenetre);
    fenetre->showMaximized();
    (void)QTest::qWaitForWindowExposed(fenetre.get());
    Transfert &journal = fenetre->Journal();
    journal.Attendre_Chargement();
    filtre->show();
    (void)QTest::qWaitForWindowExposed(filtre);
    journal.Attendre_Chargement();

    // Time from the criterion applied to its rows and totals shown in the main window (a large
    // view's first page), and to every row in.
    struct Mesure
    {
        double affichee = 0;
        double complete = 0;
        int lignes = 0;
    };
    bool partielle = false;
    QObject::connect(&journal, &Transfert::Vue_Partielle, [&] { partielle = true; });
    auto mesurer = [&](const std::function<void()> &preparer, const std::function<void()> &critere) {
        Sonde_Blocage etape;
        etape.Demarrer();
        std::vector<double> affichees, completes;
        Mesure m;
        for (int essai = 0; essai < 3; ++essai) {
            filtre->Remise_A_Zero();
            journal.Attendre_Chargement();
            if (preparer) {
                preparer();
                journal.Attendre_Chargement();
            }
            partielle = false;
            QElapsedTimer t;
            t.start();
            critere();
            if (filtre->Saisie_Timer.isActive())
                filtre->Generer_Le_Filtre(); // what the pause after typing does
            while (!partielle && journal.Chargement_En_Cours())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // the probe ticks every 5 ms
            QCoreApplication::processEvents();
            fenetre->Main_DBG_Gros->viewport()->repaint();
            affichees.push_back(double(t.nsecsElapsed()) / 1e6);
            journal.Attendre_Chargement();
            QCoreApplication::processEvents();
            fenetre->Main_DBG_Gros->viewport()->repaint();
            completes.push_back(double(t.nsecsElapsed()) / 1e6);
            m.lignes = journal.rowCount();
        }
        std::fprintf(stderr, "  %d rows, longest stall %.0f ms\n", m.lignes, etape.Plus_Long_Ms());
        m.affichee = mediane(affichees);
        m.complete = mediane(completes);
        return m;
    };
    auto choisir = [](QComboBox *c, const QString &texte) { c->setCurrentIndex(c->findText(texte)); };
    const QDate aujourdhui = QDate::currentDate();
    const QString annee = QString::number(aujourdhui.year() - 1);

    const auto jour = mesurer({}, [&] {
        filtre->Date_Edit->clear();
        QTest::keyClicks(filtre->Date_Edit, aujourdhui.addDays(-200).toString(QStringLiteral("ddMMyyyy")));
    });
    const auto mois = mesurer([&] { choisir(filtre->Annee_ComboBox, annee); },
                              [&] { choisir(filtre->Mois_ComboBox, QStringLiteral("Mars")); });
    // The month is still in view.
    double pdf_ms = 0;
    {
        QTemporaryDir sortie;
        Sonde_Blocage etape;
        etape.Demarrer();
        QElapsedTimer t;
        t.start();
        QString erreur_pdf;
        if (!Enregistrer_Document_PDF_En_Fond(
                Preparer_Document_Journal(prog->Base(), journal, QDateTime::currentDateTime(),
                                          [] { QCoreApplication::processEvents(); }),
                sortie.filePath(QStringLiteral("mois.pdf")), fenetre.get(), &erreur_pdf))
            std::fprintf(stderr, "pdf: %s\n", qPrintable(erreur_pdf));
        pdf_ms = double(t.nsecsElapsed()) / 1e6;
        std::fprintf(stderr, "pdf: %d rows, longest stall %.0f ms\n", journal.rowCount(), etape.Plus_Long_Ms());
    }
    const auto client = mesurer([&] { choisir(filtre->Annee_ComboBox, annee); },
                                [&] { filtre->Choisir_Client(1234, QStringLiteral("CLIENT 1234")); });
    const auto numero = mesurer([&] { QTest::keyClicks(filtre->Numero_Edit, QStringLiteral("0660001234")); },
                                [&] { filtre->Button3->click(); });
    const auto an = mesurer({}, [&] { choisir(filtre->Annee_ComboBox, annee); });

    // The year is still in view.
    double export_ms = 0;
    {
        QTemporaryDir sortie;
        Sonde_Blocage etape;
        etape.Demarrer();
        QElapsedTimer t;
        t.start();
        QString erreur_export;
        if (!Exporter_Journal_Excel(journal, sortie.filePath(QStringLiteral("annee.xlsx")), &erreur_export, [](int, int) {
                QCoreApplication::processEvents();
                return true;
            }))
            std::fprintf(stderr, "export: %s\n", qPrintable(erreur_export));
        export_ms = double(t.nsecsElapsed()) / 1e6;
        std::fprintf(stderr, "export: %d rows, longest stall %.0f ms\n", journal.rowCount(), etape.Plus_Long_Ms());
    }

    TStatistiques_Form statistiques(prog->Base());
    statistiques.show();
    statistiques.Du_Edit->setDate(QDate(aujourdhui.year() - 1, 1, 1));
    statistiques.Au_Edit->setDate(QDate(aujourdhui.year() - 1, 12, 31));
    std::vector<double> fois_stats;
    for (int essai = 0; essai < 3; ++essai) {
        QSignalSpy affichees(&statistiques, &TStatistiques_Form::Statistiques_Affichees);
        QElapsedTimer t;
        t.start();
        statistiques.Calculer();
        affichees.wait(60000);
        QCoreApplication::processEvents();
        fois_stats.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::fprintf(stderr, "statistics: %d operations, %s\n", statistiques.Statistiques().Operations,
                 statistiques.Statistiques().Ok ? "ok" : qPrintable(statistiques.Statistiques().Erreur));
    statistiques.close();
    // Another station's look after five rows of the journal changed.
    const qint64 marque = Derniere_Marque_Journal(prog->Base());
    Executer_SQL(prog->Base(), QStringLiteral("UPDATE transfert_table SET Message_Transfert='OK' WHERE Transfert_ID IN "
                                              "(SELECT Transfert_ID FROM (SELECT Transfert_ID FROM transfert_table "
                                              "ORDER BY Transfert_ID DESC LIMIT 5) t)"));
    std::vector<double> fois_veille;
    int changees = 0;
    for (int essai = 0; essai < 9; ++essai) {
        QElapsedTimer t;
        t.start();
        const Changements_Journal c = Lire_Changements_Journal(prog->Base(), marque, false);
        fois_veille.push_back(double(t.nsecsElapsed()) / 1e6);
        changees = int(c.lignes.size());
    }
    std::fprintf(stderr, "live look: %d rows changed\n", changees);
    sonde.Arreter();

    std::fprintf(stderr, "rows: day %d, month %d, customer's year %d, number %d, year %d\n", jour.lignes,
                 mois.lignes, client.lignes, numero.lignes, an.lignes);
    std::fprintf(stderr, "footer: %s\n", qPrintable(fenetre->Recap_Label->text()));
    std::printf("filter_day_ms: %.0f\n", jour.affichee);
    std::printf("filter_month_ms: %.0f (target < 300)\n", mois.affichee);
    std::printf("filter_client_year_ms: %.0f\n", client.affichee);
    std::printf("filter_number_ms: %.0f\n", numero.affichee);
    std::printf("filter_year_ms: %.0f\n", an.affichee);
    std::printf("filter_month_all_rows_ms: %.0f\n", mois.complete);
    std::printf("filter_year_all_rows_ms: %.0f\n", an.complete);
    std::printf("pdf_month_ms: %.0f\n", pdf_ms);
    std::printf("export_year_ms: %.0f\n", export_ms);
    std::printf("stats_year_ms: %.0f\n", mediane(fois_stats));
    std::printf("live_poll_ms: %.1f\n", mediane(fois_veille));
    std::printf("filter_peak_rss_mb: %.0f\n", pic_memoire_mb());
    std::printf("ui_longest_stall_ms: %.0f\n", sonde.Plus_Long_Ms());

    delete filtre;
    fenetre.reset();
    prog->Arreter_Serveur_Local();
    return 0;
}
