#pragma once
// TExecution_Form: the engine's debugging view. It shows each link's trace (Djezzy_Memo,
// Ooredoo_Memo, Mobilis_Memo, PINs already masked by the link), the reply panes of Djezzy and
// Ooredoo, each link's state and queue, and the "Envoi" buttons that restart a queue by hand.
// A launch row sends an ordinary transfer straight to the engine, for trials on simulated
// devices. The engine (Execution) works without it; whoever owns the engine may show it.

#include "app/operateur.h"

#include <QWidget>

class Execution;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TExecution_Form : public QWidget
{
    Q_OBJECT
public:
    // user_id: the session's user, written on the transfers launched from the view.
    TExecution_Form(Execution *moteur, int user_id, QWidget *parent = nullptr);

    QPlainTextEdit *Memo(Operateur op) const;
    QPlainTextEdit *Memo_Reponse(Operateur op) const; // null for Mobilis
    QPushButton *Bouton_Envoi(Operateur op) const;
    QLineEdit *Numero_Edit = nullptr;
    QDoubleSpinBox *Montant_Edit = nullptr;
    QPushButton *Lancer_Button = nullptr;

private:
    struct Volet
    {
        QPlainTextEdit *memo = nullptr;
        QPlainTextEdit *reponse = nullptr;
        QLabel *etat = nullptr;
        QPushButton *envoi = nullptr;
    };
    Volet &volet(Operateur op);
    const Volet &volet(Operateur op) const;
    void Lancer_Click();
    void Rafraichir_Etat(Operateur op);

    Execution *m_moteur;
    int m_user_id;
    Volet m_volets[3];
};
