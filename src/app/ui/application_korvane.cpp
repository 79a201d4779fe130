#include "app/ui/application_korvane.h"

#include "app/ui/fenetres_tableurs.h"
#include "app/ui/fenetres_activation.h"
#include "app/ui/fenetres_aide.h"
#include "app/processus.h"
#include "app/programme.h"
#include "storage/connexion.h"
#include "storage/fichier_poste.h"
#include "storage/serveur_local.h"
#include "engine/execution.h"
#include "storage/surveillance_connexion.h"
#include "engine/ui/execution_form.h"
#include "app/ui/fenetres_saisie.h"
#include "journal/document_journal.h"
#include "journal/operations_interrompues.h"
#include "journal/recap.h"
#include "journal/ui/controle_soir_form.h"
#include "journal/ui/filtre_form.h"
#include "journal/ui/grille_journal.h"
#include "journal/transfert.h"
#include "journal/ui/impression_journal.h"
#include "app/ui/korvane_form.h"
#include "modem/ui/ussd_form.h"
#include "settings/ui/assistant_demarrage_form.h"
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
    // A folder that never held a database: this station may be the shop's server, or join one.
    const Parametres_Globaux &p = m_programme->Parametres();
    if (p.Le_Poste_Est_Serveur && !Serveur_Local(m_programme->Dossier(), p.Base).Existe())
        Proposer_Rejoindre(QString());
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
    if (!m_programme->Parametres().Le_Poste_Est_Serveur) {
        QString erreur;
        if (!m_programme->Connecter(&erreur)
            && erreur.contains(QStringLiteral("« Rejoindre un magasin »")))
            Proposer_Rejoindre(erreur);
    }

    m_login = std::make_unique<TLogin_Form>(*m_programme);
    m_programme->Preparer_Login();
    connect(m_login.get(), &TLogin_Form::Session_Ouverte, this, [this] {
        if (m_main)
            session_changee();
        else
            Ouvrir_Session();
    });
    connect(m_login.get(), &TLogin_Form::Annulee, this, [this] {
        // Leaving the login during a change of user ends the program as "Quitter" does: asked,
        // and with the closing steps.
        if (m_main && !m_main->close())
            return;
        QCoreApplication::quit();
    });

    QString erreur;
    if (m_programme->Base_Sans_Utilisateur(&erreur)) {
        TPremier_Administrateur_Form premier(*m_programme);
        // A new shop: once its owner exists, its telephones, name and backup copy are set up.
        if (premier.exec() == QDialog::Accepted) {
            TAssistant_Demarrage_Form assistant(m_programme->Dossier(), m_programme->Base());
            assistant.exec();
        }
    }
    m_login->show();
    return true;
}

bool Application_Korvane::Proposer_Rejoindre(const QString &raison)
{
    for (;;) {
        QMessageBox boite(QMessageBox::Question, QStringLiteral("Korvane Gros"),
                          raison.isEmpty()
                              ? QStringLiteral("Ce poste n'a pas encore de base de données.\n\nS'il est le poste serveur "
                                               "du magasin, créez la base ici. S'il rejoint un magasin dont le poste "
                                               "serveur fonctionne déjà, ouvrez le fichier de poste fait sur ce serveur "
                                               "(Paramètres, « Postes du magasin », « Ajouter un poste »).")
                              : raison);
        QPushButton *rejoindre = boite.addButton(QStringLiteral("Rejoindre un magasin…"), QMessageBox::AcceptRole);
        boite.addButton(raison.isEmpty() ? QStringLiteral("Créer la base sur ce poste") : QStringLiteral("Continuer"),
                        QMessageBox::RejectRole);
        boite.exec();
        if (boite.clickedButton() != rejoindre)
            return false;
        const QString chemin = QFileDialog::getOpenFileName(
            nullptr, QStringLiteral("Fichier de poste du magasin"), QString(),
            QStringLiteral("Fichier de poste (*.%1)").arg(Extension_Fichier_Poste));
        if (chemin.isEmpty())
            continue;
        QString erreur;
        if (Rejoindre_Magasin(m_programme->Dossier(), chemin, &erreur)) {
            m_programme->Lire_Parametres_Demarrage();
            QMessageBox::information(nullptr, QStringLiteral("Korvane Gros"),
                                     QStringLiteral("Ce poste a rejoint le magasin: il travaille avec le serveur %1.")
                                         .arg(m_programme->Parametres().Server_Adress));
            return true;
        }
        QMessageBox::warning(nullptr, QStringLiteral("Korvane Gros"), erreur);
    }
}

