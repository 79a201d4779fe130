#pragma once
// Classeur_Ecrit: a new .xlsx workbook written with libxlsxwriter. Texts are always written as
// text (a name that starts with "=" stays a name, never a formula), amounts as numbers and dates
// as dates, so the sheet can add and sort them. Column widths follow the longest text written
// unless set. Nothing is on disk before Fermer(). A large sheet is written in constant memory:
// rows in order, each one going to a temporary file once the next begins.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

#include <utility>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

struct Style_Cellule
{
    bool Gras = false;
    bool Italique = false;
    double Taille = 0;        // points; 0 keeps the workbook's default
    bool Bordures = false;    // thin lines on the four edges
    QString Format_Nombre;    // "dd/mm/yyyy", "# ##0.00 \"DA\"", ...
};

class Classeur_Ecrit
{
public:
    enum class Memoire {
        Complete,  // cells in any order, all kept until Fermer()
        Constante, // rows in order only; for sheets of hundreds of thousands of rows
    };
    Classeur_Ecrit(const QString &chemin, const QString &nomFeuille, Memoire memoire = Memoire::Complete);
    ~Classeur_Ecrit();
    Classeur_Ecrit(const Classeur_Ecrit &) = delete;
    Classeur_Ecrit &operator=(const Classeur_Ecrit &) = delete;

    // Row and column from 0 (0, 0 is A1).
    void Texte(int ligne, int colonne, const QString &texte, const Style_Cellule &style = {});
    void Nombre(int ligne, int colonne, double valeur, const Style_Cellule &style = {});
    void Date(int ligne, int colonne, const QDate &date, const Style_Cellule &style = {});
    // A cell with only a style (borders around an empty cell).
    void Vide(int ligne, int colonne, const Style_Cellule &style);
    void Largeur(int colonne, double largeur);
    void Paysage();
    void Selectionner(int ligne, int colonne);

    // Writes the file; false with a French sentence when it cannot be written.
    bool Fermer(QString *erreur = nullptr);
    // Leaves without writing anything (an export stopped by the user).
    void Abandonner();

private:
    lxw_format *format(const Style_Cellule &s);
    void mesurer(int colonne, int longueur);

    QString m_chemin;
    QByteArray m_dossier_temporaire; // kept alive for the library
    lxw_workbook *m_classeur = nullptr;
    lxw_worksheet *m_feuille = nullptr;
    // The few styles of a sheet, looked up for every cell: a short list beats building a key.
    QVector<std::pair<Style_Cellule, lxw_format *>> m_formats;
    QVector<int> m_longueurs;
    QVector<double> m_largeursFixees;
};
