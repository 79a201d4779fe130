#pragma once
// Sortie_Classeur: where an exported workbook goes. A save dialog opens in the last folder used
// (kept in "Parametre.ini"), the workbook is written there, then opened with the desktop's
// application for .xlsx files; when there is none, a message says where the file is. Tests
// replace Choisir and Ouvrir.

#include <QString>

#include <functional>

class QWidget;

class Sortie_Classeur
{
public:
    explicit Sortie_Classeur(const QString &dossierProgramme);

    // The chosen path, "" when cancelled.
    std::function<QString(QWidget *parent, const QString &cheminPropose)> Choisir;
    // True when an application took the file.
    std::function<bool(const QString &chemin)> Ouvrir;

    // Asks for the path (nomPropose in the last folder), writes with ecrire, then opens the
    // file or says where it is. False when cancelled or not written (the error is shown; ecrire
    // returning false with no error was stopped by the user).
    bool Enregistrer(QWidget *parent, const QString &nomPropose,
                     const std::function<bool(const QString &chemin, QString *erreur)> &ecrire);

private:
    QString m_dossierProgramme;
};
