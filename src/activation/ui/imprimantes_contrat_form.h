#pragma once
// TImprimantes_Contrat_Form: the printer and the margins of each operator's contracts, written
// to "Parametres_Imprimante.ini". Margins that push a text off the page are refused.

#include "commun/operateur.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QSpinBox;

class TImprimantes_Contrat_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TImprimantes_Contrat_Form(const QString &dossier_programme, QWidget *parent = nullptr);

    // Reloads the file and the installed printers, then runs the dialog; true once saved.
    bool Ouvrir();

    QHash<int, QComboBox *> Imprimante;  // by operator code
    QHash<int, QSpinBox *> Marge_Sup;
    QHash<int, QSpinBox *> Marge_Gau;

private:
    void enregistrer();
    QString m_dossier;
};
