#pragma once
// The schema's version, kept in the database (table version_schema, one row): the number of
// the last upgrade step it ran (mise_a_jour_schema.h). Checked by every station before its
// login:
// - the same as the program's: nothing to do;
// - higher: the program is older than its database and refuses to start, naming both;
// - lower, on the server station: the steps above it run once, under a named server lock
//   (two stations never upgrade together), each DDL waiting at most a few seconds for a lock
//   held by another station's open transaction: a step that meets one stops cleanly, the
//   version stays at the last finished step and the next start runs the rest;
// - lower, on a client station: the server station must be updated first.
// A database made before the version row gets one, seeded from this station's INI markers
// (read once; a missing marker only means a step runs again, which changes nothing).
//
// Called by Programme before the login; the tests call it with their own lists of steps.

#include "app/mise_a_jour_schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

enum class Etat_Version {
    A_Jour,                   // the database is at the program's version (upgraded now or before)
    Programme_Trop_Ancien,    // the database is newer than this program
    Serveur_A_Mettre_A_Jour,  // a client station newer than its database
    A_Reessayer,              // another station upgrades, or a step met a lock: start again later
    Erreur,                   // the database could not be read
};

struct Delais_Version
{
    int Verrou_S = 30; // wait for another station's upgrade
    int DDL_S = 5;     // wait of one statement for a lock held by an open transaction
};

// The version this program makes: the last step's number.
int Version_Schema_Programme(const QVector<Etape_Schema> &etapes = Etapes_Schema());
// The version the creation script writes in a new database.
int Version_Script_Creation();

// The database's version; -1 when it has none yet (made before the version row), -2 (with
// *erreur) when it cannot be read.
int Lire_Version_Schema(QSqlDatabase db, QString *erreur = nullptr);

// The version a database of the per-station era reached, by this station's INI markers: the
// last step of an unbroken run of set markers (the old-customer step counts as set: it was
// left unmarked where it was not needed).
int Version_Depuis_Marqueurs(const QString &dossierProgramme, const QVector<Etape_Schema> &etapes = Etapes_Schema());

// Brings the database to the program's version or says why not; *message is the French
// sentence for the user (empty when A_Jour).
Etat_Version Accorder_Version_Schema(QSqlDatabase db, const QString &dossierProgramme, bool posteServeur,
                                     QString *message, const QVector<Etape_Schema> &etapes = Etapes_Schema(),
                                     const Delais_Version &delais = {});

// The server station's upgrade with the program's steps (tests of the steps).
Etat_Version Effectuer_Mises_A_Jour(QSqlDatabase db, const QString &dossierProgramme);
