/*
 * Keeps the SQL journal of transfers to telephone numbers: a row goes from pending to in progress,
 * then to success, failure or unknown, and unknown outcomes are settled by comparing the balance
 * read before the send with later readings. Inserer_Operation writes or relaunches a row, Prendre
 * takes a pending one and charges the number's customer, and the outcome methods record results.
 * The balance checks wait out m_delai_preuve, counted from Envoi_Le or Regle_Le. Each step that
 * moves debt runs in one transaction on a row locked with FOR UPDATE. Recuperer_Operations closes
 * what a stopped run of this station left open.
 */
#include "engine/registre_journal.h"

#include "journal/ligne_transfert.h"
#include "storage/mouvement_dette.h"
#include "storage/requetes_preparees.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace {

// Written by Recuperer_Operations on this station's rows still pending at start; Requete_Envoyee
// is reset with it, so the row counts as never sent.
const QString Message_Non_Envoyee = QStringLiteral("NON ENVOYÉE: LE PROGRAMME S'EST ARRÊTÉ AVANT L'ENVOI");
// Written by Recuperer_Operations on this station's rows that were in progress at start, whose
// request may or may not have gone out.
const QString Message_Inconnu =
    QStringLiteral("RÉSULTAT INCONNU (PROGRAMME ARRÊTÉ PENDANT L'ENVOI): VÉRIFIEZ LE SOLDE AVANT DE RELANCER");
// What the confirmation step writes; a row left with it by a stopped program awaits its final text.
const QString Message_Confirmation = QStringLiteral("CONFIRMATION ENVOYÉE");

// Rolls the open transaction back and gives false, so each failure path ends in one return; in
// Inserer_Operation that false converts to the id 0.
bool annuler(QSqlDatabase db)
{
    db.rollback();
    return false;
}

// What a journal row holds of money, read under a row lock.
struct Charge
{
    // False when no row has this id; every other field then keeps its default.
    bool trouvee = false;
    Statut_Transfert Status = Statut_Transfert::En_Attente;
    double Montant = 0;
    // Id of the customer whose debt carries the amount; a NULL column reads as 0, which means
    // nobody is charged.
    int Client_Debite = 0;
    int Depanneur_Debite = 0;
    // Changes the reason rendre_charge records for the customer's movement.
    bool Payee = false;
    int User_ID = 0;
    // Set by Prendre once the request may reach the telephone; a row without it is deleted, not
    // kept, when relaunched.
    bool Requete_Envoyee = false;
    // Id of the row that relaunched this one; 0 when none.
    int Remplacee_Par = 0;
    QVariant Ancien_Credit;  // null when no balance was read before the operation
    int Verification = 0;
    QString Correspondant_Num;
};

// Reads and locks the row with FOR UPDATE, so the caller must be inside a transaction for the lock
// to last until commit or rollback. *ok reports only whether the query ran: a missing row leaves
// ok true and trouvee false. table is pasted into the SQL, so callers pass one of the two fixed
// table names.
Charge lire_charge(QSqlDatabase db, const QString &table, int id, bool *ok, QString *erreur)
{
    Charge c;
    *ok = Executer_Preparee(db,
                            QStringLiteral("SELECT Status, Montant_Transfert, Client_Debite, Depanneur_Debite, "
                                           "Operation_Payee, User_ID, Requete_Envoyee, Remplacee_Par, Ancien_Credit, Verification, "
                                           "Correspondant_Num FROM ")
                                + table + QStringLiteral(" WHERE Transfert_ID=? FOR UPDATE"),
                            {id}, erreur, [&c](QSqlQuery &q) {
                                // No row: c stays at its defaults with trouvee false.
                                if (!q.next())
                                    return;
                                c.trouvee = true;
                                c.Status = Statut_Lu(q.value(0));
                                c.Montant = q.value(1).toDouble();
                                c.Client_Debite = q.value(2).toInt();
                                c.Depanneur_Debite = q.value(3).toInt();
                                // Flags are stored as integers; only 1 counts as true.
                                c.Payee = q.value(4).toInt() == 1;
                                c.User_ID = q.value(5).toInt();
                                c.Requete_Envoyee = q.value(6).toInt() == 1;
                                c.Remplacee_Par = q.value(7).toInt();
                                // Kept as a QVariant so a NULL stays distinguishable from a
                                // balance of 0.
                                c.Ancien_Credit = q.value(8);
                                c.Verification = q.value(9).toInt();
                                c.Correspondant_Num = q.value(10).toString();
                            });
    return c;
}

// Gives back what the row still holds in a customer's and a sub-reseller's debt. A paid row
// already took its amount off the debt, but the customer's cash bought nothing: the same amount
// comes off again, as what the shop owes him back.
bool rendre_charge(QSqlDatabase db, const Charge &c, const Contexte_Mouvement &contexte, QString *erreur)
{
    // Only the customer's movement may take another reason; the sub-reseller's keeps the caller's
    // context.
    Contexte_Mouvement client = contexte;
    if (c.Payee)
        client.Raison = Raison_Mouvement::Payee_A_Rendre;
    // Amounts go in negated: Montant 500 with Client_Debite 12 moves customer 12's debt by -500. A
    // zero id skips that account, so callers zero Depanneur_Debite in a copy to leave the
    // sub-reseller untouched.
    if (c.Client_Debite != 0 && !Mouvoir_Dette(db, Compte_Dette::Client, c.Client_Debite, -c.Montant, client, erreur))
        return false;
    if (c.Depanneur_Debite != 0
        && !Mouvoir_Dette(db, Compte_Dette::Depanneur, c.Depanneur_Debite, -c.Montant, contexte, erreur))
        return false;
    return true;
}

