#pragma once
// The filter window's "Export Excel": the journal rows in view written to an .xlsx workbook with
// one title row, typed cells (dates as dates, amounts as numbers, so the sheet can add them),
// the supplement column, fitted widths, a totals row of the successful operations, landscape.

#include <QString>

class Transfert;

// False with a French error text when the file cannot be written.
bool Exporter_Journal_Excel(const Transfert &journal, const QString &chemin, QString *erreur = nullptr);
