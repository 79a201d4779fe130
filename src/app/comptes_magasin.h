#pragma once
// Puts the server station's database in the hands of the right accounts, on the owner
// connection: triggers made by the everyday account of an older folder are made again by the
// owner (a trigger writes the ledger with its maker's rights, which the everyday account no longer
// has), then the accounts get exactly their rights (Mettre_Comptes_En_Ordre). Run by Programme
// after each start of the local server and after the upgrades of a login; safe to run again.

#include "storage/parametres.h"

#include <QSqlDatabase>
#include <QString>

bool Mettre_Base_En_Ordre(QSqlDatabase proprietaire, const Parametres_Base &base, QString *erreur);
