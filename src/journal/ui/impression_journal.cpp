/*
 * Lays out a journal document on a QPrinter and builds on that drawing to write a PDF, write one
 * in the background with progress, show the print preview and count pages. mesurer works out from
 * font metrics the row, header, totals and footer heights, how many rows fit on the first and
 * following pages, and the page count, adding a page when the totals would not fit.
 * Dessiner_Document_Journal then draws the header, walks the rows and breaks pages on the real y
 * position, closing each page with "Page n / N" from that count. Measuring and drawing use the
 * same page setup and fonts. Pages_Document_Journal measures against a PDF writer that writes into
 * memory.
 */
#include "journal/ui/impression_journal.h"

#include "commun/ui/placement_fenetre.h"
#include "commun/ui/sortie_classeur.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <atomic>
#include <chrono>
#include <future>

namespace {

// Gives a printer the shared A4 landscape page with margins, and the document name it reports.
void preparer(QPrinter &imprimante)
{
    Mettre_En_Page_Impression(imprimante);
    imprimante.setDocName(QStringLiteral("Journal Korvane"));
}

// The printable rectangle, its top left at 0, 0.
QRect zone(const QPagedPaintDevice &support, int resolution)
{
    // A painter on a paged device already starts at the top left of the printable area, so only
    // the size of the paint rectangle matters; it is moved to 0, 0.
    const QRect r = support.pageLayout().paintRectPixels(resolution);
    return r.translated(-r.topLeft());
}

// Page geometry and pagination of one document on one printer.
struct Mise_En_Page
{
    QRect page;
    // One table row: one and a half times the height of a 9-point line.
    int hauteurLigne = 0;
    int hauteurEntete = 0;   // shop block + title + period + filter, first page only
    // A gap line, then one row for each total.
    int hauteurTotaux = 0;
    // Two 9-point lines; the page number goes in the lower half.
    int hauteurPied = 0;
    // Rows that fit on the first page, under the header and the column titles; never below 1.
    int lignesPremiere = 0;
    int lignesSuivantes = 0;
    int nombrePages = 1;
};

// Example with a 20-pixel 9-point line (rows 30, footer 40) on a 1000-pixel page: corps is 930. A
// 300-pixel header gives 21 rows on the first page and 31 on each later one. 60 rows take 3 pages,
// with 8 on the last page, leaving 690 free. That is enough for 3 totals (110), so no page is
// added.
Mise_En_Page mesurer(const QPainter &p, const QRect &page, const Document_Journal &d)
{
    Mise_En_Page m;
    m.page = page;
    const QFontMetrics normal(Police_Impression(9), p.device());
    const QFontMetrics titre(Police_Impression(16, true), p.device());
    const QFontMetrics boutique(Police_Impression(13, true), p.device());
    m.hauteurLigne = normal.height() * 3 / 2;
    // Room for the logo is kept whenever the logo bytes are present, even if they later fail to
    // load; dessinerEntete does the same.
    const int logo = d.Logo.isEmpty() ? 0 : normal.height() * 5;
    const int blocBoutique = qMax(logo, (d.Raison_Sociale.isEmpty() ? 0 : boutique.height())
                                             + int(d.Coordonnees.size()) * normal.height());
    // The shop block, a gap line, the title, the period and filter lines, then one more gap line
    // before the column titles.
    m.hauteurEntete = blocBoutique + normal.height() + titre.height() + 2 * normal.height() + normal.height();
    m.hauteurTotaux = normal.height() + int(d.Totaux.size()) * m.hauteurLigne;
    m.hauteurPied = normal.height() * 2;
    const int corps = page.height() - m.hauteurPied - m.hauteurLigne; // column header on each page
    // The floor of 1 keeps each page taking at least one row, so the loop below always ends.
    m.lignesPremiere = qMax(1, (corps - m.hauteurEntete) / m.hauteurLigne);
    m.lignesSuivantes = qMax(1, corps / m.hauteurLigne);
    int reste = int(d.Lignes.size()) - m.lignesPremiere;
    m.nombrePages = 1;
    while (reste > 0) {
        ++m.nombrePages;
        reste -= m.lignesSuivantes;
    }
    // The totals go on a page of their own when the last one is full.
    const int lignesDerniere = m.nombrePages == 1 ? int(d.Lignes.size())
                                                  : int(d.Lignes.size()) - m.lignesPremiere
                                                        - (m.nombrePages - 2) * m.lignesSuivantes;
    // Space left below the last page's rows. The first page also loses the header when it is the
    // only page.
    const int libre = (m.nombrePages == 1 ? corps - m.hauteurEntete : corps) - lignesDerniere * m.hauteurLigne;
    if (libre < m.hauteurTotaux)
        ++m.nombrePages;
    return m;
}

// Draws the first page's header: the logo scaled into a box up to twice as wide as it is tall, the
// shop's name and particulars to its right, the print date at top right, then the title, period
// and filter centred. The returned y is the header height mesurer counted, not the drawn one, so
// the rows start where the pagination expects them.
int dessinerEntete(QPainter &p, const Mise_En_Page &m, const Document_Journal &d)
{
    const QRect &page = m.page;
    const QFontMetrics normal(Police_Impression(9), p.device());
    int y = page.top();
    int x = page.left();
    if (!d.Logo.isEmpty()) {
        QImage logo;
        if (logo.loadFromData(d.Logo)) {
            const int h = normal.height() * 5;
            // With a 20-pixel line the box is 200 × 100, so a 400 × 100 logo is drawn at 200 × 50.
            const QSize taille = logo.size().scaled(h * 2, h, Qt::KeepAspectRatio);
            p.drawImage(QRect(QPoint(x, y), taille), logo);
            x += taille.width() + normal.height();
        }
    }
    int yb = y;
    if (!d.Raison_Sociale.isEmpty()) {
        p.setFont(Police_Impression(13, true));
        const int h = QFontMetrics(p.font(), p.device()).height();
        p.drawText(QRect(x, yb, page.right() - x, h), Qt::AlignLeft | Qt::AlignVCenter, d.Raison_Sociale);
        yb += h;
    }
    p.setFont(Police_Impression(9));
    for (const QString &l : d.Coordonnees) {
        p.drawText(QRect(x, yb, page.right() - x, normal.height()), Qt::AlignLeft | Qt::AlignVCenter, l);
        yb += normal.height();
    }
    p.drawText(QRect(page.left(), y, page.width(), normal.height()), Qt::AlignRight | Qt::AlignVCenter, d.Imprime_Le);
    // The text goes below the taller of the name and particulars block and the logo's reserved
    // room.
    y = qMax(yb, y + (d.Logo.isEmpty() ? 0 : normal.height() * 5)) + normal.height();

    p.setFont(Police_Impression(16, true));
    const int ht = QFontMetrics(p.font(), p.device()).height();
    p.drawText(QRect(page.left(), y, page.width(), ht), Qt::AlignHCenter | Qt::AlignVCenter, d.Titre);
    y += ht;
    p.setFont(Police_Impression(10, true));
    p.drawText(QRect(page.left(), y, page.width(), normal.height()), Qt::AlignHCenter | Qt::AlignVCenter, d.Periode);
    y += normal.height();
    p.setFont(Police_Impression(9));
    p.drawText(QRect(page.left(), y, page.width(), normal.height()), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Filtre: ") + d.Filtre);
    return page.top() + m.hauteurEntete;
}

// Each cell is inset by half an average character width on both sides. Text that does not fit is
// cut with an ellipsis. Cells or texts beyond the shorter list are skipped, so a short row leaves
// its last cells empty.
void dessinerLigne(QPainter &p, const QList<QRect> &cases, const QStringList &textes,
                   const QList<Colonne_Document> &cols)
{
    const QFontMetrics fm(p.font(), p.device());
    const int marge = fm.averageCharWidth() / 2;
    for (int i = 0; i < cases.size() && i < textes.size(); ++i) {
        const QRect c = cases.at(i).adjusted(marge, 0, -marge, 0);
        const Qt::Alignment a = (cols.at(i).A_Droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        p.drawText(c, int(a), fm.elidedText(textes.at(i), Qt::ElideRight, c.width()));
    }
}

// Fills the tinted band, writes the titles in bold and rules a line under them. It returns the y
// where the first row goes.
int dessinerTitresColonnes(QPainter &p, const Mise_En_Page &m, int y, const Document_Journal &d)
{
    const QRect bande(m.page.left(), y, m.page.width(), m.hauteurLigne);
    p.fillRect(bande, QColor(220, 226, 240));
    p.setFont(Police_Impression(9, true));
    QStringList titres;
    for (const Colonne_Document &c : d.Colonnes)
        titres << c.Titre;
    dessinerLigne(p, Cases_Colonnes(m.page, y, m.hauteurLigne, d.Colonnes), titres, d.Colonnes);
    // A pen of width 0 is cosmetic: one device pixel at any resolution.
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(bande.bottomLeft(), bande.bottomRight());
    return y + m.hauteurLigne;
}

void dessinerPied(QPainter &p, const Mise_En_Page &m, int numero)
{
    p.setFont(Police_Impression(8));
    // The lower half of the footer band, just above the page bottom.
    const QRect pied(m.page.left(), m.page.bottom() - m.hauteurPied / 2, m.page.width(), m.hauteurPied / 2);
    p.drawText(pied, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 / %2").arg(numero).arg(m.nombrePages));
}

} // namespace

void Mettre_En_Page_Impression(QPagedPaintDevice &support)
{
    support.setPageSize(QPageSize(QPageSize::A4));
    support.setPageOrientation(QPageLayout::Landscape);
    // Margins of 12 mm left and right and 10 mm top and bottom.
    support.setPageMargins(QMarginsF(12, 10, 12, 10), QPageLayout::Millimeter);
}

QFont Police_Impression(int points, bool gras)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

// Draws the whole document on an open printer. suivre is called only when a row forces a new page,
// after that page's footer. The page added for the totals and the last page are not reported to
// it. Returning false ends the painter and returns false.
bool Dessiner_Document_Journal(QPrinter &imprimante, const Document_Journal &d, const Suivi_Pages &suivre)
{
    QPainter p;
    if (!p.begin(&imprimante))
        return false;
    const QRect page = zone(imprimante, imprimante.resolution());
    const Mise_En_Page m = mesurer(p, page, d);
    int numero = 1;
    int y = dessinerEntete(p, m, d);
    y = dessinerTitresColonnes(p, m, y, d);
    const int bas = page.bottom() - m.hauteurPied;
    for (int i = 0; i < d.Lignes.size(); ++i) {
        // The row would cross into the footer, so the page is closed and the column titles repeat
        // at the top of the next one.
        if (y + m.hauteurLigne > bas) {
            dessinerPied(p, m, numero);
            if (suivre && !suivre(numero, m.nombrePages)) {
                p.end();
                return false;
            }
            imprimante.newPage();
            ++numero;
            y = dessinerTitresColonnes(p, m, page.top(), d);
        }
        // Every second row is shaded. The index runs over the whole document, so a page may start
        // on a shaded row.
        if (i % 2 == 1)
            p.fillRect(QRect(page.left(), y, page.width(), m.hauteurLigne), QColor(243, 243, 243));
        // dessinerTitresColonnes leaves a bold font set, so each row resets it to the plain font.
        p.setFont(Police_Impression(9));
        dessinerLigne(p, Cases_Colonnes(page, y, m.hauteurLigne, d.Colonnes), d.Lignes.at(i), d.Colonnes);
        y += m.hauteurLigne;
    }
    // The totals need their full height above the footer; otherwise they go to a new page.
    if (y + m.hauteurTotaux > bas) {
        dessinerPied(p, m, numero);
        imprimante.newPage();
        ++numero;
        y = page.top();
    }
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(page.left(), y, page.right(), y);
    // Skips the gap line between the rule and the first total.
    y += m.hauteurTotaux - int(d.Totaux.size()) * m.hauteurLigne;
    const int largeur = page.width() / 3;
    for (int i = 0; i < d.Totaux.size(); ++i) {
        // The totals go in the right third of the page, and only the first is bold.
        p.setFont(Police_Impression(10, i == 0));
        p.drawText(QRect(page.right() - largeur, y, largeur, m.hauteurLigne), Qt::AlignRight | Qt::AlignVCenter,
                   d.Totaux.at(i));
        y += m.hauteurLigne;
    }
    dessinerPied(p, m, numero);
    return p.end();
}

int Pages_Document_Journal(const Document_Journal &document)
{
    QBuffer rien;
    rien.open(QIODevice::WriteOnly);
    QPdfWriter mesure(&rien);
    // A high-resolution QPrinter's resolution makes the metrics here match the printers used for
    // the preview and the PDF.
    mesure.setResolution(QPrinter(QPrinter::HighResolution).resolution()); // as the drawing's printer
    Mettre_En_Page_Impression(mesure);
    QPainter p(&mesure);
    // The painter is never ended and the buffer is discarded; only the page count is used.
    return mesurer(p, zone(mesure, mesure.resolution()), document).nombrePages;
}

bool Enregistrer_Document_PDF(const Document_Journal &document, const QString &chemin, QString *erreur,
                              const Suivi_Pages &suivre)
{
    bool arrete = false;
    {
        QPrinter imprimante(QPrinter::HighResolution);
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(chemin);
        preparer(imprimante);
        // Records whether suivre asked to stop, so a stop can be told apart from a failed write.
        const bool dessine = Dessiner_Document_Journal(imprimante, document, [&](int page, int pages) {
            arrete = suivre && !suivre(page, pages);
            return !arrete;
        });
        // Success needs both a finished drawing and a file at the path.
        if (dessine && QFileInfo(chemin).isFile())
            return true;
    }
    // When stopped, the partial file is removed and no message is given.
    if (arrete) {
        QFile::remove(chemin);
        if (erreur)
            erreur->clear();
        return false;
    }
    if (erreur)
        *erreur = QStringLiteral("Le fichier PDF n'a pas pu être écrit: ") + chemin;
    return false;
}

// Writes the PDF on a std::async thread while this thread polls every 20 ms. Each poll updates the
// progress window, processes events and turns "Arrêter" into arret, which the callback returns at
// the next page break. Everything the thread reaches by reference lives in this frame, and this
// frame cannot return before fin.get().
bool Enregistrer_Document_PDF_En_Fond(const Document_Journal &document, const QString &chemin, QWidget *parent,
                                      QString *erreur)
{
    std::atomic<int> faites{0};
    std::atomic<int> pages{0}; // known once the drawing has measured the document
    std::atomic<bool> arret{false};
    // A 0..0 range shows a busy bar until the drawing reports the page count.
    QProgressDialog progression(QStringLiteral("Écriture du journal en PDF..."), QStringLiteral("Arrêter"), 0, 0,
                                parent);
    progression.setObjectName(QStringLiteral("Progression_PDF"));
    progression.setWindowTitle(QStringLiteral("Journal en PDF"));
    progression.setWindowModality(Qt::WindowModal);
    progression.setMinimumDuration(500);
    // With auto close and reset off, the window stays up until this function returns.
    progression.setAutoClose(false);
    progression.setAutoReset(false);
    QString erreur_fil;
    auto fin = std::async(std::launch::async, [&] {
        return Enregistrer_Document_PDF(document, chemin, &erreur_fil, [&](int page, int total) {
            pages = total;
            faites = page;
            return !arret;
        });
    });
    while (fin.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (pages > 0 && progression.maximum() != pages)
            progression.setMaximum(pages);
        progression.setValue(faites);
        QCoreApplication::processEvents();
        if (progression.wasCanceled())
            arret = true;
    }
    const bool ok = fin.get();
    if (erreur)
        *erreur = erreur_fil;
    if (ok && parent)
        Dire_Ou_Est_Le_Fichier(parent, QStringLiteral("Journal en PDF"), chemin);
    return ok;
}

// Each time the dialog asks for pages, paintRequested redraws the whole document onto the printer
// it passes. The document is borrowed by reference for as long as exec() runs.
void Apercu_Document_Journal(const Document_Journal &document, QWidget *parent)
{
    QPrinter imprimante(QPrinter::HighResolution);
    preparer(imprimante);
    QPrintPreviewDialog apercu(&imprimante, parent);
    apercu.setObjectName(QStringLiteral("Apercu_Impression"));
    apercu.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    QObject::connect(&apercu, &QPrintPreviewDialog::paintRequested, &apercu,
                     [&document](QPrinter *p) { Dessiner_Document_Journal(*p, document); });
    Placer_Sur_Ecran(apercu, QSize(1100, 800));
    apercu.exec();
}

// Widths follow the weights; the last cell takes what is left up to page.right(). Example: page
// 0..999 and weights 1, 2, 1 give cells of 250 and 500, then 999 − 750 = 249. With all weights 0
// the divisor becomes 1, so all cells but the last are empty; with no columns the list is empty.
QList<QRect> Cases_Colonnes(const QRect &page, int y, int hauteur, const QList<Colonne_Document> &cols)
{
    int total = 0;
    for (const Colonne_Document &c : cols)
        total += c.Poids;
    QList<QRect> r;
    int x = page.left();
    for (int i = 0; i < cols.size(); ++i) {
        const int l = i + 1 == cols.size() ? page.right() - x : page.width() * cols.at(i).Poids / qMax(1, total);
        r << QRect(x, y, l, hauteur);
        x += l;
    }
    return r;
}
