#pragma once
// Drawing of a journal document (document_journal.h) on a printer: A4 landscape, the shop's
// logo and particulars at the top of the first page, the title, period and filter, the rows
// under a repeated column header, the totals after the last row, "Page n / N" at the foot.
// The same drawing feeds the print preview, the printer and the PDF file.

#include "journal/document_journal.h"

class QPrinter;
class QWidget;

// False when the printer (or the file) could not be opened.
bool Dessiner_Document_Journal(QPrinter &imprimante, const Document_Journal &document);

// Writes the document to a PDF file. False with a French message when the file cannot be
// written.
bool Enregistrer_Document_PDF(const Document_Journal &document, const QString &chemin, QString *erreur);

// The print preview (QPrintPreviewDialog), modal, from which the user prints.
void Apercu_Document_Journal(const Document_Journal &document, QWidget *parent);
