/*
 * Answers modal dialogs during tests through an application-wide event filter. Each Show of a
 * modal top-level dialog schedules one call of traiter. For a message box, traiter records its
 * text and presses the next scripted button or else the default one. Any other dialog goes to the
 * handler that Pour registered for its object name, and is rejected if it has no handler or stays
 * open afterwards.
 */
#include "support/repondeur_modal.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>

Repondeur_Modal::Repondeur_Modal()
{
    qApp->installEventFilter(this);
}

Repondeur_Modal::~Repondeur_Modal()
{
    qApp->removeEventFilter(this);
}

void Repondeur_Modal::Pour(const QString &nomObjet, std::function<void(QDialog *)> traitement)
{
    m_traitements.insert(nomObjet, std::move(traitement));
}

bool Repondeur_Modal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *d = qobject_cast<QDialog *>(watched);
        if (d && d->isWindow() && d->isModal()) {
            // Runs once the dialog's own event loop is going.
            QPointer<QDialog> p(d);
            // The zero-delay timer fires once exec has entered the dialog's own loop. The QPointer
            // skips the call if the dialog was destroyed or hidden in the meantime.
            QTimer::singleShot(0, this, [this, p] {
                if (p && p->isVisible())
                    traiter(p);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void Repondeur_Modal::traiter(QDialog *d)
{
    if (auto *box = qobject_cast<QMessageBox *>(d)) {
        Textes << box->text();
        QAbstractButton *b = nullptr;
        if (!Boutons.isEmpty())
            b = box->button(Boutons.takeFirst());
        if (!b)
            b = box->defaultButton();
        if (b)
            b->click();
        else
            box->accept();
        return;
    }
    Fenetres << d->objectName();
    const auto f = m_traitements.value(d->objectName());
    if (f) {
        f(d);
        // A handler that failed half-way must not leave the test waiting on its window.
        if (d->isVisible()) {
            Inattendues << d->objectName() + QStringLiteral(" (resté ouvert)");
            d->reject();
        }
        return;
    }
    Inattendues << d->objectName();
    d->reject();
}
