#pragma once
// The import of a client list from a workbook: its first sheet, the name in column B and the
// number or numbers in column C, from row 2 to the sheet's last row (a blank row is skipped and
// counted, it does not end the import). Each row is stored in one transaction: the client found
// by name (without regard to case) is reused, otherwise created, and each of the row's valid
// mobile numbers is given to him; a row refused leaves nothing behind. The summary counts what
// was read, stored and refused, and says why.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct Feuille_Lue;

// The numbers of a cell: every character but the digits dropped, a lost leading zero put back,
// and a run of digits cut into ten-digit numbers ("661234567 771234567" gives two numbers).
// Numbers that are not Algerian mobile numbers (05, 06 or 07 and eight digits) and a short rest
// go to Rejets, as they were read.
struct Numeros_Normalises
{
    QStringList Numeros;
    QStringList Rejets;
};
Numeros_Normalises Normaliser_Numero(const QString &texte);

// Ten digits, 05, 06 or 07 first.
bool Numero_Mobile_Algerien(const QString &numero);

struct Bilan_Import
{
    int Lues = 0;          // rows with a name or a number
    int Enregistrees = 0;
    int Refusees = 0;
    int Vides = 0;         // blank rows between the first and the last
    int Clients_Crees = 0;
    int Numeros_Ajoutes = 0;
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
    void Importer_Ligne(int ligne, const QString &nom, const QString &numeros, Bilan_Import &bilan);

private:
    QSqlDatabase m_db;
};
