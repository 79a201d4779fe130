#pragma once
// The shop's backups as the program uses them: where the copies go (the data folder's
// "Sauvegardes", and the second folder of [Sauvegarde] Second_Dossier in Parametre_Gros.ini),
// how the local server is reached for them, and the check of a restored database: every debt
// equals the sum of its movements and the ledger's triggers are in place.
//
// Called by the backup windows of the main window and at "Quitter"; tests call the check.

#include "storage/parametres.h"
#include "storage/sauvegarde.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

Acces_Base Acces_Base_Locale(const QString &dossierProgramme, const Parametres_Base &base);

QString Second_Dossier_Sauvegarde(const QString &dossierProgramme);
void Definir_Second_Dossier_Sauvegarde(const QString &dossierProgramme, const QString &chemin);

// The triggers that keep the debt ledger and the journal's change stamps.
QStringList Gardes_Attendues();

// What is wrong with a restored database, in the user's words; empty when every debt equals
// its movements and every guard is there.
QStringList Verifier_Base_Restauree(QSqlDatabase db);
