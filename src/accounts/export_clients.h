#pragma once
// The client workbooks: one client's statement (his debt, then his own payments, never a
// sub-reseller's that shares his id) and the list of every client with his numbers and debt.
// Every cell is a value: texts as texts (a name starting with "=" stays a name), amounts as
// numbers shown "1 500,00 DA" and dates as dates, so the sheet can add and sort them.
// The list keeps the name in column B and the numbers in column C, the import's layout.

#include <QSqlDatabase>
#include <QString>

// False with a French sentence when the client cannot be read or the file written.
bool Exporter_Releve_Client(QSqlDatabase db, int clientId, const QString &chemin, QString *erreur = nullptr);
bool Exporter_Liste_Clients(QSqlDatabase db, const QString &chemin, QString *erreur = nullptr);
