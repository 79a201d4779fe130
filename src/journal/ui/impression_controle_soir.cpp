/*
 * Lays out the evening control document on a printer, for printing, for a PDF file or for a print
 * preview. The layout has the shop header, a title and period, then sections of wrapped table rows
 * with page breaks and "Page n / N" feet. Dessiner_Controle_Soir runs Dessin twice on the same
 * painter. The first pass has no printer and only counts pages; the second has the count and
 * draws. Both passes must therefore make the same layout choices, so every font that a measurement
 * depends on is set in both.
 */
#include "journal/ui/impression_controle_soir.h"

#include "journal/ui/impression_journal.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

void preparer_controle(QPrinter &imprimante)
{
    Mettre_En_Page_Impression(imprimante);
    imprimante.setDocName(QStringLiteral("Contrôle du soir"));
}

// One walk over the document: with peindre false it only counts the pages, so that the drawing
// pass can write "Page n / N".
class Dessin
{
public:
    // Sizes come from the 9-point font on the printer's device. With a 40-pixel font height, a row
    // is 60 pixels high and the foot band is 80.
    Dessin(QPainter &p, QPrinter *imprimante, const QRect &page, const Document_Controle_Soir &d, int pages)
        : m_p(p), m_imprimante(imprimante), m_page(page), m_d(d), m_pages(pages),
          m_normal(Police_Impression(9), p.device())
    {
        m_ligne = m_normal.height() * 3 / 2;
        m_pied = m_normal.height() * 2;
    }

    int Parcourir()
    {
        entete();
        for (const Section_Document &s : m_d.Sections)
            section(s);
        pied();
        // m_numero starts at 1 and is raised by each page break, so after the walk it is the page
        // count.
        return m_numero;
    }

private:
    bool peindre() const { return m_imprimante != nullptr; }
    int bas() const { return m_page.bottom() - m_pied; }

    void texte(const QRect &r, int alignement, const QString &t)
    {
        if (peindre())
            m_p.drawText(r, alignement, t);
    }

    void pied()
    {
        if (!peindre())
            return;
        m_p.setFont(Police_Impression(8));
        // The page number sits in the lower half of the foot band, right-aligned.
        const QRect r(m_page.left(), m_page.bottom() - m_pied / 2, m_page.width(), m_pied / 2);
        m_p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 / %2").arg(m_numero).arg(m_pages));
    }

    void nouvellePage()
    {
        pied();
        // The page number still rises in the counting pass, so both passes number pages alike.
        if (peindre())
            m_imprimante->newPage();
        ++m_numero;
        m_y = m_page.top();
    }

    void entete()
    {
        const Entete_Boutique &b = m_d.Boutique;
        int x = m_page.left();
        const int hLogo = m_normal.height() * 5;
        QImage logo;
        // The logo shows only when its bytes decode as an image; otherwise the text starts at the
        // left margin.
        const bool avecLogo = !b.Logo.isEmpty() && logo.loadFromData(b.Logo);
        if (avecLogo) {
            // Fits the logo in a box twice as wide as it is high, 5 lines high. With 40-pixel
            // lines the box is 400x200, and a 400x100 logo stays 400x100.
            const QSize taille = logo.size().scaled(hLogo * 2, hLogo, Qt::KeepAspectRatio);
            if (peindre())
                m_p.drawImage(QRect(QPoint(x, m_y), taille), logo);
            x += taille.width() + m_normal.height();
        }
        int yb = m_y;
        if (!b.Raison_Sociale.isEmpty()) {
            m_p.setFont(Police_Impression(13, true));
            const int h = QFontMetrics(m_p.font(), m_p.device()).height();
            texte(QRect(x, yb, m_page.right() - x, h), Qt::AlignLeft | Qt::AlignVCenter, b.Raison_Sociale);
            yb += h;
        }
        m_p.setFont(Police_Impression(9));
        for (const QString &l : b.Coordonnees) {
            texte(QRect(x, yb, m_page.right() - x, m_normal.height()), Qt::AlignLeft | Qt::AlignVCenter, l);
            yb += m_normal.height();
        }
        // The printing date shares the first line of the header, right-aligned across the full
        // page width.
        texte(QRect(m_page.left(), m_y, m_page.width(), m_normal.height()), Qt::AlignRight | Qt::AlignVCenter,
              m_d.Imprime_Le);
        // The title starts one line below whichever is lower: the text block or the logo.
        m_y = qMax(yb, m_y + (avecLogo ? hLogo : 0)) + m_normal.height();

        m_p.setFont(Police_Impression(16, true));
        const int ht = QFontMetrics(m_p.font(), m_p.device()).height();
        texte(QRect(m_page.left(), m_y, m_page.width(), ht), Qt::AlignHCenter | Qt::AlignVCenter, m_d.Titre);
        m_y += ht;
        m_p.setFont(Police_Impression(10, true));
        texte(QRect(m_page.left(), m_y, m_page.width(), m_normal.height()), Qt::AlignHCenter | Qt::AlignVCenter,
              m_d.Periode);
        m_y += m_normal.height() * 2;
    }

