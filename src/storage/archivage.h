#pragma once
// Moving journal rows older than 30 days to the archive table, run when the main window
// closes. A row leaves the journal only once it is in the archive: the copy and the delete
// run in one transaction, and the delete takes exactly the rows whose archived copy is there.
// Failures repair the table concerned and are otherwise ignored (no message).

#include "storage/horloge_serveur.h"

#include <QDate>
#include <QSqlDatabase>

void Archiver_Operations(QSqlDatabase db, const QDate &aujourdhui = Horloge_Serveur::Aujourdhui());
