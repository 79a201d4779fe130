#pragma once
// The shop's particulars (one row of informations_personnelles_table) as the settings dialog
// shows and saves them, and the wilaya list of its chooser. Saving replaces the row in one
// transaction, so a refused insert leaves the old row in place. The six operator columns
// (point of sale and distributor per operator) are not shown by the dialog; they are carried
// over from the old row so the contracts keep them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

struct Informations_Personnelles
{
    QString Raison_Sociale; // 100
    QString RC;             // 50
    QString IDentFisc;      // 50
    QString ART;            // 50
    QString Adresse;        // 100
    int Wilaya_ID = 0;      // 0 = none chosen (stored null)
    QString Ville;          // 50
    QString Postal_Code;    // 6
    QString Tel;            // 15
    QString Fax;            // 15
    QString Email;          // 50
    QByteArray Logo;        // JPEG data; empty = no logo (stored null)

    bool operator==(const Informations_Personnelles &o) const;
};

// The first row; an empty record when the table has none. False with the database error.
bool Lire_Informations(QSqlDatabase db, Informations_Personnelles *info, QString *erreur = nullptr);
bool Enregistrer_Informations(QSqlDatabase db, const Informations_Personnelles &info, QString *erreur = nullptr);

// (Wilaya_ID, Wilaya_Nom) in number order.
QList<QPair<int, QString>> Lire_Wilayas(QSqlDatabase db, QString *erreur = nullptr, bool *ok = nullptr);
