/*
 * Reads the quick-pick numbers from the ini file in the program folder. When that file does not
 * exist, the default entries are written to it first, and then the file is read back.
 */
#include "entry/numeros_rapides.h"

#include "commun/ini_file.h"
#include "commun/numero_saisie.h"

#include <QFileInfo>

QVector<Numero_Rapide> Numeros_Rapides_Par_Defaut()
{
    return {
        {1, QStringLiteral("Mobilis"), QStringLiteral("06 61 00 00 00")},
        {2, QStringLiteral("Djezzy"), QStringLiteral("07 70 00 00 00")},
        {3, QStringLiteral("Ooredoo"), QStringLiteral("05 50 00 00 00")},
        {4, QStringLiteral("Personnel 1"), QStringLiteral("06 60 00 00 01")},
        {5, QStringLiteral("Personnel 2"), QStringLiteral("07 70 00 00 02")},
        {6, QStringLiteral("Personnel 3"), QStringLiteral("05 50 00 00 03")},
    };
}

QVector<Numero_Rapide> Lire_Numeros_Rapides(const QString &dossierProgramme)
{
    IniFile ini(dossierProgramme, Fichier_Numeros_Rapides);
    if (!QFileInfo::exists(ini.path())) {
        for (const Numero_Rapide &n : Numeros_Rapides_Par_Defaut())
            ini.writeStrings(QStringLiteral("Numero") + QString::number(n.ID),
                             {{QStringLiteral("Nom"), n.Nom}, {QStringLiteral("Num"), n.Num}});
    }
    QVector<Numero_Rapide> r;
    // Slots 1 to Nombre_Max_Numeros_Rapides are read whatever the file holds, so a section
    // numbered beyond that count is ignored.
    for (int i = 1; i <= Nombre_Max_Numeros_Rapides; ++i) {
        const QString section = QStringLiteral("Numero") + QString::number(i);
        // Separators are stripped before the empty test, so a Num holding only spaces counts as
        // empty and its slot is skipped.
        const QString num = Numero_Sans_Separateurs(ini.readString(section, QStringLiteral("Num")));
        if (num.isEmpty())
            continue;
        // The ID is the slot number, not the position in the result, so IDs can have gaps (for
        // example 1, 2, 5).
        r.append({i, ini.readString(section, QStringLiteral("Nom")), Numero_Par_Paires(num)});
    }
    return r;
}