// Delivered: its charge stands whatever replaces it. A row that never reached a telephone
// delivered nothing (it is removed by a relaunch, with its charge).
bool livree(const Charge &c)
{
    // Only Succes, Extra and Manuelle count, and only when the request went out; an Echec or
    // Inconnu row is never delivered here.
    return c.Requete_Envoyee
        && (c.Status == Statut_Transfert::Succes || c.Status == Statut_Transfert::Extra
            || c.Status == Statut_Transfert::Manuelle);
}

// Amounts count as equal when they differ by under 0.005: 100 and 100.004 are equal, 100 and
// 100.01 are not.
bool egal(double a, double b)
{
    return qAbs(a - b) < 0.005;
}

// Milliseconds left before the time in column `depuis` of the row is delai_ms old, by the
// server's clock; 0 or less once it is (or when the column is empty).
qint64 reste_avant_preuve(QSqlDatabase db, const QString &table, int id, const char *depuis, int delai_ms, bool *ok,
                          QString *erreur)
{
    // Computed by the server as delai_ms minus the elapsed microseconds divided by 1000: with
    // delai_ms 60000 and the column 45.5 s old, 60000 - 45500 = 14500. Stays 0 when no row
    // matches, a NULL column included, so callers then treat the wait as over.
    qint64 reste = 0;
    *ok = Executer_Preparee(db,
                            QStringLiteral("SELECT ? - TIMESTAMPDIFF(MICROSECOND, %1, NOW(3)) DIV 1000 FROM %2 "
                                           "WHERE Transfert_ID=? AND %1 IS NOT NULL")
                                .arg(QLatin1String(depuis), table),
                            {delai_ms, id}, erreur, [&reste](QSqlQuery &q) {
                                if (q.next())
                                    reste = q.value(0).toLongLong();
                            });
    return reste;
}

// Keeps the row's first message beside the one a settlement writes.
// Placed first in a SET list: later assignments of the same statement see the new values.
const QString Garder_Message_Initial = QStringLiteral("Message_Initial=COALESCE(Message_Initial, Message_Transfert), ");

} // namespace

// Holds the connection by value; every method runs its statements on it.
Registre_Journal::Registre_Journal(QSqlDatabase db)
    : m_db(db)
{
}

QString Registre_Journal::Message_Tronque(const QString &message)
{
    // Cuts a message to its first 255 characters before it is stored; shorter text passes
    // unchanged.
    return message.left(255);
}

bool Registre_Journal::executer(const QString &sql, const QVariantList &valeurs, QString *erreur)
{
    // Each call counts one statement in m_instructions, counted before it runs, so failed
    // statements count too.
    ++m_instructions;
    return Executer_SQL(m_db, sql, valeurs, erreur);
}

// Writes a new row, or with remplace non-zero relaunches row remplace: the old row is locked and
// checked, given back its charge when it delivered nothing, and either deleted or linked to the
// new id, all in one transaction. Returns the new id, or 0 when nothing was written; *refus then
// tells a refusal from an error.
int Registre_Journal::Inserer_Operation(const Nouvelle_Operation &op, QString *erreur, int remplace, Refus *refus)
{
    // Reset first so any return, an error included, leaves no stale refusal.
    if (refus)
        *refus = Refus::Aucun;
    // A new row alone is one statement, atomic by itself; a relaunch changes the old row too.
    const bool transaction = remplace != 0;
    if (transaction && !Debuter_Transaction(m_db, erreur))
        return 0;
    bool ok = false;
    Charge ancienne;
    QString table_ancienne;
    if (remplace != 0) {
        // Live table first, then the archive; the first table holding the id wins and is
        // remembered for the later UPDATE.
        for (const char *t : {"transfert_table", "transfert_archive_table"}) {
            ancienne = lire_charge(m_db, QLatin1String(t), remplace, &ok, erreur);
            if (!ok)
                return annuler(m_db);
            if (ancienne.trouvee) {
                table_ancienne = QLatin1String(t);
                break;
            }
        }
        // Checks run in this order, so a row both unknown and already replaced is refused as
        // Inconnu, not Deja_Relancee.
        Refus r = Refus::Aucun;
        if (!ancienne.trouvee)
            r = Refus::Introuvable;
        else if (ancienne.Status == Statut_Transfert::En_Attente || ancienne.Status == Statut_Transfert::En_Cours)
            r = Refus::En_Cours;
        else if (ancienne.Status == Statut_Transfert::Inconnu || ancienne.Verification == Verification_Echec_Contredit)
            r = Refus::Inconnu; // settled first, by the balance or by a person
        else if (ancienne.Remplacee_Par != 0)
            r = Refus::Deja_Relancee;
        else if (ancienne.Verification == Verification_Infirmee_Solde) {
            // A failure proven by the balance can still see a late debit until m_delai_preuve has
            // passed since Regle_Le, and Regler_Par_Debit_Tardif would then reopen it, so the
            // relaunch waits.
            const qint64 reste = reste_avant_preuve(m_db, table_ancienne, remplace, "Regle_Le", m_delai_preuve, &ok, erreur);
            if (!ok)
                return annuler(m_db);
            if (reste > 0) {
                // Rounded up to whole seconds: 14500 ms gives 15 and 1 ms gives 1, so waiting that
                // long always clears the delay.
                m_attente_relance = int((reste + 999) / 1000);
                r = Refus::Trop_Tot;
            }
        }
        // A refusal is not an error: the transaction is dropped and 0 returned with *refus set.
        if (r != Refus::Aucun) {
            if (refus)
                *refus = r;
            m_db.rollback();
            return 0;
        }
        // A row whose request never reached a telephone goes; one that did stays as evidence.
        if (!ancienne.Requete_Envoyee)
            for (const char *t : {"transfert_table", "transfert_archive_table"})
                if (!executer(QStringLiteral("DELETE FROM %1 WHERE Transfert_ID=?").arg(QLatin1String(t)), {remplace}, erreur))
                    return annuler(m_db);
        // Only a charge that bought nothing goes back: a delivered row (a success sent "sans
        // condition") keeps it, and the new row is charged as well.
        if (!livree(ancienne)
            && !rendre_charge(m_db, ancienne, {Raison_Mouvement::Credit_Rendu, remplace, 0, op.User_ID, m_poste}, erreur))
            return annuler(m_db);
    }
    // Counted by hand, since this write goes through Ecrire_Preparee rather than executer.
    ++m_instructions;
    Effet_Ecriture effet;
    // An empty station is stored as NULL; Choix is cut to 255 characters.
    ok = Ecrire_Preparee(
        m_db,
        QStringLiteral("Insert Into Transfert_Table (Mode_ID,Correspondant_Num, Montant_Transfert, Supplement, "
                       "Date, Heure, Status, Reponse, Choix, User_ID, DateHeure, Poste) Values (?,?,?,?,?,?,?,?,?,?,?,?)"),
        {Valeur_Stockee(op.Mode_ID), op.Correspondant_Num, op.Montant, op.Supplement, op.Date, op.Heure, Valeur_Stockee(op.Status),
         op.Reponse, op.Choix.left(255), op.User_ID, op.DateHeure, m_poste.isEmpty() ? QVariant() : QVariant(m_poste)},
        &effet, erreur);
    const int id = int(effet.id);
    if (!ok)
        return transaction ? annuler(m_db) : false;
    // A write that ran but reported no key is treated as a failure, which also rolls back a
    // relaunch.
    if (id == 0) {
        if (erreur)
            *erreur = QStringLiteral("Clé de l'opération introuvable");
        return transaction ? annuler(m_db) : false;
    }
    // Without remplace no transaction was opened, so the id stands as written.
    if (!transaction)
        return id;
    // Only a kept row, one whose request went out, is linked to its replacement; the other kind
    // was deleted above. When its charge went back above, Client_Debite and Depanneur_Debite are
    // cleared too, so a later rendre_charge on that row finds nothing left to give back.
    if (remplace != 0 && ancienne.Requete_Envoyee
        && !executer(QStringLiteral("UPDATE %1 SET Remplacee_Par=?%2 WHERE Transfert_ID=?")
                         .arg(table_ancienne,
                              livree(ancienne) ? QString() : QStringLiteral(", Client_Debite=NULL, Depanneur_Debite=NULL")),
                     {id, remplace}, erreur))
        return annuler(m_db);
    // A failed commit yields 0 even though every step ran.
    return Valider_Transaction(m_db, erreur) ? id : 0;
}

