#pragma once
// TKorvane_Form: the main window "Korvane" shown after login. Closing it asks for
// confirmation, then runs the end of the program handed to it.

#include <QMainWindow>
#include <functional>

class Programme;

class TKorvane_Form : public QMainWindow
{
    Q_OBJECT
public:
    TKorvane_Form(Programme &programme, std::function<void()> finDuProgramme, QWidget *parent = nullptr);

    // The question before closing; also used by the "Quitter" entry.
    static QString Question_Quitter() { return QStringLiteral("Voulez vous vraiment quitter le logiciel ?"); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Programme &m_programme;
    std::function<void()> m_fin;
    bool m_fini = false;
};
