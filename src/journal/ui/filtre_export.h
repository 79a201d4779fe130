#pragma once
// The filter window's "Export Excel": the journal rows in view, as the grid shows them, written
// to a spreadsheet (.xlsx) with one title row. Amounts are numbers, so the sheet can add them.

#include <QString>

class Transfert;

// False with a French error text when the file cannot be written.
bool Exporter_Journal_Excel(const Transfert &journal, const QString &chemin, QString *erreur = nullptr);
