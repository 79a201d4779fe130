/*
 * Carries out the journal's actions on one stored operation: deleting it with the debts it still
 * holds, marking it paid or unpaid, and settling a row of unknown outcome. Each action opens a
 * transaction and reads the row locked through lireLigne, journal first, then archive. It then
 * either rolls back through annuler with a refusal, or writes the row and moves debts through
 * Mouvoir_Dette before committing. Operation_Livree and the triggers of Installer_Garde_Payee
 * state the same delivered rule: once in the program and once in the database.
 */
#include "journal/actions_operation.h"

#include "journal/ligne_transfert.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace {

const QString Tables[] = {QStringLiteral("transfert_table"), QStringLiteral("transfert_archive_table")};

// A row's fields as read under lock. trouvee is false when neither table holds the row, and table
// names the one that does, so later updates target only that table.
struct Ligne_Base
{
    bool trouvee = false;
    Statut_Transfert Status = Statut_Transfert::En_Attente;
    bool Payee = false;
    double Montant = 0;
    int Client_Debite = 0;
    int Depanneur_Debite = 0;
    bool Requete_Envoyee = false;
    bool Supprimee = false;
    QString Message;
    int Verification = 0;
    QString table;
};

Ligne_Base lireLigne(QSqlDatabase db, int id, bool *ok, QString *erreur)
{
    Ligne_Base l;
    for (const QString &table : Tables) {
        // FOR UPDATE locks the row until commit or rollback. Another station's action on it waits,
        // then reads the changed state instead of overwriting it.
        QSqlQuery q = Executer_Requete(
            db,
            QStringLiteral("SELECT Status, Operation_Payee, Montant_Transfert, Client_Debite, Depanneur_Debite, "
                           "Requete_Envoyee, Supprimee, Message_Transfert, Verification FROM ")
                + table + QStringLiteral(" WHERE Transfert_ID=? FOR UPDATE"),
            {id}, erreur, ok);
        // ok is dereferenced here, so callers must pass a valid pointer; a failed query ends the
        // search before the archive is tried.
        if (!*ok)
            return l;
        if (q.next()) {
            l.trouvee = true;
            l.Status = Statut_Lu(q.value(0));
            l.Payee = q.value(1).toInt() == 1;
            l.Montant = q.value(2).toDouble();
            l.Client_Debite = q.value(3).toInt();
            l.Depanneur_Debite = q.value(4).toInt();
            l.Requete_Envoyee = q.value(5).toInt() == 1;
            l.Supprimee = q.value(6).toInt() == 1;
            l.Message = q.value(7).toString();
            l.Verification = q.value(8).toInt();
            l.table = table;
            return l;
        }
    }
    return l;
}

// Rolls back and returns the outcome, Erreur by default, so each refusal in the actions is a
// single return.
Issue_Action annuler(QSqlDatabase db, Issue_Action issue = Issue_Action::Erreur)
{
    db.rollback();
    return issue;
}

} // namespace

bool Operation_Livree(Statut_Transfert status, const QString &message)
{
    // A success still showing the confirmation text awaits the operator's final reply, so it does
    // not count as delivered yet.
    return (status == Statut_Transfert::Succes && message != Message_Confirmation_Envoyee)
        || status == Statut_Transfert::Extra || status == Statut_Transfert::Manuelle;
}

