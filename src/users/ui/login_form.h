#pragma once
// TLogin_Form: the first window. Checks the user through Programme and, on success, runs the
// session start and tells the application to open the working windows. It stays alive,
// hidden, for the whole run.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Programme;

class TLogin_Form : public QWidget
{
    Q_OBJECT
public:
    explicit TLogin_Form(Programme &programme, QWidget *parent = nullptr);

    QLineEdit *Username_Edit = nullptr;
    QLineEdit *Password_Edit = nullptr;
    QPushButton *Valider_Boutton = nullptr;
    QPushButton *Annuler_Boutton = nullptr;
    QLabel *Version_Label = nullptr;

    void Valider_BouttonClick();

Q_SIGNALS:
    void Session_Ouverte();
    void Annulee();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Programme &m_programme;
};
