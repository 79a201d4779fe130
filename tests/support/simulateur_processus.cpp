/*
 * Runs the modem simulator as a child process and collects its standard output into m_sortie
 * through the connection made in the constructor, so every wait reads that growing text. Demarrer
 * must come first: it creates the folder, starts the process with "--dossier" before the caller's
 * arguments, then waits for the "pret" line. Commander writes one control line and waits for its
 * "ok" line, while Journal, Entrees and Attendre_Commande read the journal.jsonl file the
 * simulator keeps in that folder. Arreter asks the process to quit and escalates if it does not,
 * and the destructor calls it.
 */
#include "simulateur_processus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

Simulateur::Simulateur(const QString &dossier, const QStringList &arguments)
    : m_dossier(dossier)
    , m_arguments(arguments)
{
    // Output only lands here while the event loop or a waitFor call runs, which is why
    // Attendre_Ligne does both.
    QObject::connect(&m_processus, &QProcess::readyReadStandardOutput, [this] {
        m_sortie += QString::fromUtf8(m_processus.readAllStandardOutput());
    });
    // Error output goes straight to the test's own error stream, so it never mixes into m_sortie,
    // which is matched line by line.
    m_processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

Simulateur::~Simulateur()
{
    Arreter();
}

QString Simulateur::Executable()
{
    return QStringLiteral(KORVANE_BINARY_DIR "/modem-sim");
}

bool Simulateur::Demarrer(int ms)
{
    QDir().mkpath(m_dossier);
    m_processus.start(Executable(), QStringList{QStringLiteral("--dossier"), m_dossier} + m_arguments);
    if (!m_processus.waitForStarted(ms))
        return false;
    // The same ms bounds both waits, so Demarrer can take up to twice ms.
    return Attendre_Ligne(QStringLiteral("pret"), ms);
}

void Simulateur::Arreter()
{
    // A stopped or never-started process needs nothing, so calling Arreter and then the destructor
    // is harmless.
    if (m_processus.state() == QProcess::NotRunning)
        return;
    // Quit command first, then terminate after 3 s, kill after 3 s more, and a last 1 s wait to
    // reap it.
    m_processus.write("quitter\n");
    if (!m_processus.waitForFinished(3000)) {
        m_processus.terminate();
        if (!m_processus.waitForFinished(3000))
            m_processus.kill();
        m_processus.waitForFinished(1000);
    }
}

QString Simulateur::Lien(const QString &appareil) const
{
    return QDir(m_dossier).filePath(appareil);
}

bool Simulateur::Attendre_Ligne(const QString &ligne, int ms)
{
    QDeadlineTimer fin(ms);
    while (!fin.hasExpired()) {
        // Whole lines only: waiting for "ok a=b" does not match a line "ok a=bc".
        if (m_sortie.split(QLatin1Char('\n')).contains(ligne))
            return true;
        // An error line for this command ends the wait at once instead of at the deadline.
        if (m_sortie.contains(QStringLiteral("erreur ") + ligne))
            return false;
        if (m_processus.state() == QProcess::NotRunning)
            return false;
        m_processus.waitForReadyRead(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
}

bool Simulateur::Commander(const QString &ligne, int ms)
{
    // Earlier acknowledgements of the same line must not count for this one.
    m_sortie.replace(QStringLiteral("ok ") + ligne + QLatin1Char('\n'), QStringLiteral("(fait) ") + ligne + QLatin1Char('\n'));
    m_processus.write(ligne.toUtf8() + '\n');
    return Attendre_Ligne(QStringLiteral("ok ") + ligne, ms);
}

QList<QJsonObject> Simulateur::Journal() const
{
    QList<QJsonObject> entrees;
    QFile f(QDir(m_dossier).filePath(QStringLiteral("journal.jsonl")));
    if (!f.open(QIODevice::ReadOnly))
        return entrees;
    for (const QByteArray &ligne : f.readAll().split('\n'))
        if (!ligne.isEmpty())
            entrees << QJsonDocument::fromJson(ligne).object();
    return entrees;
}

QStringList Simulateur::Entrees(const QString &appareil, const QString &sens) const
{
    QStringList textes;
    for (const QJsonObject &o : Journal())
        if (o.value(QStringLiteral("appareil")).toString() == appareil && o.value(QStringLiteral("sens")).toString() == sens)
            textes << o.value(QStringLiteral("texte")).toString();
    return textes;
}

bool Simulateur::Attendre_Commande(const QString &appareil, const QString &texte, int ms) const
{
    QDeadlineTimer fin(ms);
    while (!fin.hasExpired()) {
        // The journal is read again on each pass, and texte may be any part of a command line.
        for (const QString &c : Commandes(appareil))
            if (c.contains(texte))
                return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return false;
}
