#pragma once
// The shop's font: "BAUHS93.TTF" in the program folder, registered for the process when present
// (the login window's labels use it). None is shipped; a missing or unreadable file is ignored.

#include <QString>

// The font's family once registered, "" when there is none.
QString Charger_Police_Programme(const QString &dossierProgramme);
