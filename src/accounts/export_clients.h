#pragma once
// The client workbooks: one client's statement (his debt explained movement by movement over a
// period: each transfer, payment and change with its date; never a sub-reseller's) and the list of every client with his numbers and debt.
// Every cell is a value: texts as texts (a name starting with "=" stays a name), amounts as
// numbers shown "1 500,00 DA" and dates as dates, so the sheet can add and sort them.
// The list keeps the name in column B and the numbers in column C, the import's layout.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The statement over a period (du to au, both included), read from the debt's movements: the
// client and his debt now, the debt at the start of the period, each movement with its date,
// reason, operation or payment, amount and the debt after it, and the debt at the end.
// False with a French sentence when the client cannot be read or the file written.
bool Exporter_Releve_Client(QSqlDatabase db, int clientId, const QDate &du, const QDate &au, const QString &chemin,
                            QString *erreur = nullptr);
bool Exporter_Liste_Clients(QSqlDatabase db, const QString &chemin, QString *erreur = nullptr);
