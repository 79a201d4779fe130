#pragma once
// Fenetres_Aide: the help of one session, plugged into the main window's menu. "Aide" (and F1)
// shows the French user guide compiled into the program (the package also installs it beside
// its documentation); "À propos" names the version, the data folder and the database in use.
// Lives as a child of the main window.

#include <QObject>
#include <QString>

class Programme;
class QTextBrowser;
class QWidget;
class TKorvane_Form;

class Fenetres_Aide : public QObject
{
    Q_OBJECT
public:
    Fenetres_Aide(Programme &programme, TKorvane_Form &principale);

    // The guide's window, created at its first opening.
    QWidget *Guide = nullptr;
    QTextBrowser *Guide_Texte = nullptr;

    void Ouvrir_Guide();
    void Ouvrir_A_Propos();
    // The text of "À propos".
    QString Texte_A_Propos() const;

    // Where the guide is compiled in.
    static QString Chemin_Guide() { return QStringLiteral("qrc:/aide/guide-utilisateur.html"); }

private:
    Programme &m_programme;
    TKorvane_Form &m_principale;
};
