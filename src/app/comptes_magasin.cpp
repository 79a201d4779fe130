/*
 * Works on the owner connection. It drops the program's own triggers listed by
 * Declencheurs_A_Reprendre and recreates each family that had one dropped. It then hands the
 * account rights to Mettre_Comptes_En_Ordre. The first failing step returns false and leaves its
 * message in erreur.
 */
#include "app/comptes_magasin.h"

#include "journal/actions_operation.h"
#include "journal/changements_journal.h"
#include "storage/comptes_base.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"

bool Mettre_Base_En_Ordre(QSqlDatabase proprietaire, const Parametres_Base &base, QString *erreur)
{
    const QStringList declencheurs = Declencheurs_A_Reprendre(proprietaire, erreur);
    bool journal = false;
    bool dettes = false;
    bool payee = false;
    for (const QString &nom : declencheurs) {
        // Only the program's own triggers, each made again at once below by the statements the
        // upgrade used; another one is left as it is rather than lost.
        const bool duJournal = nom.startsWith(QLatin1String("journal_"));
        const bool desDettes = nom.contains(QLatin1String("dette_"));
        const bool dePayee = nom.endsWith(QLatin1String("_payee_livree"));
        // The name is pasted into the DROP text, so only a name that Est_Identifiant_SQL accepts
        // goes there. For example, "x_dette_payee_livree" sets both dettes and payee.
        if (!Est_Identifiant_SQL(nom) || !(duJournal || desDettes || dePayee))
            continue;
        if (!Executer_SQL(proprietaire, QStringLiteral("DROP TRIGGER IF EXISTS ") + nom, {}, erreur))
            return false;
        // The flags accumulate, so each installer runs once, however many triggers of its family
        // were dropped.
        journal = journal || duJournal;
        dettes = dettes || desDettes;
        payee = payee || dePayee;
    }
    // Only the families that lost a trigger are reinstalled. With none dropped, the code goes
    // straight to the accounts.
    if (journal && !Installer_Changements_Journal(proprietaire, erreur))
        return false;
    if (dettes && !Installer_Mouvements_Dette(proprietaire, erreur))
        return false;
    if (payee && !Installer_Garde_Payee(proprietaire, erreur))
        return false;
    return Mettre_Comptes_En_Ordre(proprietaire, base, erreur);
}
