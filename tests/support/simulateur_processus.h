#pragma once
// Starts tools/modem-sim from a test or a benchmark, talks to it and reads its log.
//   Simulateur sim(dossier);            // links appear as dossier/djezzy, dossier/ooredoo, ...
//   QVERIFY(sim.Demarrer());
//   QVERIFY(sim.Commander("djezzy.panne=silence"));   // returns once the simulator applied it
//   sim.Commandes("djezzy")             // command lines the device received, in order
// The simulator is stopped (and its links removed) when the object goes.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

class Simulateur
{
public:
    explicit Simulateur(const QString &dossier, const QStringList &arguments = {});
    ~Simulateur();
    Simulateur(const Simulateur &) = delete;
    Simulateur &operator=(const Simulateur &) = delete;

    static QString Executable();

    // Starts the process and waits for its "pret" line.
    bool Demarrer(int ms = 10000);
    void Arreter();

    QString Dossier() const { return m_dossier; }
    QString Lien(const QString &appareil) const;
    // Sends one control line and waits for the simulator's "ok"; false on "erreur" or silence.
    bool Commander(const QString &ligne, int ms = 5000);

    // Every entry of its JSON log, in order.
    QList<QJsonObject> Journal() const;
    // Texts of the entries of one device and one direction ("commande", "reponse", "sms", ...).
    QStringList Entrees(const QString &appareil, const QString &sens) const;
    QStringList Commandes(const QString &appareil) const { return Entrees(appareil, QStringLiteral("commande")); }
    // Waits (running the event loop) until the device has received a command containing texte.
    bool Attendre_Commande(const QString &appareil, const QString &texte, int ms = 5000) const;
    QString Sortie() const { return m_sortie; }

private:
    bool Attendre_Ligne(const QString &ligne, int ms);

    QString m_dossier;
    QStringList m_arguments;
    QProcess m_processus;
    QString m_sortie;
};
