/*
 * Saves an exported workbook and shows it. Enregistrer picks a starting folder, asks Choisir for a
 * path, completes the extension, stores the folder in the settings file, writes through ecrire,
 * then hands the file to Ouvrir. The default Ouvrir runs the desktop opener through
 * Ouvrir_Fichier_Bureau, which watches the process; a failure it finds at once or later ends in
 * Dire_Ou_Est_Le_Fichier, a non-modal box giving the file's path. Choisir, Ouvrir and
 * Commande_Ouverture can be replaced before Enregistrer is called.
 */
#include "commun/ui/sortie_classeur.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {
const QString Section = QStringLiteral("Parametres");
const QString Cle_Dossier = QStringLiteral("Dossier_Export");
const QString Titre = QStringLiteral("Export Excel");
// An opener that ends with a failure within this time did not show the file; one still running
// after it is the application (xdg-open without a desktop waits for the application it starts).
constexpr qint64 Surveillance_Ms = 15000;
} // namespace

QStringList Commande_Ouverture_Bureau()
{
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return {QStringLiteral("xdg-open")};
    if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        return {QStringLiteral("gio"), QStringLiteral("open")};
    return {};
}

bool Ouvrir_Fichier_Bureau(const QStringList &commande, const QString &chemin,
                           const std::function<void(const QString &raison)> &nonMontre)
{
    if (commande.isEmpty())
        return false;
    // Parented to the application so the process outlives the caller; each path that ends it, a
    // failed start or a finish, calls deleteLater.
    auto *p = new QProcess(QCoreApplication::instance());
    p->setProgram(commande.first());
    p->setArguments(commande.mid(1) << chemin);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    // These are shared because the lambdas are copied into both connections; dit makes nonMontre
    // run at most once per process.
    auto depuis = std::make_shared<QElapsedTimer>();
    auto dit = std::make_shared<bool>(false);
    auto dire = [nonMontre, dit](const QString &raison) {
        if (*dit)
            return;
        *dit = true;
        if (nonMontre)
            nonMontre(raison);
    };
    const QString programme = commande.first();
    QObject::connect(p, &QProcess::errorOccurred, p, [p, dire, programme](QProcess::ProcessError e) {
        // Only a failed start is reported here; a crash or a failing exit is judged in the
        // finished handler, from its status and timing.
        if (e != QProcess::FailedToStart)
            return;
        dire(QStringLiteral("le programme d'ouverture « %1 » n'a pas pu être lancé.").arg(programme));
        p->deleteLater();
    });
    QObject::connect(p, &QProcess::finished, p, [p, dire, depuis](int code, QProcess::ExitStatus etat) {
        // Example: xdg-open exiting with code 3 after 2 s is reported; a failing exit after 20 s
        // is taken as an application that ran, and nothing is said. Exit code 0 is never reported.
        if ((etat != QProcess::NormalExit || code != 0) && depuis->elapsed() < Surveillance_Ms)
            dire(QStringLiteral("aucune application de ce poste n'a pu l'ouvrir."));
        p->deleteLater();
    });
    depuis->start();
    p->start();
    // True means only that a start was tried; a failure arrives later through nonMontre.
    return true;
}

void Dire_Ou_Est_Le_Fichier(QWidget *parent, const QString &titre, const QString &chemin, const QString &raison)
{
    QString texte = QStringLiteral("Le fichier a été enregistré ici:\n%1").arg(QDir::toNativeSeparators(chemin));
    if (!raison.isEmpty())
        texte += QStringLiteral("\n\nIl n'a pas été ouvert: %1\nOuvrez-le depuis ce dossier.").arg(raison);
    // Not modal: it may come a moment later, while the clerk is typing elsewhere.
    auto *boite = new QMessageBox(QMessageBox::Information, titre, texte, QMessageBox::Ok, parent);
    boite->setObjectName(QStringLiteral("Fichier_Enregistre"));
    // Nothing keeps the pointer, so closing the box is what frees it.
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->setWindowModality(Qt::NonModal);
    boite->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boite->show();
    // Under a window manager a box shown late would sit behind the window that was clicked last.
    boite->raise();
    boite->activateWindow();
}

