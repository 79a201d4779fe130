/*
 * Backup services: the owner's access to the local server through its socket, the second backup
 * folder kept in Parametre_Gros.ini, and the check of a restored database. Verifier_Base_Restauree
 * adds the messages of the debt check to those of the trigger check against Gardes_Attendues; an
 * empty list means both found nothing.
 */
#include "app/sauvegarde_boutique.h"

#include "accounts/controle_dettes.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/comptes_base.h"
#include "storage/serveur_local.h"
#include "storage/sql.h"

#include <QSqlQuery>

Acces_Base Acces_Base_Locale(const QString &dossierProgramme, const Parametres_Base &base)
{
    Acces_Base a;
    // The owner, through the local socket: the everyday account may not drop or make tables and
    // triggers, which a restore does; the system user's own login needs no password.
    Q_UNUSED(base);
    // No host, port or password is taken from the settings: only the socket path and the owner
    // account.
    a.Socket = Serveur_Local::Chemin_Socket(dossierProgramme);
    a.Utilisateur = Compte_Proprietaire();
    return a;
}

QString Second_Dossier_Sauvegarde(const QString &dossierProgramme)
{
    // Empty when the key is absent or holds only spaces.
    return IniFile(dossierProgramme, Fichiers_Ini::Parametre_Gros)
        .readString(QStringLiteral("Sauvegarde"), QStringLiteral("Second_Dossier"), QString())
        .trimmed();
}

void Definir_Second_Dossier_Sauvegarde(const QString &dossierProgramme, const QString &chemin)
{
    // Stored trimmed, as it is read back.
    IniFile(dossierProgramme, Fichiers_Ini::Parametre_Gros)
        .writeString(QStringLiteral("Sauvegarde"), QStringLiteral("Second_Dossier"), chemin.trimmed());
}

QStringList Gardes_Attendues()
{
    // Lower case, to match the LOWER(TRIGGER_NAME) of the check.
    return {QStringLiteral("client_dette_ajout"),        QStringLiteral("client_dette_modification"),
            QStringLiteral("client_dette_suppression"),  QStringLiteral("depanneur_dette_ajout"),
            QStringLiteral("depanneur_dette_modification"), QStringLiteral("depanneur_dette_suppression"),
            QStringLiteral("mouvement_dette_intouchable"), QStringLiteral("mouvement_dette_ineffacable"),
            QStringLiteral("journal_ajout"),             QStringLiteral("journal_modification"),
            QStringLiteral("journal_suppression")};
}

QStringList Verifier_Base_Restauree(QSqlDatabase db)
{
    QStringList problemes;
    QString erreur;
    // A failed control is reported, and the trigger check still runs.
    const QList<Dette_Inexpliquee> dettes = Controler_Dettes(db, QDate(), &erreur);
    if (!erreur.isEmpty())
        problemes << QStringLiteral("Les dettes n'ont pas pu être contrôlées: ") + erreur;
    for (const Dette_Inexpliquee &d : dettes)
        if (qAbs(d.Credit - d.Somme_Mouvements) >= 0.005)
            problemes << QStringLiteral("La dette de %1 (%2 DA) n'est pas la somme de ses mouvements (%3 DA).")
                             .arg(d.Nom)
                             .arg(d.Credit, 0, 'f', 2)
                             .arg(d.Somme_Mouvements, 0, 'f', 2);
    // DATABASE() limits the list to the connection's current schema.
    QSqlQuery q = Executer_Requete(db, QStringLiteral("SELECT LOWER(TRIGGER_NAME) FROM information_schema.TRIGGERS "
                                                      "WHERE TRIGGER_SCHEMA=DATABASE()"));
    QStringList presentes;
    while (q.next())
        presentes << q.value(0).toString();
    // One message per missing guard; triggers not in the list are ignored.
    for (const QString &g : Gardes_Attendues())
        if (!presentes.contains(g))
            problemes << QStringLiteral("La garde \"%1\" du registre des dettes manque.").arg(g);
    return problemes;
}
