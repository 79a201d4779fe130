#pragma once
// TMod_Imp_Mobilis_Form: asks which Mobilis contract to print ("Mobilis simple" or "Win
// control"), both choices cleared at each opening. Choix() after exec(): 1, 2, or 0 (cancelled).

#include <QDialog>

class QRadioButton;
class QPushButton;

class TMod_Imp_Mobilis_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TMod_Imp_Mobilis_Form(QWidget *parent = nullptr);

    int Demander();
    int Choix() const { return m_choix; }

    QRadioButton *Simple_Radio = nullptr;
    QRadioButton *Win_Control_Radio = nullptr;
    QPushButton *OK_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;

private:
    void ok();
    int m_choix = 0;
};
