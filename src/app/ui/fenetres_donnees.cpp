/*
 * Gives administrators backup and restore entries in the menu, a permanent status-bar label
 * showing the backup state, a warning when the station's clock differs from the server's, and an
 * automatic backup when one is due. Backups and restores run on a worker thread through enFond.
 * m_enCours keeps a second backup from starting, and while it is set the label shows an
 * in-progress text. A restore blocks in a local event loop behind a modal progress dialog, then
 * upgrades the schema, rebuilds accounts and triggers, checks the data and ends the application.
 * Sauvegarde_De_Fin runs a due backup on the server station and waits for it.
 */
#include "app/ui/fenetres_donnees.h"

#include "app/comptes_magasin.h"

#include "app/programme.h"
#include "app/sauvegarde_boutique.h"
#include "app/ui/korvane_form.h"
#include "app/version_schema.h"
#include "storage/connexion.h"
#include "storage/horloge_serveur.h"
#include "storage/sauvegarde.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// Runs travail on a thread of its own and hands its result to fin on the window's thread.
template<typename R>
void enFond(QObject *contexte, std::function<R()> travail, std::function<void(const R &)> fin)
{
    // Shared so the worker writes the value and the finished handler reads it after the thread has
    // stopped.
    auto resultat = std::make_shared<R>();
    QThread *fil = QThread::create([travail, resultat] { *resultat = travail(); });
    // Runs on contexte's thread; if contexte is destroyed first, the connection is dropped and fin
    // is not called.
    QObject::connect(fil, &QThread::finished, contexte, [fil, resultat, fin] {
        // deleteLater rather than delete, because the QThread object is still emitting finished.
        fil->deleteLater();
        fin(*resultat);
    });
    fil->start();
}

QString dossierSauvegardes(Programme &p) { return Sauvegarde::Dossier(p.Dossier()); }

} // namespace

Fenetres_Donnees::Fenetres_Donnees(Programme &programme, TKorvane_Form &principale)
    : QObject(&principale), m_programme(programme), m_principale(principale)
{
    setObjectName(QStringLiteral("Fenetres_Donnees"));
    // Non-administrators get none of this: no label, no menu entries, no clock warning and no
    // automatic backup. m_etat then stays null, and Afficher_Etat returns early on a null label.
    if (!programme.Session().Administrateur)
        return;
    const bool serveur = programme.Parametres().Le_Poste_Est_Serveur;
    m_etat = new QLabel(principale.statusBar());
    m_etat->setObjectName(QStringLiteral("Sauvegarde_Label"));
    principale.statusBar()->addPermanentWidget(m_etat);
    // The label exists on every administrator station but is visible only on the server, where
    // backups are made.
    m_etat->setVisible(serveur);
    principale.Brancher(TKorvane_Form::Entree::Sauvegarder, [this](int) { Sauvegarder_Maintenant(); });
    principale.Brancher(TKorvane_Form::Entree::Restaurer, [this](int) { Restaurer(); });
    Afficher_Etat();
    QString decalage;
    // The clock warning and the due backup are posted with a zero timer so they run once the
    // constructor has returned and the event loop is running.
    if (Horloge_Serveur::Poste_Decale(&decalage))
        QTimer::singleShot(0, this, [this, decalage] {
            QMessageBox::warning(&m_principale, QStringLiteral("Horloge du poste"), decalage);
        });
    if (serveur && Sauvegarde::Due(dossierSauvegardes(programme), Horloge_Serveur::Aujourdhui()))
        QTimer::singleShot(0, this, [this] { sauvegarder(false); });
}

void Fenetres_Donnees::Afficher_Etat()
{
    if (!m_etat)
        return;
    bool alerte = false;
    const QString texte = Sauvegarde::Etat(dossierSauvegardes(m_programme), Horloge_Serveur::Maintenant(), &alerte);
    m_etat->setText(m_enCours ? QStringLiteral("Sauvegarde en cours...") : texte);
    // The red alert style applies only when Etat flagged an alert and no backup is running; during
    // a backup the plain in-progress text replaces it.
    m_etat->setStyleSheet(alerte && !m_enCours
                              ? QStringLiteral("QLabel { color: white; background: #b00000; font-weight: bold; padding: 2px 8px; }")
                              : QString());
}

void Fenetres_Donnees::Sauvegarder_Maintenant()
{
    if (!m_programme.Parametres().Le_Poste_Est_Serveur) {
        QMessageBox::information(&m_principale, QStringLiteral("Sauvegarde"),
                                 QStringLiteral("Les sauvegardes se font sur le poste serveur, où se trouve la base de "
                                                "données."));
        return;
    }
    sauvegarder(true);
}

