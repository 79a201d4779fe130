/*
 * Dispatches a workbook file to the .xlsx or .xls reader according to its first bytes, and holds
 * the helpers both readers share. Poser_Cellule stores each cell's text in 0-based rows,
 * Feuille_Lue::Cellule reads it back 1-based, and Texte_Nombre_Tableur renders numbers as a
 * sheet's General format shows them.
 */
#include "tableur/classeur_lu.h"

#include "tableur/lecture_classeur_interne.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

QString Feuille_Lue::Cellule(int ligne, int colonne) const
{
    if (ligne < 1 || ligne > Lignes.size())
        return QString();
    // Cellule(1, 2) reads Lignes[0][1]; a row only reaches its last placed cell, so a column past
    // its end also gives "".
    const QStringList &l = Lignes.at(ligne - 1);
    return colonne >= 1 && colonne <= l.size() ? l.at(colonne - 1) : QString();
}

void Poser_Cellule(Feuille_Lue &feuille, int ligne, int colonne, const QString &texte)
{
    // Empty text is dropped, so blank cells, and the empty text of a non-finite number, never
    // lengthen a row or a sheet.
    if (ligne < 0 || colonne < 0 || texte.isEmpty())
        return;
    if (feuille.Lignes.size() <= ligne)
        feuille.Lignes.resize(ligne + 1);
    QStringList &l = feuille.Lignes[ligne];
    while (l.size() <= colonne)
        l.append(QString());
    l[colonne] = texte;
}

QString Texte_Nombre_Tableur(double valeur)
{
    if (!std::isfinite(valeur))
        return QString();
    // Whole values below 1e15 print without decimals: 661234567.0 gives "661234567".
    if (valeur == std::floor(valeur) && std::fabs(valeur) < 1e15)
        return QString::number(qint64(valeur));
    QString t = QString::number(valeur, 'g', 15);
    // Past 15 digits the 'g' form switches to an exponent; it is then redone as an uppercase
    // exponent with 8 decimals, so 1.5e20 becomes 1.50000000E+20.
    if (t.contains(QLatin1Char('e')))
        t = QString::number(valeur, 'E', 9 - 1); // what a sheet shows for very large or small values
    return t;
}

std::optional<Classeur_Lu> Lire_Classeur(const QString &chemin, QString *erreur)
{
    QString e;
    Classeur_Lu c;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erreur)
            *erreur = QStringLiteral("Impossible d'ouvrir le fichier « %1 »!").arg(QFileInfo(chemin).fileName());
        return std::nullopt;
    }
    // The content decides, not the extension: a zip is an .xlsx, an OLE compound file an .xls.
    const QByteArray debut = f.read(8);
    // Only the signature is read; the file is closed so that each reader can reopen it by path. A
    // file shorter than the signature matches neither branch.
    f.close();
    bool lu = false;
    if (debut.startsWith("PK"))
        lu = Lire_Classeur_Xlsx(chemin, c, e);
    else if (debut.startsWith("\xD0\xCF\x11\xE0"))
        lu = Lire_Classeur_Xls(chemin, c, e);
    else
        e = QStringLiteral("Le fichier « %1 » n'est pas un classeur Excel (.xlsx ou .xls)!")
                .arg(QFileInfo(chemin).fileName());
    // A readable workbook without any sheet is refused too, so a returned workbook always has at
    // least one.
    if (lu && c.Feuilles.isEmpty()) {
        lu = false;
        e = QStringLiteral("Le classeur « %1 » ne contient aucune feuille!").arg(QFileInfo(chemin).fileName());
    }
    if (!lu) {
        if (erreur)
            *erreur = e;
        return std::nullopt;
    }
    return c;
}
