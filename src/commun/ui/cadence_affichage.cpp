#include "commun/ui/cadence_affichage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

Cadence_Affichage::Cadence_Affichage(QWidget *fenetre, int intervalleMs)
    : QObject(fenetre), m_fenetre(fenetre), m_intervalle(intervalleMs)
{
    m_differe.setSingleShot(true);
    connect(&m_differe, &QTimer::timeout, this, &Cadence_Affichage::rattraper);
    fenetre->installEventFilter(this);
    // A widget's layout handles its LayoutRequest before the widget's own filters see it: only
    // the application's filter comes first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool Cadence_Affichage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_laisserPasser)
        return false;
    // Qt asks a top-level window to paint what is dirty with one UpdateRequest, and asks no
    // more until that one is handled: holding it back lets the dirty regions gather.
    if (event->type() == QEvent::UpdateRequest && watched == m_fenetre) {
        if (!retenir(m_dernier))
            return false;
        m_peinture_retenue = true;
        return true;
    }
    // Likewise a layout asks once and waits: a label changed ten times is measured once, and a
    // size that climbs up to the window moves it once.
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w != m_fenetre && !m_fenetre->isAncestorOf(w))
            return false;
        if (!retenir(m_derniere_disposition))
            return false;
        if (!m_dispositions_retenues.contains(w))
            m_dispositions_retenues << w;
        return true;
    }
    return false;
}

// False when the last one of its kind is old enough to let this one through now.
bool Cadence_Affichage::retenir(QElapsedTimer &dernier)
{
    if (!dernier.isValid() || dernier.elapsed() >= m_intervalle) {
        dernier.start();
        return false;
    }
    if (!m_differe.isActive())
        m_differe.start(int(std::max<qint64>(1, m_intervalle - dernier.elapsed())));
    return true;
}

void Cadence_Affichage::rattraper()
{
    m_laisserPasser = true;
    if (!m_dispositions_retenues.isEmpty()) {
        m_derniere_disposition.start();
        const QList<QPointer<QWidget>> retenues = std::exchange(m_dispositions_retenues, {});
        for (const QPointer<QWidget> &w : retenues)
            if (w) {
                QEvent demande(QEvent::LayoutRequest);
                QCoreApplication::sendEvent(w, &demande);
            }
        // The parents whose size those layouts changed, in the same turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (m_peinture_retenue) {
        m_peinture_retenue = false;
        m_dernier.start();
        QEvent demande(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(m_fenetre, &demande);
    }
    m_laisserPasser = false;
}
