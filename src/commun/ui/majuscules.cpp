/*
 * Uppercases text as the user types while keeping the cursor in place; text set from code does not
 * trigger it.
 */
#include "commun/ui/majuscules.h"

#include <QLineEdit>

void Forcer_Majuscules(QLineEdit *champ)
{
    QObject::connect(champ, &QLineEdit::textEdited, champ, [champ](const QString &texte) {
        const QString haut = texte.toUpper();
        if (haut == texte)
            return;
        const int curseur = champ->cursorPosition();
        champ->setText(haut);
        champ->setCursorPosition(curseur);
    });
}
