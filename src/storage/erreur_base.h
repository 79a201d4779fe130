#pragma once
// What a user reads when the database refuses or fails a statement: a French sentence that says
// what happened and what to do. The driver's own text goes to the program's log (qWarning), never
// to the screen. A text that is already one of the program's French messages passes unchanged,
// so a window can hand any error of a store to this function before showing it.

#include <QString>

QString Message_Erreur_Base(const QString &texteErreur);
