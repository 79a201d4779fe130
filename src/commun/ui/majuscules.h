#pragma once
// Text fields whose letters become capitals as the user types (names, user names).

class QLineEdit;

void Forcer_Majuscules(QLineEdit *champ);