// Looks in the live table, then the archive, and returns the first hit with the name of the
// number's customer; a failed query ends the search at once, before the archive is tried.
Registre_Journal::Ligne_Stockee Registre_Journal::Lire_Operation(int transfert_id, QString *erreur)
{
    Ligne_Stockee l;
    for (const char *t : {"transfert_table", "transfert_archive_table"}) {
        bool ok = false;
        QSqlQuery q = Executer_Requete(m_db,
                                       QStringLiteral("SELECT t.Status, t.Mode_ID, t.Correspondant_Num, t.Montant_Transfert, "
                                                      "t.Supplement, t.Reponse, t.Choix, c.Nom FROM %1 t LEFT JOIN "
                                                      "client_numero_table cn ON cn.Numero_Tel=t.Correspondant_Num LEFT "
                                                      "JOIN client_table c ON c.Client_ID=cn.Client_ID WHERE t.Transfert_ID=?")
                                           .arg(QLatin1String(t)),
                                       {transfert_id}, erreur, &ok);
        if (!ok)
            return l;
        if (q.next()) {
            l.trouvee = true;
            l.Status = Statut_Lu(q.value(0));
            l.Mode_ID = Mode_Lu(q.value(1));
            l.Correspondant_Num = q.value(2).toString();
            l.Montant = q.value(3).toDouble();
            l.Supplement = q.value(4).toDouble();
            l.Reponse = q.value(5).toInt();
            l.Choix = q.value(6).toString();
            // Empty when no customer owns the number; with several owners only the first joined
            // row is read.
            l.Client = q.value(7).toString();
            return l;
        }
    }
    return l;
}

// Takes a pending row for sending: locks it, marks it in progress for this station with
// Requete_Envoyee and Envoi_Le set, and charges the amount to the number's customer, all in one
// commit. Returns false only on a database error; *pris says whether the caller may send. A row
// missing or no longer pending is not an error and leaves *pris false.
bool Registre_Journal::Prendre(int transfert_id, bool *pris, QString *erreur, bool reprise)
{
    *pris = false;
    if (!Debuter_Transaction(m_db, erreur))
        return false;
    bool trouvee = false;
    Statut_Transfert status = Statut_Transfert::Inconnu;
    double montant = 0;
    int user_id = 0;
    // The number's customer, read with the row (null: nobody owns the number).
    QVariant client;
    QString poste;
    const bool ok = Executer_Preparee(
        m_db,
        QStringLiteral("SELECT t.Status, t.Montant_Transfert, (SELECT cn.Client_ID FROM "
                       "client_numero_table cn WHERE cn.Numero_Tel=t.Correspondant_Num LIMIT 1), "
                       "t.User_ID, t.Poste FROM transfert_table t WHERE t.Transfert_ID=? FOR UPDATE"),
        {transfert_id}, erreur, [&](QSqlQuery &q) {
            if (!q.next())
                return;
            trouvee = true;
            status = Statut_Lu(q.value(0));
            montant = q.value(1).toDouble();
            // A NULL Client_ID becomes an invalid QVariant, which later means there is no customer
            // to charge.
            client = q.value(2).isNull() ? QVariant() : q.value(2);
            user_id = q.value(3).toInt();
            poste = q.value(4).toString();
        });
    if (!ok)
        return annuler(m_db);
    // The COMMIT of the first take reached the server but its answer did not: the row is ours,
    // taken and charged once, and its request never went out (the engine held it back).
    if (reprise && trouvee && status == Statut_Transfert::En_Cours && !m_poste.isEmpty() && poste == m_poste) {
        m_db.rollback();
        *pris = true;
        return true;
    }
    // Another take or an outcome got there first, or the row is gone: success with *pris false.
    if (!trouvee || status != Statut_Transfert::En_Attente) {
        m_db.rollback();
        return true;
    }
    // Counts the UPDATE and the debt movement below before they run.
    m_instructions += 2;
    // From here on the request may reach the telephone: the row is kept whatever follows.
    if (!Executer_SQL(m_db, QStringLiteral("UPDATE transfert_table SET Status=?, Poste=?, Client_Debite=?, Requete_Envoyee=1, "
                                           "Envoi_Le=NOW(3) WHERE Transfert_ID=?"),
                      {Valeur_Stockee(Statut_Transfert::En_Cours), m_poste.isEmpty() ? QVariant() : QVariant(m_poste),
                       client.isValid() ? client : QVariant(QMetaType::fromType<int>()), transfert_id},
                      erreur))
        return annuler(m_db);
    // Charged only when a customer owns the number; Client_Debite records who, so a failure or a
    // relaunch gives back exactly this.
    if (client.isValid()
        && !Mouvoir_Dette(m_db, Compte_Dette::Client, client.toInt(), montant,
                          {Raison_Mouvement::Transfert, transfert_id, 0, user_id, m_poste}, erreur))
        return annuler(m_db);
    if (!Valider_Transaction(m_db, erreur))
        return false;
    *pris = true;
    return true;
}

