#pragma once
// Stable names of serial devices. The kernel numbers USB serial ports in the order they appear
// (/dev/ttyUSB0, 1, ...), and a replug or a reboot moves them; udev keeps links that do not
// move: <racine>/by-path/… names the USB socket, <racine>/by-id/… the device's maker, model and
// serial. The ports list and the settings keep these names. The root is /dev/serial unless
// "Structure_Gros.ini" [Ports] Racine_Serie names another folder (a test, the demonstration).

#include <QHash>
#include <QString>

struct Nom_Stable
{
    QString Chemin;  // the link: by-path when there is one, else by-id
    QString Par_Id;  // the by-id link's name, which tells maker and model
};

// Canonical device ("/dev/ttyUSB0", "/dev/pts/4") -> its stable names.
QHash<QString, Nom_Stable> Noms_Stables(const QString &racine);

// "usb-HUAWEI_Technology_HUAWEI_Mobile-if00-port0" -> "HUAWEI Technology HUAWEI Mobile".
QString Modele_Du_Nom_Par_Id(const QString &nom);

QString Racine_Ports_Serie(const QString &dossier_programme);

// The device behind a path (a link followed to its end); the path itself when it does not exist.
QString Chemin_Canonique(const QString &chemin);
