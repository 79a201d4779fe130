#pragma once
// The connection a background thread reads through: a clone of the program's connection (same
// server, same account), opened at the first use on that thread and kept for the thread's life,
// so that a thread doing many short reads (the pool's, the journal loader's) connects once. A
// clone whose server went away (a restart) or whose source now has other settings is opened
// again at its next use. Never for the window's thread, which has the program's connection.

#include <QSqlDatabase>
#include <QString>

// The calling thread's open clone of the connection named source; closed, with erreur set, when
// the server cannot be reached. nouvelle: set true when this call opened it (a new server
// session).
QSqlDatabase Connexion_Du_Fil(const QString &source, QString *erreur = nullptr, bool *nouvelle = nullptr);

// Closes the calling thread's clone of source (a lost or stopped session): the next
// Connexion_Du_Fil opens a fresh one.
void Fermer_Connexion_Du_Fil(const QString &source);
