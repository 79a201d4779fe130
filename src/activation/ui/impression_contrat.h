#pragma once
// Drawing a contract on a printer: the page orientation of the operator, the Mobilis form
// picture first (never moved by the margins), then each text at its position in millimetres
// less the operator's margins, top-left aligned, in the contract font (Tahoma bold 7 pt).
// The unit is the millimetre of the printer's resolution, whatever font the surface holds.

#include "activation/contrat.h"

class QPainter;
class QPrinter;

// Prints one document; false with the reason when the job could not be made.
bool Imprimer_Contrat(QPrinter &imprimante, Operateur op, int type, const QVector<Ligne_Contrat> &lignes,
                      const Reglage_Impression &marges, QString *erreur);

// The Mobilis contract form (type 1 "Mobilis simple", 2 "Win control"), the project's own
// drawing: boxes and captions where the contract's texts go. cible: where its design rectangle
// (Rectangle_Image_Mobilis, millimetres) lands on the painter.
void Dessiner_Formulaire_Mobilis(QPainter &p, const QRectF &cible, int type);
