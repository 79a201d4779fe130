#pragma once
// A masked field (number, date) that is still empty puts its caret at its first place when
// clicked, so what is typed is not lost after the click point.

class QLineEdit;

void Curseur_Au_Debut_Si_Vide(QLineEdit *champ);
