#pragma once
// Settings while the simulator runs. Lines come from the scenario file at start, then from
// standard input and from the FIFO <dossier>/controle:
//   <appareil>.<cle>=<valeur>   (appareil: djezzy, ooredoo, mobilis, activation, or tous)
//   quitter
// Blank lines and lines starting with '#' are ignored. Each line read at run time is answered
// on standard output by "ok <ligne>" or "erreur <ligne>: <raison>", once it has taken effect.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

class Appareil;
class QSocketNotifier;

class Controle : public QObject
{
    Q_OBJECT

public:
    explicit Controle(const QMap<QString, Appareil *> &appareils, QObject *parent = nullptr);

    // One line; false with a reason when it is not understood.
    bool Executer(const QString &ligne, QString *erreur);
    bool Lire_Scenario(const QString &chemin, QString *erreur);
    // Starts reading standard input and the FIFO.
    bool Ecouter(const QString &fifo, QString *erreur);

Q_SIGNALS:
    void Quitter();

private:
    void Lire(int fd, QByteArray &reste, QSocketNotifier *notificateur);

    QMap<QString, Appareil *> m_appareils;
    QByteArray m_reste_stdin;
    QByteArray m_reste_fifo;
};
