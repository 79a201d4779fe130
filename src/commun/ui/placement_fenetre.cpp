/*
 * Sizes and centres a free-standing window on its screen. Placer_Sur_Ecran takes the area from
 * Zone_Ecran, shrinks the wanted size with Taille_Sur_Ecran without going under the window's
 * minimum, then keeps the top-left corner inside the area.
 */
#include "commun/ui/placement_fenetre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QSize Taille_Sur_Ecran(QSize voulue, const QRect &disponible)
{
    if (!disponible.isValid())
        return voulue;
    // Example: an available area of 1366x728 leaves 1326x688, so a wanted 1400x900 becomes
    // 1326x688.
    const QSize place(qMax(200, disponible.width() - Marge_Cadre_Fenetre),
                      qMax(150, disponible.height() - Marge_Cadre_Fenetre));
    return voulue.boundedTo(place);
}

QRect Zone_Ecran(const QWidget &fenetre)
{
    const QScreen *ecran = fenetre.screen() ? fenetre.screen() : QGuiApplication::primaryScreen();
    return ecran ? ecran->availableGeometry() : QRect();
}

void Placer_Sur_Ecran(QWidget &fenetre, QSize voulue)
{
    const QRect zone = Zone_Ecran(fenetre);
    const QSize taille = Taille_Sur_Ecran(voulue, zone).expandedTo(fenetre.minimumSize());
    fenetre.resize(taille);
    if (zone.isValid()) {
        QRect cadre(QPoint(), taille);
        cadre.moveCenter(zone.center());
        // The title bar stays on the screen even when the window is taller than the room.
        fenetre.move(qMax(zone.left(), cadre.left()), qMax(zone.top(), cadre.top()));
    }
}