// Marks success only from pending or in progress, so a row already failed, unknown or settled
// keeps its outcome.
bool Registre_Journal::Reussir(int transfert_id, const QString &message, QString *erreur)
{
    return executer(QStringLiteral("UPDATE transfert_table SET Status=?, Message_Transfert=? WHERE Transfert_ID=? "
                                   "AND Status IN (?, ?)"),
                    {Valeur_Stockee(Statut_Transfert::Succes), Message_Tronque(message), transfert_id, Valeur_Stockee(Statut_Transfert::En_Attente), Valeur_Stockee(Statut_Transfert::En_Cours)}, erreur);
}

// Marks the row failed and gives back its customer's charge in one transaction. Only pending,
// in-progress and success rows can fail here. jamais_envoyee also clears Requete_Envoyee, so
// livree stays false and a relaunch deletes the row instead of keeping it.
bool Registre_Journal::Echouer(int transfert_id, const QString &message, QString *erreur, bool jamais_envoyee)
{
    if (!Debuter_Transaction(m_db, erreur))
        return false;
    bool ok = false;
    const Charge c = lire_charge(m_db, QStringLiteral("transfert_table"), transfert_id, &ok, erreur);
    if (!ok)
        return annuler(m_db);
    ++m_instructions;
    if (!c.trouvee || (c.Status != Statut_Transfert::En_Attente && c.Status != Statut_Transfert::En_Cours && c.Status != Statut_Transfert::Succes)) {
        m_db.rollback();
        return true; // already finished: nothing moves twice
    }
    // Client_Debite is cleared in the same UPDATE; the give-back below uses the values read before
    // it.
    if (!executer(QStringLiteral("UPDATE transfert_table SET Status=?, Message_Transfert=?, Client_Debite=NULL%1 "
                                 "WHERE Transfert_ID=?")
                      .arg(jamais_envoyee ? QStringLiteral(", Requete_Envoyee=0") : QString()),
                  {Valeur_Stockee(Statut_Transfert::Echec), Message_Tronque(message), transfert_id}, erreur))
        return annuler(m_db);
    Charge client = c;
    client.Depanneur_Debite = 0; // a transfer never charges a sub-reseller
    if (!rendre_charge(m_db, client, {Raison_Mouvement::Credit_Rendu, transfert_id, 0, c.User_ID, m_poste}, erreur))
        return annuler(m_db);
    return Valider_Transaction(m_db, erreur);
}

// Turns a row unknown only from in progress or success, and leaves its charge in place until a
// balance check or a person settles it.
bool Registre_Journal::Rendre_Inconnue(int transfert_id, const QString &message, QString *erreur)
{
    return executer(QStringLiteral("UPDATE transfert_table SET Status=?, Message_Transfert=? WHERE Transfert_ID=? "
                                   "AND Status IN (?, ?)"),
                    {Valeur_Stockee(Statut_Transfert::Inconnu), Message_Tronque(message), transfert_id, Valeur_Stockee(Statut_Transfert::En_Cours), Valeur_Stockee(Statut_Transfert::Succes)}, erreur);
}