Sortie_Classeur::Sortie_Classeur(const QString &dossierProgramme)
    : m_dossierProgramme(dossierProgramme)
{
    Choisir = [](QWidget *parent, const QString &cheminPropose) {
        QFileDialog d(parent, QStringLiteral("Enregistrer le classeur"), QFileInfo(cheminPropose).absolutePath(),
                      QStringLiteral("Classeur Excel (*.xlsx)"));
        d.setObjectName(QStringLiteral("Choix_Classeur"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        // Given by the dialog, the extension is part of the name it checks before replacing.
        d.setDefaultSuffix(QStringLiteral("xlsx"));
        d.selectFile(QFileInfo(cheminPropose).fileName());
        // An empty string here is what Enregistrer treats as a cancel.
        return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
    };
    Ouvrir = [this](const QString &chemin) {
        // A command set in Commande_Ouverture wins; otherwise the desktop's opener is looked up
        // again on each call.
        const QStringList commande = Commande_Ouverture.isEmpty() ? Commande_Ouverture_Bureau() : Commande_Ouverture;
        // With no opener installed, QDesktopServices decides, and its result is returned at once
        // with no later watch.
        if (commande.isEmpty())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
        // Copied into a QPointer so that a message arriving after the window is destroyed gets a
        // null parent rather than a deleted widget.
        QPointer<QWidget> parent = m_parent;
        return Ouvrir_Fichier_Bureau(commande, chemin, [parent, chemin](const QString &raison) {
            Dire_Ou_Est_Le_Fichier(parent, Titre, chemin, raison);
        });
    };
}

bool Sortie_Classeur::Enregistrer(QWidget *parent, const QString &nomPropose,
                                  const std::function<bool(const QString &, QString *)> &ecrire)
{
    // Starting folder: the stored one, else Documents, else the home folder, each used only if it
    // exists.
    IniFile ini(m_dossierProgramme, Fichiers_Ini::Parametre);
    QString dossier = ini.readString(Section, Cle_Dossier);
    if (dossier.isEmpty() || !QDir(dossier).exists())
        dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dossier.isEmpty() || !QDir(dossier).exists())
        dossier = QDir::homePath();
    // An unset Choisir counts as a cancel.
    QString chemin = Choisir ? Choisir(parent, QDir(dossier).filePath(nomPropose)) : QString();
    if (chemin.isEmpty())
        return false;
    // Example: "rapport" becomes "rapport.xlsx", and the replace question is asked here when that
    // file already exists.
    if (!chemin.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        // A dialog that did not add the extension did not ask about this name either.
        chemin += QStringLiteral(".xlsx");
        if (QFileInfo::exists(chemin)
            && QMessageBox::question(parent, Titre,
                                     QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer?")
                                         .arg(QDir::toNativeSeparators(chemin)),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   != QMessageBox::Yes)
            return false;
    }
    // Stored before writing, so the folder is remembered even when ecrire fails.
    ini.writeString(Section, Cle_Dossier, QFileInfo(chemin).absolutePath());
    QString erreur;
    if (!ecrire(chemin, &erreur)) {
        if (!erreur.isEmpty()) // else stopped by the user
            QMessageBox::warning(parent, Titre, erreur);
        return false;
    }
    // Ouvrir reads m_parent, so it must be set before the call; it is set only after a successful
    // write.
    m_parent = parent;
    if (!Ouvrir || !Ouvrir(chemin))
        Dire_Ou_Est_Le_Fichier(parent, Titre, chemin,
                               QStringLiteral("aucun programme d'ouverture n'est installé sur ce poste."));
    return true;
}
