#pragma once
// Cadence_Affichage: caps how often a window repaints. At full pace each engine step changes a
// label, a gauge or a journal row, and Qt would paint the window after each one: hundreds of
// paints a second that nobody can read, taken from the thread that also drives the devices.
// Texts and models still change at once; only the painting of what changed waits, at most one
// interval, and the waiting regions are painted together.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

class Cadence_Affichage : public QObject
{
public:
    // intervalleMs: the shortest time between two paints of fenetre (a top-level window).
    explicit Cadence_Affichage(QWidget *fenetre, int intervalleMs = 20);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void peindre();

    QWidget *m_fenetre;
    int m_intervalle;
    QElapsedTimer m_dernier;
    QTimer m_differe;
    bool m_laisserPasser = false;
};