// Records balance reading apres against the row and, where that settles something, says how.
// Unless complet, a one-statement update is tried first; when it touches no row, a locked read
// picks one of the cases below. The returned Verification carries the outcome, with Ecrite telling
// whether it was stored.
Registre_Journal::Verification Registre_Journal::Verifier_Par_Solde(int transfert_id, double apres, QString *erreur,
                                                                   bool complet)
{
    Verification v;
    // Nearly every reading only records the balance after: a row that is not unknown, not
    // settled by a person, not a success whose balance moved by another amount and not a failure
    // whose balance fell by its amount (the same tests as below, in one statement). Any other
    // row, or a NULL in the way, is left for the full check.
    Effet_Ecriture effet;
    ++m_instructions;
    if (!complet && !Ecrire_Preparee(m_db,
                         QStringLiteral("UPDATE transfert_table SET Nouveau_Credit=? WHERE Transfert_ID=? AND Status<>? "
                                        "AND Verification NOT IN (?, ?) "
                                        "AND NOT (Status=? AND Requete_Envoyee=1 AND Ancien_Credit IS NOT NULL "
                                        "AND ABS((Ancien_Credit-?)-Montant_Transfert)>=0.005) "
                                        "AND NOT (Status=? AND Requete_Envoyee=1 AND Ancien_Credit IS NOT NULL "
                                        "AND ABS((Ancien_Credit-?)-Montant_Transfert)<0.005)"),
                         {apres, transfert_id, Valeur_Stockee(Statut_Transfert::Inconnu), Verification_Reglee_Transfere,
                          Verification_Reglee_Non_Transfere, Valeur_Stockee(Statut_Transfert::Succes), apres,
                          Valeur_Stockee(Statut_Transfert::Echec), apres},
                         &effet, erreur))
        return v;
    // Exactly one row updated means the reading is stored and nothing needed settling; zero rows,
    // a missing id included, falls through to the full check.
    if (!complet && effet.lignes == 1) {
        v.Ecrite = true;
        return v;
    }
    if (!Debuter_Transaction(m_db, erreur))
        return v;
    bool ok = false;
    const QString table = QStringLiteral("transfert_table");
    const Charge c = lire_charge(m_db, table, transfert_id, &ok, erreur);
    if (!ok) {
        annuler(m_db);
        return v;
    }
    const QVariant avant_stocke = c.Ancien_Credit;
    m_instructions += 2;
    v.Status = c.Status;
    v.Montant = c.Montant;
    v.Livree = c.Status == Statut_Transfert::Succes;
    // A NULL Ancien_Credit means no balance was read before the send: no movement can be measured
    // and v.Mouvement stays unset.
    const bool connu = !avant_stocke.isNull();
    const double avant = avant_stocke.toDouble();
    // Positive when the balance fell: before 1000 and after 900 give 100.
    const double mouvement = avant - apres;
    if (connu)
        v.Mouvement = mouvement;
    // Both balances as text for the messages, each with the last three characters of its formatted
    // amount cut off.
    const QString soldes = QStringLiteral("AVANT %1 DA, APRÈS %2 DA")
                               .arg(Formater_Montant_Journal(avant).chopped(3), Formater_Montant_Journal(apres).chopped(3));
    // The statement grows case by case; Nouveau_Credit is written in every case.
    QString sql = QStringLiteral("UPDATE transfert_table SET Nouveau_Credit=?");
    QVariantList valeurs{apres};
    bool rendre = false;
    // Records a Verification and its Ecart on v and appends both to the UPDATE; a missing ecart is
    // written as a typed NULL.
    auto marquer = [&](int verification, std::optional<double> ecart) {
        v.Verification = verification;
        v.Ecart = ecart;
        sql += QStringLiteral(", Verification=?, Ecart=?");
        valeurs << verification << (ecart ? QVariant(*ecart) : QVariant(QMetaType::fromType<double>()));
    };
    // Cases in order: no before-balance, a fall by exactly the amount (success), no movement
    // within the delay (keep waiting), no movement after it (failure), any other movement (left to
    // a person). With Montant 100 and 1000 before: 900 after confirms, 1000 waits or fails, 950 is
    // unexplained with Ecart -50.
    if (c.trouvee && c.Status == Statut_Transfert::Inconnu) {
        // True once the proof delay since Envoi_Le is over; measured only when the balance has not
        // moved, the one case that depends on it.
        bool mur = true;
        if (connu && egal(mouvement, 0)) {
            const qint64 reste = reste_avant_preuve(m_db, table, transfert_id, "Envoi_Le", m_delai_preuve, &ok, erreur);
            if (!ok) {
                annuler(m_db);
                return v;
            }
            mur = reste <= 0;
        }
        if (!connu) {
            v.Verification = Verification_Solde_Non_Lu;
            v.Message = QStringLiteral("RÉSULTAT INCONNU: LE SOLDE AVANT L'ENVOI N'A PAS ÉTÉ LU, RÉGLEZ-LA À LA MAIN");
        } else if (egal(mouvement, c.Montant)) {
            v.Status = Statut_Transfert::Succes;
            v.Verification = Verification_Confirmee_Solde;
            v.Message = QStringLiteral("TRANSFÉRÉ: CONFIRMÉ PAR LE SOLDE (") + soldes + QLatin1Char(')');
        } else if (egal(mouvement, 0) && !mur) {
            // Too soon to tell: the operator may still debit it. Later readings keep checking it.
            v.Attente = true;
            v.Verification = Verification_Attente_Preuve;
            v.Message = QStringLiteral("RÉSULTAT INCONNU: SOLDE INCHANGÉ PEU APRÈS L'ENVOI (") + soldes
                        + QStringLiteral("), VÉRIFICATION PAR LES LECTURES SUIVANTES");
        } else if (egal(mouvement, 0)) {
            v.Status = Statut_Transfert::Echec;
            v.Verification = Verification_Infirmee_Solde;
            v.Message = QStringLiteral("NON TRANSFÉRÉ: LE SOLDE N'A PAS BOUGÉ (") + soldes + QLatin1Char(')');
        } else {
            v.Verification = Verification_Solde_Inexplique;
            v.Ecart = mouvement - c.Montant;
            v.Message = QStringLiteral("RÉSULTAT INCONNU: LE SOLDE A BOUGÉ DE %1 DA (")
                            .arg(Formater_Montant_Journal(mouvement).chopped(3))
                        + soldes + QStringLiteral("), RÉGLEZ-LA À LA MAIN");
        }
        // Unlike marquer, this branch also rewrites Status and the message, keeping the first
        // message.
        sql += QStringLiteral(", ") + Garder_Message_Initial + QStringLiteral("Status=?, Verification=?, Message_Transfert=?, Ecart=?");
        valeurs << Valeur_Stockee(v.Status) << v.Verification << Message_Tronque(v.Message)
                << (v.Ecart ? QVariant(*v.Ecart) : QVariant(QMetaType::fromType<double>()));
        // A failure clears the charge and stamps Regle_Le, from which Inserer_Operation and
        // Conclure_Surveillance count their wait; the charge read in c goes back after the UPDATE.
        if (v.Status == Statut_Transfert::Echec) {
            sql += QStringLiteral(", Client_Debite=NULL, Regle_Le=NOW()");
            rendre = true;
        }
        v.Livree = v.Status == Statut_Transfert::Succes;
    } else if (c.trouvee && c.Requete_Envoyee && connu && c.Status == Statut_Transfert::Succes
               && c.Verification == Verification_Aucune && !egal(mouvement, c.Montant)) {
        // A success whose balance moved by another amount: with Montant 100 and a fall of 120,
        // Ecart is 20. Only a row still at Verification_Aucune is marked, so later readings leave
        // the mark as it is.
        marquer(Verification_Ecart, mouvement - c.Montant);
    } else if (c.trouvee && c.Requete_Envoyee && connu && c.Status == Statut_Transfert::Echec
               && c.Verification == Verification_Aucune && egal(mouvement, c.Montant)) {
        // The operator's text (or a cancellation that raced the network) said failure, yet the
        // balance fell by the amount: a person settles it.
        marquer(Verification_Echec_Contredit, mouvement);
    } else if (c.trouvee && connu && c.Verification == Verification_Reglee_Non_Transfere && egal(mouvement, c.Montant)) {
        // A row a person settled as not transferred, yet its balance fell by its amount; Ecart
        // holds that fall.
        marquer(Verification_Reglement_Contredit, mouvement);
    } else if (c.trouvee && connu && c.Verification == Verification_Reglee_Transfere && egal(mouvement, 0)) {
        // Settled "transferred" and unchanged: contradicted only once a late debit is ruled out.
        const qint64 reste = reste_avant_preuve(m_db, table, transfert_id, "Envoi_Le", m_delai_preuve, &ok, erreur);
        if (!ok) {
            annuler(m_db);
            return v;
        }
        // Ecart -Montant records the debit that never came; within the delay only Attente is
        // returned and Verification keeps its value.
        if (reste <= 0)
            marquer(Verification_Reglement_Contredit, -c.Montant);
        else
            v.Attente = true;
    }
    sql += QStringLiteral(" WHERE Transfert_ID=?");
    valeurs << transfert_id;
    if (!Executer_SQL(m_db, sql, valeurs, erreur)) {
        annuler(m_db);
        return v;
    }
    // Given back after the UPDATE, in the same transaction, with the sub-reseller left out.
    if (rendre) {
        Charge client = c;
        client.Depanneur_Debite = 0;
        if (!rendre_charge(m_db, client, {Raison_Mouvement::Credit_Rendu, transfert_id, 0, c.User_ID, m_poste}, erreur)) {
            annuler(m_db);
            return v;
        }
    }
    if (!Valider_Transaction(m_db, erreur))
        return v;
    // Set only after the commit, so Ecrite is true only when this call's writes were kept.
    v.Ecrite = true;
    return v;
}

