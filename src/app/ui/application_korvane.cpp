#include "app/ui/application_korvane.h"

#include "app/ui/fenetres_tableurs.h"
#include "app/ui/fenetres_activation.h"
#include "app/processus.h"
#include "app/programme.h"
#include "engine/execution.h"
#include "storage/surveillance_connexion.h"
#include "engine/ui/execution_form.h"
#include "app/ui/fenetres_saisie.h"
#include "journal/document_journal.h"
#include "journal/recap.h"
#include "journal/ui/controle_soir_form.h"
#include "journal/ui/filtre_form.h"
#include "journal/ui/grille_journal.h"
#include "journal/transfert.h"
#include "journal/ui/impression_journal.h"
#include "app/ui/korvane_form.h"
#include "modem/ui/ussd_form.h"
#include "settings/ui/parametrage_form.h"
#include "stats/ui/statistiques_form.h"
#include "app/ui/fenetres_utilisateurs.h"
#include "app/ui/fenetres_donnees.h"
#include "users/ui/login_form.h"
#include "users/ui/premier_administrateur_form.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLockFile>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QShortcut>

Application_Korvane::Application_Korvane(const QString &dossierProgramme)
    : m_programme(std::make_unique<Programme>(dossierProgramme))
{
}

Application_Korvane::~Application_Korvane()
{
    // The login window's end: whatever way the process ends, the local server is stopped
    // when nothing else needs it.
    Fin_Du_Programme();
    m_moteur.reset();
    m_main.reset();
    m_login.reset();
}

