// The journal copy at the size of a busy shop's month: 100 000 journal rows, 5 000 customers.
// Prints: load_100k_ms, filter_day_ms, sort_100k_ms, edit_row_us, append_row_us, peak_rss_mb;
// a figure with a target says it after the value.

#include "journal/transfert.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// Must match the seq_1_to_100000 row count in remplir, since the load below is checked against it.
constexpr int Lignes = 100000;

// Peak resident memory in MB, from the VmHWM line of /proc/self/status (given in kB). For example
// "VmHWM:   204800 kB" gives 200.0. It returns 0 when the file cannot be opened or the line is
// absent.
double rss_max_mb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // mid(6) drops the "VmHWM:" prefix. The first token after trimming is the number, without its
    // "kB" unit.
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A figure, and its target when it has one (under cible).
void sortir(const char *nom, double valeur, double cible = 0)
{
    // A target of 0 (the default) means the figure has none.
    if (cible > 0)
        std::printf("%s: %.1f (target < %.0f)\n", nom, valeur, cible);
    else
        std::printf("%s: %.1f\n", nom, valeur);
    std::fflush(stdout);
}

// Builds two users and 5 000 customers, each with one number. It then builds 100 000 journal rows
// whose Transfert_ID equals seq, dated today minus seq % 30 days. User and status alternate
// between 1/2 and 2/3. Stops at the first failing statement and reports its error.
bool remplir(QSqlDatabase db)
{
    // Generated on the server from a sequence: nothing from outside enters the statements.
    QString erreur;
    const bool ok =
        Executer_SQL(db, QStringLiteral("insert into user_table (User_ID, Nom, UserName, Actif) values (1, 'Samir', 'SAMIR', 1), (2, 'Nadia', 'NADIA', 1)"), {}, &erreur)
        && Executer_SQL(db, QStringLiteral("insert into client_table (Client_ID, Nom, Credit) select seq, concat('Client ', seq), 0 from seq_1_to_5000"), {}, &erreur)
        && Executer_SQL(db, QStringLiteral("insert into client_numero_table (Client_ID, Numero_Tel) select seq, concat('07', lpad(seq, 8, '0')) from seq_1_to_5000"), {}, &erreur)
        && Executer_SQL(db, QStringLiteral(
               "insert into transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Message_Transfert, "
               "User_ID, Status, Date, Heure, Ancien_Credit, Supplement, Reponse, Nouveau_Credit, Choix, Operation_Payee, DateHeure) "
               "select seq, 1, concat(elt(1 + seq % 3, '05', '06', '07'), lpad(seq % 20000, 8, '0')), 100 * (1 + seq % 50), "
               "'1000 DA TRANSFERE DE VOTRE COMPTE VERS LE 0770000000. NOUVEAU SOLDE: 149000 DA.', 1 + seq % 2, "
               "2 + seq % 2, curdate() - interval (seq % 30) day, sec_to_time(seq % 86400), 150000 - seq, 10, 1, "
               "149000 - seq, 'TRANSFERT', seq % 2, concat('stamp ', seq) from seq_1_to_100000"),
               {}, &erreur);
    if (!ok)
        std::fprintf(stderr, "bench_journal: %s\n", qPrintable(erreur));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Serveur_Test::Reinitialiser();
    QSqlDatabase db = Serveur_Test::Base();
    if (!remplir(db))
        return 1;

    Transfert t(db);
    QElapsedTimer chrono;
    chrono.start();
    QString erreur;
    // A load that succeeds but returns a different row count is treated as a failure too.
    if (!t.Charger(Transfert::Source_Journal, &erreur) || t.Nombre_Total() != Lignes) {
        std::fprintf(stderr, "bench_journal: load failed: %s\n", qPrintable(erreur));
        return 1;
    }
    sortir("load_100k_ms", chrono.nsecsElapsed() / 1e6, 800);

    chrono.restart();
    // Only rows with seq % 30 == 0 are dated today, so this day holds 3 333 rows.
    t.Definir_Filtre(Filtre_Journal::Du_Jour(QDate::currentDate()));
    sortir("filter_day_ms", chrono.nsecsElapsed() / 1e6);
    std::printf("filter_day_rows: %d\n", t.rowCount());

    // The filter is cleared first so both sorts run over all 100 000 rows.
    t.Definir_Filtre(Filtre_Journal());
    chrono.restart();
    t.Definir_Index(QStringLiteral("MONTANT_TRANSFERT_ASC"));
    sortir("sort_100k_ms", chrono.nsecsElapsed() / 1e6, 50);
    chrono.restart();
    t.Definir_Index(QStringLiteral("NOM_CALCULE_DESC"));
    sortir("sort_100k_name_ms", chrono.nsecsElapsed() / 1e6);

    // The engine's edits: a status change of one row, an appended row.
    t.Definir_Index(QStringLiteral("TRANSFERT_ID_DESC"));
    constexpr int Edits = 10000;
    chrono.restart();
    // Ids come from 1 + (i * 7919) % 100000, which spreads the edits over the journal. For
    // example, i = 1 gives 7920 and i = 13 gives 2948. The status cycles through 1, 2, 3.
    for (int i = 0; i < Edits; ++i)
        t.Modifier_Ligne(1 + (i * 7919) % Lignes, [i](Ligne_Transfert &l) { l.Status = Statut_Transfert(1 + i % 3); });
    sortir("edit_row_us", chrono.nsecsElapsed() / 1e3 / Edits);
    constexpr int Ajouts = 1000;
    chrono.restart();
    for (int i = 0; i < Ajouts; ++i) {
        Ligne_Transfert l;
        // New ids start at 100001, past every generated id, so each call adds a row rather than
        // meeting an existing one.
        l.Transfert_ID = Lignes + 1 + i;
        l.Correspondant_Num = QStringLiteral("0770000001");
        l.User_ID = 1;
        l.Date = QDate::currentDate();
        t.Ajouter_Ligne(l);
    }
    sortir("append_row_us", chrono.nsecsElapsed() / 1e3 / Ajouts);
    // The peak covers the whole run, including the fill, load, sorts and edits.
    sortir("peak_rss_mb", rss_max_mb());
    return 0;
}
