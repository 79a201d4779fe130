#pragma once
// The journal grid's first layout: a new program folder has no saved layout, and every column
// would start 100 pixels wide, cutting numbers, dates and operator messages. At first start
// the widths a shop settles on are written to the layout file, where the user's later changes
// replace them.

#include <QList>
#include <QString>

// Widths of the journal grid's columns in their designed order.
QList<int> Largeurs_Initiales_Journal();

// Writes those widths under the grid's section when the section does not exist yet; a layout
// already saved (even partly) is left as it is. Failures are ignored.
void Ecrire_Disposition_Initiale_Journal(const QString &dossierProgramme, const QString &section);
