#pragma once
// The longest time the window's thread went without running a 5 ms timer: what a user (and a
// modem dialogue on that thread) waits at worst while the measured work runs.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class Sonde_Blocage : public QObject
{
public:
    Sonde_Blocage()
    {
        m_timer.setInterval(5);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 maintenant = m_horloge.nsecsElapsed();
            if (m_precedent > 0)
                m_plus_long = qMax(m_plus_long, maintenant - m_precedent);
            m_precedent = maintenant;
        });
    }
    void Demarrer()
    {
        m_horloge.start();
        m_precedent = 0;
        m_timer.start();
    }
    void Arreter() { m_timer.stop(); }
    // The longest gap between two ticks, in milliseconds (5 when nothing ever blocked).
    double Plus_Long_Ms() const { return double(m_plus_long) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_horloge;
    qint64 m_precedent = 0;
    qint64 m_plus_long = 0;
};
