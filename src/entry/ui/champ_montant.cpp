/*
 * A QDoubleSpinBox that shows digits grouped by three with a comma for decimals, and that reads
 * either a comma or a point. textFromValue formats through whole units. valueFromText and validate
 * both strip spaces first and turn commas into points. fixup clamps the read value into the range
 * and formats it again.
 */
#include "entry/ui/champ_montant.h"

#include <QLineEdit>

#include <cmath>

namespace {

QString grouper(const QString &entier)
{
    QString r;
    for (int i = 0; i < entier.size(); ++i) {
        // A space goes before each digit whose count of remaining digits is a multiple of three.
        // For "1250000" (size 7), spaces go before i=1 and i=4, giving "1 250 000".
        if (i > 0 && (entier.size() - i) % 3 == 0)
            r += QLatin1Char(' ');
        r += entier.at(i);
    }
    return r;
}

QString nettoyer(const QString &texte)
{
    QString r;
    for (const QChar c : texte) {
        if (c.isSpace() || c == QChar(0x202F) || c == QChar(0x00A0))
            continue;
        r += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    return r;
}

} // namespace

Champ_Montant::Champ_Montant(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimals(2);
    setRange(0, 1e12);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QString Champ_Montant::textFromValue(double value) const
{
    const double absolu = std::fabs(value);
    const double facteur = std::pow(10.0, decimals());
    // Rounding to whole units keeps float noise out of the fraction. With 2 decimals, 1500.5
    // becomes 150050 units, split into 1500 and 50, shown as "1 500,50".
    const qint64 unites = qint64(std::llround(absolu * facteur));
    const qint64 entier = unites / qint64(facteur);
    const qint64 fraction = unites % qint64(facteur);
    QString texte = grouper(QString::number(entier));
    if (fraction != 0)
        texte += QLatin1Char(',') + QStringLiteral("%1").arg(fraction, decimals(), 10, QLatin1Char('0'));
    // The minus sign is shown only when something is left after rounding, so -0.001 shows as "0".
    if (value < 0 && unites != 0)
        texte.prepend(QLatin1Char('-'));
    return texte;
}

double Champ_Montant::valueFromText(const QString &text) const
{
    return nettoyer(text).toDouble();
}

QValidator::State Champ_Montant::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    const QString t = nettoyer(input);
    // An empty text, a lone point or a lone minus is Intermediate so typing can go on; a lone
    // minus is Invalid when the range refuses negatives.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("."))
        return (t == QLatin1String("-") && minimum() >= 0) ? QValidator::Invalid : QValidator::Intermediate;
    bool point = false;
    int chiffresApres = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A minus is allowed only first and only when minimum is below 0; anywhere else it fails
        // the digit test.
        if (c == QLatin1Char('-') && i == 0 && minimum() < 0)
            continue;
        if (c == QLatin1Char('.')) {
            if (point || decimals() == 0)
                return QValidator::Invalid;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QValidator::Invalid;
        // More decimal digits than decimals() are refused, so "12.345" with 2 decimals is Invalid.
        if (point && ++chiffresApres > decimals())
            return QValidator::Invalid;
    }
    const double v = t.toDouble();
    if (v > maximum() || (v < 0 && minimum() >= 0))
        return QValidator::Invalid;
    // A value below minimum() stays Intermediate (for example, a partly typed number), and fixup
    // clamps it later.
    if (v < minimum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void Champ_Montant::fixup(QString &input) const
{
    input = textFromValue(qBound(minimum(), valueFromText(input), maximum()));
}

void Champ_Montant::Selectionner_Tout()
{
    selectAll();
}
