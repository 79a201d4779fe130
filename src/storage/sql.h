#pragma once
// The conventions every store follows to reach the database: one statement at a time, every
// value bound (never pasted into the text), errors returned to the caller, which decides
// whether to ignore them. Quoter_SQL, Date_SQL and Nombre_SQL are kept for texts that are not
// SQL values (in-memory filters, log file names). Table and column names handed to these
// helpers are the program's own constants, never outside input: they are checked to be plain
// identifiers before being placed in a statement.

#include "storage/erreur_base.h"
#include "storage/horloge_serveur.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// Runs one statement that returns no rows, with its '?' placeholders bound in order.
bool Executer_SQL(QSqlDatabase db, const QString &sql, const QVariantList &valeurs = {},
                  QString *erreur = nullptr);

// Prepares, binds and runs a statement and hands back the query positioned before its first
// row. *ok (when given) tells success; on failure the query is inactive and *erreur is set.
QSqlQuery Executer_Requete(QSqlDatabase db, const QString &sql, const QVariantList &valeurs = {},
                           QString *erreur = nullptr, bool *ok = nullptr);

// First column of the first row, or an invalid QVariant when there is no row or on failure.
QVariant Valeur_SQL(QSqlDatabase db, const QString &sql, const QVariantList &valeurs = {},
                    QString *erreur = nullptr);

// Reads the table; when that fails, repairs it. False (with the error) when the repair fails
// too.
bool Verifier_Table(QSqlDatabase db, const QString &table, QString *erreur = nullptr);

// The text with every apostrophe doubled; no enclosing quotes.
QString Quoter_SQL(const QString &texte);

// "dd/MM/yyyy" (exactly 10 characters) -> "'yyyy-MM-dd'"; any other length -> "NULL".
QString Date_SQL(const QString &dateTexte);

// Shortest decimal writing with a point, no grouping, whatever the locale.
QString Nombre_SQL(double valeur);

// Row stamp "dd/MM/yyyy HH:mm:ss:z", z = milliseconds without leading zeros.
QString Horodatage(const QDateTime &instant = Horloge_Serveur::Maintenant());

// Inserts a row holding only its stamp in DateHeure and returns its key (the connection's last
// insert id, exact even when two stations insert in the same millisecond); 0 on failure.
int Nouvelle_Ligne(QSqlDatabase db, const QString &table, const QString &colonneCle,
                   QString *erreur = nullptr);

// True when the text is a plain SQL identifier (letters, digits, underscore).
bool Est_Identifiant_SQL(const QString &nom);

// Transactions whose failures carry the same texts.
bool Debuter_Transaction(QSqlDatabase db, QString *erreur);
// Commits; on failure rolls back and sets *erreur.
bool Valider_Transaction(QSqlDatabase db, QString *erreur);
