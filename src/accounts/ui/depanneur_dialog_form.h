#pragma once
// Depanneur_Dialog_Form: the sub-reseller chooser of the extra operation and the journal
// filter. The client chooser's behaviour (list read again at each opening, last choice
// selected, name line filtering as typed, arrows walking the list) over the sub-resellers by
// name; Choisi(), Depanneur_ID() and Nom() after it closes.

#include "accounts/ui/client_dialog_form.h"

class Depanneur_Dialog_Form : public Choix_Client_Form
{
    Q_OBJECT
public:
    explicit Depanneur_Dialog_Form(QSqlDatabase db, QWidget *parent = nullptr);
    int Depanneur_ID() const { return Client_ID(); }

protected:
    void Lire() override;

private:
    QSqlDatabase m_base;
};
