#pragma once
// TDistributeur_Mobilis_Form: the shop's Mobilis distributor (white dialog, modal), one radio
// button per distributor. "Enregistrer" writes the chosen code; with nothing chosen it refuses.

#include <QDialog>
#include <QList>

class QRadioButton;
class QPushButton;

class TDistributeur_Mobilis_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TDistributeur_Mobilis_Form(const QString &dossier_programme, QWidget *parent = nullptr);

    // Checks the saved distributor, then runs the dialog; true once saved.
    bool Ouvrir();

    QList<QRadioButton *> Radios; // RadioButton_01 .. RadioButton_05
    QPushButton *Enregistrer_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;

private:
    void EnregistrerButtonClick();
    QString m_dossier;
};
