#pragma once
// Rules of the operator panels' gauges, kept apart from the widgets that draw them.

#include <QtGlobal>

// Ten signal bars, bar 1 at the bottom. Bar k is lit from the figure 5k+1 on (6, 11, ... 51):
// a real reading (0 to 31) lights at most six; 99, the modem's "cannot measure", lights all.
constexpr int Nombre_Barres_Signal = 10;
constexpr bool Barre_Signal_Allumee(int barre, int figure) { return figure >= 5 * barre + 1; }
constexpr int Barres_Signal_Allumees(int figure)
{
    int n = 0;
    for (int k = 1; k <= Nombre_Barres_Signal; ++k)
        n += Barre_Signal_Allumee(k, figure) ? 1 : 0;
    return n;
}
// Widths of bars 1 to 10 in pixels, bottom to top.
constexpr int Largeur_Barre_Signal[Nombre_Barres_Signal] = {11, 12, 13, 14, 15, 17, 19, 21, 25, 30};

// Battery percent as the gauge shows it.
constexpr int Niveau_Batterie_Borne(int niveau) { return niveau < 0 ? 0 : (niveau > 100 ? 100 : niveau); }
