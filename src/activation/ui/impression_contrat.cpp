/*
 * Prints a contract by setting up an A4 page, painting the Mobilis form picture when the operator
 * is Mobilis, then writing each text line at its millimetre position. Imprimer_Contrat turns
 * millimetres into device units with the printer's resolution, so the same coordinates fit a
 * physical printer, a PDF or a preview. Dessiner_Formulaire_Mobilis instead scales the painter so
 * that one unit is one design millimetre. It gets its box positions by calling Lignes_Contrat with
 * the same operator and type as the real print, but feeds it captions instead of customer data, so
 * the boxes sit where the printed texts land.
 */
#include "activation/ui/impression_contrat.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// Every contract text shares this font; it is set once before the drawing loop.
QFont Police_Contrat()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(7);
    f.setBold(true);
    return f;
}

// Captions of the form's boxes, by the contract window's field names.
Donnees_Contrat Legendes(const QString &personne)
{
    // Builds keys such as "Nom" + "Client" → "Nom_Client_Edit", the same pattern the contract
    // window uses for its field names.
    const auto n = [&personne](const char *champ) {
        return QString::fromLatin1(champ) + QLatin1Char('_') + personne + QStringLiteral("_Edit");
    };
    // Only these fields get a caption, so only they get a box when Dessiner_Formulaire_Mobilis
    // passes this map to Lignes_Contrat.
    return {
        {n("Nom"), QStringLiteral("Nom")},
        {n("Prenom"), QStringLiteral("Prénom")},
        {n("Date_Naissance"), QStringLiteral("Né(e) le")},
        {n("Lieu_Naissance"), QStringLiteral("lieu")},
        {n("Profession"), QStringLiteral("Profession")},
        {n("Adresse"), QStringLiteral("Adresse")},
        {n("Commune"), QStringLiteral("Commune")},
        {n("Wilaya"), QStringLiteral("Wilaya")},
        {n("Tel"), QStringLiteral("Tél.")},
        {n("CodePostal"), QStringLiteral("Code postal")},
        {n("NPiece"), QStringLiteral("N° de la pièce")},
        {n("Deliv_Le"), QStringLiteral("Délivrée le")},
        {n("Deliv_Par"), QStringLiteral("par")},
    };
}

} // namespace

bool Imprimer_Contrat(QPrinter &imprimante, Operateur op, int type, const QVector<Ligne_Contrat> &lignes,
                      const Reglage_Impression &marges, QString *erreur)
{
    // Full-page mode measures positions from the sheet's corner rather than from the printable
    // area, which the millimetre layout depends on.
    imprimante.setFullPage(true);
    imprimante.setPageSize(QPageSize(QPageSize::A4));
    // Mobilis prints portrait and every other operator landscape; Apercu sets the same orientation
    // before its preview.
    imprimante.setPageOrientation(op == Mobilis ? QPageLayout::Portrait : QPageLayout::Landscape);
    QPainter p;
    // erreur is written without a check, so callers must pass a valid pointer.
    if (!p.begin(&imprimante)) {
        *erreur = QStringLiteral("L'imprimante n'a pas accepté le travail d'impression.");
        return false;
    }
    // Device units per millimetre: at 1200 dpi, 1200 / 25.4 ≈ 47.24.
    const double mm = imprimante.resolution() / 25.4;
    if (op == Mobilis) {
        // The picture's rectangle is converted to device units but is not shifted by the margins,
        // so the margin settings move only the texts.
        const QRectF r = Rectangle_Image_Mobilis(type);
        Dessiner_Formulaire_Mobilis(p, QRectF(r.x() * mm, r.y() * mm, r.width() * mm, r.height() * mm), type);
    }
    p.setFont(Police_Contrat());
    p.setPen(Qt::black);
    // Empty texts are skipped; each other text gets a 200 × 6 mm single-line box, so a long value
    // runs on to the right instead of wrapping.
    for (const Ligne_Contrat &l : lignes) {
        if (l.texte.isEmpty())
            continue;
        // Margins shift texts up and left: x = 30 with marge_gau = 3 starts at 27 mm, that is 27 ×
        // 47.24 ≈ 1275 units at 1200 dpi.
        const QRectF ou((l.x - marges.marge_gau) * mm, (l.y - marges.marge_sup) * mm, 200 * mm, 6 * mm);
        p.drawText(ou, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, l.texte);
    }
    // A failure in end() means the job was not completed, even though drawing went through.
    if (!p.end()) {
        *erreur = QStringLiteral("Le travail d'impression n'a pas pu être terminé.");
        return false;
    }
    return true;
}

