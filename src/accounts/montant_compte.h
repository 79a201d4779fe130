#pragma once
// Debts and payments as the account windows show them: "# ### ##0.00 DA", groups of three
// separated by spaces, two decimals after a comma ("1 500,50 DA", "-250,00 DA").

#include <QString>

QString Formater_Montant_Compte(double montant);