bool Installer_Garde_Payee(QSqlDatabase db, QString *erreur)
{
    // Constants of the program placed in the triggers' text (no value can be bound there).
    Q_ASSERT(!Message_Confirmation_Envoyee.contains(QLatin1Char('\'')));
    // <=> is MySQL's null-safe equality, so a NULL message counts as different from the
    // confirmation text. The IFNULL test makes only a change to paid fire the trigger; unmarking,
    // or saving a row that is already paid, passes.
    const QString condition =
        QStringLiteral("NEW.Operation_Payee=1 AND IFNULL(OLD.Operation_Payee, 0)<>1 AND NOT ((NEW.Status=%1 AND NOT "
                       "(NEW.Message_Transfert <=> '%2')) OR NEW.Status IN (%3, %4))")
            .arg(Valeur_Stockee(Statut_Transfert::Succes))
            .arg(Message_Confirmation_Envoyee)
            .arg(Valeur_Stockee(Statut_Transfert::Extra))
            .arg(Valeur_Stockee(Statut_Transfert::Manuelle));
    // Trigger names are built from the table names. IF NOT EXISTS leaves an existing trigger as it
    // is, and a failure on the journal stops before the archive.
    for (const char *t : {"transfert_table", "transfert_archive_table"})
        if (!Executer_SQL(db,
                          QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_payee_livree BEFORE UPDATE ON %1 FOR EACH ROW "
                                         "IF %2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='Seule une opération "
                                         "transférée peut être marquée payée.'; END IF")
                              .arg(QLatin1String(t), condition),
                          {}, erreur))
            return false;
    return true;
}

QString Texte_Issue_Action(Issue_Action issue)
{
    switch (issue) {
    case Issue_Action::Introuvable:
        return QStringLiteral("Cette opération n'existe plus: un autre poste l'a supprimée. Rien n'a été changé.");
    case Issue_Action::Inchangee:
        return QStringLiteral("Cette opération a déjà été modifiée par un autre poste. Rien n'a été changé.");
    case Issue_Action::En_Cours:
        return QStringLiteral("Cette opération est en attente ou en cours d'envoi: attendez son résultat avant de "
                              "la relancer ou de la supprimer.");
    case Issue_Action::Non_Livree:
        return QStringLiteral("Seule une opération transférée peut être marquée payée: celle-ci est en cours, attend "
                              "sa réponse finale, a échoué ou son résultat est inconnu. Rien n'a été changé.");
    case Issue_Action::Inconnue:
        return QStringLiteral("Le résultat de cette opération est inconnu: réglez-la d'abord (« Crédit transféré » ou "
                              "« Crédit non transféré »). Rien n'a été changé.");
    default:
        return QString();
    }
}

QString Texte_Relance_Trop_Tot(int secondes)
{
    // For 125 seconds this gives "2 min 05 s", with the seconds padded to two digits; under a
    // minute, 45 gives "45 s".
    const int minutes = secondes / 60;
    const QString duree = minutes > 0 ? QStringLiteral("%1 min %2 s").arg(minutes).arg(secondes % 60, 2, 10, QLatin1Char('0'))
                                      : QStringLiteral("%1 s").arg(secondes);
    return QStringLiteral("Cette opération a été jugée non transférée parce que le solde n'a pas bougé, mais l'opérateur "
                          "débite parfois plus tard. Attendez encore %1 avant de la relancer: si le solde baisse de son "
                          "montant entre-temps, elle redeviendra un succès.").arg(duree);
}

