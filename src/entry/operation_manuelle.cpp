/*
 * Turns an Operation_Manuelle into a journal row and writes that row, together with its debt
 * movements, inside one Transaction_Compte. Ligne_Operation_Manuelle fills the row fields from the
 * operation. Enregistrer_Operation_Manuelle builds that row to get the values it binds, then
 * inserts it and reads back the new Transfert_ID. It then moves the client's debt and, for an
 * extra operation, the sub-reseller's debt, and stamps on the row which debts it moved. Only after
 * all of that does it commit; every failure returns 0 before Valider is reached.
 */
#include "entry/operation_manuelle.h"

#include "accounts/versements_comptes.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace {

bool extra(const Operation_Manuelle &op)
{
    return op.genre == Operation_Manuelle::Genre::Extra;
}

} // namespace

Ligne_Transfert Ligne_Operation_Manuelle(const Operation_Manuelle &op, int transfertId)
{
    Ligne_Transfert l;
    l.Transfert_ID = transfertId;
    l.Mode_ID = extra(op) ? Mode_Operation::Extra : Mode_Operation::Manuelle;
    l.Status = extra(op) ? Statut_Transfert::Extra : Statut_Transfert::Manuelle;
    l.Correspondant_Num = op.Numero;
    l.client = op.Client;
    l.Client_ID = op.Client_ID;
    l.Montant_Transfert = op.Montant;
    l.Supplement = op.Supplement;
    l.Date = op.Instant.date();
    // Milliseconds are dropped by integer division. For example, 12:30:05.789 is 45005789 ms;
    // divided by 1000 and multiplied by 1000 it becomes 45005000, which is 12:30:05.000.
    l.Heure = QTime::fromMSecsSinceStartOfDay(op.Instant.time().msecsSinceStartOfDay() / 1000 * 1000);
    l.User_ID = op.User_ID;
    l.DateHeure = Horodatage(op.Instant);
    if (extra(op)) {
        l.Reponse = 1;
        l.Choix = QStringLiteral("OPÉRATION EXTRA");
        // The 255-character cap counts the prefix and quotes too, so a long sub-reseller name is
        // cut short.
        l.Message_Transfert = (QStringLiteral("Dépanneur:\"") + op.Depanneur + QStringLiteral("\"")).left(255);
        l.Operation_Payee = 0;
        l.Depanneur_ID = op.Depanneur_ID;
    } else {
        // A manual row leaves Reponse, Message_Transfert, Operation_Payee and Depanneur_ID at
        // their Ligne_Transfert defaults.
        l.Choix = QStringLiteral("OPERATION MANUELLE");
    }
    return l;
}

int Enregistrer_Operation_Manuelle(QSqlDatabase db, const Operation_Manuelle &op, QString *erreur)
{
    // The row is built with ID 0 because the real Transfert_ID exists only after the INSERT; here
    // the row serves only as the source of the bound values.
    const Ligne_Transfert l = Ligne_Operation_Manuelle(op, 0);
    Transaction_Compte t(db, erreur);
    // If the transaction cannot be opened, nothing has been written yet and 0 is returned.
    if (!t.Ouverte())
        return 0;
    bool ok = false;
    QSqlQuery q;
    // The station's telephone of that operator moved the credit: the evening check counts it there.
    const QVariant poste = op.Poste.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(op.Poste);
    // The two INSERTs differ in columns: only the extra one writes Reponse, Message_Transfert,
    // Operation_Payee and Depanneur_ID. In both, an empty Poste is bound as a typed null string
    // rather than as empty text.
    if (extra(op)) {
        q = Executer_Requete(db,
                             QStringLiteral("INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, "
                                            "Supplement, Date, Heure, Status, Reponse, Choix, User_ID, Message_Transfert, "
                                            "Operation_Payee, Depanneur_ID, DateHeure, Poste) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {Valeur_Stockee(l.Mode_ID), l.Correspondant_Num, l.Montant_Transfert, l.Supplement, l.Date, l.Heure,
                              Valeur_Stockee(l.Status), l.Reponse, l.Choix, l.User_ID, l.Message_Transfert, 0, op.Depanneur_ID,
                              l.DateHeure, poste},
                             erreur, &ok);
    } else {
        q = Executer_Requete(db,
                             QStringLiteral("INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, "
                                            "Supplement, Date, Heure, Status, Choix, User_ID, DateHeure, Poste) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {Valeur_Stockee(l.Mode_ID), l.Correspondant_Num, l.Montant_Transfert, l.Supplement, l.Date, l.Heure,
                              Valeur_Stockee(l.Status), l.Choix, l.User_ID, l.DateHeure, poste},
                             erreur, &ok);
    }
    if (!ok)
        return 0;
    // The ID comes from the same query that inserted the row. A value of 0 or below is treated as
    // failure, because both the debt movements and the UPDATE need it.
    const int id = q.lastInsertId().toInt();
    if (id <= 0) {
        if (erreur)
            *erreur = QStringLiteral("Le numéro de la nouvelle opération n'a pas pu être lu!");
        return 0;
    }
    // The amount alone is owed: the fee is the shop's.
    const Contexte_Mouvement contexte =
        Contexte(Raison_Mouvement::Operation_Manuelle, {op.User_ID, op.Poste}, id);
    // The client's debt moves first, then the sub-reseller's. Both share one context that carries
    // the new row's ID, and a Client_ID of 0 skips the client's movement.
    if (op.Client_ID != 0 && !Mouvoir_Dette(db, Compte_Dette::Client, op.Client_ID, op.Montant, contexte, erreur))
        return 0;
    // A Depanneur_ID on a manual operation is ignored here and in the UPDATE below.
    if (extra(op) && op.Depanneur_ID != 0
        && !Mouvoir_Dette(db, Compte_Dette::Depanneur, op.Depanneur_ID, op.Montant, contexte, erreur))
        return 0;
    // The row remembers whose debts hold its amount: paid, unpaid and delete move exactly those.
    const QVariant sans = QVariant(QMetaType::fromType<int>());
    // When no debt moved at all, the UPDATE is skipped and both columns stay as the INSERT left
    // them.
    if ((op.Client_ID != 0 || (extra(op) && op.Depanneur_ID != 0))
        && !Executer_SQL(db, QStringLiteral("UPDATE transfert_table SET Client_Debite=?, Depanneur_Debite=? WHERE Transfert_ID=?"),
                         {op.Client_ID != 0 ? QVariant(op.Client_ID) : sans,
                          extra(op) && op.Depanneur_ID != 0 ? QVariant(op.Depanneur_ID) : sans, id},
                         erreur))
        return 0;
    // The new ID is returned only when the commit succeeds.
    return t.Valider(erreur) ? id : 0;
}
