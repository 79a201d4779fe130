// Throughput of the AT reader: a 200-byte reply (echo, OK, USSD report) arriving one byte per
// notification and in one chunk, and 10 KB of noise that never completes (a babbling device),
// read by the framing alone; then the same reply through a real pseudo-terminal and a link,
// with its trace and day log. Prints "name: value" lines.
#include "modem/lecteur_at.h"
#include "modem/liaisons.h"
#include "modem/ussd.h"
#include "support/simulateur_pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The command handed to every Lire call. Reponse_200 opens with the same text as its echo line.
const QString Commande = QStringLiteral("AT+CUSD=1,\"*766#\",15");

// Builds a reply of exactly 200 bytes when the prefix is under 194 bytes. The USSD text is padded
// with 'x' until the prefix plus the 6-byte closing part reaches 200, so the loop stops at 194
// bytes.
QByteArray Reponse_200()
{
    QByteArray r = "AT+CUSD=1,\"*766#\",15\r\n\r\nOK\r\n\r\n+CUSD: 0,\"Votre solde est 150000,00 DA. Bonus 500 DA valable 30 jours. ";
    const QByteArray fin = "\",15\r\n";
    while (r.size() + fin.size() < 200)
        r += 'x';
    return r + fin;
}

// Reads a reply in pieces of the given size, n times; returns bytes per second.
double Debit_Reponse(const QByteArray &reponse, int taille, int repetitions)
{
    // One reader serves every repetition, so each completed reply must leave it ready for the next
    // one. Otherwise completes falls short and the shortfall is reported on stderr.
    Lecteur_AT lecteur(Type_Lecteur::Djezzy_Ooredoo);
    int completes = 0;
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < repetitions; ++n) {
        // mid clips the last piece. With taille equal to the reply size, each repetition is a
        // single Lire call.
        for (int i = 0; i < reponse.size(); i += taille) {
            const Lecteur_AT::Resultat r = lecteur.Lire(reponse.mid(i, taille), Commande);
            if (r.complete) {
                ++completes;
                // Decoding runs inside the timed loop, so the rate covers framing plus decoding of
                // each complete reply.
                Decoder_Reponse(r.reponse, 1);
            }
        }
    }
    const double secondes = t.nsecsElapsed() / 1e9;
    if (completes != repetitions)
        std::fprintf(stderr, "bench_reader: %d replies complete out of %d\n", completes, repetitions);
    // Rate over all repetitions. For example, 200 bytes × 5000 read in 0.5 s gives 2 000 000 bytes
    // per second.
    return double(reponse.size()) * repetitions / secondes;
}

struct Mesure_Bruit
{
    double octets_par_seconde = 0;
    double p99_notification_us = 0; // the slowest notifications, preemptions aside
};

Mesure_Bruit Debit_Bruit(const QByteArray &bruit, int taille, int repetitions)
{
    Mesure_Bruit m;
    qint64 total = 0;
    std::vector<qint64> durees;
    for (int n = 0; n < repetitions; ++n) {
        // A fresh reader for each pass, so noise buffered by one pass never carries into the next.
        Lecteur_AT lecteur(Type_Lecteur::Djezzy_Ooredoo);
        QElapsedTimer t;
        for (int i = 0; i < bruit.size(); i += taille) {
            // Only the Lire call is timed, so total excludes the mid copies and the vector
            // bookkeeping.
            t.start();
            if (lecteur.Lire(bruit.mid(i, taille), Commande).complete)
                std::fprintf(stderr, "bench_reader: the noise completed a reply\n");
            const qint64 ns = t.nsecsElapsed();
            total += ns;
            durees.push_back(ns);
        }
    }
    std::sort(durees.begin(), durees.end());
    // The 99th-percentile index of the sorted durations. One-byte pieces over 5 passes give 5 ×
    // 10240 = 51200 durations and index 50688, which leaves out the slowest 1%. Nanoseconds become
    // microseconds.
    m.p99_notification_us = durees.at(durees.size() * 99 / 100) / 1000.0;
    // The rate rests on the summed call times, not wall time.
    m.octets_par_seconde = double(bruit.size()) * repetitions / (total / 1e9);
    return m;
}

