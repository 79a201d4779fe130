#include "commun/ui/cadence_affichage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

Cadence_Affichage::Cadence_Affichage(QWidget *fenetre, int intervalleMs)
    : QObject(fenetre), m_fenetre(fenetre), m_intervalle(intervalleMs)
{
    m_differe.setSingleShot(true);
    connect(&m_differe, &QTimer::timeout, this, &Cadence_Affichage::peindre);
    fenetre->installEventFilter(this);
}

bool Cadence_Affichage::eventFilter(QObject *watched, QEvent *event)
{
    // Qt asks a top-level window to paint what is dirty with one UpdateRequest, and asks no
    // more until that one is handled: holding it back lets the dirty regions gather.
    if (watched != m_fenetre || event->type() != QEvent::UpdateRequest || m_laisserPasser)
        return false;
    if (!m_dernier.isValid() || m_dernier.elapsed() >= m_intervalle) {
        m_dernier.start();
        return false;
    }
    if (!m_differe.isActive())
        m_differe.start(int(std::max<qint64>(1, m_intervalle - m_dernier.elapsed())));
    return true;
}

void Cadence_Affichage::peindre()
{
    m_dernier.start();
    QEvent demande(QEvent::UpdateRequest);
    m_laisserPasser = true;
    QCoreApplication::sendEvent(m_fenetre, &demande);
    m_laisserPasser = false;
}
