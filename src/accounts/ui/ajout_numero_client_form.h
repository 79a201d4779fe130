#pragma once
// Ajout_Numero_Client_Form: a number for a client. The client window puts the client's name in
// (read-only) and reads the number back when Confirme() is set. "Valider" refuses the reserved
// word in the name, an empty name and an empty number; the number itself is the database's
// business (a number another client owns is refused there).

#include <QDialog>

class QLineEdit;
class QPushButton;

class Ajout_Numero_Client_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Ajout_Numero_Client_Form(QWidget *parent = nullptr);

    // Name shown read-only, number emptied.
    void Preparer(const QString &nom);
    bool Confirme() const { return m_confirme; }
    // Ten digits, without the separators.
    QString Numero() const;

    void Valider();

    QLineEdit *Numero_Edit = nullptr;
    QLineEdit *Client_Name_Edit = nullptr;
    QPushButton *Valider_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_confirme = false;
};