    // The height a row takes: long texts (reasons, remarks) wrap inside their column instead of
    // being cut, and the row grows to hold them.
    int hauteur(const QList<Colonne_Document> &cols, const QStringList &textes) const
    {
        const QFontMetrics fm(m_p.font(), m_p.device());
        const int marge = fm.averageCharWidth() / 2;
        // Only the column widths matter here, so the cells are laid out at y 0.
        const QList<QRect> cases = Cases_Colonnes(m_page, 0, m_ligne, cols);
        int h = m_ligne;
        for (int i = 0; i < cases.size() && i < textes.size(); ++i) {
            const QRect c = cases.at(i).adjusted(marge, 0, -marge, 0);
            // Measures the wrapped text in the cell width less a margin of half the average
            // character width on each side, with no height limit. A row keeps the same padding
            // over its text that a one-line row has.
            const QRect r = fm.boundingRect(QRect(0, 0, qMax(1, c.width()), 1 << 20), Qt::TextWordWrap, textes.at(i));
            h = qMax(h, r.height() + m_ligne - fm.height());
        }
        return qMin(h, bas() - m_page.top()); // a row never taller than a page
    }

    void ligne(const QList<Colonne_Document> &cols, const QStringList &textes, int h)
    {
        if (!peindre())
            return;
        const QFontMetrics fm(m_p.font(), m_p.device());
        const int marge = fm.averageCharWidth() / 2;
        const QList<QRect> cases = Cases_Colonnes(m_page, m_y, h, cols);
        for (int i = 0; i < cases.size() && i < textes.size(); ++i) {
            const QRect c = cases.at(i).adjusted(marge, 0, -marge, 0);
            const Qt::Alignment a = (cols.at(i).A_Droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            // Alignment is per column, and texts beyond the number of columns are not drawn.
            m_p.drawText(c, int(a) | Qt::TextWordWrap, textes.at(i));
        }
    }

    void titresColonnes(const Section_Document &s)
    {
        m_p.setFont(Police_Impression(9, true));
        QStringList titres;
        for (const Colonne_Document &c : s.Colonnes)
            titres << c.Titre;
        const int h = hauteur(s.Colonnes, titres);
        if (peindre())
            m_p.fillRect(QRect(m_page.left(), m_y, m_page.width(), h), QColor(220, 226, 240));
        ligne(s.Colonnes, titres, h);
        if (peindre()) {
            // A pen width of 0 gives a one-device-pixel line under the titles at any resolution.
            m_p.setPen(QPen(Qt::black, 0));
            m_p.drawLine(m_page.left(), m_y + h, m_page.right(), m_y + h);
        }
        m_y += h;
    }

    void section(const Section_Document &s)
    {
        m_p.setFont(Police_Impression(11, true));
        const int ht = QFontMetrics(m_p.font(), m_p.device()).height();
        // A section title never ends a page alone.
        if (m_y + ht + 2 * m_ligne > bas()) {
            nouvellePage();
            m_p.setFont(Police_Impression(11, true)); // the foot of the page left its own
        }
        texte(QRect(m_page.left(), m_y, m_page.width(), ht), Qt::AlignLeft | Qt::AlignVCenter, s.Titre);
        m_y += ht;
        // An empty section prints its Si_Vide text in place of column titles and rows.
        if (s.Lignes.isEmpty()) {
            m_p.setFont(Police_Impression(9));
            texte(QRect(m_page.left(), m_y, m_page.width(), m_ligne), Qt::AlignLeft | Qt::AlignVCenter, s.Si_Vide);
            m_y += m_ligne + m_normal.height();
            return;
        }
        titresColonnes(s);
        for (int i = 0; i < s.Lignes.size(); ++i) {
            m_p.setFont(Police_Impression(9, s.Lignes_Grasses.contains(i)));
            const int h = hauteur(s.Colonnes, s.Lignes.at(i));
            // A row that does not fit above the foot goes to a new page, under repeated column
            // titles. Since hauteur caps a row at a page's height, it always fits there.
            if (m_y + h > bas()) {
                nouvellePage();
                titresColonnes(s);
                // The row font is set again because titresColonnes left the bold title font.
                m_p.setFont(Police_Impression(9, s.Lignes_Grasses.contains(i)));
            }
            // Every second row, counting from the second, gets a light grey band.
            if (i % 2 == 1 && peindre())
                m_p.fillRect(QRect(m_page.left(), m_y, m_page.width(), h), QColor(243, 243, 243));
            ligne(s.Colonnes, s.Lignes.at(i), h);
            m_y += h;
        }
        m_y += m_normal.height();
    }

    QPainter &m_p;
    QPrinter *m_imprimante;
    QRect m_page;
    const Document_Controle_Soir &m_d;
    int m_pages;
    QFontMetrics m_normal;
    int m_ligne = 0;
    int m_pied = 0;
    int m_y = 0;
    int m_numero = 1;
};

} // namespace

