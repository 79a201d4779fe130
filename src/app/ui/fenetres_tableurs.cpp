/*
 * Runs the main window's client import and export. The import asks Choisir_Import for a workbook,
 * starting in the folder remembered in the parameters file, reads it under a wait cursor, stores
 * the first sheet's rows through Import_Clients under a cancellable progress dialog, and keeps the
 * outcome in Dernier_Bilan before showing it. The export hands Sortie a writer that saves the
 * client list at the path Sortie obtains. Both are reached through main-window entries that the
 * constructor registers with Brancher.
 */
#include "app/ui/fenetres_tableurs.h"

#include "accounts/export_clients.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/ui/korvane_form.h"
#include "tableur/classeur_lu.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

namespace {
const QString Section = QStringLiteral("Parametres");
const QString Cle_Dossier_Import = QStringLiteral("Dossier_Import");
const QString Titre_Import = QStringLiteral("Importer liste des clients");
} // namespace

Fenetres_Tableurs::Fenetres_Tableurs(QSqlDatabase db, const QString &dossierProgramme, TKorvane_Form &principale)
    : QObject(&principale)
    , Sortie(dossierProgramme)
    , m_db(db)
    , m_dossier(dossierProgramme)
    , m_principale(principale)
{
    setObjectName(QStringLiteral("Fenetres_Tableurs"));
    Choisir_Import = [](QWidget *parent, const QString &dossier) {
        return QFileDialog::getOpenFileName(parent, Titre_Import, dossier,
                                            QStringLiteral("Fichier Excel (*.xls *.xlsx)"));
    };
    principale.Brancher(TKorvane_Form::Entree::Importer_Clients, [this](int) { Importer_Clients(); });
    principale.Brancher(TKorvane_Form::Entree::Exporter_Clients, [this](int) { Exporter_Liste_Clients(); });
}

void Fenetres_Tableurs::Importer_Clients()
{
    IniFile ini(m_dossier, Fichiers_Ini::Parametre);
    QString dossier = ini.readString(Section, Cle_Dossier_Import);
    // An unset or vanished folder falls back to the home folder.
    if (dossier.isEmpty() || !QDir(dossier).exists())
        dossier = QDir::homePath();
    // An empty Choisir_Import counts as a cancel.
    const QString chemin = Choisir_Import ? Choisir_Import(&m_principale, dossier) : QString();
    if (chemin.isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, before reading, so it is kept even
    // when the workbook then fails to read.
    ini.writeString(Section, Cle_Dossier_Import, QFileInfo(chemin).absolutePath());

    QString erreur;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<Classeur_Lu> classeur = Lire_Classeur(chemin, &erreur);
    QApplication::restoreOverrideCursor();
    if (!classeur) {
        QMessageBox::warning(&m_principale, Titre_Import, erreur);
        return;
    }
    // Only the first sheet is imported.
    const Feuille_Lue &feuille = classeur->Feuilles.first();
    QProgressDialog progression(QStringLiteral("Importation des clients de « %1 »...").arg(QFileInfo(chemin).fileName()),
                                QStringLiteral("Arrêter"), 0, qMax(1, feuille.Nombre_Lignes() - 1), &m_principale);
    progression.setObjectName(QStringLiteral("Progression_Import"));
    progression.setWindowTitle(Titre_Import);
    progression.setWindowModality(Qt::WindowModal);
    progression.setMinimumDuration(0);
    progression.setValue(0);
    // Between rows the event loop runs: the window stays alive and the modems keep working.
    Dernier_Bilan = Import_Clients(m_db).Importer(feuille, [&progression](int faites, int) {
        progression.setValue(faites);
        QCoreApplication::processEvents();
        // Returning false asks Importer to stop once the user pressed Arrêter.
        return !progression.wasCanceled();
    });
    progression.reset();
    progression.hide();

    // Warning icon as soon as one row was refused, information otherwise; the reasons go to the
    // detailed text, one per line.
    QMessageBox boite(Dernier_Bilan.Refusees > 0 ? QMessageBox::Warning : QMessageBox::Information, Titre_Import,
                      Dernier_Bilan.Texte(), QMessageBox::Ok, &m_principale);
    if (!Dernier_Bilan.Motifs.isEmpty())
        boite.setDetailedText(Dernier_Bilan.Motifs.join(QLatin1Char('\n')));
    boite.exec();
}

void Fenetres_Tableurs::Exporter_Liste_Clients()
{
    // The leading :: calls the free function of the same name; unqualified inside this member, the
    // name would find the member itself.
    Sortie.Enregistrer(&m_principale, QStringLiteral("Liste des clients.xlsx"),
                       [this](const QString &chemin, QString *erreur) { return ::Exporter_Liste_Clients(m_db, chemin, erreur); });
}
