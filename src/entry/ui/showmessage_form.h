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

    // Shows the window modally; true for "Oui". When a field is given, the window stands clear
    // of it (below it, or above when the screen has no room below), so what the question is
    // about stays in sight.
    bool Poser_Question(const QString &titre, const QString &question, const QWidget *aLaisserVisible = nullptr);
    bool Reponse() const { return m_reponse; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Oui_Button = nullptr;
    QPushButton *Non_Button = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placer_hors_de(const QWidget *zone);
    bool m_reponse = false;
};
