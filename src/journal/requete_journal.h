#pragma once
// The queries behind the journal copy: the rows of the journal (or of the journal and the
// archive, UNION ALL) that match a filter, its condition inside each table's select with bound
// values, the customer's name by a left join, sorted by the server on the chosen index; and the
// reading of those rows into Ligne_Transfert. Used on the window's thread for small loads and by
// the background loader for everything else.

#include "journal/filtre_journal.h"
#include "journal/ligne_transfert.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

struct Requete_Journal
{
    QString sql;
    QVariantList valeurs;
};

// avecArchive: the archive table is read too. index: "TRANSFERT_ID_DESC", "MONTANT_TRANSFERT_ASC", ...
// (an unknown name sorts newest first). limite > 0: only the first rows in that order (each
// table's select stops there too, so the server sorts no more than it sends).
Requete_Journal Requete_Lignes_Journal(bool avecArchive, const Filtre_Journal &filtre, const QString &index,
                                       int limite = 0);

// The rows with those keys, whatever the filter.
Requete_Journal Requete_Lignes_Par_ID(bool avecArchive, const QList<int> &ids);

// Runs the query and appends its rows (look-ups and calculated fields filled, user names from
// utilisateurs). annule is asked now and then; when it answers true the reading stops and the
// function returns false with an empty erreur.
bool Lire_Lignes_Journal(QSqlDatabase db, const Requete_Journal &requete, const QHash<int, QString> &utilisateurs,
                         Lignes_Journal &lignes, const std::function<bool()> &annule,
                         QString *erreur);

// User_ID -> Nom of every user.
QHash<int, QString> Lire_Utilisateurs(QSqlDatabase db);
