#include "storage/mouvement_dette.h"

#include "storage/sql.h"

bool Mouvoir_Dette(QSqlDatabase db, Compte_Dette compte, int id, double montant, const Contexte_Mouvement &contexte,
                   QString *erreur)
{
    auto ou_nul = [](int v) { return v == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(v); };
    if (!Executer_SQL(db,
                      QStringLiteral("SET @kg_raison=?, @kg_transfert=?, @kg_versement=?, @kg_user=?, @kg_poste=?"),
                      {contexte.Raison, ou_nul(contexte.Transfert_ID), ou_nul(contexte.Versement_ID),
                       ou_nul(contexte.User_ID), contexte.Poste.isEmpty() ? QVariant() : QVariant(contexte.Poste)},
                      erreur))
        return false;
    const QString sql = compte == Compte_Dette::Client
        ? QStringLiteral("UPDATE client_table SET Credit=IFNULL(Credit, 0)+? WHERE Client_ID=?")
        : QStringLiteral("UPDATE depanneur_table SET Credit=IFNULL(Credit, 0)+? WHERE Depanneur_ID=?");
    const bool ok = Executer_SQL(db, sql, {montant, id}, erreur);
    // A later change on this connection that does not come through here must not inherit the reason.
    Executer_SQL(db, QStringLiteral("SET @kg_raison=NULL, @kg_transfert=NULL, @kg_versement=NULL"));
    return ok;
}
