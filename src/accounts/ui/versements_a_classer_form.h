#pragma once
// Versements_A_Classer_Form: the old payments the upgrade could not file (their holder id names
// both a client and a sub-reseller, or nobody). Shown to an administrator at login while any
// remain; he files each one as a client's or a sub-reseller's, or leaves them for later.

#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QTableWidget;

class Versements_A_Classer_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Versements_A_Classer_Form(QSqlDatabase db, QWidget *parent = nullptr);

    // Reads the payments; false when there is none left (nothing to show).
    bool Relire();

    QTableWidget *Versements_Grid = nullptr;
    QPushButton *Client_Button = nullptr;
    QPushButton *Depanneur_Button = nullptr;
    QPushButton *Plus_Tard_Button = nullptr;

private:
    void classer(bool depanneur);

    QSqlDatabase m_db;
};
