#pragma once
// Mouvements_Compte_Form: the movements of one debt (a client's or a sub-reseller's), opened
// from the account window's "Mouvements du crédit". A period (the current month at opening),
// the debt at its start, one row per movement (date, reason, amount, debt after, the operation
// or payment, user, station), the debt at its end. Reads only.

#include "accounts/mouvements_comptes.h"

#include <QDialog>
#include <QSqlDatabase>

class QDateEdit;
class QLabel;
class QTableWidget;

class Mouvements_Compte_Form : public QDialog
{
    Q_OBJECT
public:
    Mouvements_Compte_Form(QSqlDatabase db, QWidget *parent = nullptr);

    // Shows the account's movements over the current month.
    void Preparer(Compte_Dette compte, int id);
    // Reads the period chosen again.
    void Lire();

    QDateEdit *Du_Edit = nullptr;
    QDateEdit *Au_Edit = nullptr;
    QLabel *Debut_Label = nullptr;
    QLabel *Fin_Label = nullptr;
    QTableWidget *Mouvements_Grid = nullptr;

private:
    QSqlDatabase m_db;
    Compte_Dette m_compte = Compte_Dette::Client;
    int m_id = 0;
};

// The first and last day of the month of jour.
QDate Debut_Du_Mois(const QDate &jour);
QDate Fin_Du_Mois(const QDate &jour);

// A small window asking for a period (two dates, the current month by default). False when
// cancelled.
bool Choisir_Periode(QWidget *parent, const QString &titre, QDate &du, QDate &au);
