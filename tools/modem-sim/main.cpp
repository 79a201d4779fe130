// modem-sim: simulated GSM devices of the three operators and the Djezzy activation device, on
// pseudo-terminals, for the tests, the benchmarks and the demo.
//
//   modem-sim --dossier DIR [--scenario FILE] [--journal FILE] [--appareils djezzy,ooredoo,...]
//             [--sans-delai] [--graine N]
//
// Publishes DIR/<appareil> -> /dev/pts/N for each device and prints
// "appareil <nom> <pty> <lien>" for each, then "pret". Control lines on standard input or in
// the FIFO DIR/controle (see controle.h); JSON lines log in DIR/journal.jsonl by default.

#include "appareil.h"
#include "controle.h"
#include "journal_json.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The signal handler only writes one byte here; the read end is watched by a QSocketNotifier, so
// quit runs in the event loop rather than inside the handler.
int Tube_Signaux[2] = {-1, -1};

void Sur_Signal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(Tube_Signaux[1], &c, 1);
}

// The values a device starts with: the program's placeholder PINs, so a fresh installation
// meets devices that accept its requests.
void Reglages_Initiaux(Appareil *a)
{
    QString erreur;
    const QString nom = a->Nom();
    // Ooredoo gets a four-digit PIN and the other devices five; refusals of these settings are
    // ignored, and the activation device gets only its PIN.
    const char *pin = nom == QLatin1String("ooredoo") ? "0000" : "00000";
    a->Regler(QStringLiteral("pin"), QString::fromLatin1(pin), &erreur);
    if (nom == QLatin1String("djezzy")) {
        a->Regler(QStringLiteral("solde"), QStringLiteral("150000"), &erreur);
        a->Regler(QStringLiteral("bonus"), QStringLiteral("500"), &erreur);
    } else if (nom == QLatin1String("ooredoo")) {
        a->Regler(QStringLiteral("solde"), QStringLiteral("80000"), &erreur);
        a->Regler(QStringLiteral("bonus"), QStringLiteral("250"), &erreur);
    } else if (nom == QLatin1String("mobilis")) {
        a->Regler(QStringLiteral("solde"), QStringLiteral("60000"), &erreur);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("modem-sim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Appareils GSM simulés sur pseudo-terminaux"));
    p.addHelpOption();
    const QCommandLineOption dossier({QStringLiteral("d"), QStringLiteral("dossier")},
                                     QStringLiteral("Dossier où publier les liens des appareils."), QStringLiteral("dossier"));
    const QCommandLineOption scenario({QStringLiteral("s"), QStringLiteral("scenario")},
                                      QStringLiteral("Fichier de réglages lu au démarrage."), QStringLiteral("fichier"));
    const QCommandLineOption journal(QStringLiteral("journal"), QStringLiteral("Journal JSON (défaut: <dossier>/journal.jsonl)."),
                                     QStringLiteral("fichier"));
    const QCommandLineOption appareils(QStringLiteral("appareils"), QStringLiteral("Appareils simulés."),
                                       QStringLiteral("liste"), QStringLiteral("djezzy,ooredoo,mobilis,activation"));
    const QCommandLineOption sans_delai(QStringLiteral("sans-delai"), QStringLiteral("Répondre sans aucun délai (mesures)."));
    const QCommandLineOption graine(QStringLiteral("graine"), QStringLiteral("Graine du découpage en morceaux."),
                                    QStringLiteral("n"), QStringLiteral("1"));
    p.addOptions({dossier, scenario, journal, appareils, sans_delai, graine});
    p.process(app);

    // Exit code 2 marks a command-line or scenario error, 1 a failure to open the journal, start a
    // device or listen.
    if (!p.isSet(dossier)) {
        std::fprintf(stderr, "modem-sim: --dossier est obligatoire\n");
        return 2;
    }
    const QString dir = QDir(p.value(dossier)).absolutePath();
    QDir().mkpath(dir);

    Journal_Json log;
    const QString chemin_journal = p.isSet(journal) ? p.value(journal) : QDir(dir).filePath(QStringLiteral("journal.jsonl"));
    if (!log.Ouvrir(chemin_journal)) {
        std::fprintf(stderr, "modem-sim: journal %s impossible à ouvrir\n", qPrintable(chemin_journal));
        return 1;
    }

    QMap<QString, Appareil *> liste;
    // Each device gets the next seed: with --graine 1 and the default list, djezzy gets 1, ooredoo
    // 2, mobilis 3 and activation 4; a non-numeric value reads as 0.
    quint32 n = p.value(graine).toUInt();
    const QStringList noms = p.value(appareils).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &nom : noms) {
        // Names are matched case-sensitively against the four known devices; empty items from
        // doubled commas are skipped by the split.
        if (!QStringList{"djezzy", "ooredoo", "mobilis", "activation"}.contains(nom)) {
            std::fprintf(stderr, "modem-sim: appareil inconnu %s\n", qPrintable(nom));
            return 2;
        }
        // Devices are parented to the application but deleted explicitly after the event loop, so
        // their links are removed before the FIFO.
        auto *a = new Appareil(nom, dir, &log, n++, p.isSet(sans_delai), &app);
        Reglages_Initiaux(a);
        liste.insert(nom, a);
    }

    Controle controle(liste);
    QObject::connect(&controle, &Controle::Quitter, &app, &QCoreApplication::quit);
    QString erreur;
    // The scenario runs before Demarrer, so a device it sets absent is never published.
    if (p.isSet(scenario) && !controle.Lire_Scenario(p.value(scenario), &erreur)) {
        std::fprintf(stderr, "modem-sim: %s\n", qPrintable(erreur));
        return 2;
    }
    for (Appareil *a : std::as_const(liste)) {
        if (!a->Demarrer(&erreur)) {
            std::fprintf(stderr, "modem-sim: %s\n", qPrintable(erreur));
            return 1;
        }
    }
    // Run-time control starts only once every device has started.
    if (!controle.Ecouter(QDir(dir).filePath(QStringLiteral("controle")), &erreur)) {
        std::fprintf(stderr, "modem-sim: %s\n", qPrintable(erreur));
        return 1;
    }

    // If the pipe cannot be made, SIGTERM and SIGINT keep their default action.
    if (pipe(Tube_Signaux) == 0) {
        std::signal(SIGTERM, Sur_Signal);
        std::signal(SIGINT, Sur_Signal);
        auto *s = new QSocketNotifier(Tube_Signaux[0], QSocketNotifier::Read, &app);
        QObject::connect(s, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }
    // A write to a pty or pipe whose reader has gone then fails with an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    // "pret" comes after every "appareil" line and after the control FIFO exists, so a test can
    // wait for it before connecting.
    std::printf("pret\n");
    std::fflush(stdout);
    const int code = app.exec();
    for (Appareil *a : std::as_const(liste))
        delete a; // removes the links
    ::unlink(QDir(dir).filePath(QStringLiteral("controle")).toLocal8Bit().constData());
    return code;
}
