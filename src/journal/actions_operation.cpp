#include "journal/actions_operation.h"

#include "storage/sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString Tables[] = {QStringLiteral("transfert_table"), QStringLiteral("transfert_archive_table")};

struct Ligne_Base
{
    bool trouvee = false;
    int Status = 0;
    bool Payee = false;
    double Montant = 0;
    QString Numero;
    int Depanneur_ID = 0;
};

Ligne_Base lireLigne(QSqlDatabase db, int id, bool *ok, QString *erreur)
{
    Ligne_Base l;
    for (const QString &table : Tables) {
        QSqlQuery q = Executer_Requete(
            db,
            QStringLiteral("SELECT Status, Operation_Payee, Montant_Transfert, Correspondant_Num, Depanneur_ID FROM ")
                + table + QStringLiteral(" WHERE Transfert_ID=? FOR UPDATE"),
            {id}, erreur, ok);
        if (!*ok)
            return l;
        if (q.next()) {
            l.trouvee = true;
            l.Status = q.value(0).toInt();
            l.Payee = q.value(1).toInt() == 1;
            l.Montant = q.value(2).toDouble();
            l.Numero = q.value(3).toString();
            l.Depanneur_ID = q.value(4).toInt();
            return l;
        }
    }
    return l;
}

bool annuler(QSqlDatabase db)
{
    db.rollback();
    return false;
}

} // namespace

bool Supprimer_Operation_Et_Dettes(QSqlDatabase db, int transfertId, Suppression_Operation *resultat,
                                   QString *erreur)
{
    Suppression_Operation r;
    if (!db.transaction()) {
        if (erreur)
            *erreur = db.lastError().text();
        return false;
    }
    bool ok = false;
    const Ligne_Base l = lireLigne(db, transfertId, &ok, erreur);
    if (!ok)
        return annuler(db);
    for (const QString &table : Tables)
        if (!Executer_SQL(db, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Transfert_ID=?"),
                          {transfertId}, erreur))
            return annuler(db);
    r.trouvee = l.trouvee;
    const bool compte = l.trouvee && (l.Status == 2 || l.Status == 10 || l.Status == 11);
    if (compte && !l.Payee) {
        QSqlQuery q = Executer_Requete(
            db,
            QStringLiteral("UPDATE client_table SET Credit=Credit-? WHERE Client_ID="
                           "(SELECT Client_ID FROM client_numero_table WHERE Numero_Tel=?)"),
            {l.Montant, l.Numero}, nullptr, &ok);
        if (ok && q.numRowsAffected() > 0)
            r.dette_client = l.Montant;
    }
    if (compte && l.Depanneur_ID != 0) {
        QSqlQuery q = Executer_Requete(db, QStringLiteral("UPDATE depanneur_table SET Credit=Credit-? WHERE Depanneur_ID=?"),
                                       {l.Montant, l.Depanneur_ID}, nullptr, &ok);
        if (ok && q.numRowsAffected() > 0)
            r.dette_depanneur = l.Montant;
    }
    if (!db.commit()) {
        if (erreur)
            *erreur = db.lastError().text();
        return annuler(db);
    }
    if (resultat)
        *resultat = r;
    return true;
}

bool Supprimer_Operation_Seule(QSqlDatabase db, int transfertId, QString *erreur)
{
    if (!db.transaction()) {
        if (erreur)
            *erreur = db.lastError().text();
        return false;
    }
    for (const QString &table : Tables)
        if (!Executer_SQL(db, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Transfert_ID=?"),
                          {transfertId}, erreur))
            return annuler(db);
    if (!db.commit()) {
        if (erreur)
            *erreur = db.lastError().text();
        return annuler(db);
    }
    return true;
}

bool Marquer_Operation_Payee(QSqlDatabase db, int transfertId, bool payee, bool *change, QString *erreur)
{
    if (change)
        *change = false;
    if (!db.transaction()) {
        if (erreur)
            *erreur = db.lastError().text();
        return false;
    }
    bool ok = false;
    const Ligne_Base l = lireLigne(db, transfertId, &ok, erreur);
    if (!ok)
        return annuler(db);
    if (!l.trouvee || l.Payee == payee) {
        db.commit();
        return true;
    }
    const int marque = payee ? 1 : 0;
    for (const QString &table : {QStringLiteral("transfert_archive_table"), QStringLiteral("transfert_table")})
        if (!Executer_SQL(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Operation_Payee=? WHERE Transfert_ID=?"),
                          {marque, transfertId}, erreur))
            return annuler(db);
    const QString sens = payee ? QStringLiteral("-") : QStringLiteral("+");
    if (!Executer_SQL(db,
                      QStringLiteral("UPDATE client_table SET Credit=Credit") + sens
                          + QStringLiteral("? WHERE Client_ID=(SELECT Client_ID FROM client_numero_table WHERE Numero_Tel=?)"),
                      {l.Montant, l.Numero}, erreur))
        return annuler(db);
    if (!db.commit()) {
        if (erreur)
            *erreur = db.lastError().text();
        return annuler(db);
    }
    if (change)
        *change = true;
    return true;
}
