#pragma once
// Cadence_Affichage: caps how often a window repaints and lays itself out. At full pace each
// engine step changes a label, a gauge or a journal row, and Qt would lay out and paint the
// window after each one: hundreds of layouts and paints a second that nobody can read, taken
// from the thread that also drives the devices. Texts and models still change at once; only
// the layout and the painting of what changed wait, at most one interval, and are done together.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class Cadence_Affichage : public QObject
{
public:
    // intervalleMs: the shortest time between two paints of fenetre (a top-level window), and
    // between two layouts of a widget of it.
    explicit Cadence_Affichage(QWidget *fenetre, int intervalleMs = 20);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool retenir(QElapsedTimer &dernier);
    void rattraper();

    QWidget *m_fenetre;
    int m_intervalle;
    QElapsedTimer m_dernier;
    QElapsedTimer m_derniere_disposition;
    QTimer m_differe;
    bool m_laisserPasser = false;
    bool m_peinture_retenue = false;
    QList<QPointer<QWidget>> m_dispositions_retenues;
};
