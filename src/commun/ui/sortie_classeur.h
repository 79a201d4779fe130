#pragma once
// Sortie_Classeur: where an exported workbook goes. A save dialog opens in the last folder used
// (kept in "Parametre.ini"); it gives the name its ".xlsx" itself, so it is the dialog that asks
// before replacing a file of that name. The workbook is written there, then handed to the
// desktop's opener (xdg-open, else "gio open"), which is watched: when it is missing, fails, or
// finds no application, a message says where the file is. Tests replace Choisir and Ouvrir, or
// give the opener's command.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The command that opens a file on this desktop: xdg-open, else "gio open"; empty when neither
// is installed.
QStringList Commande_Ouverture_Bureau();

// Starts commande + chemin and watches it: nonMontre(raison) is called when the command cannot
// start, or ends with a failure within the first seconds (an opener that keeps running is the
// application itself, showing the file). False at once when there is nothing to start it with.
bool Ouvrir_Fichier_Bureau(const QStringList &commande, const QString &chemin,
                           const std::function<void(const QString &raison)> &nonMontre);

// Says, in a box that does not stop the window, where a saved file is and why it was not opened
// (raison empty: nothing tried to open it).
void Dire_Ou_Est_Le_Fichier(QWidget *parent, const QString &titre, const QString &chemin,
                            const QString &raison = QString());

class Sortie_Classeur
{
public:
    explicit Sortie_Classeur(const QString &dossierProgramme);

    // The chosen path, "" when cancelled.
    std::function<QString(QWidget *parent, const QString &cheminPropose)> Choisir;
    // False when the file cannot be handed to any opener (then the message comes at once); a
    // failure found later says where the file is by itself.
    std::function<bool(const QString &chemin)> Ouvrir;
    // The opener's command; empty: Commande_Ouverture_Bureau().
    QStringList Commande_Ouverture;

    // Asks for the path (nomPropose in the last folder), writes with ecrire, then opens the
    // file or says where it is. False when cancelled or not written (the error is shown; ecrire
    // returning false with no error was stopped by the user).
    bool Enregistrer(QWidget *parent, const QString &nomPropose,
                     const std::function<bool(const QString &chemin, QString *erreur)> &ecrire);

private:
    QString m_dossierProgramme;
    QPointer<QWidget> m_parent; // the window of the export under way, for a late message
};
