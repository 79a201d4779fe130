#pragma once
// Champ_Montant: the amount fields of the entry and account windows. Right-aligned, no spin
// buttons, digits grouped by three with spaces ("1 250 000"); decimals shown only when the
// amount has some ("1 500,50"); a comma or a point is taken as the decimal separator when typed.
// The window sets the range: the send dialog refuses negative amounts, a debt may be negative.
// A character the field cannot take (a letter, a minus sign where amounts are positive, a digit
// that would pass the maximum) is refused with a message next to the field, never dropped unsaid.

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

    // Why the last typed character was refused ("" when none was).
    QString Dernier_Refus() const { return m_dernierRefus; }

    // Before saving: above seuil (0: no bound) asks "Voulez-vous vraiment ..." with quoi naming
    // the amount ("enregistrer un versement de"); false when the user answers No.
    bool Confirmer_Montant(double seuil, const QString &quoi);

Q_SIGNALS:
    void Saisie_Refusee(const QString &raison);

private:
    QValidator::State refuser(const QString &raison) const;

    mutable QString m_dernierRefus;
};
