#pragma once
// Reglement_Form: one payment (amount and date) received from a client or a sub-reseller. The
// opener fills the caption, the person label, the name, the amount and the date, shows it, and
// reads the amount and the date when Confirme() is set. 0 is a payment; an amount above the
// confirmation bound (the send dialog's alert threshold) is asked about before it is taken.

#include <QDate>
#include <QDialog>

#include <functional>

class Champ_Montant;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class Reglement_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Reglement_Form(QWidget *parent = nullptr);

    void Preparer(const QString &titre, const QString &personne, const QString &nom, double montant,
                  const QDate &date);
    bool Confirme() const { return m_confirme; }
    double Montant() const;
    QDate Date() const;

    QLabel *Person_Type_Label = nullptr;
    QLineEdit *Client_Edit = nullptr;
    Champ_Montant *Montant_Versement_Edit = nullptr;
    QDateEdit *Date_Edit = nullptr;
    QPushButton *OK_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;
    // The amount above which "OK" asks first; unset or 0: never.
    std::function<double()> Seuil_Confirmation;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_confirme = false;
};
