#pragma once
// Schema upgrades run when the login window is created and after a successful login. They
// bring a database made by older versions of the program up to the current schema (the one
// sql/creation.sql makes): each named batch runs once, its statements one by one with every
// failure ignored (a column or table that already exists is the usual one), and its marker in
// Parametre_Gros.ini [Parametres] then goes to 1 for good. Against a current database every
// statement either fails or changes nothing.
//
// Called by the login (Initialiser_Table_Supplement at window creation; Verifier_Tables_Login
// before reading the user; Effectuer_Mises_A_Jour, Executer_MAJ_285 and
// Ajouter_Supplement_Offre after the password check).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Creates supplement_table with its default fee row when it is missing; any failure ignored.
void Initialiser_Table_Supplement(QSqlDatabase db);

// Verifier_Table on the six tables the login needs, in order; false with the error of the
// first one that cannot be read nor repaired.
bool Verifier_Tables_Login(QSqlDatabase db, QString *erreur);

// The upgrade batches, in order, each guarded by its marker.
void Effectuer_Mises_A_Jour(QSqlDatabase db, const QString &dossierProgramme);

// Value of MAJ_285 in Parametre_Gros.ini (read when the login window is created).
bool Lire_MAJ_285(const QString &dossierProgramme);
// Adds Nouveau_Credit to the journal and the archive once: when majDejaFaite is false, MAJ_285
// is written 1 first, then the statements run, failures ignored.
void Executer_MAJ_285(QSqlDatabase db, const QString &dossierProgramme, bool majDejaFaite);
// Same, reading MAJ_285 now.
void Executer_MAJ_285(QSqlDatabase db, const QString &dossierProgramme);
// The two statements alone, for a caller that keeps the marker itself.
void Executer_MAJ_285(QSqlDatabase db);

// Run at every login: adds offre_table.Supplement, failure ignored.
void Ajouter_Supplement_Offre(QSqlDatabase db);

// Names of the batch markers, in the order the batches run.
QStringList Marqueurs_Mises_A_Jour();
// Writes every marker (and MAJ_285) as 1, as after a first login. The server initialisation
// does not call it: a shop may load an old database into a new server, and the first login
// must then upgrade it (against a new database the batches change nothing).
void Marquer_Mises_A_Jour_Faites(const QString &dossierProgramme);
