#pragma once
// COM numbers, as the settings files keep them, and the devices they stand for. Number N is
// the value of key "COM" + N in section [Ports] of "Structure_Gros.ini" (COM3=/dev/ttyUSB2);
// without that key, /dev/ttyS(N-1). 0 means no device. Read at every call, so an edited map
// takes effect at the next port assignment.

#include <QString>

QString Peripherique_Du_Com(const QString &dossier_programme, int com);
