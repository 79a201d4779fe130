#pragma once
// Classeur_Ecrit: a new .xlsx workbook written with libxlsxwriter. Texts are always written as
// text (a name that starts with "=" stays a name, never a formula), amounts as numbers and dates
// as dates, so the sheet can add and sort them. Column widths follow the longest text written
// unless set. Nothing is on disk before Fermer().

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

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
    Classeur_Ecrit(const QString &chemin, const QString &nomFeuille);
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

private:
    lxw_format *format(const Style_Cellule &s);
    void mesurer(int colonne, int longueur);

    QString m_chemin;
    lxw_workbook *m_classeur = nullptr;
    lxw_worksheet *m_feuille = nullptr;
    QHash<QString, lxw_format *> m_formats;
    QVector<int> m_longueurs;
    QVector<double> m_largeursFixees;
};
