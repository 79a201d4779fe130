#pragma once
// ShowMessage_Form: the question window of the entry dialogs: a large title, the question,
// "Oui" (the default, focused) and "Non". Escape and the title-bar box answer "Non". The entry
// windows ask through Poser_Question.

#include <QDialog>

class QLabel;
class QPushButton;

class ShowMessage_Form : public QDialog
{
    Q_OBJECT
public:
    explicit ShowMessage_Form(QWidget *parent = nullptr);

    // Shows the window modally; true for "Oui".
    bool Poser_Question(const QString &titre, const QString &question);
    bool Reponse() const { return m_reponse; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Oui_Button = nullptr;
    QPushButton *Non_Button = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_reponse = false;
};