// Draws in design millimetres. The painter is translated to cible and scaled by cible's size over
// the design's size; a 210 mm wide design drawn 2480 units wide scales by about 11.8. save/restore
// leaves the caller's painter as it was.
void Dessiner_Formulaire_Mobilis(QPainter &p, const QRectF &cible, int type)
{
    const QRectF design = Rectangle_Image_Mobilis(type);
    const bool simple = type == Mobilis_Simple;
    p.save();
    p.translate(cible.topLeft());
    p.scale(cible.width() / design.width(), cible.height() / design.height());
    // One unit is now one millimetre of the design.
    const QColor vert(0, 140, 70);
    // Pen widths are in design millimetres too, because the scale also applies to pens.
    QPen trait(vert, 0.3);
    p.setPen(trait);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, design.width() - 2, design.height() - 2));

    auto police = [](double points, bool gras) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(gras);
        return f;
    };
    auto texte = [&p, &police](const QRectF &r, const QString &t, double taille_mm, bool gras, int alignement,
                               const QColor &couleur) {
        p.save();
        // Fonts are sized in design millimetres whatever the device resolution.
        QFont f = police(10, gras);
        // Font sizes in points would depend on the device, so the text is set at 10 pt and the
        // painter is scaled until the font's height equals taille_mm. If 10 pt measures 50 units
        // on the device and taille_mm is 2.6, echelle is 0.052. The rectangle is divided by
        // echelle so it keeps its design size.
        const double echelle = taille_mm / QFontMetricsF(f, p.device()).height();
        p.translate(r.topLeft());
        p.scale(echelle, echelle);
        p.setFont(f);
        p.setPen(couleur);
        p.drawText(QRectF(0, 0, r.width() / echelle, r.height() / echelle), alignement, t);
        p.restore();
    };

    // Heading.
    p.fillRect(QRectF(1, 1, design.width() - 2, 14), vert);
    texte(QRectF(5, 3, 60, 10), QStringLiteral("mobilis"), 8, true, Qt::AlignLeft | Qt::AlignVCenter, Qt::white);
    texte(QRectF(60, 4, design.width() - 65, 8),
          simple ? QStringLiteral("CONTRAT D'ABONNEMENT PRÉPAYÉ") : QStringLiteral("CONTRAT D'ABONNEMENT WIN CONTROL"),
          4.2, true, Qt::AlignRight | Qt::AlignVCenter, Qt::white);
    texte(QRectF(5, 17, design.width() - 10, 8),
          QStringLiteral("À remplir en lettres capitales. Un exemplaire pour l'abonné, un pour le point de vente."),
          2.6, false, Qt::AlignLeft | Qt::AlignVCenter, Qt::darkGray);

    // Boxes where the texts go: the layout's positions with their captions.
    Donnees_Contrat legendes = Legendes(QStringLiteral("Client"));
    legendes.insert(Legendes(QStringLiteral("Acheteur")));
    legendes.insert(QStringLiteral("Numeros_Edit"), QStringLiteral("N° d'appel"));
    legendes.insert(QStringLiteral("N_SIM_Edit"), QStringLiteral("N° carte SIM"));
    legendes.insert(QStringLiteral("N_Serie_Edit"), QStringLiteral("N° de série"));
    legendes.insert(QStringLiteral("IMEI_Edit"), QStringLiteral("IMEI"));
    Boutique_Contrat b;
    b.Raison_Sociale = QStringLiteral("Raison sociale");
    b.Adresse = QStringLiteral("Adresse du point de vente");
    b.Point_Vente[Mobilis] = QStringLiteral("Code point de vente");
    b.Distributeur[Mobilis] = QStringLiteral("Distributeur");
    const QVector<Ligne_Contrat> cases = Lignes_Contrat(Mobilis, type, legendes, b, QStringLiteral("Date"));
    // Boxes left of 128 mm form the left column and end at 128; boxes to the right run to 4 mm
    // before the design's right edge.
    const double droite_gauche = 128;
    for (const Ligne_Contrat &c : cases) {
        double fin = c.x < droite_gauche ? droite_gauche : design.width() - 4;
        // A box also stops 2 mm before the next box on the same row: with boxes at x = 10 and x =
        // 70 on one row, the first ends at 68.
        for (const Ligne_Contrat &autre : cases)
            if (autre.y == c.y && autre.x > c.x)
                fin = std::min(fin, double(autre.x) - 2);
        // The caption sits above the text, lower when the row above is close.
        double au_dessus = 2.4;
        // The caption gap is 2.4 mm unless a higher box in the same column is closer: a row 4 mm
        // above leaves 4 − 2.6 = 1.4 mm.
        for (const Ligne_Contrat &autre : cases)
            if (autre.y < c.y && (autre.x < droite_gauche) == (c.x < droite_gauche))
                au_dessus = std::min(au_dessus, c.y - autre.y - 2.6);
        // The box starts 1.5 mm left of the text and ends 2.6 mm below the text's top, so its
        // bottom line runs under the text. Only the bottom and left edges are drawn.
        const QRectF boite(c.x - 1.5, c.y - au_dessus, fin - c.x + 1.5, au_dessus + 2.6);
        p.setPen(QPen(vert, 0.2));
        p.drawLine(boite.bottomLeft(), boite.bottomRight());
        p.drawLine(boite.topLeft(), boite.bottomLeft());
        // Rewords two caption combinations; for example, any " à lieu" becomes ", à (lieu)".
        QString legende = c.texte;
        legende.replace(QStringLiteral(" à lieu"), QStringLiteral(", à (lieu)"));
        legende.replace(QStringLiteral("Délivrée le à par"), QStringLiteral("Délivrée le, à"));
        // The caption is 1.3 mm high, in a 1.6 mm strip at the top of the box.
        texte(QRectF(c.x - 1, c.y - au_dessus + 0.1, fin - c.x, 1.6), legende, 1.3, false, Qt::AlignLeft | Qt::AlignTop, vert);
    }

    // Section titles and signatures.
    auto titre = [&](double x, double y, double l, const QString &t) {
        // A section title is a 4 mm pale-green band with bold 2.6 mm text.
        p.fillRect(QRectF(x, y, l, 4), QColor(225, 240, 230));
        texte(QRectF(x + 1, y, l - 2, 4), t, 2.6, true, Qt::AlignLeft | Qt::AlignVCenter, vert);
    };
    // Layout positions differ by type; the Win Control form adds a conditions panel and a box
    // reserved for the operator.
    if (simple) {
        titre(3, 24, 124, QStringLiteral("Carte SIM / Terminal / Clé"));
        titre(132, 45, 63, QStringLiteral("Point de vente"));
        titre(3, 54, 124, QStringLiteral("Client / Titulaire du contrat / Utilisateur"));
        titre(3, 130, 124, QStringLiteral("Acheteur / Mandataire / Tuteur légal"));
        titre(3, 104, 124, QStringLiteral("Pièce d'identité"));
        p.setPen(QPen(vert, 0.3));
        p.drawRect(QRectF(132, 100, 63, 30));
        texte(QRectF(133, 101, 60, 4), QStringLiteral("Signature et cachet"), 2.2, false, Qt::AlignLeft, vert);
        p.drawRect(QRectF(132, 150, 63, 40));
        texte(QRectF(133, 151, 60, 4), QStringLiteral("Signature de l'abonné"), 2.2, false, Qt::AlignLeft, vert);
    } else {
        titre(3, 50, 124, QStringLiteral("Carte SIM / Terminal / Clé"));
        titre(3, 95, 124, QStringLiteral("Client / Titulaire du contrat / Utilisateur"));
        titre(3, 152, 124, QStringLiteral("Pièce d'identité"));
        titre(3, 187, 124, QStringLiteral("Acheteur / Mandataire / Tuteur légal"));
        p.setPen(QPen(vert, 0.3));
        p.drawRect(QRectF(135, 95, 68, 45));
        texte(QRectF(136, 96, 66, 4), QStringLiteral("Conditions Win Control"), 2.2, true, Qt::AlignLeft, vert);
        texte(QRectF(136, 101, 66, 38),
              QStringLiteral("L'abonné choisit chaque mois le plafond de sa consommation. Le crédit non consommé est "
                             "reporté sur le mois suivant."),
              2.0, false, Qt::AlignLeft | Qt::TextWordWrap, Qt::darkGray);
        p.drawRect(QRectF(135, 255, 68, 35));
        texte(QRectF(136, 256, 66, 4), QStringLiteral("Signature de l'abonné"), 2.2, false, Qt::AlignLeft, vert);
        p.drawRect(QRectF(5, 265, 120, 25));
        texte(QRectF(6, 266, 118, 4), QStringLiteral("Cadre réservé à Mobilis"), 2.2, false, Qt::AlignLeft, vert);
    }
    p.restore();
}