bool Application_Korvane::Demarrer()
{
    m_verrou = Prendre_Instance_Unique();
    if (!m_verrou)
        return false;
    m_programme->Lire_Parametres_Demarrage();
    {
        // A long wait (the server recovering after a power cut) is said, in a window that stays
        // painted, instead of a silent start.
        std::unique_ptr<QProgressDialog> attente;
        m_programme->Demarrer_Serveur_Local([&attente](const QString &texte) {
            if (texte.isEmpty() && !attente)
                return;
            if (!attente) {
                attente = std::make_unique<QProgressDialog>(QString(), QString(), 0, 0);
                attente->setWindowTitle(QStringLiteral("Korvane Gros"));
                attente->setMinimumDuration(0);
                attente->setMinimumWidth(520);
                attente->show();
            }
            if (!texte.isEmpty())
                attente->setLabelText(QStringLiteral("Démarrage de la base de données: ") + texte);
            QCoreApplication::processEvents();
        });
    }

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
    // The engine speaks through the main window, whose journal copy follows its changes.
    m_moteur = std::make_unique<Execution>(m_programme->Parametres(), m_programme->Base(), m_main.get(),
                                           m_programme->Dossier());
    m_main->Attacher_Moteur(m_moteur.get());
    // What an earlier run of this station left under way (a crash, a power cut) is settled before
    // anything is sent: never sent fails, maybe sent becomes of unknown outcome.
    if (!m_moteur->Recuperer_Operations_Interrompues().isEmpty())
        m_main->Relire_Vue();
    // A lost server: said once, reconnected by itself; the engine then writes what waited.
    auto *surveillance = new Surveillance_Connexion(m_programme->Base(), m_programme->Dossier(), 3000, m_main.get());
    connect(surveillance, &Surveillance_Connexion::Connexion_Perdue, m_main.get(), [this] { m_main->Afficher_Etat_Base(true); });
    connect(surveillance, &Surveillance_Connexion::Connexion_Retablie, m_main.get(), [this] {
        if (m_moteur)
            m_moteur->Reprendre_Apres_Reconnexion();
        m_main->Afficher_Etat_Base(false);
    });
    // Backups, restore and the station's clock, for administrators.
    new Fenetres_Donnees(*m_programme, *m_main);
    // Send dialog and client windows, children of the main window.
    auto *saisie = new Fenetres_Saisie(*m_programme, *m_main, m_moteur.get());
    // The journal filter ("Filtre", Ctrl+R), with the shared customer and sub-reseller choosers.
    auto *filtre = new TFiltre_Form(m_programme->Base(), m_programme->Dossier(), *m_main, saisie->Client_Seul_Dialog,
                                    saisie->Depanneur_Dialog);
    m_main->Brancher(TKorvane_Form::Entree::Filtre, [filtre](int) { filtre->Ouvrir(); });
    // The settings dialog (administrators' button), a child of the main window.
    auto *parametrage = new TParametrage_Form(m_programme->Dossier(), m_programme->Parametres(), m_programme->Base(),
                                              m_main.get());
    parametrage->Definir_Moteur(m_moteur.get(), m_main.get(), [this](bool masquage_change) {
        if (masquage_change)
            m_main->Afficher_Soldes();
        m_main->Main_DBG_Gros->viewport()->update();
    });
    m_main->Brancher(TKorvane_Form::Entree::Parametres, [parametrage](int) { parametrage->Ouvrir(); });
    // "Importer liste des clients" and "Exporter liste des clients".
    new Fenetres_Tableurs(m_programme->Base(), m_programme->Dossier(), *m_main);
    // "Utilisateurs" (administrators) and "Changer le mot de passe" of the main menu.
    new Fenetres_Utilisateurs(*m_programme, *m_main);
    // The manual USSD console (administrators' menu): the engine restarts a link it hands back.
    auto *ussd = new TUSSD_Form(m_moteur->Les_Liaisons(), m_programme->Dossier(),
                                [moteur = QPointer<Execution>(m_moteur.get())](Operateur op) {
                                    if (moteur && moteur->Liaison_De(op).Port().ComNumber() != 0)
                                        moteur->Envoi_Manuel(op);
                                },
                                30000, m_main.get());
    m_main->Brancher(TKorvane_Form::Entree::USSD, [this, ussd](int) {
        const Parametres_Globaux &p = m_programme->Parametres();
        ussd->Definir_Pins({p.Djezzy_.Pin, p.Ooredoo_.Pin, p.Mobilis_.Pin});
        ussd->Ouvrir();
    });
    // Sales charts, and the journal in view printed or saved as PDF.
    auto *statistiques = new TStatistiques_Form(m_programme->Base(), m_main.get());
    m_main->Brancher(TKorvane_Form::Entree::Statistiques, [statistiques](int) { statistiques->Ouvrir(); });
    auto *controle = new TControle_Soir_Form(m_programme->Base(), m_programme->Dossier(), m_main.get());
    m_main->Brancher(TKorvane_Form::Entree::Controle_Soir, [controle](int) { controle->Ouvrir(); });
    // The document holds the rows in view: a view still loading would print only part of them.
    const auto journal_pret = [this] {
        const QString raison = m_main->Journal().Raison_Vue_Incomplete();
        if (raison.isEmpty())
            return true;
        QMessageBox::information(m_main.get(), QStringLiteral("Journal"), raison);
        return false;
    };
    m_main->Brancher(TKorvane_Form::Entree::Imprimer, [this, journal_pret](int) {
        if (!journal_pret())
            return;
        // The preview draws every page before it shows: a long one is asked first.
        const Document_Journal document =
            Preparer_Document_Journal(m_programme->Base(), m_main->Journal(), QDateTime::currentDateTime(),
                                      [] { QCoreApplication::processEvents(); });
        const int pages = Pages_Document_Journal(document);
        if (pages > Pages_Apercu_Sans_Question
            && QMessageBox::question(m_main.get(), QStringLiteral("Imprimer le journal"),
                                     QStringLiteral("Le journal affiché fait %1 pages: l'aperçu prendra du temps et "
                                                    "bloquera le programme pendant sa préparation. Pour moins de "
                                                    "pages, choisissez un filtre plus étroit. Continuer?")
                                         .arg(Formater_Nombre_Recap(pages)),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   != QMessageBox::Yes)
            return;
        Apercu_Document_Journal(document, m_main.get());
    });
    m_main->Brancher(TKorvane_Form::Entree::Journal_PDF, [this, journal_pret](int) {
        if (!journal_pret())
            return;
        const QString propose = QDir(m_programme->Dossier())
                                    .filePath(QDate::currentDate().toString(QStringLiteral("'journal_'yyyy-MM-dd'.pdf'")));
        QFileDialog choix(m_main.get(), QStringLiteral("Journal en PDF"), QFileInfo(propose).absolutePath(),
                          QStringLiteral("PDF (*.pdf)"));
        choix.setAcceptMode(QFileDialog::AcceptSave);
        // Given by the dialog, the extension is part of the name it checks before replacing.
        choix.setDefaultSuffix(QStringLiteral("pdf"));
        choix.selectFile(QFileInfo(propose).fileName());
        const QString chemin = choix.exec() == QDialog::Accepted ? choix.selectedFiles().value(0) : QString();
        if (chemin.isEmpty())
            return;
        QString erreur;
        if (!Enregistrer_Document_PDF_En_Fond(
                Preparer_Document_Journal(m_programme->Base(), m_main->Journal(), QDateTime::currentDateTime(),
                                      [] { QCoreApplication::processEvents(); }),
                chemin, m_main.get(), &erreur)
            && !erreur.isEmpty())
            QMessageBox::warning(m_main.get(), QStringLiteral("Journal en PDF"), erreur);
    });
    // SIM activation, contracts and the Mobilis distributor.
    new Fenetres_Activation(*m_programme, *m_main, m_moteur.get());
    // The engine's debugging view (traces, queues, "Envoi" buttons): Ctrl+Shift+E, for
    // administrators only.
    auto *vue_moteur = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+E")), m_main.get());
    connect(vue_moteur, &QShortcut::activated, this, [this] {
        if (!m_programme->Session().Administrateur)
            return;
        if (!m_vue_moteur)
            m_vue_moteur = new TExecution_Form(m_moteur.get());
        m_vue_moteur->show();
        m_vue_moteur->raise();
    });
    m_main->showMaximized();
    m_moteur->Les_Liaisons().Affecter_les_ComNumber(m_main.get());
    m_moteur->Envoyer_Requette_CSCS_GSM_A_Tous();
    m_main->Afficher_Recap_Du_Jour();
}

void Application_Korvane::Fin_Du_Programme()
{
    if (m_termine)
        return;
    m_termine = true;
    // Timers stopped and serial ports released before the journal is archived.
    m_moteur.reset();
    if (m_main) {
        m_programme->Archiver();
        Sauvegarde_De_Fin(*m_programme, m_main.get());
    }
    // A server left running for another station is said, never silent.
    const QString message = m_programme->Arreter_Serveur_Local();
    if (!message.isEmpty())
        QMessageBox::information(m_main.get(), QStringLiteral("Korvane Gros"), message);
}