Suppression_Operation Supprimer_Operation_Et_Dettes(QSqlDatabase db, int transfertId, QString *erreur,
                                                   const Auteur_Action &auteur)
{
    // issue starts at Erreur and becomes Faite only after the commit, so every early return
    // reports a failure.
    Suppression_Operation r;
    if (!Debuter_Transaction(db, erreur))
        return r;
    bool ok = false;
    const Ligne_Base l = lireLigne(db, transfertId, &ok, erreur);
    if (!ok) {
        annuler(db);
        return r;
    }
    Issue_Action refus = Issue_Action::Faite;
    // Checked in order: a deleted or vanished row, then a row still waiting or sending, then one
    // of unknown outcome.
    if (!l.trouvee || l.Supprimee)
        refus = Issue_Action::Introuvable;
    else if (l.Status == Statut_Transfert::En_Attente || l.Status == Statut_Transfert::En_Cours)
        refus = Issue_Action::En_Cours;
    else if (l.Status == Statut_Transfert::Inconnu)
        refus = Issue_Action::Inconnue;
    if (refus != Issue_Action::Faite) {
        r.issue = annuler(db, refus);
        return r;
    }
    // A row whose request reached a telephone stays as evidence, marked with who deleted it.
    r.conservee = l.Requete_Envoyee;
    if (r.conservee) {
        // Only the table holding the row is updated, and its debt columns are emptied. l keeps the
        // values read before, for the movements below. A User_ID of 0 stores NULL as the author.
        if (!Executer_SQL(db, QStringLiteral("UPDATE ") + l.table
                                  + QStringLiteral(" SET Supprimee=1, Regle_Par=?, Regle_Le=NOW(), Client_Debite=NULL, "
                                                   "Depanneur_Debite=NULL WHERE Transfert_ID=?"),
                          {auteur.User_ID == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(auteur.User_ID), transfertId},
                          erreur)) {
            annuler(db);
            return r;
        }
    } else {
        for (const QString &table : Tables)
            if (!Executer_SQL(db, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Transfert_ID=?"),
                              {transfertId}, erreur)) {
                annuler(db);
                return r;
            }
    }
    const Contexte_Mouvement contexte{Raison_Mouvement::Suppression, transfertId, 0, auteur.User_ID, auteur.Poste};
    // A paid row's amount already came off the customer's debt when it was marked, so only an
    // unpaid one gives it back. With 500 unpaid and both accounts charged, each debt drops by 500.
    if (l.Client_Debite != 0 && !l.Payee) {
        if (!Mouvoir_Dette(db, Compte_Dette::Client, l.Client_Debite, -l.Montant, contexte, erreur)) {
            annuler(db);
            return r;
        }
        r.dette_client = l.Montant;
    }
    if (l.Depanneur_Debite != 0) {
        if (!Mouvoir_Dette(db, Compte_Dette::Depanneur, l.Depanneur_Debite, -l.Montant, contexte, erreur)) {
            annuler(db);
            return r;
        }
        r.dette_depanneur = l.Montant;
    }
    // A failed commit undoes the movements, so the reported amounts are cleared and the issue
    // stays Erreur.
    if (!Valider_Transaction(db, erreur)) {
        r.dette_client = r.dette_depanneur = 0;
        return r;
    }
    r.issue = Issue_Action::Faite;
    return r;
}

Issue_Action Marquer_Operation_Payee(QSqlDatabase db, int transfertId, bool payee, QString *erreur,
                                     const Auteur_Action &auteur)
{
    if (!Debuter_Transaction(db, erreur))
        return Issue_Action::Erreur;
    bool ok = false;
    const Ligne_Base l = lireLigne(db, transfertId, &ok, erreur);
    if (!ok)
        return annuler(db);
    if (!l.trouvee || l.Supprimee)
        return annuler(db, Issue_Action::Introuvable);
    // Thanks to the locked read, Inchangee also covers another station having set the same mark
    // meanwhile.
    if (l.Payee == payee)
        return annuler(db, Issue_Action::Inchangee);
    // Checked here so the user gets Non_Livree and its text instead of the trigger's SQL error;
    // unmarking needs no such check.
    if (payee && !Operation_Livree(l.Status, l.Message))
        return annuler(db, Issue_Action::Non_Livree);
    const int marque = payee ? 1 : 0;
    for (const QString &table : Tables)
        if (!Executer_SQL(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Operation_Payee=? WHERE Transfert_ID=?"),
                          {marque, transfertId}, erreur))
            return annuler(db);
    // Marking 500 paid lowers the customer's debt by 500 with reason Payee; unmarking raises it by
    // 500 with Non_Payee. The sub-reseller's debt is not touched, and a row charged to no customer
    // moves nothing.
    if (l.Client_Debite != 0
        && !Mouvoir_Dette(db, Compte_Dette::Client, l.Client_Debite, payee ? -l.Montant : l.Montant,
                          {payee ? Raison_Mouvement::Payee : Raison_Mouvement::Non_Payee, transfertId, 0, auteur.User_ID,
                           auteur.Poste},
                          erreur))
        return annuler(db);
    return Valider_Transaction(db, erreur) ? Issue_Action::Faite : Issue_Action::Erreur;
}

