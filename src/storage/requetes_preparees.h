#pragma once
// Statements a connection runs again and again (a dozen for each transfer) stay prepared on it:
// a run then costs two round trips to the server (reset, execute) instead of three (prepare,
// execute, close). Everything goes through Qt's driver; the values are bound, never written into
// the text.
//
// The prepared statements live with the connection's driver and go with it. Only statements
// whose rows the caller does not keep use them: the rows are read inside the call. A statement
// whose connection was closed and opened again fails at its reset, before anything has run, and
// is prepared once more.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// Runs sql with its '?' placeholders bound to valeurs; lire (when given) reads the rows before
// the statement can be reused. False with *erreur (the clerk's French text) on failure.
bool Executer_Preparee(QSqlDatabase db, const QString &sql, const QVariantList &valeurs, QString *erreur = nullptr,
                       const std::function<void(QSqlQuery &)> &lire = {});

// What a write did: the key the server gave an INSERT's row (0 for a table without an automatic
// key) and the rows it changed (a row set to the values it held is not counted).
struct Effet_Ecriture
{
    qint64 id = 0;
    qint64 lignes = 0;
};

// Runs an INSERT, UPDATE or DELETE as above and tells what it did.
bool Ecrire_Preparee(QSqlDatabase db, const QString &sql, const QVariantList &valeurs, Effet_Ecriture *effet,
                     QString *erreur = nullptr);
