#pragma once
// Grid layout persistence in "DBGrid_Gros.ini" of the program folder, one section per grid
// named after the grid's object name. For each column position i: "FieldName"+i,
// "FontStyle"+i, "TitleName"+i, "TitleFontStyle"+i, "TitleAlignment"+i, "Alignment"+i and the
// width under the bare number i. Any grid whose view shows a Colonnes_Grille uses these two
// routines: the window restores at creation and saves when the user moves or resizes a column
// (or when it closes, as the users list does).

#include <QString>

class QTableView;

// Writes every column in its current visual order. Failures are ignored.
void Enregistrer_Disposition(QTableView &grille, const QString &dossierProgramme);

// Rebuilds each position from the file, from the leftmost: field, styles, title, alignments
// and width (100 when the width is missing or not a number). The visual order is reset first,
// so position i is the column saved at i. Stops at the first entry it cannot apply, leaving
// the remaining positions as designed. A title the program wrote in an older version ("Status",
// "UserName", "Etat") gives way to the field's present title.
void Restaurer_Disposition(QTableView &grille, const QString &dossierProgramme);

// "G" left, "D" right, "C" centre; any other text reads as left.
QString Texte_Alignement(int alignement);
int Alignement_Depuis_Texte(const QString &texte);
