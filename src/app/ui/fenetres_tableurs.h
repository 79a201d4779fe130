#pragma once
// Fenetres_Tableurs: the main window's "Importer liste des clients" and "Exporter Liste des
// clients". The import asks for a workbook, stores its rows under a progress bar (the window
// keeps running between rows) and ends with the summary of what was read, stored and refused;
// the export saves the list where the user chooses and opens it. Lives as a child of the main
// window; tests replace Choisir_Import and the Sortie's hooks.

#include "accounts/import_clients.h"
#include "commun/ui/sortie_classeur.h"

#include <QObject>
#include <QSqlDatabase>

#include <functional>

class TKorvane_Form;
class QWidget;

class Fenetres_Tableurs : public QObject
{
    Q_OBJECT
public:
    Fenetres_Tableurs(QSqlDatabase db, const QString &dossierProgramme, TKorvane_Form &principale);

    void Importer_Clients();
    void Exporter_Liste_Clients();

    // The workbook to import, "" when cancelled.
    std::function<QString(QWidget *parent, const QString &dossier)> Choisir_Import;
    Sortie_Classeur Sortie;
    Bilan_Import Dernier_Bilan;

private:
    QSqlDatabase m_db;
    QString m_dossier;
    TKorvane_Form &m_principale;
};
