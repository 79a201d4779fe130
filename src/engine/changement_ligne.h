#pragma once
// What the engine changed in one journal row, for the window's copy of the journal. Only the
// fields set here change; the database row, written first, is the truth.

#include "journal/ligne_transfert.h"

#include <optional>

struct Changement_Ligne
{
    int Transfert_ID = 0;
    std::optional<Statut_Transfert> Status;
    std::optional<QString> Message_Transfert;
    std::optional<int> Verification;
    std::optional<std::optional<double>> Ecart;
    std::optional<double> Ancien_Credit;
    std::optional<double> Nouveau_Credit;

    void Appliquer(Ligne_Transfert &l) const
    {
        if (Status)
            l.Status = *Status;
        if (Message_Transfert)
            l.Message_Transfert = *Message_Transfert;
        if (Verification)
            l.Verification = *Verification;
        if (Ecart)
            l.Ecart = *Ecart;
        if (Ancien_Credit)
            l.Ancien_Credit = *Ancien_Credit;
        if (Nouveau_Credit)
            l.Nouveau_Credit = *Nouveau_Credit;
    }
};
