#pragma once
// What a restart tells the clerk when the previous run of this station ended during transfers
// (a crash, a power cut): each transfer whose outcome is now unknown, by number, amount and
// time, and what will settle it. Built from the stored rows; shown by the main window once.

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Empty when ids is empty. A row that cannot be read is still named by its number in the journal.
QString Message_Operations_Interrompues(QSqlDatabase db, const QList<int> &ids);
