#include "commun/fuseau_horaire.h"

#include <QtGlobal>

#include <ctime>

void Figer_Fuseau_Horaire()
{
    // ":/etc/localtime" is the machine's zone; Qt reads it as the system zone.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}
