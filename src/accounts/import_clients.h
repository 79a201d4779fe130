#pragma once
// The import of a client list from a workbook: its first sheet, the name in column B and the
// number or numbers in column C, from row 2 to the end of the list: the first row whose name and
// number cells are both empty, even if rows follow (a sheet often keeps totals or notes below its
// list; the summary counts those rows, left unread). Each row is stored in one transaction: the client found
// by name (without regard to case) is reused, otherwise created, and each of the row's valid
// numbers is given to him; a row refused leaves nothing behind. The summary counts what was
// read, stored and refused, and says why; it names each row given to a client who already had
// that name (two people of one name would share one debt), unless column A holds the same
// client number as the row before it (a list exported by the program: one row per number).

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct Feuille_Lue;

// The numbers of a cell, each as the client window stores it (Numero_Telephone_Valide): a lost
// leading zero put back, "+213 ", "+213 0", "00213" and a run 213xxxxxxxxx (the "+" lost by the
// spreadsheet) read as the national number; digits in groups ("06 61 23 45 67") joined; two
// whole numbers run together cut apart. Pieces of the cell are separated by "/", ",", ";", a
// line break or a word. A number with extra digits ("066123454700", "06 61 23 45 47 00") is
// never cut into another number: it goes to Chiffres_En_Trop; anything else that is not a
// number goes to Rejets; both as they were read.
struct Numeros_Normalises
{
    QStringList Numeros;
    QStringList Rejets;
    QStringList Chiffres_En_Trop;
};
Numeros_Normalises Normaliser_Numero(const QString &texte);

struct Bilan_Import
{
    int Lues = 0;          // rows with a name or a number
    int Enregistrees = 0;
    int Refusees = 0;
    int Non_Lues = 0;      // non-empty rows below the end of the list, left unread
    int Clients_Crees = 0;
    int Numeros_Ajoutes = 0;
    int Rattachees = 0;    // rows stored under a client that already had that name
    bool Interrompue = false;
    QStringList Motifs;    // "Ligne 7: ..." for each refused row and each number left out

    // The summary shown at the end, in French.
    QString Texte() const;
};

class Import_Clients
{
public:
    explicit Import_Clients(QSqlDatabase db) : m_db(db) {}

    // progression(done, total) is called after each row; returning false stops the import
    // after that row.
    Bilan_Import Importer(const Feuille_Lue &feuille,
                          const std::function<bool(int faites, int total)> &progression = {});

    // One row (ligne: its number in the sheet, for the messages).
    // cle: column A (the Client_ID of an exported list), "" when absent.
    void Importer_Ligne(int ligne, const QString &nom, const QString &numeros, Bilan_Import &bilan,
                        const QString &cle = QString());

private:
    QSqlDatabase m_db;
    // Per client stored by this import: the first row that used him and the key it carried.
    struct Vu
    {
        int Ligne = 0;
        QString Cle;
        bool Cree = false;
    };
    QHash<int, Vu> m_vus;
};
