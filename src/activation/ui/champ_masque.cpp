/*
 * Gives a line edit a filter, owned by the field, that after each click or focus gain puts the
 * caret at the start while the text holds no digit.
 */
#include "activation/ui/champ_masque.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace {

class Filtre_Masque : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusIn) {
            auto *e = static_cast<QLineEdit *>(watched);
            // After the field's own handling of the click.
            QTimer::singleShot(0, e, [e] {
                QString chiffres = e->text();
                chiffres.remove(QRegularExpression(QStringLiteral("[^0-9]")));
                // Only digits count, so a field showing only its mask's separators is still empty;
                // a selection made by the click is left alone.
                if (chiffres.isEmpty() && !e->hasSelectedText())
                    e->setCursorPosition(0);
            });
        }
        // Returns false so the field still handles the event itself.
        return false;
    }
};

} // namespace

void Curseur_Au_Debut_Si_Vide(QLineEdit *champ)
{
    champ->installEventFilter(new Filtre_Masque(champ));
}
