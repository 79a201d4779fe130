// The statistics of a year on a shop's history: a million archived journal rows over two years,
// 30 000 rows in the journal, 5 000 customers.
// Prints: stats_year_ms (median of 5), stats_month_ms.

#include "stats/statistiques.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Flushes after every line, so each result appears as soon as it is measured.
void sortir(const char *nom, double valeur)
{
    std::printf("%s: %.1f\n", nom, valeur);
    std::fflush(stdout);
}

// Each insert runs only if the previous one succeeded, so erreur holds the first failure. Archive
// IDs are 100001 to 1100000, dated 31 to 760 days back (31 + seq % 730). Journal IDs are 1 to
// 30000, dated 0 to 29 days back. The two sets of IDs never overlap, and 7 rows in 10 get Status
// 2.
bool remplir(QSqlDatabase db)
{
    // Generated on the server from sequences: nothing from outside enters the statements.
    const QString colonnes = QStringLiteral(
        "(Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Message_Transfert, User_ID, Status, Date, Heure,"
        " Ancien_Credit, Supplement, Reponse, Nouveau_Credit, Choix, Operation_Payee, DateHeure)");
    const QString valeurs = QStringLiteral(
        " select %1 + seq, 1, concat(elt(1 + seq % 3, '05', '06', '07'), lpad(seq % 20000, 8, '0')), 100 * (1 + seq % 50),"
        " 'TRANSFERT EFFECTUE', 1 + seq % 2, elt(1 + seq % 10, 2, 2, 2, 2, 2, 2, 2, 3, 4, 5),"
        " curdate() - interval (%2) day, sec_to_time(seq % 86400), 150000 + seq % 1000, 10, 1, 149000 + seq % 1000, 'TRANSFERT',"
        " seq % 2, concat('stamp ', seq) from %3");
    QString erreur;
    const bool ok =
        Executer_SQL(db, QStringLiteral("insert into client_table (Client_ID, Nom, Credit) select seq, concat('Client ', seq), seq % 977 from seq_1_to_5000"), {}, &erreur)
        && Executer_SQL(db, QStringLiteral("insert into client_numero_table (Client_ID, Numero_Tel) select seq, concat(elt(1 + seq % 3, '05', '06', '07'), lpad(seq, 8, '0')) from seq_1_to_5000"), {}, &erreur)
        && Executer_SQL(db, QStringLiteral("insert into transfert_archive_table ") + colonnes
                                + valeurs.arg(QStringLiteral("100000"), QStringLiteral("31 + seq % 730"), QStringLiteral("seq_1_to_1000000")),
                        {}, &erreur)
        && Executer_SQL(db, QStringLiteral("insert into transfert_table ") + colonnes
                                + valeurs.arg(QStringLiteral("0"), QStringLiteral("seq % 30"), QStringLiteral("seq_1_to_30000")),
                        {}, &erreur)
        && Executer_SQL(db, QStringLiteral("analyze table transfert_table, transfert_archive_table"), {}, &erreur);
    if (!ok)
        std::fprintf(stderr, "bench_stats: %s\n", qPrintable(erreur));
    return ok;
}

// Times a single Calculer_Statistiques call. On failure it still returns the time, with the error
// printed on stderr.
double mesurer(QSqlDatabase db, const QDate &du, const QDate &au, int *operations)
{
    QElapsedTimer chrono;
    chrono.start();
    const Statistiques_Periode s = Calculer_Statistiques(db, du, au);
    const double ms = chrono.nsecsElapsed() / 1e6;
    if (!s.Ok)
        std::fprintf(stderr, "bench_stats: %s\n", qPrintable(s.Erreur));
    *operations = s.Operations;
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The server is reset before filling; a failed fill exits with 1.
    Serveur_Test::Reinitialiser();
    QSqlDatabase db = Serveur_Test::Base();
    if (!remplir(db))
        return 1;
    const QDate aujourdhui = QDate::currentDate();
    int operations = 0;

    std::vector<double> annee;
    // 364 days back through today makes a 365-day window. Five runs are sorted and index 2 is the
    // median. operations keeps the count from the last run.
    for (int i = 0; i < 5; ++i)
        annee.push_back(mesurer(db, aujourdhui.addDays(-364), aujourdhui, &operations));
    std::sort(annee.begin(), annee.end());
    sortir("stats_year_ms", annee[annee.size() / 2]);
    std::printf("stats_year_rows: %d\n", operations);
    // From 30 days back, the window holds every journal row (0 to 29 days back) and no archive
    // row, since the archive starts 31 days back.
    sortir("stats_month_ms", mesurer(db, aujourdhui.addDays(-30), aujourdhui, &operations));
    return 0;
}
