#pragma once
// The connection a background thread reads through: a clone of the program's connection (same
// server, same account), opened at the first use on that thread and kept for the thread's life,
// so that a thread doing many short reads (the pool's, the journal loader's) connects once. A
// clone whose server went away (a restart) or whose source now has other settings is opened
// again at its next use. Never for the window's thread, which has the program's connection.

#include <QSqlDatabase>
#include <QString>

// What a clone copies from its source (server, account, options), taken on the source's own
// thread: another thread may not read the source.
QString Empreinte_Connexion(const QSqlDatabase &source);

// The calling thread's open clone of the connection named source, whose settings had that
// empreinte when asked; closed, with erreur set, when the server cannot be reached. nouvelle:
// set true when this call opened it (a new server session).
QSqlDatabase Connexion_Du_Fil(const QString &source, const QString &empreinte, QString *erreur = nullptr,
                              bool *nouvelle = nullptr);

// Closes the calling thread's clone of source (a lost or stopped session): the next
// Connexion_Du_Fil opens a fresh one.
void Fermer_Connexion_Du_Fil(const QString &source);
