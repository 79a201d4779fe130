#pragma once
// Reading a workbook (.xlsx or .xls) the way a user sees it: its sheets in the workbook's order
// (the first is the first tab, whichever sheet was active when it was saved), and each cell as
// the text the spreadsheet displays: 661234567 reads "661234567", never "661234567.0" nor
// "6.61E+08"; a date reads "dd/MM/yyyy"; a number shown with leading zeros keeps them.
// .xlsx goes through minizip and QXmlStreamReader, .xls through freexl.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct Feuille_Lue
{
    QString Nom;
    QVector<QStringList> Lignes; // Lignes[0] is row 1; a row holds its cells from column A

    int Nombre_Lignes() const { return Lignes.size(); }
    // Row and column counted from 1 as the spreadsheet does (1, 2 is B1); "" outside the data.
    QString Cellule(int ligne, int colonne) const;
};

struct Classeur_Lu
{
    QVector<Feuille_Lue> Feuilles;
};

// The whole workbook; nullopt with a French sentence when the file cannot be read.
std::optional<Classeur_Lu> Lire_Classeur(const QString &chemin, QString *erreur = nullptr);

// The text a sheet shows for a number in its General format (15 significant digits, no
// exponent for whole numbers up to 15 digits, a point for decimals).
QString Texte_Nombre_Tableur(double valeur);
