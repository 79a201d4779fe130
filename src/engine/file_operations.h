#pragma once
// One operator's queue of operations (Djezzy_list, Ooredoo_List, Mobilis_List): rows taken in
// order by the engine, never persisted. Besides the operations launched by the user, the engine
// inserts housekeeping rows: a signal check (887) and a balance reading (888) whose figure
// becomes the new balance of the operation before it and the old balance of the one after.

#include "journal/codes_transfert.h"

#include <QDateTime>
#include <QString>

#include <deque>

struct Ligne_File
{
    static constexpr Mode_Operation Mode_Signal = Mode_Operation::Signal;
    static constexpr Mode_Operation Mode_Credit = Mode_Operation::Credit;
    // Stands in the number column of housekeeping rows; never dialled.
    static inline const QString Numero_Fictif = QStringLiteral("0799999999");

    int Transfert_ID = 0;
    QString Numero;
    double Montant = 0;
    QDateTime Date;
    Mode_Operation Mode_ID = Mode_Operation::Aucun;
    int Reponse = 0;
    int Precedent_ID = 0; // balance row: the operation whose Nouveau_Credit it fills
    int Suivant_ID = 0;   // balance row: the operation whose Ancien_Credit it fills
    QString Choix;
    QString N_Serie;      // Mobilis activation: the identity string sent to "444"
    bool Reprise = false; // its take got no answer: it may be taken already (never sent)

    bool Est_Menage() const { return Mode_ID == Mode_Signal || Mode_ID == Mode_Credit; }
};

using File_Operations = std::deque<Ligne_File>;
