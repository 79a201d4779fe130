#pragma once
// Name fields of the account windows keep their text in capitals as the user types.

class QLineEdit;

void Forcer_Majuscules(QLineEdit *champ);