// Settles a row whose amount showed up late as a debit: an unknown row, or a balance-proven
// failure not yet relaunched, becomes a success; a row a person settled as not transferred is
// flagged contradicted. explique_par names an operation whose Ecart this debit explains. *regle
// says whether anything was written; a row in none of these states commits unchanged.
bool Registre_Journal::Regler_Par_Debit_Tardif(int transfert_id, int explique_par, bool *regle, QString *erreur)
{
    *regle = false;
    if (!Debuter_Transaction(m_db, erreur))
        return false;
    bool ok = false;
    const QString table = QStringLiteral("transfert_table");
    const Charge c = lire_charge(m_db, table, transfert_id, &ok, erreur);
    if (!ok)
        return annuler(m_db);
    m_instructions += 2;
    const QString montant = Formater_Montant_Journal(c.Montant);
    // Added to the message only when explique_par is non-zero.
    const QString trace = explique_par != 0 ? QStringLiteral(" (ÉCART DE L'OPÉRATION N° %1)").arg(explique_par) : QString();
    const QString message = QStringLiteral("TRANSFÉRÉ: DÉBIT TARDIF DE %1 CONSTATÉ PAR LE SOLDE").arg(montant) + trace;
    const bool inconnu = c.trouvee && c.Status == Statut_Transfert::Inconnu;
    // Only until relaunched; Inserer_Operation refuses that relaunch while the proof delay since
    // Regle_Le runs, which leaves the window for this reopening.
    const bool rouverte = c.trouvee && c.Status == Statut_Transfert::Echec && c.Verification == Verification_Infirmee_Solde
                          && c.Remplacee_Par == 0;
    const bool contredite = c.trouvee && c.Verification == Verification_Reglee_Non_Transfere;
    if (inconnu || rouverte) {
        // Reopened: charged again to the number's customer, as the take charged it.
        QVariant client;
        // Only the reopened failure needs a customer: its charge went back when it failed, while
        // an unknown row still holds the charge from Prendre.
        if (rouverte && !Executer_Preparee(m_db, QStringLiteral("SELECT Client_ID FROM client_numero_table WHERE Numero_Tel=? LIMIT 1"),
                                           {c.Correspondant_Num}, erreur, [&client](QSqlQuery &q) {
                                               if (q.next())
                                                   client = q.value(0);
                                           }))
            return annuler(m_db);
        QString sql = QStringLiteral("UPDATE transfert_table SET ") + Garder_Message_Initial
                      + QStringLiteral("Status=?, Verification=?, Ecart=NULL, Message_Transfert=?");
        QVariantList valeurs{Valeur_Stockee(Statut_Transfert::Succes), Verification_Debit_Tardif, Message_Tronque(message)};
        if (rouverte) {
            sql += QStringLiteral(", Client_Debite=?");
            // With no customer for the number, Client_Debite is written as a typed NULL and no
            // debt moves.
            valeurs << (client.isValid() ? client : QVariant(QMetaType::fromType<int>()));
        }
        sql += QStringLiteral(" WHERE Transfert_ID=?");
        valeurs << transfert_id;
        if (!Executer_SQL(m_db, sql, valeurs, erreur))
            return annuler(m_db);
        if (rouverte && client.isValid()
            && !Mouvoir_Dette(m_db, Compte_Dette::Client, client.toInt(), c.Montant,
                              {Raison_Mouvement::Debit_Tardif, transfert_id, 0, c.User_ID, m_poste}, erreur))
            return annuler(m_db);
        *regle = true;
    } else if (contredite) {
        // Ecart is the amount debited though the settlement said it was not.
        if (!Executer_SQL(m_db, QStringLiteral("UPDATE transfert_table SET Verification=?, Ecart=? WHERE Transfert_ID=?"),
                          {Verification_Reglement_Contredit, c.Montant, transfert_id}, erreur))
            return annuler(m_db);
        *regle = true;
    }
    // Moves the explained row only from Verification_Ecart, so one already explained or otherwise
    // changed keeps its value.
    if (*regle && explique_par != 0
        && !Executer_SQL(m_db, QStringLiteral("UPDATE transfert_table SET Verification=? WHERE Transfert_ID=? AND Verification=?"),
                         {Verification_Ecart_Explique, explique_par, Verification_Ecart}, erreur))
        return annuler(m_db);
    return Valider_Transaction(m_db, erreur);
}

