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
};

// Makes the stamps' table and the journal's triggers when missing. The triggers run as the
// account that makes them: the program's own, never the server's start-up one.
bool Installer_Changements_Journal(QSqlDatabase db, QString *erreur = nullptr);

// The newest stamp, 0 when none; -1 when the server cannot be read.
qint64 Derniere_Marque_Journal(QSqlDatabase db, QString *erreur = nullptr);

// The stamps after depuis (at most limite of them) and the rows they name.
Changements_Journal Lire_Changements_Journal(QSqlDatabase db, qint64 depuis, bool avecArchive, int limite = 2000);

// The mark to keep after a look: the newest stamp read, except behind a gap in the stamps (a
// statement that took its stamp but had not ended when read), which is read again until
// attente has passed since it was first seen. ecartDepuis holds that moment (msecs, 0: none).
qint64 Marque_Suivante(qint64 depuis, const QList<qint64> &marques, qint64 maintenant, qint64 attente,
                       qint64 &ecartDepuis);
