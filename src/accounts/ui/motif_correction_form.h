#pragma once
// Motif_Correction_Form: the question before a debt is corrected by hand or a payment deleted. It
// shows what changes (the debt before and after) and asks why; "Confirmer" stays disabled until a
// reason is typed. The account windows open it; the reason goes with the debt's movement.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class Motif_Correction_Form : public QDialog
{
    Q_OBJECT
public:
    Motif_Correction_Form(const QString &titre, const QString &question, const QString &avant, const QString &apres,
                          QWidget *parent);

    QString Motif() const;

    QLabel *Question_Label = nullptr;
    QLabel *Avant_Label = nullptr;
    QLabel *Apres_Label = nullptr;
    QLineEdit *Motif_Edit = nullptr;
    QPushButton *Confirmer_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;
};
