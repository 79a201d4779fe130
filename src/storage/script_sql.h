#pragma once
// SQL scripts: the database creation script compiled into the program (sql/creation.sql),
// and running a script statement by statement over a connection. Used when the program
// initialises its own data folder and by the tests that rebuild a fresh database.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Text of sql/creation.sql as compiled into the program.
QString Script_Creation();

// Splits a script into statements at the semicolons that lie outside quotes and comments;
// comments are dropped, empty statements skipped.
QStringList Decouper_Script(const QString &script);

// Runs every statement in order and stops at the first failure (its text in *erreur).
bool Executer_Script(QSqlDatabase db, const QString &script, QString *erreur = nullptr);
