#include "accounts/controle_dettes.h"

QList<Dette_Inexpliquee> Controler_Dettes(QSqlDatabase, const QDate &, QString *)
{
    return {};
}
