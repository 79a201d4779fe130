#pragma once
// The schema's upgrade steps: each brings a database made by an older program one step closer
// to the current schema (the one sql/creation.sql makes, plus what the program's own account
// adds at its first start). The numbered list lives at the top of mise_a_jour_schema.cpp; the
// database keeps the number of the last step it ran, and version_schema.h runs the steps above
// it, once, on the server station.
//
// Also the login's table check and the helpers the per-station era called at every login,
// kept for the tests of those statements.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct Etape_Schema
{
    int Numero = 0;
    // The INI marker a station wrote once it had run this step, before the database kept its
    // version; empty for the steps made since.
    QString Marqueur;
    // Runs the step. False when it could not finish (it then runs again at the next start).
    std::function<bool(QSqlDatabase)> Executer;
};

// The steps, numbered from 1 without gaps.
const QVector<Etape_Schema> &Etapes_Schema();

// Runs one step: false when the step said so, or when one of its statements met a lock (the
// short wait of an upgrade) or lost the server. Other failures of its statements are the
// expected ones of a schema that already has the change, and stay silent.
bool Executer_Etape_Schema(const Etape_Schema &etape, QSqlDatabase db);

// Creates supplement_table with its default fee row when it is missing.
void Initialiser_Table_Supplement(QSqlDatabase db);

// Verifier_Table on the six tables the login needs, in order; false with the error of the
// first one that cannot be read nor repaired.
bool Verifier_Tables_Login(QSqlDatabase db, QString *erreur);

// Value of MAJ_285 in Parametre_Gros.ini.
bool Lire_MAJ_285(const QString &dossierProgramme);
// Adds Nouveau_Credit to the journal and the archive once: when majDejaFaite is false, MAJ_285
// is written 1 first, then the statements run, failures ignored.
void Executer_MAJ_285(QSqlDatabase db, const QString &dossierProgramme, bool majDejaFaite);
// Same, reading MAJ_285 now.
void Executer_MAJ_285(QSqlDatabase db, const QString &dossierProgramme);
// The two statements alone.
void Executer_MAJ_285(QSqlDatabase db);

// Adds offre_table.Supplement, failure ignored.
void Ajouter_Supplement_Offre(QSqlDatabase db);

// Names of the INI markers of the step-era batches, in order (MAJ_285 apart).
QStringList Marqueurs_Mises_A_Jour();
// Writes every marker (and MAJ_285) as 1, as a station of the per-station era did after its
// first login.
void Marquer_Mises_A_Jour_Faites(const QString &dossierProgramme);
