#pragma once
// Where a free-standing window opens: at its designed size, reduced to what the screen shows
// (a shop's 1366x768 screen less its task bar and the window's frame), centred on that screen.
// Used instead of maximising, so that the window does not hide the journal behind it.

#include <QRect>
#include <QSize>

class QWidget;

// Room kept for the frame and title bar the window manager adds around the window.
inline constexpr int Marge_Cadre_Fenetre = 40;

// voulue reduced to disponible less the frame's room; never below 200x150.
QSize Taille_Sur_Ecran(QSize voulue, const QRect &disponible);

// The screen area the window is shown on (its own screen, or the primary one).
QRect Zone_Ecran(const QWidget &fenetre);

// Resizes fenetre to Taille_Sur_Ecran(voulue) and centres it on its screen's available area.
void Placer_Sur_Ecran(QWidget &fenetre, QSize voulue);
