#pragma once
// Application_Korvane: the process entry on the window side. Takes the single-instance lock,
// reads the station's role, starts the local database server, shows the login window, and
// after a successful login creates the working windows. Each piece of work wires its own
// windows into Ouvrir_Session().

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLockFile;
class Programme;
class TLogin_Form;
class TKorvane_Form;
class Execution;
class TExecution_Form;

class Application_Korvane : public QObject
{
    Q_OBJECT
public:
    explicit Application_Korvane(const QString &dossierProgramme);
    ~Application_Korvane() override;

    // Returns false when another instance runs (the process then ends silently).
    bool Demarrer();

    Programme &programme() { return *m_programme; }
    TLogin_Form *loginForm() const { return m_login.get(); }
    TKorvane_Form *mainForm() const { return m_main.get(); }
    Execution *moteur() const { return m_moteur.get(); }

    // "Changer d'utilisateur": the login comes back over the hidden windows, the engine goes on.
    // The next login wires the windows again for the new user.
    void Changer_Utilisateur();

private:
    void Ouvrir_Session();
    void brancher_fenetres();
    void session_changee();
    // A new station, or one the server no longer admits: offers to join the shop with a station
    // file. True when the station joined (its settings then read again).
    bool Proposer_Rejoindre(const QString &raison);
    void Fin_Du_Programme();

    std::unique_ptr<QLockFile> m_verrou;
    std::unique_ptr<Programme> m_programme;
    std::unique_ptr<TLogin_Form> m_login;
    std::unique_ptr<TKorvane_Form> m_main;
    std::unique_ptr<Execution> m_moteur; // after the window: it speaks through it
    QPointer<TExecution_Form> m_vue_moteur; // deletes itself with the engine
    bool m_termine = false;
    QList<QPointer<QObject>> m_fenetres_session; // made by brancher_fenetres
};
