/*
 * Starts the program. It fixes the time zone, then sets up the Qt application's name, version,
 * icon and French texts, and reads the --dossier option. It keeps a single running instance,
 * prepares the data folder and hands that folder to Application_Korvane, whose Demarrer must
 * succeed before the event loop runs.
 */
#include "app/dossier_donnees.h"
#include "app/processus.h"
#include "app/ui/application_korvane.h"
#include "app/ui/traductions_francaises.h"
#include "commun/fuseau_horaire.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    Figer_Fuseau_Horaire();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane Gros"));
    QApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));
    // The launcher's icon on every window; the desktop file name ties the windows to it.
    Q_INIT_RESOURCE(ui);
    QIcon icone;
    // One image in five sizes; QIcon picks the size closest to each place the icon is drawn, such
    // as the title bar or the task bar.
    for (int taille : {16, 32, 48, 64, 256})
        icone.addFile(QStringLiteral(":/desktop/korvane-gros-%1.png").arg(taille), QSize(taille, taille));
    QApplication::setWindowIcon(icone);
    QGuiApplication::setDesktopFileName(QStringLiteral("korvane-gros"));
    // Standard buttons and dialogs in French ("Oui"/"Non", "Dossier"), whatever the machine's locale.
    Installer_Traductions_Francaises(app);

    QCommandLineParser ligne;
    ligne.setApplicationDescription(QStringLiteral("Korvane Gros: vente de crédit téléphonique en gros."));
    ligne.addHelpOption();
    ligne.addVersionOption();
    const QCommandLineOption optionDossier(
        QStringLiteral("dossier"),
        QStringLiteral("Dossier des données (réglages, base de données, journaux, exports). Par défaut: le "
                       "dossier du programme s'il contient Parametre_Gros.ini, sinon le dossier des données "
                       "de l'utilisateur."),
        QStringLiteral("DOSSIER"));
    ligne.addOption(optionDossier);
    // For --help, --version or an unknown option, process() prints its text and ends the program
    // here, before the single-instance check.
    ligne.process(app);

    // Another instance runs: leave silently, before anything is written.
    if (!Prendre_Instance_Unique())
        return 0;

    // The --dossier value is empty when the option is absent; Choisir_Dossier_Donnees then falls
    // back as the option's help text describes.
    const Dossier_Donnees dossier =
        Choisir_Dossier_Donnees(ligne.value(optionDossier), QCoreApplication::applicationDirPath());
    QString erreur = dossier.erreur;
    // erreur starts from the choice's own message, so an empty path still shows why no folder was
    // chosen. A folder that cannot be prepared ends the program with exit code 1.
    if (dossier.chemin.isEmpty() || !Preparer_Dossier_Donnees(dossier.chemin, &erreur)) {
        QMessageBox::critical(nullptr, QStringLiteral("Korvane Gros"), erreur);
        return 1;
    }

    Application_Korvane korvane(dossier.chemin);
    if (!korvane.Demarrer())
        return 0; // another instance runs: leave silently
    // The event loop's return value becomes the program's exit code.
    return app.exec();
}
