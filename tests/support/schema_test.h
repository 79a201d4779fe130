#pragma once
// Shape of the Korvane_Gros schema as text lines, for tests that compare two databases (an
// upgraded one with a new one, the script run by the mariadb client with the program's run).

#include <QSqlDatabase>
#include <QStringList>

// One line per column (table, position, name, type, nullability, default, extra, collation)
// and one per index column (table, index, position, column, uniqueness), for the given tables
// or for all of them, in a stable order.
QStringList Schema_Base(QSqlDatabase db, const QStringList &tables = {});
