#pragma once
// Recording of the operations made outside the program: the manual operation (mode 11,
// status 11, "OPERATION MANUELLE") booked to the client who owns the number, and the extra
// operation (mode 156, status 10, "OPÉRATION EXTRA") booked to that client and to a
// sub-reseller. Nothing goes to a device: one journal row and the debts, raised by relative
// updates by the amount alone (the fee is not owed), all in one transaction, so a failure
// leaves neither a row without its debts nor debts without their row.
//
// Called by the two manual-operation windows after their check chain; the row returned is
// what the main window's journal copy shows.

#include "journal/ligne_transfert.h"
#include "storage/horloge_serveur.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

struct Operation_Manuelle
{
    enum class Genre { Manuelle, Extra };

    Genre genre = Genre::Manuelle;
    QString Numero;        // ten digits, no separator
    QString Client;        // name shown in the entry window, empty for none
    int Client_ID = 0;     // 0: no client's debt moves
    double Montant = 0;
    double Supplement = 0;
    int User_ID = 0;
    int Depanneur_ID = 0;  // extra operation only
    QString Depanneur;     // extra operation only
    QDateTime Instant = Horloge_Serveur::Maintenant();
    QString Poste;         // this station, recorded on the row and with the debt movements ("": none)
};

// Writes the row and moves the debts; the new Transfert_ID, 0 with the error (nothing written).
int Enregistrer_Operation_Manuelle(QSqlDatabase db, const Operation_Manuelle &op, QString *erreur = nullptr);

// The row as written, for the journal copy (Transfert_ID as given).
Ligne_Transfert Ligne_Operation_Manuelle(const Operation_Manuelle &op, int transfertId);
