#include "app/ui/application_korvane.h"

#include "app/processus.h"
#include "app/programme.h"
#include "journal/ui/korvane_form.h"
#include "users/ui/login_form.h"
#include "users/ui/premier_administrateur_form.h"

#include <QApplication>
#include <QLockFile>
#include <QMessageBox>

Application_Korvane::Application_Korvane(const QString &dossierProgramme)
    : m_programme(std::make_unique<Programme>(dossierProgramme))
{
}

Application_Korvane::~Application_Korvane()
{
    // The login window's end: whatever way the process ends, the local server is stopped
    // when nothing else needs it.
    Fin_Du_Programme();
    m_main.reset();
    m_login.reset();
}

bool Application_Korvane::Demarrer()
{
    m_verrou = Prendre_Instance_Unique();
    if (!m_verrou)
        return false;
    m_programme->Lire_Parametres_Demarrage();
    m_programme->Demarrer_Serveur_Local();

    m_login = std::make_unique<TLogin_Form>(*m_programme);
    m_programme->Preparer_Login();
    connect(m_login.get(), &TLogin_Form::Session_Ouverte, this, &Application_Korvane::Ouvrir_Session);
    connect(m_login.get(), &TLogin_Form::Annulee, qApp, &QCoreApplication::quit);

    QString erreur;
    if (m_programme->Base_Sans_Utilisateur(&erreur)) {
        TPremier_Administrateur_Form premier(*m_programme);
        premier.exec();
    }
    m_login->show();
    return true;
}

void Application_Korvane::Ouvrir_Session()
{
    QApplication::setQuitOnLastWindowClosed(true);
    m_main = std::make_unique<TKorvane_Form>(*m_programme, [this] { Fin_Du_Programme(); });
    m_main->showMaximized();
}

void Application_Korvane::Fin_Du_Programme()
{
    if (m_termine)
        return;
    m_termine = true;
    if (m_main)
        m_programme->Archiver();
    m_programme->Arreter_Serveur_Local();
}
