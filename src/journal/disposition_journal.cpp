/*
 * Seeds the journal grid's column widths into the grid's layout ini file, once: the widths come
 * from a fixed list and are written as pairs of column index and width.
 */
#include "journal/disposition_journal.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"

QList<int> Largeurs_Initiales_Journal()
{
    // The status column holds its longest forms ("Succès (supprimée)") at 1366 pixels.
    return {42, 120, 133, 124, 113, 90, 141, 121, 121, 88, 132, 54, 70};
}

void Ecrire_Disposition_Initiale_Journal(const QString &dossierProgramme, const QString &section)
{
    IniFile ini(dossierProgramme, Fichiers_Ini::DBGrid_Gros);
    // Any saved key, even for one column, counts as a saved layout, so a user's widths are never
    // overwritten.
    if (!ini.readSection(section).isEmpty())
        return;
    QList<QPair<QString, QString>> valeurs;
    const QList<int> largeurs = Largeurs_Initiales_Journal();
    for (int i = 0; i < largeurs.size(); ++i)
        valeurs << qMakePair(QString::number(i), QString::number(largeurs.at(i)));
    ini.writeStrings(section, valeurs);
}
