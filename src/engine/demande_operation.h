#pragma once
// What the send dialog or a relaunch asks the engine to carry out: one journal row to write
// and, for a number of a known operator, to send.

#include "journal/codes_transfert.h"

#include <QString>

struct Demande_Operation
{
    Mode_Operation Mode_ID = Mode_Operation::Transfert;
    int User_ID = 0;
    QString Client;        // shown in the journal copy only; the database finds it by number
    QString Numero;
    double Montant = 0;
    double Supplement = 0;
    int Reponse = 1;
    QString Choix;
};
