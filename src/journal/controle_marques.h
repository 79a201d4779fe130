#pragma once
// The rows of a day the evening check lists for a person besides the gaps and unknown outcomes:
// a failure its balance contradicts, a hand settlement the balance contradicted (with who
// settled it), and operations still waiting or in a dialogue minutes after they were taken or
// created (an outcome write lost or a station stopped). Reads only; the evening check calls it.

#include "journal/codes_transfert.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

struct Ligne_Marquee
{
    int Transfert_ID = 0;
    QDateTime Moment;  // when the telephone took it (else when it was created)
    QString Numero;
    double Montant = 0;
    Statut_Transfert Status = Statut_Transfert::En_Attente;
    int Verification = 0;
    std::optional<double> Ecart;
    QString Regle_Par; // the person who settled it, when one did
    QString Poste;
};

// Rows older than minutes_bloquees still "En attente" or "En cours" count as left behind.
QList<Ligne_Marquee> Lire_Lignes_Marquees(QSqlDatabase db, const QDate &jour, int minutes_bloquees, QString *erreur);

// Its cells in the evening check's table of rows to look at: operator, time, number, amount,
// state, reason.
QStringList Cellules_Ligne_Marquee(const Ligne_Marquee &l);
