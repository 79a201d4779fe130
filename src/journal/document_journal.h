#pragma once
// What a printed journal page says, apart from how it is drawn: the shop's particulars and
// logo, the title, the period and the filter of the view, the rows in view (in the grid's
// order) and the totals of the footer. The window side draws it for the printer, the preview
// and the PDF file.

#include "journal/filtre_journal.h"
#include "journal/recap.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class Transfert;

struct Colonne_Document
{
    QString Titre;
    int Poids = 1;       // share of the page width
    bool A_Droite = false; // amounts
};

struct Document_Journal
{
    QString Raison_Sociale;
    QStringList Coordonnees;  // address, telephone, registration lines of the shop
    QByteArray Logo;          // image data as stored, empty for none
    QString Titre;
    QString Periode;
    QString Filtre;
    QList<Colonne_Document> Colonnes;
    QList<QStringList> Lignes;
    QStringList Totaux;
    QString Imprime_Le;
};

// Period of a filter: "Journée du 13/12/2026", "Du 01/12/2026 au 31/12/2026" or "Toutes les dates".
QString Periode_Du_Filtre(const Filtre_Journal &filtre);
// The filter's other conditions in words ("Opérateur: Djezzy, Statut: Succès"), or
// "Aucun filtre". Customer and sub-reseller names are read from the database.
QString Description_Filtre(QSqlDatabase db, const Filtre_Journal &filtre);

// The document of the rows the journal copy shows now, with the recap totals of its filter.
// The shop's particulars and the totals are read from the database; a failing read leaves them
// out (the rows still print). pause is called every few thousand rows: the event loop may run
// there (the rows are those in view when it began, found again by their key).
Document_Journal Preparer_Document_Journal(QSqlDatabase db, const Transfert &journal, const QDateTime &maintenant,
                                           const std::function<void()> &pause = {});
