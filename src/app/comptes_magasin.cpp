#include "app/comptes_magasin.h"

#include "journal/changements_journal.h"
#include "storage/comptes_base.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"

bool Mettre_Base_En_Ordre(QSqlDatabase proprietaire, const Parametres_Base &base, QString *erreur)
{
    const QStringList declencheurs = Declencheurs_A_Reprendre(proprietaire, erreur);
    bool journal = false;
    bool dettes = false;
    for (const QString &nom : declencheurs) {
        if (!Est_Identifiant_SQL(nom))
            continue;
        // Each is made again at once below by the same statements the upgrade used.
        if (!Executer_SQL(proprietaire, QStringLiteral("DROP TRIGGER IF EXISTS ") + nom, {}, erreur))
            return false;
        if (nom.startsWith(QLatin1String("journal_")))
            journal = true;
        else
            dettes = true;
    }
    if (journal && !Installer_Changements_Journal(proprietaire, erreur))
        return false;
    if (dettes && !Installer_Mouvements_Dette(proprietaire, erreur))
        return false;
    return Mettre_Comptes_En_Ordre(proprietaire, base, erreur);
}
