#pragma once
// The filter window's "Export Excel": the journal rows in view written to an .xlsx workbook with
// one title row, typed cells (dates as dates, amounts as numbers, so the sheet can add them),
// the supplement column, fitted widths, a totals row of the successful operations, landscape.

#include <QString>

#include <functional>

class Transfert;

// progression(faites, total) is called every few hundred rows, then every few milliseconds while
// the file is compressed (faites == total; too late to stop); the event loop may run there (the
// rows written are those in view when the export began, found again by their key). When it
// returns false before that, nothing is written and erreur stays empty. False with a French error text
// when the file cannot be written.
bool Exporter_Journal_Excel(const Transfert &journal, const QString &chemin, QString *erreur = nullptr,
                            const std::function<bool(int faites, int total)> &progression = {});
constexpr int Pas_Progression_Export = 500;
