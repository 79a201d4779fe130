/*
 * Supplies the fixed list of Mobilis distributors offered for choice and stores the chosen
 * two-digit code in the wholesale ini file.
 */
#include "activation/distributeur_mobilis.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "engine/requetes.h"

const QVector<Distributeur_Mobilis> &Distributeurs_Mobilis()
{
    // Built on the first call and shared by every later caller.
    static const QVector<Distributeur_Mobilis> d{
        {QStringLiteral("Algérie Poste (01)"), QStringLiteral("01")},
        {QStringLiteral("Assilou Com (02)"), QStringLiteral("02")},
        {QStringLiteral("Data News (03)"), QStringLiteral("03")},
        {QStringLiteral("GTS Phone (04)"), QStringLiteral("04")},
        {QStringLiteral("ATM Mobilis (05)"), QStringLiteral("05")},
    };
    return d;
}

bool Enregistrer_Code_Distributeur(const QString &dossier, const QString &code)
{
    IniFile ini(dossier, Fichiers_Ini::Structure_Gros);
    // The saved mark is written only after the code was written; either failure gives false.
    return ini.writeString(QStringLiteral("Parametres"), QStringLiteral("Code_Distributeur_Gros_Mobilis"), code)
        && ini.writeBool(QStringLiteral("Parametres"), QStringLiteral("Code_Dist_Mobilis_Gros_Enregistre"), true);
}

bool Distributeur_Mobilis_Choisi(const QString &dossier)
{
    return !Get_Additionnel_Cod_Mobilis(dossier).isEmpty();
}
