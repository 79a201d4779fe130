#pragma once
// TExecution_Form: the engine's debugging view. It shows each link's trace (Djezzy_Memo,
// Ooredoo_Memo, Mobilis_Memo, PINs already masked by the link), the reply panes of Djezzy and
// Ooredoo, each link's state and queue, and the "Envoi" buttons that restart a queue by hand.
// It sends no transfer of its own: every transfer goes through the send dialog and its checks.
// The engine (Execution) works without it; the main window shows it to administrators only.

#include "commun/operateur.h"

#include <QWidget>

class Execution;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TExecution_Form : public QWidget
{
    Q_OBJECT
public:
    explicit TExecution_Form(Execution *moteur, QWidget *parent = nullptr);

    QPlainTextEdit *Memo(Operateur op) const;
    QPlainTextEdit *Memo_Reponse(Operateur op) const; // null for Mobilis
    QPushButton *Bouton_Envoi(Operateur op) const;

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
    void Rafraichir_Etat(Operateur op);

    Execution *m_moteur;
    Par_Operateur<Volet> m_volets;
};
