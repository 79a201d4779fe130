#pragma once
// TDetail_Operation_Form: the detail window of one journal row, opened by F4 from the main
// window. Shows the row's calculated fields and the operator's whole message, read only.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
struct Ligne_Transfert;

class TDetail_Operation_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TDetail_Operation_Form(QWidget *parent = nullptr);

    void Afficher_Ligne(const Ligne_Transfert &ligne);

    // Values in the order of their captions ("Utilisateur:", "Mode:", ... "Opérateur:").
    QList<QLabel *> Valeurs;
    QPlainTextEdit *Message_Memo = nullptr;
    QPushButton *OK_Button = nullptr;

    static QStringList Legendes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