Issue_Action Regler_Operation(QSqlDatabase db, int transfertId, bool transfere, QString *erreur,
                              const Auteur_Action &auteur)
{
    if (!Debuter_Transaction(db, erreur))
        return Issue_Action::Erreur;
    bool ok = false;
    const Ligne_Base l = lireLigne(db, transfertId, &ok, erreur);
    if (!ok)
        return annuler(db);
    if (!l.trouvee)
        return annuler(db, Issue_Action::Introuvable);
    // A failure its balance contradicts is settled the same way; "transferred" charges it again.
    const bool contredit = l.Status == Statut_Transfert::Echec && l.Verification == Verification_Echec_Contredit;
    if (l.Status != Statut_Transfert::Inconnu && !contredit)
        return annuler(db, Issue_Action::Inchangee); // settled meanwhile, by its balance or another station
    const QString message = transfere ? QStringLiteral("TRANSFÉRÉ: RÉGLÉ À LA MAIN")
                                      : QStringLiteral("NON TRANSFÉRÉ: RÉGLÉ À LA MAIN");
    const QVariant par = auteur.User_ID == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(auteur.User_ID);
    // COALESCE keeps the first replaced text in Message_Initial. The inserted clause sets
    // Client_Debite: not transferred empties it, so the debt cannot move again. Transferred leaves
    // it, except for a contradicted failure, where it is looked up as the customer owning the
    // row's correspondent number, or NULL when none does.
    if (!Executer_SQL(db, QStringLiteral("UPDATE ") + l.table
                              + QStringLiteral(" SET Message_Initial=COALESCE(Message_Initial, Message_Transfert), Status=?, "
                                               "Verification=?, Message_Transfert=?, Regle_Par=?, Regle_Le=NOW()%1 "
                                               "WHERE Transfert_ID=?")
                                    .arg(transfere ? (contredit ? QStringLiteral(", Client_Debite=(SELECT Client_ID FROM "
                                                                                 "client_numero_table WHERE Numero_Tel=Correspondant_Num LIMIT 1)")
                                                                : QString())
                                                   : QStringLiteral(", Client_Debite=NULL")),
                      {Valeur_Stockee(transfere ? Statut_Transfert::Succes : Statut_Transfert::Echec),
                       transfere ? Verification_Reglee_Transfere : Verification_Reglee_Non_Transfere, message, par,
                       transfertId},
                      erreur))
        return annuler(db);
    if (contredit && transfere) {
        // The customer chosen by the subquery is read back after the update, since only the
        // database knows which account matched. A read error goes to erreur and undoes the update.
        QString lecture;
        const QVariant client = Valeur_SQL(db, QStringLiteral("SELECT Client_Debite FROM ") + l.table
                                                   + QStringLiteral(" WHERE Transfert_ID=?"), {transfertId}, &lecture);
        if (!lecture.isEmpty()) {
            if (erreur)
                *erreur = lecture;
            return annuler(db);
        }
        // No matching customer (NULL or 0) settles the row with no debt movement; otherwise the
        // amount is charged with reason Reglee_Transfere.
        if (!client.isNull() && client.toInt() != 0
            && !Mouvoir_Dette(db, Compte_Dette::Client, client.toInt(), l.Montant,
                              {Raison_Mouvement::Reglee_Transfere, transfertId, 0, auteur.User_ID, auteur.Poste}, erreur))
            return annuler(db);
        return Valider_Transaction(db, erreur) ? Issue_Action::Faite : Issue_Action::Erreur;
    }
    // Not transferred: the charge it held goes back, once. A paid row took its amount off already:
    // it comes off again as the customer's cash owed back.
    if (!transfere && !contredit && l.Client_Debite != 0
        && !Mouvoir_Dette(db, Compte_Dette::Client, l.Client_Debite, -l.Montant,
                          {l.Payee ? Raison_Mouvement::Payee_A_Rendre : Raison_Mouvement::Reglee_Non_Transfere,
                           transfertId, 0, auteur.User_ID, auteur.Poste},
                          erreur))
        return annuler(db);
    // Reached for a transferred unknown row, whose charge stays, and for every settlement as not
    // transferred. A contradicted failure settled as not transferred moves no debt.
    return Valider_Transaction(db, erreur) ? Issue_Action::Faite : Issue_Action::Erreur;
}
