#include "journal/actions_operation.h"

#include "journal/ligne_transfert.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace {

const QString Tables[] = {QStringLiteral("transfert_table"), QStringLiteral("transfert_archive_table")};

struct Ligne_Base
{
    bool trouvee = false;
    int Status = 0;
    bool Payee = false;
    double Montant = 0;
    int Client_Debite = 0;
    int Depanneur_Debite = 0;
};

Ligne_Base lireLigne(QSqlDatabase db, int id, bool *ok, QString *erreur)
{
    Ligne_Base l;
    for (const QString &table : Tables) {
        QSqlQuery q = Executer_Requete(
            db,
            QStringLiteral("SELECT Status, Operation_Payee, Montant_Transfert, Client_Debite, Depanneur_Debite FROM ")
                + table + QStringLiteral(" WHERE Transfert_ID=? FOR UPDATE"),
            {id}, erreur, ok);
        if (!*ok)
            return l;
        if (q.next()) {
            l.trouvee = true;
            l.Status = q.value(0).toInt();
            l.Payee = q.value(1).toInt() == 1;
            l.Montant = q.value(2).toDouble();
            l.Client_Debite = q.value(3).toInt();
            l.Depanneur_Debite = q.value(4).toInt();
            return l;
        }
    }
    return l;
}

Issue_Action annuler(QSqlDatabase db, Issue_Action issue = Issue_Action::Erreur)
{
    db.rollback();
    return issue;
}

} // namespace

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
    default:
        return QString();
    }
}

Suppression_Operation Supprimer_Operation_Et_Dettes(QSqlDatabase db, int transfertId, QString *erreur)
{
    Suppression_Operation r;
    if (!Debuter_Transaction(db, erreur))
        return r;
    bool ok = false;
    const Ligne_Base l = lireLigne(db, transfertId, &ok, erreur);
    if (!ok) {
        annuler(db);
        return r;
    }
    if (!l.trouvee || l.Status == Status_En_Attente || l.Status == Status_En_Cours) {
        r.issue = annuler(db, l.trouvee ? Issue_Action::En_Cours : Issue_Action::Introuvable);
        return r;
    }
    for (const QString &table : Tables)
        if (!Executer_SQL(db, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Transfert_ID=?"),
                          {transfertId}, erreur)) {
            annuler(db);
            return r;
        }
    if (l.Client_Debite != 0 && !l.Payee) {
        if (!Executer_SQL(db, QStringLiteral("UPDATE client_table SET Credit=Credit-? WHERE Client_ID=?"),
                          {l.Montant, l.Client_Debite}, erreur)) {
            annuler(db);
            return r;
        }
        r.dette_client = l.Montant;
    }
    if (l.Depanneur_Debite != 0) {
        if (!Executer_SQL(db, QStringLiteral("UPDATE depanneur_table SET Credit=Credit-? WHERE Depanneur_ID=?"),
                          {l.Montant, l.Depanneur_Debite}, erreur)) {
            annuler(db);
            return r;
        }
        r.dette_depanneur = l.Montant;
    }
    if (!Valider_Transaction(db, erreur)) {
        r.dette_client = r.dette_depanneur = 0;
        return r;
    }
    r.issue = Issue_Action::Faite;
    return r;
}

Issue_Action Marquer_Operation_Payee(QSqlDatabase db, int transfertId, bool payee, QString *erreur)
{
    if (!Debuter_Transaction(db, erreur))
        return Issue_Action::Erreur;
    bool ok = false;
    const Ligne_Base l = lireLigne(db, transfertId, &ok, erreur);
    if (!ok)
        return annuler(db);
    if (!l.trouvee)
        return annuler(db, Issue_Action::Introuvable);
    if (l.Payee == payee)
        return annuler(db, Issue_Action::Inchangee);
    const int marque = payee ? 1 : 0;
    for (const QString &table : Tables)
        if (!Executer_SQL(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Operation_Payee=? WHERE Transfert_ID=?"),
                          {marque, transfertId}, erreur))
            return annuler(db);
    const QString sens = payee ? QStringLiteral("-") : QStringLiteral("+");
    if (l.Client_Debite != 0
        && !Executer_SQL(db, QStringLiteral("UPDATE client_table SET Credit=Credit") + sens + QStringLiteral("? WHERE Client_ID=?"),
                         {l.Montant, l.Client_Debite}, erreur))
        return annuler(db);
    return Valider_Transaction(db, erreur) ? Issue_Action::Faite : Issue_Action::Erreur;
}