bool Dessiner_Controle_Soir(QPrinter &imprimante, const Document_Controle_Soir &document)
{
    QPainter p;
    if (!p.begin(&imprimante))
        return false;
    // Painter coordinates start at the printable area's top-left, so the rectangle is moved to the
    // origin.
    QRect page = imprimante.pageLayout().paintRectPixels(imprimante.resolution());
    page.moveTopLeft(QPoint(0, 0));
    // Counting pass: no printer, 0 pages; its result feeds the drawing pass.
    const int pages = Dessin(p, nullptr, page, document, 0).Parcourir();
    Dessin(p, &imprimante, page, document, pages).Parcourir();
    // A failed begin returns false before anything is drawn; otherwise the result is that of
    // ending the painter.
    return p.end();
}

bool Enregistrer_Controle_Soir_PDF(const Document_Controle_Soir &document, const QString &chemin, QString *erreur)
{
    {
        QPrinter imprimante(QPrinter::HighResolution);
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(chemin);
        preparer_controle(imprimante);
        // Success needs both the drawing to finish and the file to exist at the path afterwards.
        // Otherwise, and only if erreur is given, the message names the path.
        if (Dessiner_Controle_Soir(imprimante, document) && QFileInfo(chemin).isFile())
            return true;
    }
    if (erreur)
        *erreur = QStringLiteral("Le fichier PDF n'a pas pu être écrit: ") + chemin;
    return false;
}

void Apercu_Controle_Soir(const Document_Controle_Soir &document, QWidget *parent)
{
    QPrinter imprimante(QPrinter::HighResolution);
    preparer_controle(imprimante);
    QPrintPreviewDialog apercu(&imprimante, parent);
    apercu.setObjectName(QStringLiteral("Apercu_Controle_Soir"));
    apercu.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    // The preview asks for a full redraw each time it refreshes. The document is captured by
    // reference, which holds because exec blocks until the preview closes.
    QObject::connect(&apercu, &QPrintPreviewDialog::paintRequested, &apercu,
                     [&document](QPrinter *p) { Dessiner_Controle_Soir(*p, document); });
    apercu.resize(1100, 800);
    apercu.exec();
}