void Application_Korvane::Ouvrir_Session()
{
    QApplication::setQuitOnLastWindowClosed(true);
    m_main = std::make_unique<TKorvane_Form>(*m_programme, [this] { Fin_Du_Programme(); });
    // The engine speaks through the main window, whose journal copy follows its changes.
    m_moteur = std::make_unique<Execution>(m_programme->Parametres(), m_programme->Base(), m_main.get(),
                                           m_programme->Dossier());
    m_main->Attacher_Moteur(m_moteur.get());
    // Nothing goes out on a telephone that holds another operator's SIM.
    m_moteur->Les_Liaisons().Definir_Verification_Sim(Delai_Reponse_Telephone);
    // What an earlier run of this station left under way (a crash, a power cut) is settled before
    // anything is sent: never sent fails, maybe sent becomes of unknown outcome.
    const QList<int> interrompues = m_moteur->Recuperer_Operations_Interrompues();
    if (!interrompues.isEmpty())
        m_main->Relire_Vue();
    // A lost server: said once, reconnected by itself; the engine then writes what waited.
    auto *surveillance = new Surveillance_Connexion(m_programme->Base(), m_programme->Dossier(), 3000, m_main.get());
    connect(surveillance, &Surveillance_Connexion::Connexion_Perdue, m_main.get(), [this] { m_main->Afficher_Etat_Base(true); });
    connect(surveillance, &Surveillance_Connexion::Connexion_Retablie, m_main.get(), [this] {
        if (m_moteur)
            m_moteur->Reprendre_Apres_Reconnexion();
        m_main->Afficher_Etat_Base(false);
    });
    brancher_fenetres();
    m_main->showMaximized();
    if (!interrompues.isEmpty()) {
        // Not modal: the engine goes on settling them while the clerk reads.
        auto *boite = new QMessageBox(QMessageBox::Warning, QStringLiteral("Transferts interrompus"),
                                      Message_Operations_Interrompues(m_programme->Base(), interrompues), QMessageBox::Ok,
                                      m_main.get());
        boite->setObjectName(QStringLiteral("Operations_Interrompues"));
        boite->setAttribute(Qt::WA_DeleteOnClose);
        boite->setWindowModality(Qt::NonModal);
        boite->show();
        boite->raise();
        boite->activateWindow();
    }
    m_moteur->Les_Liaisons().Affecter_les_ComNumber(m_main.get());
    m_moteur->Envoyer_Requette_CSCS_GSM_A_Tous();
    m_main->Afficher_Recap_Du_Jour();
}

void Application_Korvane::brancher_fenetres()
{
    // What the wiring below makes a child of the main window belongs to this session: a change
    // of user deletes it and wires the windows again for the next user.
    const QObjectList avant = m_main->children();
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
    parametrage->Definir_Services_Postes(
        {[this](QString *erreur) { return m_programme->Base_Proprietaire(erreur); },
         [this](QString *erreur) { return m_programme->Changer_Mot_De_Passe_Base(erreur); }});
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
    // The guide, "À propos", and the change of user.
    new Fenetres_Aide(*m_programme, *m_main);
    m_main->Brancher(TKorvane_Form::Entree::Changer_Utilisateur, [this](int) { Changer_Utilisateur(); });
    m_fenetres_session.clear();
    for (QObject *o : m_main->children())
        if (!avant.contains(o))
            m_fenetres_session << o;
}

void Application_Korvane::Changer_Utilisateur()
{
    // The engine and its telephones go on: only the windows of the user leave.
    m_main->hide();
    if (m_vue_moteur)
        m_vue_moteur->hide();
    // Windows of their own (filter, evening check...) do not hide with the main window.
    for (const QPointer<QObject> &o : std::as_const(m_fenetres_session))
        if (auto *w = qobject_cast<QWidget *>(o.data()); w && w->isWindow())
            w->hide();
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

void Application_Korvane::session_changee()
{
    m_main->Debrancher_Tout();
    // Deleted in turn: deleting one may already have deleted another.
    const QList<QPointer<QObject>> anciens = std::exchange(m_fenetres_session, {});
    for (const QPointer<QObject> &o : anciens)
        delete o.data();
    if (m_vue_moteur && !m_programme->Session().Administrateur)
        m_vue_moteur->close();
    m_main->Appliquer_Session();
    brancher_fenetres();
    m_main->showMaximized();
    m_main->raise();
    m_main->activateWindow();
    m_main->Vue_Du_Jour();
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
