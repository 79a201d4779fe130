#pragma once
// Drawing of the evening check (controle_soir.h) on a printer, as the journal printout looks:
// A4 landscape, the shop's logo and particulars at the top, the title and the day, then each
// section under its title as a table (its column header repeated on a new page), "Page n / N"
// at the foot. The same drawing feeds the print preview, the printer and the PDF file.

#include "journal/controle_soir.h"

class QPrinter;
class QWidget;

// False when the printer (or the file) could not be opened.
bool Dessiner_Controle_Soir(QPrinter &imprimante, const Document_Controle_Soir &document);

// Writes the document to a PDF file; false with a French message when it cannot be written.
bool Enregistrer_Controle_Soir_PDF(const Document_Controle_Soir &document, const QString &chemin, QString *erreur);

// The print preview, modal, from which the user prints (a few pages: drawn on the window's thread).
void Apercu_Controle_Soir(const Document_Controle_Soir &document, QWidget *parent);
