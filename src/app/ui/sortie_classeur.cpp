/*
 * Saves an exported workbook. The constructor sets Choisir to a Qt save dialog filtered on .xlsx
 * and Ouvrir to the desktop's handler for the file. Enregistrer takes its start folder from the
 * Dossier_Export key of the Parametre ini file. It asks for the path through Choisir, records the
 * chosen folder, writes the file with ecrire, then tries Ouvrir.
 */
#include "app/ui/sortie_classeur.h"

#include "app/fichiers_ini.h"
#include "app/ini_file.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QString Section = QStringLiteral("Parametres");
const QString Cle_Dossier = QStringLiteral("Dossier_Export");
} // namespace

Sortie_Classeur::Sortie_Classeur(const QString &dossierProgramme)
    : m_dossierProgramme(dossierProgramme)
{
    Choisir = [](QWidget *parent, const QString &cheminPropose) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Enregistrer le classeur"), cheminPropose,
                                            QStringLiteral("Classeur Excel (*.xlsx)"));
    };
    Ouvrir = [](const QString &chemin) { return QDesktopServices::openUrl(QUrl::fromLocalFile(chemin)); };
}

bool Sortie_Classeur::Enregistrer(QWidget *parent, const QString &nomPropose,
                                  const std::function<bool(const QString &, QString *)> &ecrire)
{
    IniFile ini(m_dossierProgramme, Fichiers_Ini::Parametre);
    QString dossier = ini.readString(Section, Cle_Dossier);
    // The folders are tried in turn: the one saved last time, then Documents, then home. A saved
    // folder that no longer exists is skipped.
    if (dossier.isEmpty() || !QDir(dossier).exists())
        dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dossier.isEmpty() || !QDir(dossier).exists())
        dossier = QDir::homePath();
    // A missing Choisir counts as a cancel.
    QString chemin = Choisir ? Choisir(parent, QDir(dossier).filePath(nomPropose)) : QString();
    if (chemin.isEmpty())
        return false;
    // Any case counts as the extension: "Recap.XLSX" stays as it is, while "Recap" becomes
    // "Recap.xlsx".
    if (!chemin.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        chemin += QStringLiteral(".xlsx");
    // The folder is recorded before writing, so the next dialog opens there even if this write
    // fails.
    ini.writeString(Section, Cle_Dossier, QFileInfo(chemin).absolutePath());
    QString erreur;
    if (!ecrire(chemin, &erreur)) {
        if (!erreur.isEmpty()) // else stopped by the user
            QMessageBox::warning(parent, QStringLiteral("Export Excel"), erreur);
        return false;
    }
    // With no Ouvrir, or when no application takes the file, a message gives the path with the
    // platform's separators.
    if (!Ouvrir || !Ouvrir(chemin))
        QMessageBox::information(parent, QStringLiteral("Export Excel"),
                                 QStringLiteral("Le classeur a été enregistré ici:\n%1")
                                     .arg(QDir::toNativeSeparators(chemin)));
    return true;
}