// The reply through a pseudo-terminal and a link, one byte per notification.
double Debit_Liaison(const QByteArray &reponse, int repetitions)
{
    QTemporaryDir dossier;
    Pty_Test pty;
    // The ini written here names the pseudo-terminal's path as COM1 in the folder that Liaisons is
    // then built from.
    QFile ini(dossier.filePath(QStringLiteral("Structure_Gros.ini")));
    // When the ini cannot be written, the rate is reported as 0.
    if (!ini.open(QIODevice::WriteOnly))
        return 0;
    ini.write("[Parametres]\nDjezzy=1\n[Ports]\nCOM1=" + pty.Chemin().toUtf8() + "\n");
    ini.close();
    Liaisons liaisons(dossier.path());
    liaisons.Affecter_les_ComNumber(nullptr);
    Liaison &lien = liaisons[Djezzy];
    lien.Definir_Pins({QStringLiteral("12345")});
    lien.Etat_Port = Etat_Port::Consultation;
    // The command goes out, and the bench waits until the pseudo-terminal has read its line end.
    // Only then is a command outstanding when the reply bytes start arriving.
    lien.Ecrire_Commande(Commande);
    pty.Attendre("\r\n");

    int lus = 0;
    // Each Trace emission counts as one handled notification. The inner loop writes one byte, then
    // spins the event loop until that count moves, so the next byte is written only after the
    // previous one was handled.
    QObject::connect(&lien, &Liaison::Trace, [&lus] { ++lus; });
    // Counts complete replies, which are compared with repetitions at the end.
    QSignalSpy completes(&lien, &Liaison::Reponse_Consultation);
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < repetitions; ++n) {
        for (char c : reponse) {
            const int avant = lus;
            pty.Ecrire(QByteArray(1, c));
            while (lus == avant)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    const double secondes = t.nsecsElapsed() / 1e9;
    if (completes.count() != repetitions)
        std::fprintf(stderr, "bench_reader: %d link replies out of %d\n", int(completes.count()), repetitions);
    return double(reponse.size()) * repetitions / secondes;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray reponse = Reponse_200();

    // Seeded with a constant, so every run reads the same 10 KB of noise.
    QRandomGenerator hasard(1);
    const QByteArray alphabet = "abcdfghijklmnopqstuvwxyz ABCDFGHIJKLMNPQSTUVWXYZ0123456789\r\n.,;:";
    QByteArray bruit;
    // Grows one byte at a time, so the noise is exactly 10240 bytes. The alphabet includes CR and
    // LF, so the noise holds line breaks without ever completing a reply.
    while (bruit.size() < 10 * 1024)
        bruit += alphabet.at(hasard.bounded(alphabet.size()));

    // Warm-up run; its result is discarded.
    Debit_Reponse(reponse, 1, 200); // warm-up
    std::printf("reader_reply_bytes: %d\n", int(reponse.size()));
    std::printf("reader_bytes_per_second: %.0f\n", Debit_Reponse(reponse, 1, 5000));
    std::printf("reader_one_chunk_bytes_per_second: %.0f\n", Debit_Reponse(reponse, reponse.size(), 50000));
    // Noise is measured with one-byte pieces over 5 passes, then 64-byte pieces over 20 passes.
    const Mesure_Bruit un = Debit_Bruit(bruit, 1, 5);
    std::printf("reader_noise_10k_one_byte_bytes_per_second: %.0f\n", un.octets_par_seconde);
    std::printf("reader_noise_10k_one_byte_p99_notification_us: %.2f\n", un.p99_notification_us);
    const Mesure_Bruit morceaux = Debit_Bruit(bruit, 64, 20);
    std::printf("reader_noise_10k_64_bytes_bytes_per_second: %.0f\n", morceaux.octets_par_seconde);
    std::printf("link_pty_one_byte_bytes_per_second: %.0f\n", Debit_Liaison(reponse, 20));
    return 0;
}