void Fenetres_Donnees::sauvegarder(bool demandee)
{
    // A request arriving while a backup runs is dropped silently, whether it is automatic or comes
    // from the menu.
    if (m_enCours)
        return;
    m_enCours = true;
    Afficher_Etat();
    // Everything the worker needs is read here on the window thread and captured by value, so the
    // worker lambda uses no Programme object.
    const Acces_Base acces = Acces_Base_Locale(m_programme.Dossier(), m_programme.Parametres().Base);
    const QString dossier = dossierSauvegardes(m_programme);
    const QString second = Second_Dossier_Sauvegarde(m_programme.Dossier());
    const QDateTime instant = Horloge_Serveur::Maintenant();
    enFond<Resultat_Sauvegarde>(
        this, [=] { return Sauvegarde::Sauvegarder(acces, dossier, second, instant); },
        [this, demandee](const Resultat_Sauvegarde &r) {
            m_enCours = false;
            Afficher_Etat();
            // Failures and warnings are always shown; a plain success is reported only when the
            // user asked for it, so the automatic backup stays silent.
            if (!r.Reussie)
                QMessageBox::warning(&m_principale, QStringLiteral("Sauvegarde"),
                                     QStringLiteral("La sauvegarde de la base de données a échoué.\n") + r.Message);
            else if (!r.Avertissement.isEmpty())
                QMessageBox::warning(&m_principale, QStringLiteral("Sauvegarde"), r.Message + QLatin1Char('\n') + r.Avertissement);
            else if (demandee)
                QMessageBox::information(&m_principale, QStringLiteral("Sauvegarde"), r.Message);
        });
}

