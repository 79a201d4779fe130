#pragma once
// The shop's particulars as every printed page of the program shows them at its top: name,
// address, contacts, registration numbers and logo, read from the shop's information row.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct Entete_Boutique
{
    QString Raison_Sociale;
    QStringList Coordonnees; // address, telephone, registration lines of the shop
    QByteArray Logo;         // image data as stored, empty for none
};

// Empty when the particulars cannot be read (a page still prints without them).
Entete_Boutique Lire_Entete_Boutique(QSqlDatabase db);
