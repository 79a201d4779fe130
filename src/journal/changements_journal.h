#pragma once
// What changed in the journal since a station's last look: the server stamps every insert,
// change and removal of a journal row in order (journal_changements, filled by triggers), so
// a look reads the stamps after a mark by the key, then the changed rows by their keys (from
// the journal, and from the archive when the view shows it). Runs on any thread with its own
// connection.

#include "journal/ligne_transfert.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <vector>

struct Changements_Journal
{
    bool ok = false;
    QString erreur;
    QList<qint64> marques;          // the stamps read, ascending
    QList<int> transferts;          // the rows they name, each once
    Lignes_Journal lignes;          // those rows as stored now (absent: removed)
    bool reste_a_elaguer = false;   // the look trimmed the stamps and left some for the next
};

// Makes the stamps' table and the journal's triggers when missing. The triggers run as the
// account that makes them: the program's own, never the server's start-up one.
bool Installer_Changements_Journal(QSqlDatabase db, QString *erreur = nullptr);

// The newest stamp, 0 when none; -1 when the server cannot be read.
qint64 Derniere_Marque_Journal(QSqlDatabase db, QString *erreur = nullptr);

// Removes all but the newest garder stamps, in batches of Lot_Elagage_Changements (the triggers
// keep writing meanwhile), at most lotsMax of them. A station reads the stamps every few seconds and reloads
// its view after losing the server, so stamps that old are nobody's any more. Returns how many
// went, -1 with the database error.
constexpr int Lot_Elagage_Changements = 10000;
qint64 Elaguer_Changements_Journal(QSqlDatabase db, qint64 garder, int lotsMax = 20, QString *erreur = nullptr);

// The stamps after depuis (at most limite of them) and the rows they name.
Changements_Journal Lire_Changements_Journal(QSqlDatabase db, qint64 depuis, bool avecArchive, int limite = 2000);

// The mark to keep after a look: the newest stamp read, except behind a gap in the stamps (a
// statement that took its stamp but had not ended when read), which is read again until
// attente has passed since it was first seen. ecartDepuis holds that moment (msecs, 0: none).
qint64 Marque_Suivante(qint64 depuis, const QList<qint64> &marques, qint64 maintenant, qint64 attente,
                       qint64 &ecartDepuis);
