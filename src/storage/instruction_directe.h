#pragma once
// Instruction_Directe: one statement prepared on the MariaDB client library's own handle of a
// Qt connection, then run again and again in one round trip a run. Qt's driver resets a kept
// statement before each run (a round trip of its own, about a third of a transfer's waits on
// the server); the client library needs no reset for a statement whose rows are not read.
//
// The values are still bound parameters, bound as Qt's driver binds them (same types, same
// nulls), so the server receives the same thing either way. Peut_Lier tells which values go
// this way; a date with its time stays with Qt (its versions bind it differently).

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

struct st_mysql;
struct st_mysql_stmt;

class Instruction_Directe
{
public:
    Instruction_Directe() = default;
    ~Instruction_Directe();
    Instruction_Directe(const Instruction_Directe &) = delete;
    Instruction_Directe &operator=(const Instruction_Directe &) = delete;

    // The client library's handle of db's open MariaDB connection, null for any other.
    static st_mysql *Poignee(const QSqlDatabase &db);
    // Every value binds here exactly as Qt's driver would bind it.
    static bool Peut_Lier(const QVariantList &valeurs);

    // Prepared on this handle and still valid: closing or reconnecting a handle drops its
    // statements in the client library.
    bool Valable(st_mysql *poignee) const;
    bool Preparer(st_mysql *poignee, const QString &sql, QSqlError *erreur);
    int Nombre_Parametres() const;
    // Binds and runs; rows the statement may return are read and dropped.
    bool Executer(const QVariantList &valeurs, QSqlError *erreur);
    // The key the server gave the row of the last run (an INSERT's), and the rows it changed.
    qint64 Id_Insere() const;
    qint64 Lignes_Touchees() const;

private:
    void fermer();

    st_mysql_stmt *m_instruction = nullptr;
    st_mysql *m_poignee = nullptr;
};