void Fenetres_Donnees::Restaurer()
{
    if (!m_programme.Parametres().Le_Poste_Est_Serveur) {
        QMessageBox::information(&m_principale, QStringLiteral("Restaurer une sauvegarde"),
                                 QStringLiteral("La restauration se fait sur le poste serveur, où se trouve la base de "
                                                "données."));
        return;
    }
    QStringList autres;
    // A restore is refused while any other station is connected. The station names are appended in
    // parentheses only when the query returned some.
    const int n = Autres_Stations_Connectees(m_programme.Base(), &autres);
    if (n != 0) {
        QMessageBox::warning(&m_principale, QStringLiteral("Restaurer une sauvegarde"),
                             QStringLiteral("D'autres postes sont connectés à la base de données%1. Fermez Korvane Gros "
                                            "sur ces postes avant de restaurer une sauvegarde.")
                                 .arg(autres.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(autres.join(QStringLiteral(", ")))));
        return;
    }
    const QString fichier = QFileDialog::getOpenFileName(&m_principale, QStringLiteral("Restaurer une sauvegarde"),
                                                         dossierSauvegardes(m_programme),
                                                         QStringLiteral("Sauvegardes (*.sql.gz)"));
    if (fichier.isEmpty())
        return;
    // No is the default button, so pressing Enter does not replace the database.
    if (QMessageBox::question(&m_principale, QStringLiteral("Restaurer une sauvegarde"),
                              QStringLiteral("Remplacer toute la base de données (journal, clients, dettes, "
                                             "versements, utilisateurs) par la sauvegarde %1?\n\nLa base actuelle "
                                             "sera d'abord mise de côté dans le dossier des sauvegardes. Le programme "
                                             "se fermera ensuite: relancez-le.")
                                  .arg(QFileInfo(fichier).fileName()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;

    // An empty cancel label means no cancel button, and application-wide modality blocks every
    // window while the database is replaced.
    QProgressDialog progression(QStringLiteral("Restauration de la sauvegarde..."), QString(), 0, 100, &m_principale);
    progression.setWindowTitle(QStringLiteral("Restaurer une sauvegarde"));
    progression.setWindowModality(Qt::ApplicationModal);
    progression.setMinimumDuration(0);
    progression.setValue(0);
    const Acces_Base acces = Acces_Base_Locale(m_programme.Dossier(), m_programme.Parametres().Base);
    const QString dossier = dossierSauvegardes(m_programme);
    const QDateTime instant = Horloge_Serveur::Maintenant();
    // The worker reports progress from its own thread. Each value is posted to the application
    // object's thread, and the guarded pointer skips updates that arrive after the dialog is gone.
    QPointer<QProgressDialog> barre(&progression);
    QEventLoop boucle;
    Resultat_Sauvegarde resultat;
    enFond<Resultat_Sauvegarde>(
        this,
        [=] {
            return Sauvegarde::Restaurer(acces, fichier, dossier, instant, [barre](int p) {
                QMetaObject::invokeMethod(qApp, [barre, p] {
                    // Capped at 99 because a progress dialog resets and hides itself on reaching
                    // its maximum by default.
                    if (barre)
                        barre->setValue(qMin(p, 99));
                });
            });
        },
        [&](const Resultat_Sauvegarde &r) {
            resultat = r;
            boucle.quit();
        });
    // The local loop keeps progress updates and repaints flowing while this method waits; the fin
    // handler quits it. resultat and boucle are captured by reference, which works because this
    // frame stays alive until the loop quits.
    boucle.exec();
    progression.close();

    if (!resultat.Reussie) {
        QMessageBox::critical(&m_principale, QStringLiteral("Restaurer une sauvegarde"), resultat.Message);
        return;
    }
    // An older copy is brought to this program's schema; then what the data must satisfy.
    // The owner: the everyday account neither upgrades the schema nor sees the ledger's guards.
    QString version;
    // The owner connection is used for the schema step and the checks when it is valid. Otherwise
    // the everyday connection is used and the account and trigger rebuild is skipped.
    QSqlDatabase proprietaire = m_programme.Base_Proprietaire();
    QSqlDatabase schema = proprietaire.isValid() ? proprietaire : m_programme.Base();
    const Etat_Version etat = Accorder_Version_Schema(schema, m_programme.Dossier(), true, &version);
    // Triggers restored with another machine's owner as definer are made again by this one's.
    QString comptes;
    if (proprietaire.isValid() && !Mettre_Base_En_Ordre(proprietaire, m_programme.Parametres().Base, &comptes))
        qWarning("Restauration: comptes et déclencheurs: %s", qPrintable(comptes));
    QStringList problemes = Verifier_Base_Restauree(schema);
    // Any schema state other than up to date puts its message at the head of the problem list.
    if (etat != Etat_Version::A_Jour)
        problemes.prepend(version);
    // At most 15 problems are listed: with 20 found, the first 15 appear, one per line.
    QString texte = resultat.Message + QStringLiteral("\n\n");
    if (problemes.isEmpty())
        texte += QStringLiteral("Contrôle: chaque dette est égale à la somme de ses mouvements, et les gardes du "
                                "registre des dettes sont en place.");
    else
        texte += QStringLiteral("Contrôle: des points sont à voir avec votre technicien:\n- ")
            + problemes.mid(0, 15).join(QStringLiteral("\n- "));
    texte += QStringLiteral("\n\nLe programme va se fermer: relancez-le pour travailler sur la base restaurée.");
    if (problemes.isEmpty())
        QMessageBox::information(&m_principale, QStringLiteral("Restaurer une sauvegarde"), texte);
    else
        QMessageBox::warning(&m_principale, QStringLiteral("Restaurer une sauvegarde"), texte);
    // Straight out: nothing may keep working on the memory of the database replaced.
    QCoreApplication::exit(0);
}

void Sauvegarde_De_Fin(Programme &programme, QWidget *parent)
{
    // Runs only on the server station, only while User_ID is not 0, and only when a backup is due
    // today.
    if (!programme.Parametres().Le_Poste_Est_Serveur || programme.Session().User_ID == 0)
        return;
    const QString dossier = dossierSauvegardes(programme);
    if (!Sauvegarde::Due(dossier, Horloge_Serveur::Aujourdhui()))
        return;
    // A 0..0 range turns the dialog into a busy indicator without percentages, and the empty label
    // removes the cancel button.
    QProgressDialog attente(QStringLiteral("Sauvegarde de la base de données..."), QString(), 0, 0, parent);
    attente.setWindowTitle(QStringLiteral("Korvane Gros"));
    attente.setWindowModality(Qt::ApplicationModal);
    attente.setMinimumDuration(0);
    attente.setValue(0);
    const Acces_Base acces = Acces_Base_Locale(programme.Dossier(), programme.Parametres().Base);
    const QString second = Second_Dossier_Sauvegarde(programme.Dossier());
    const QDateTime instant = Horloge_Serveur::Maintenant();
    QEventLoop boucle;
    Resultat_Sauvegarde resultat;
    // The dialog is the context; it lives until this function returns, which happens after the
    // loop quits.
    enFond<Resultat_Sauvegarde>(
        &attente, [=] { return Sauvegarde::Sauvegarder(acces, dossier, second, instant); },
        [&](const Resultat_Sauvegarde &r) {
            resultat = r;
            boucle.quit();
        });
    boucle.exec();
    attente.close();
    // Only a failure is reported; a success, with or without a warning, ends silently.
    if (!resultat.Reussie)
        QMessageBox::warning(parent, QStringLiteral("Sauvegarde"),
                             QStringLiteral("La sauvegarde de la base de données a échoué.\n") + resultat.Message);
}
