#pragma once
// Numero_Form: the number display, one very large masked number field filling the window. The
// entry dialogs open it on "+" typed just after Enter in their number field, then read the
// field's text however the window was closed (Escape and Enter both close it). The fast-input
// guard of the entry dialogs applies here too.

#include "entry/durees_saisie.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;

class Numero_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Numero_Form(QWidget *parent = nullptr, const Durees_Saisie &durees = Durees_Saisie());

    // The field as shown, blanks as "_" ("06 12 3_ __ __"); empty when nothing was typed.
    QString Numero() const;
    void Vider();

    QLineEdit *Numero_Edit = nullptr;
    QTimer Numero_Edit_Timer;
    QLabel *Garde_Label = nullptr; // why the guard emptied the number, until the next key

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Numero_Edit_TimerTimer();
};