// Ends watching a row once the proof delay is over; within it nothing changes and *fini stays
// false. After it, an unknown row becomes a failure when solde_immobile, else an unexplained
// unknown, and a row settled as transferred whose balance stayed put is flagged contradicted.
bool Registre_Journal::Conclure_Surveillance(int transfert_id, bool solde_immobile, bool *fini, QString *erreur)
{
    *fini = false;
    if (!Debuter_Transaction(m_db, erreur))
        return false;
    bool ok = false;
    const QString table = QStringLiteral("transfert_table");
    const Charge c = lire_charge(m_db, table, transfert_id, &ok, erreur);
    if (!ok)
        return annuler(m_db);
    m_instructions += 2;
    // A balance-proven failure counts its delay from Regle_Le, any other row from Envoi_Le.
    const bool echec_solde = c.Status == Statut_Transfert::Echec && c.Verification == Verification_Infirmee_Solde;
    // A missing row skips the wait and ends with *fini true.
    const qint64 reste = !c.trouvee ? 0
                                    : reste_avant_preuve(m_db, table, transfert_id, echec_solde ? "Regle_Le" : "Envoi_Le",
                                                         m_delai_preuve, &ok, erreur);
    if (!ok)
        return annuler(m_db);
    if (reste > 0) {
        m_db.rollback();
        return true;
    }
    *fini = true;
    if (c.trouvee && c.Status == Statut_Transfert::Inconnu) {
        // A failure concluded now may still see its late debit: watched for one more wait.
        *fini = !solde_immobile;
        const QString message = solde_immobile
            ? QStringLiteral("NON TRANSFÉRÉ: LE SOLDE N'A PAS BAISSÉ DE SON MONTANT DANS LE DÉLAI")
            : QStringLiteral("RÉSULTAT INCONNU: LE SOLDE A BOUGÉ D'UN AUTRE MONTANT DEPUIS L'ENVOI, RÉGLEZ-LA À LA MAIN");
        QString sql = QStringLiteral("UPDATE transfert_table SET ") + Garder_Message_Initial
                      + QStringLiteral("Status=?, Verification=?, Message_Transfert=?");
        if (solde_immobile)
            sql += QStringLiteral(", Client_Debite=NULL, Regle_Le=NOW()");
        sql += QStringLiteral(" WHERE Transfert_ID=?");
        if (!Executer_SQL(m_db, sql,
                          {Valeur_Stockee(solde_immobile ? Statut_Transfert::Echec : Statut_Transfert::Inconnu),
                           solde_immobile ? Verification_Infirmee_Solde : Verification_Solde_Inexplique,
                           Message_Tronque(message), transfert_id},
                          erreur))
            return annuler(m_db);
        // The charge read before the UPDATE goes back, without the sub-reseller.
        if (solde_immobile) {
            Charge client = c;
            client.Depanneur_Debite = 0;
            if (!rendre_charge(m_db, client, {Raison_Mouvement::Credit_Rendu, transfert_id, 0, c.User_ID, m_poste}, erreur))
                return annuler(m_db);
        }
    } else if (c.trouvee && c.Verification == Verification_Reglee_Transfere && solde_immobile) {
        // Ecart -Montant: the debit a person said happened never showed in the balance.
        if (!Executer_SQL(m_db, QStringLiteral("UPDATE transfert_table SET Verification=?, Ecart=? WHERE Transfert_ID=?"),
                          {Verification_Reglement_Contredit, -c.Montant, transfert_id}, erreur))
            return annuler(m_db);
    }
    return Valider_Transaction(m_db, erreur);
}

// Only unknown rows are marked; their status stays unknown and the first message is kept.
bool Registre_Journal::Marquer_Non_Verifiable(int transfert_id, const QString &message, QString *erreur)
{
    return executer(QStringLiteral("UPDATE transfert_table SET ") + Garder_Message_Initial
                        + QStringLiteral("Verification=?, Message_Transfert=? WHERE Transfert_ID=? AND Status=?"),
                    {Verification_Solde_Non_Lu, Message_Tronque(message), transfert_id, Valeur_Stockee(Statut_Transfert::Inconnu)}, erreur);
}

// Stores one balance reading stamped with the server's time to the millisecond; the station goes
// in as NULL when empty.
bool Registre_Journal::Enregistrer_Lecture(int operateur, double credit, double bonus, double chiffre, QString *erreur)
{
    return executer(QStringLiteral("INSERT INTO lecture_credit_table (Operateur, Lu_Le, Credit, Bonus, Chiffre, Poste) "
                                   "VALUES (?, NOW(3), ?, ?, ?, ?)"),
                    {operateur, credit, bonus, chiffre, m_poste.isEmpty() ? QVariant() : QVariant(m_poste)}, erreur);
}

