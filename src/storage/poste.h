#pragma once
// The identity of this station: written once in its program folder's Parametre_Gros.ini and
// stored on every operation it runs, so that after a crash the station recovers its own
// operations and never those of another station working on the same database. The host name
// keeps two copies of one program folder on two computers apart.

#include <QString>

QString Identifiant_Poste(const QString &dossierProgramme);
