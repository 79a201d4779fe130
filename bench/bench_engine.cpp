// The engine at full speed: the three simulated devices answer without delay, N transfers are
// launched at once across the three operators (each with its signal check and balance reading
// around it), and the clock runs from the first journal row to the last recorded outcome.
// Prints, for N = 100 and N = 1000: transfers_per_second, sql_statements_per_transfer; then
// the same 1000 transfers with the real main window behind the engine (logged in, its journal
// holding 100 000 rows of today, footer and grid following each row), three times over:
// transfers_per_second_main_window (the median of the three) and ui_longest_stall_ms (the
// longest gap of a 5 ms timer on the window's thread); busy_hour_ui_longest_stall_ms, the same gap while 300 transfers come at
// a shop's busy pace (one every 200 ms) on the simulated devices; then peak_rss_mb.

#include "sonde_blocage.h"

#include "storage/parametres.h"
#include "app/programme.h"
#include "engine/copie_journal.h"
#include "engine/execution.h"
#include "journal/transfert.h"
#include "app/ui/korvane_form.h"
#include "commun/fuseau_horaire.h"
#include "storage/sql.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"
#include "users/utilisateurs.h"
#include "support/demande_transfert.h"

#include <QApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double rss_max_mb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Data statements this connection ran (reads, inserts, updates, deletes).
qint64 instructions(QSqlDatabase db)
{
    bool ok = false;
    QSqlQuery q = Executer_Requete(db, QStringLiteral("show session status where Variable_name in "
                                                      "('Com_select', 'Com_insert', 'Com_update', 'Com_delete')"),
                                   {}, nullptr, &ok);
    qint64 n = 0;
    while (ok && q.next())
        n += q.value(1).toLongLong();
    return n;
}

struct Mesure
{
    double par_seconde = 0;
    double sql_par_transfert = 0;
    double blocage_ms = 0;
    bool ok = false;
};

constexpr int Lignes_Fenetre = 100000;

// A logged-in main window on the test server, its journal holding today's rows.
struct Fenetre
{
    QTemporaryDir dossier;
    std::unique_ptr<Programme> programme;
    std::unique_ptr<TKorvane_Form> fenetre;

    bool ouvrir(QSqlDatabase db)
    {
        QString erreur;
        if (!Executer_SQL(db,
                          QStringLiteral("INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert,"
                                         " Message_Transfert, User_ID, Status, Date, Heure, Supplement, Reponse, Choix,"
                                         " Operation_Payee, DateHeure) SELECT 1, CONCAT(ELT(1 + seq % 3, '055', '066',"
                                         " '077'), LPAD(seq % 2000, 7, '0')), 100 + (seq * 37) % 5000, 'SUCCES', 1,"
                                         " ELT(1 + seq % 5, 2, 3, 2, 10, 11), CURDATE(), SEC_TO_TIME(seq % 86400), 10, 1,"
                                         " 'TRANSFERT', seq % 2, CONCAT('b', seq) FROM seq_1_to_%1")
                              .arg(Lignes_Fenetre),
                          {}, &erreur)
            || Creer_Utilisateur(db, QStringLiteral("Karim"), QStringLiteral("KARIM"), QStringLiteral("pw"), true,
                                 &erreur, Cout_Hachage::Minimal) <= 0) {
            std::fprintf(stderr, "bench_engine: %s\n", qPrintable(erreur));
            return false;
        }
        Serveur_Test::Pointer_Dossier_Client(dossier.path());
        programme = std::make_unique<Programme>(dossier.path(), QStringLiteral("bench_moteur_fenetre"));
        programme->Utiliser_Hachage_Minimal();
        programme->Lire_Parametres_Demarrage();
        programme->Preparer_Login();
        if (programme->Valider_Login(QStringLiteral("KARIM"), QStringLiteral("pw"), &erreur) != Resultat_Login::Accepte) {
            std::fprintf(stderr, "bench_engine: login: %s\n", qPrintable(erreur));
            return false;
        }
        programme->Entrer_Et_Commencer(QStringLiteral("KARIM"));
        programme->Parametres().Jouer_Sons = false;
        fenetre = std::make_unique<TKorvane_Form>(*programme, [] {});
        fenetre->showMaximized();
        return QTest::qWaitForWindowExposed(fenetre.get()) && fenetre->Journal().Attendre_Chargement()
            && fenetre->Journal().rowCount() == Lignes_Fenetre;
    }
};

