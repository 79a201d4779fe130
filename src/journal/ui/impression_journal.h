#pragma once
// Drawing of a journal document (document_journal.h) on a printer: A4 landscape, the shop's
// logo and particulars at the top of the first page, the title, period and filter, the rows
// under a repeated column header, the totals after the last row, "Page n / N" at the foot.
// The same drawing feeds the print preview, the printer and the PDF file.

#include "journal/document_journal.h"

#include <QList>
#include <QRect>

#include <functional>

class QFont;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The page and the type every printout of the shop uses: A4 landscape with its margins, and
// DejaVu Sans at the given size.
void Mettre_En_Page_Impression(QPagedPaintDevice &support);
QFont Police_Impression(int points, bool gras = false);

// Called as each page is done (page, pages); false stops the drawing there.
using Suivi_Pages = std::function<bool(int page, int pages)>;

// False when the printer (or the file) could not be opened, or suivre stopped it. Any thread:
// a printer may be painted off the window's thread.
bool Dessiner_Document_Journal(QPrinter &imprimante, const Document_Journal &document, const Suivi_Pages &suivre = {});

// How many pages the document takes on A4 landscape.
int Pages_Document_Journal(const Document_Journal &document);

// Writes the document to a PDF file. False with a French message when the file cannot be
// written; false with no message (and no file) when suivre stopped it.
bool Enregistrer_Document_PDF(const Document_Journal &document, const QString &chemin, QString *erreur,
                              const Suivi_Pages &suivre = {});

// The same on a thread of its own behind a progress window with "Arrêter" (a month is hundreds
// of pages): the window thread keeps running the modems meanwhile. Once written, a message
// over parent (when given) says where the file is.
bool Enregistrer_Document_PDF_En_Fond(const Document_Journal &document, const QString &chemin, QWidget *parent,
                                      QString *erreur);

// The print preview (QPrintPreviewDialog), modal, from which the user prints. It draws every
// page on the window's thread before showing: beyond this many pages the user is asked first.
constexpr int Pages_Apercu_Sans_Question = 100;
void Apercu_Document_Journal(const Document_Journal &document, QWidget *parent);

// The cells of one printed row: the page's width shared by the columns' weights, the last column
// taking what rounding left.
QList<QRect> Cases_Colonnes(const QRect &page, int y, int hauteur, const QList<Colonne_Document> &cols);