// Stores the text of a reading, cut to 255 characters, in place of the three amounts.
bool Registre_Journal::Enregistrer_Lecture_Illisible(int operateur, const QString &texte, QString *erreur)
{
    return executer(QStringLiteral("INSERT INTO lecture_credit_table (Operateur, Lu_Le, Texte_Non_Lu, Poste) "
                                   "VALUES (?, NOW(3), ?, ?)"),
                    {operateur, texte.left(255), m_poste.isEmpty() ? QVariant() : QVariant(m_poste)}, erreur);
}

// Run for this station after a stop: locks its pending, in-progress and confirmation-awaiting
// rows, fails the pending ones as never sent and turns the others unknown, then returns every
// unknown row of the station for the next readings to settle. With no station nothing is done; any
// error rolls back and returns an empty list.
QList<Registre_Journal::Operation_Inconnue> Registre_Journal::Recuperer_Operations(QString *erreur)
{
    QList<Operation_Inconnue> inconnues;
    if (m_poste.isEmpty() || !Debuter_Transaction(m_db, erreur))
        return inconnues;
    bool ok = false;
    // A success counts as unfinished only while its message is still Message_Confirmation, it was
    // sent and no balance after it was read.
    QSqlQuery q = Executer_Requete(m_db,
                                   QStringLiteral("SELECT Transfert_ID, Status, Correspondant_Num FROM transfert_table WHERE Poste=? "
                                                  "AND (Status IN (?, ?) OR (Status=? AND Message_Transfert=? AND "
                                                  "Envoi_Le IS NOT NULL AND Nouveau_Credit IS NULL)) FOR UPDATE"),
                                   {m_poste, Valeur_Stockee(Statut_Transfert::En_Attente), Valeur_Stockee(Statut_Transfert::En_Cours), Valeur_Stockee(Statut_Transfert::Succes), Message_Confirmation},
                                   erreur, &ok);
    if (!ok) {
        m_db.rollback();
        return inconnues;
    }
    QList<int> attente;
    while (q.next()) {
        // In progress or awaiting confirmation: the request may have gone out.
        if (Statut_Lu(q.value(1)) != Statut_Transfert::En_Attente)
            inconnues << Operation_Inconnue{q.value(0).toInt(), q.value(2).toString()};
        else
            attente << q.value(0).toInt();
    }
    // Rows this station left unknown at an earlier end are settled by the next readings too; they
    // keep their message.
    QList<Operation_Inconnue> deja_inconnues;
    // Read before the updates below, so rows turned unknown now do not appear twice in the result.
    ok = Executer_Preparee(m_db, QStringLiteral("SELECT Transfert_ID, Correspondant_Num FROM transfert_table WHERE Poste=? AND Status=?"),
                           {m_poste, Valeur_Stockee(Statut_Transfert::Inconnu)}, erreur, [&](QSqlQuery &r) {
                               while (r.next())
                                   deja_inconnues << Operation_Inconnue{r.value(0).toInt(), r.value(1).toString()};
                           });
    if (!ok) {
        m_db.rollback();
        return {};
    }
    // Requete_Envoyee=0 marks the row never sent, so livree stays false and a relaunch deletes it;
    // no charge is given back here.
    for (int id : attente)
        if (!executer(QStringLiteral("UPDATE transfert_table SET Status=?, Message_Transfert=?, Requete_Envoyee=0 "
                                     "WHERE Transfert_ID=?"),
                      {Valeur_Stockee(Statut_Transfert::Echec), Message_Non_Envoyee, id}, erreur)) {
            m_db.rollback();
            return {};
        }
    for (const Operation_Inconnue &o : inconnues)
        if (!executer(QStringLiteral("UPDATE transfert_table SET ") + Garder_Message_Initial
                          + QStringLiteral("Status=?, Message_Transfert=? WHERE Transfert_ID=?"),
                      {Valeur_Stockee(Statut_Transfert::Inconnu), Message_Inconnu, o.Transfert_ID}, erreur)) {
            m_db.rollback();
            return {};
        }
    if (!Valider_Transaction(m_db, erreur))
        return {};
    // Rows already unknown first, then those turned unknown now.
    return deja_inconnues + inconnues;
}

// Writes status and message whatever the row's current status is.
bool Registre_Journal::Status_Message(int transfert_id, Statut_Transfert status, const QString &message, QString *erreur)
{
    return executer(QStringLiteral("UpDate Transfert_Table set Status=?, Message_Transfert=? WHERE Transfert_ID=?"),
                    {Valeur_Stockee(status), Message_Tronque(message), transfert_id}, erreur);
}

// Replaces only the message; nothing else of the row changes.
bool Registre_Journal::Message(int transfert_id, const QString &message, QString *erreur)
{
    return executer(QStringLiteral("UpDate Transfert_Table set Message_Transfert=? WHERE Transfert_ID=?"),
                    {Message_Tronque(message), transfert_id}, erreur);
}

// Stores the balance read before the send; Verifier_Par_Solde measures the movement from it, and
// while it is NULL no unknown row can be confirmed by the balance.
bool Registre_Journal::Ancien_Credit(int transfert_id, double chiffre, QString *erreur)
{
    return executer(QStringLiteral("UpDate Transfert_Table Set Ancien_Credit=? WHERE Transfert_ID=?"),
                    {chiffre, transfert_id}, erreur);
}

// Stores the balance after the send; Recuperer_Operations treats a confirmation row with this
// still NULL as unfinished.
bool Registre_Journal::Nouveau_Credit(int transfert_id, double chiffre, QString *erreur)
{
    return executer(QStringLiteral("UpDate Transfert_Table Set Nouveau_Credit=? WHERE Transfert_ID=?"),
                    {chiffre, transfert_id}, erreur);
}
