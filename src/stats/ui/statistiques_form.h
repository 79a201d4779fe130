#pragma once
// TStatistiques_Form ("Statistiques"): the shop owner's view of a period's sales. Credit sent
// per day (per month over long periods) stacked by operator, with the totals beside the chart:
// operations, successes, failures, credit sent per operator, fees, credit received, shortfall,
// the best customers and the largest debts. The figures are computed by the server off the
// window thread; the window only shows them. Escape closes it.

#include "stats/statistiques.h"

#include <QFutureWatcher>
#include <QSqlDatabase>
#include <QWidget>

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class TStatistiques_Form : public QWidget
{
    Q_OBJECT
public:
    explicit TStatistiques_Form(QSqlDatabase db, QWidget *parent = nullptr);

    // Shows the window on the current month and computes it.
    void Ouvrir();
    // Computes the period of the two date fields; the figures replace the shown ones when ready.
    void Calculer();
    bool En_Cours() const { return m_enCours > 0; }
    const Statistiques_Periode &Statistiques() const { return m_stats; }

    QComboBox *Periode_Combo = nullptr;
    QDateEdit *Du_Edit = nullptr;
    QDateEdit *Au_Edit = nullptr;
    QPushButton *Afficher_Button = nullptr;
    QProgressBar *Progression = nullptr;
    QLabel *Etat_Label = nullptr;
    QChartView *Graphique = nullptr;
    QLabel *Totaux_Label = nullptr;
    QTableWidget *Clients_Table = nullptr;
    QTableWidget *Dettes_Table = nullptr;

Q_SIGNALS:
    void Statistiques_Affichees();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choisir_periode(int index);
    void afficher(const Statistiques_Periode &s);
    void afficher_graphique(const Statistiques_Periode &s);

    QSqlDatabase m_db;
    Statistiques_Periode m_stats;
    int m_generation = 0;
    int m_enCours = 0;
};
