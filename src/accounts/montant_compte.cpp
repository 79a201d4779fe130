/*
 * Works on the absolute value rounded to whole centimes and adds "-" only when those are nonzero:
 * -1500.499 gives 150050 centimes, "-1 500,50 DA", and -0.004 gives "0,00 DA".
 */
#include "accounts/montant_compte.h"

#include <cmath>

QString Formater_Montant_Compte(double montant)
{
    const qint64 centimes = qint64(std::llround(std::fabs(montant) * 100.0));
    const QString entier = QString::number(centimes / 100);
    QString groupes;
    for (int i = 0; i < entier.size(); ++i) {
        // Puts a space before any digit that has a multiple of three digits from it to the end,
        // e.g. "1500" becomes "1 500".
        if (i > 0 && (entier.size() - i) % 3 == 0)
            groupes += QLatin1Char(' ');
        groupes += entier.at(i);
    }
    const QString signe = (montant < 0 && centimes != 0) ? QStringLiteral("-") : QString();
    return signe + groupes + QLatin1Char(',') + QStringLiteral("%1").arg(centimes % 100, 2, 10, QLatin1Char('0'))
        + QStringLiteral(" DA");
}
