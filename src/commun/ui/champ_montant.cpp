/*
 * Shows amounts with digit groups and an optional comma fraction, reads them back from typed text,
 * and checks each keystroke. A refused keystroke is reported through a tooltip and the
 * Saisie_Refusee signal once control returns to the event loop. textFromValue and validate both
 * rely on nettoyer, which strips the grouping spaces and turns a comma into a point, so a typed
 * point and a typed comma count the same. Confirmer_Montant commits pending text before comparing
 * it against its threshold.
 */
#include "commun/ui/champ_montant.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace {

// Inserts a space before each digit, except the first, when the number of digits from it to the
// end is a multiple of three: "1250000" (size 7) gets spaces before i=1 and i=4, giving "1 250
// 000".
QString grouper(const QString &entier)
{
    QString r;
    for (int i = 0; i < entier.size(); ++i) {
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

// Rounds to whole units of the last decimal before splitting, so the fraction is an exact integer:
// 1500.5 with 2 decimals gives 150050 units, entier 1500, fraction 50, shown as "1 500,50". With 0
// decimals the factor is 1 and no fraction is ever shown.
QString Champ_Montant::textFromValue(double value) const
{
    const double absolu = std::fabs(value);
    const double facteur = std::pow(10.0, decimals());
    const qint64 unites = qint64(std::llround(absolu * facteur));
    const qint64 entier = unites / qint64(facteur);
    const qint64 fraction = unites % qint64(facteur);
    QString texte = grouper(QString::number(entier));
    // The fraction is left-padded to the decimals count: 5 units with 2 decimals prints ",05", not
    // ",5".
    if (fraction != 0)
        texte += QLatin1Char(',') + QStringLiteral("%1").arg(fraction, decimals(), 10, QLatin1Char('0'));
    // A negative value that rounds to zero units prints "0", without a minus sign.
    if (value < 0 && unites != 0)
        texte.prepend(QLatin1Char('-'));
    return texte;
}

double Champ_Montant::valueFromText(const QString &text) const
{
    return nettoyer(text).toDouble();
}

// Empty text, a lone minus or a lone point return Intermediate so the user can keep typing; every
// refusal goes through refuser, which also records the reason.
QValidator::State Champ_Montant::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    const QString t = nettoyer(input);
    const QString negatif = QStringLiteral("Le montant ne peut pas être négatif!");
    if (t == QLatin1String("-") && minimum() >= 0)
        return refuser(negatif);
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("."))
        return QValidator::Intermediate;
    bool point = false;
    int chiffresApres = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('-') && i == 0) {
            if (minimum() >= 0)
                return refuser(negatif);
            continue;
        }
        if (c == QLatin1Char('.')) {
            if (decimals() == 0)
                return refuser(QStringLiteral("Le montant est un nombre entier de dinars!"));
            if (point)
                return refuser(QStringLiteral("Le montant n'a qu'une seule virgule!"));
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return refuser(QStringLiteral("Le montant ne contient que des chiffres et une virgule!"));
        // Digits after the point are counted as they come, so with 2 decimals the third fractional
        // digit is refused on the keystroke that types it.
        if (point && ++chiffresApres > decimals())
            return refuser(QStringLiteral("Le montant a au plus %1 chiffres après la virgule!").arg(decimals()));
    }
    const double v = t.toDouble();
    if (v > maximum())
        return refuser(QStringLiteral("Le montant ne peut pas dépasser %1 DA!").arg(textFromValue(maximum())));
    // Below the minimum stays Intermediate rather than Invalid, since further digits may bring it
    // into range; fixup clamps it if editing ends there.
    if (v < minimum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

// Clamps into the range and rewrites the text in display form: with a minimum of 10, "5" becomes
// "10".
void Champ_Montant::fixup(QString &input) const
{
    input = textFromValue(qBound(minimum(), valueFromText(input), maximum()));
}

void Champ_Montant::Selectionner_Tout()
{
    selectAll();
}

// const so that validate can call it; the reason goes into a mutable member. The lambda's context
// object moi means it does not run if the field is destroyed first.
QValidator::State Champ_Montant::refuser(const QString &raison) const
{
    m_dernierRefus = raison;
    // Told after the keystroke is handled: the validator must not open windows itself.
    auto *moi = const_cast<Champ_Montant *>(this);
    QTimer::singleShot(0, moi, [moi, raison] {
        QToolTip::showText(moi->mapToGlobal(QPoint(0, moi->height())), raison, moi);
        Q_EMIT moi->Saisie_Refusee(raison);
    });
    return QValidator::Invalid;
}

bool Champ_Montant::Confirmer_Montant(double seuil, const QString &quoi)
{
    // Commits text still being typed, so value() reflects it before the comparison.
    interpretText();
    if (seuil <= 0 || value() <= seuil)
        return true;
    // No is the default button, so pressing Enter without choosing declines.
    return QMessageBox::question(window(), window()->windowTitle(),
                                 QStringLiteral("Voulez-vous vraiment %1 %2 DA ?").arg(quoi, textFromValue(value())),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}
