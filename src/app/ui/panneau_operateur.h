#pragma once
// Panneau_Operateur: one operator's panel at the top of the main window: balance, bonus, the
// engine's state line, the low-balance alert line, the battery gauge with its charging mark and
// the ten signal bars. It only shows what it is given; the main window decides what and when.
// A click on the balance asks for a reading; the balance's context menu offers to stop the
// readings around each operation, once.

#include "commun/operateur.h"

#include <QFrame>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

class Panneau_Operateur : public QFrame
{
    Q_OBJECT
public:
    explicit Panneau_Operateur(Operateur op, QWidget *parent = nullptr);

    Operateur operateur() const { return m_op; }

    QLabel *Credit_Label = nullptr;
    QLabel *Bonus_Label = nullptr;
    QLabel *Attente_Label = nullptr;
    QLabel *Alerte_Credit_Label = nullptr;
    QProgressBar *Batterie = nullptr;
    QLabel *En_Charge_Image = nullptr;
    QLabel *Batterie_Label = nullptr;  // the percent under the gauge
    QVector<QFrame *> Barres_Signal;    // bar 1 (bottom) to bar 10 (top)
    QToolButton *Entete_Button = nullptr; // Mobilis only: the distributor menu
    QMenu *Entete_Menu = nullptr;
    // Mobilis only: shown while no distributor is chosen (requests carry no distributor code).
    QLabel *Distributeur_Label = nullptr;

    void Afficher_Intensite_Signal(int figure);
    void Afficher_Niveau_Batterie(int niveau, bool en_charge);
    int Barres_Allumees() const;
    // The device answers nothing: signal and battery greyed until it answers again.
    void Definir_Muet(bool muet);
    bool Muet() const { return m_muet; }

    // The balance's context menu and its one entry; both gone once the entry is chosen.
    QMenu *Menu_Consultation = nullptr;
    QAction *Ne_Pas_Consulter_Action = nullptr;

Q_SIGNALS:
    void Credit_Clique();
    void Ne_Plus_Consulter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void neplusConsulter();

    Operateur m_op;
    bool m_muet = false;
};

// Text of the consultation entry of the balance's context menu.
inline QString Texte_Ne_Pas_Consulter()
{
    return QStringLiteral("Ne pas consulter le crédit avec chaque opération");
}
