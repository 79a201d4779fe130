#pragma once
// A plain transfer as the send dialog asks it (mode 1, user 1, reply 1, "TRANSFERT").

#include "engine/demande_operation.h"

inline Demande_Operation Demande_Transfert(const QString &client, const QString &numero, double montant,
                                           double supplement)
{
    Demande_Operation d;
    d.Mode_ID = Mode_Operation::Transfert;
    d.User_ID = 1;
    d.Client = client;
    d.Numero = numero;
    d.Montant = montant;
    d.Supplement = supplement;
    d.Reponse = 1;
    d.Choix = QStringLiteral("TRANSFERT");
    return d;
}