// intervalleMs > 0: one transfer launched every intervalleMs instead of all at once. passages:
// the n transfers run that many times over the same set-up, the median rate is kept (this
// 2-core machine's figures vary by ±15 % from one run to the next).
Mesure mesurer(int n, bool avecFenetre = false, int intervalleMs = 0, int passages = 1)
{
    Mesure m;
    Serveur_Test::Reinitialiser();
    QSqlDatabase db = Serveur_Test::Base();
    Executer_SQL(db, QStringLiteral("insert into client_table (Client_ID, Nom, Credit) values (1, 'Ali', 0)"));
    Executer_SQL(db, QStringLiteral("insert into client_numero_table values (1, '0770000001'), (1, '0550000001'), (1, '0660000001')"));

    QTemporaryDir dir;
    Simulateur sim(dir.filePath(QStringLiteral("sim")), {QStringLiteral("--sans-delai")});
    if (!sim.Demarrer() || !sim.Commander(QStringLiteral("tous.delai_ms=0"))
        || !sim.Commander(QStringLiteral("tous.solde=100000000"))) {
        std::fprintf(stderr, "bench_engine: simulator did not start\n");
        return m;
    }

    Parametres_Globaux p;
    p.Djezzy_.Pin = QStringLiteral("00000");
    p.Ooredoo_.Pin = QStringLiteral("0000");
    p.Mobilis_.Pin = QStringLiteral("00000");
    Construire_Requettes(p);
    Durees_Moteur d;
    d.Attente = 5000;
    d.Attente_Credit = 5000;
    d.Ping = 5000;

    Transfert seul(db);
    Interface_Utilisateur silence;
    Fenetre f;
    if (avecFenetre) {
        if (!f.ouvrir(db))
            return m;
    } else {
        seul.Charger(Transfert::Source_Journal);
    }
    // The window's own connection when it is behind the engine (declared after it, gone before it).
    QSqlDatabase base = avecFenetre ? f.programme->Base() : db;
    Transfert &journal = avecFenetre ? f.fenetre->Journal() : seul;
    Interface_Utilisateur *ui = avecFenetre ? static_cast<Interface_Utilisateur *>(f.fenetre.get()) : &silence;
    Execution exe(p, base, ui, dir.path(), d);
    if (avecFenetre)
        f.fenetre->Attacher_Moteur(&exe);
    else
        Relier_Copie_Journal(exe, journal);
    for (Operateur op : Tous_Les_Operateurs)
        exe.Liaison_De(op).Port().Definir_ComNumber(int(op), sim.Lien(Nom_Operateur(op).toLower()));

    int termines = 0;
    QObject::connect(&exe, &Execution::Operation_Terminee, [&termines](int) { ++termines; });
    const QStringList numeros = {QStringLiteral("0770000001"), QStringLiteral("0550000001"), QStringLiteral("0660000001")};

    std::vector<double> debits;
    for (int passage = 0; passage < passages; ++passage) {
        termines = 0;
        const int deja_reussis = Valeur_SQL(base, QStringLiteral("select count(*) from transfert_table where Status=2")).toInt();
        const qint64 avant = instructions(base);
        Sonde_Blocage sonde;
        sonde.Demarrer();
        QElapsedTimer chrono;
        chrono.start();
        int lances = 0;
        const auto lancer = [&] {
            exe.Lancer_Operation(Demande_Transfert(QString(), numeros.at(lances % 3), 100, 10));
            ++lances;
        };
        QTimer cadence;
        if (intervalleMs > 0) {
            QObject::connect(&cadence, &QTimer::timeout, [&] {
                if (lances < n)
                    lancer();
            });
            cadence.start(intervalleMs);
        } else {
            while (lances < n)
                lancer();
        }
        const auto repos = [&exe] {
            for (Operateur op : Tous_Les_Operateurs)
                if (exe.Etat_Port(op) != Etat_Port::Libre || exe.Liaison_De(op).Port_Occupe || !exe.File(op).empty())
                    return false;
            return true;
        };
        QElapsedTimer limite;
        limite.start();
        // The loop sleeps between events as the program's own does (a busy loop would take a core
        // from the server and the simulator); the heartbeat wakes it to check the time limit.
        QTimer battement;
        battement.start(50);
        while (termines < n && limite.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double secondes = chrono.nsecsElapsed() / 1e9;
        sonde.Arreter();
        while (!repos() && limite.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 apres = instructions(base);

        const int reussis =
            Valeur_SQL(base, QStringLiteral("select count(*) from transfert_table where Status=2")).toInt() - deja_reussis;
        if (termines != n || reussis != n) {
            std::fprintf(stderr, "bench_engine: %d of %d transfers ended, %d succeeded\n", termines, n, reussis);
            return m;
        }
        debits.push_back(n / secondes);
        m.sql_par_transfert = double(apres - avant) / n;
        m.blocage_ms = std::max(m.blocage_ms, sonde.Plus_Long_Ms());
    }
    std::sort(debits.begin(), debits.end());
    m.par_seconde = debits[debits.size() / 2];
    m.ok = true;
    if (avecFenetre)
        f.fenetre->Attacher_Moteur(nullptr);
    sim.Arreter();
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Figer_Fuseau_Horaire(); // as the program's main() does
    QApplication app(argc, argv);
    for (int n : {100, 1000}) {
        const Mesure m = mesurer(n);
        if (!m.ok)
            return 1;
        std::printf("transfers_per_second_%d: %.1f\n", n, m.par_seconde);
        std::printf("sql_statements_per_transfer_%d: %.2f\n", n, m.sql_par_transfert);
        if (n == 1000) {
            std::printf("transfers_per_second: %.1f\n", m.par_seconde);
            std::printf("sql_statements_per_transfer: %.2f\n", m.sql_par_transfert);
        }
        std::fflush(stdout);
    }
    const Mesure f = mesurer(1000, true, 0, 3);
    if (!f.ok)
        return 1;
    std::printf("transfers_per_second_main_window: %.1f\n", f.par_seconde);
    std::printf("ui_longest_stall_ms: %.0f\n", f.blocage_ms);
    std::fflush(stdout);
    const Mesure h = mesurer(300, true, 200);
    if (!h.ok)
        return 1;
    std::printf("busy_hour_ui_longest_stall_ms: %.0f\n", h.blocage_ms);
    std::printf("peak_rss_mb: %.1f\n", rss_max_mb());
    return 0;
}
