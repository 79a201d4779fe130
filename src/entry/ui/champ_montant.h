#pragma once
// Champ_Montant: the amount fields of the entry and account windows. Right-aligned, no spin
// buttons, digits grouped by three with spaces ("1 250 000"); decimals shown only when the
// amount has some ("1 500,50"); a comma or a point is taken as the decimal separator when typed.
// The window sets the range: the send dialog refuses negative amounts, a debt may be negative.

#include <QDoubleSpinBox>

class Champ_Montant : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit Champ_Montant(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    // Selects the whole amount (a click, or the focus arriving from the number field).
    void Selectionner_Tout();
};
