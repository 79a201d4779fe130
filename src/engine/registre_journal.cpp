#include "engine/registre_journal.h"

#include "journal/ligne_transfert.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace {

const QString Message_Non_Envoyee = QStringLiteral("NON ENVOYÉE: LE PROGRAMME S'EST ARRÊTÉ AVANT L'ENVOI");
const QString Message_Inconnu =
    QStringLiteral("RÉSULTAT INCONNU (PROGRAMME ARRÊTÉ PENDANT L'ENVOI): VÉRIFIEZ LE SOLDE AVANT DE RELANCER");

bool annuler(QSqlDatabase db)
{
    db.rollback();
    return false;
}

// What a journal row holds of money, read under a row lock.
struct Charge
{
    bool trouvee = false;
    int Status = 0;
    double Montant = 0;
    int Client_Debite = 0;
    int Depanneur_Debite = 0;
    bool Payee = false;
};

Charge lire_charge(QSqlDatabase db, const QString &table, int id, bool *ok, QString *erreur)
{
    Charge c;
    QSqlQuery q = Executer_Requete(db,
                                   QStringLiteral("SELECT Status, Montant_Transfert, Client_Debite, Depanneur_Debite, "
                                                  "Operation_Payee FROM ")
                                       + table + QStringLiteral(" WHERE Transfert_ID=? FOR UPDATE"),
                                   {id}, erreur, ok);
    if (*ok && q.next()) {
        c.trouvee = true;
        c.Status = q.value(0).toInt();
        c.Montant = q.value(1).toDouble();
        c.Client_Debite = q.value(2).toInt();
        c.Depanneur_Debite = q.value(3).toInt();
        c.Payee = q.value(4).toInt() == 1;
    }
    return c;
}

// Gives back what the row still holds in a customer's debt (the paid mark already did) and in
// a sub-reseller's.
bool rendre_charge(QSqlDatabase db, const Charge &c, QString *erreur)
{
    if (c.Client_Debite != 0 && !c.Payee
        && !Executer_SQL(db, QStringLiteral("UPDATE client_table SET Credit=Credit-? WHERE Client_ID=?"),
                         {c.Montant, c.Client_Debite}, erreur))
        return false;
    if (c.Depanneur_Debite != 0
        && !Executer_SQL(db, QStringLiteral("UPDATE depanneur_table SET Credit=Credit-? WHERE Depanneur_ID=?"),
                         {c.Montant, c.Depanneur_Debite}, erreur))
        return false;
    return true;
}

} // namespace

Registre_Journal::Registre_Journal(QSqlDatabase db)
    : m_db(db)
{
}

QString Registre_Journal::Message_Tronque(const QString &message)
{
    return message.left(255);
}

bool Registre_Journal::executer(const QString &sql, const QVariantList &valeurs, QString *erreur)
{
    ++m_instructions;
    return Executer_SQL(m_db, sql, valeurs, erreur);
}

int Registre_Journal::Inserer_Operation(const Nouvelle_Operation &op, QString *erreur, int remplace,
                                        bool inconnu_accepte, Refus *refus)
{
    if (refus)
        *refus = Refus::Aucun;
    if (!Debuter_Transaction(m_db, erreur))
        return 0;
    bool ok = false;
    if (remplace != 0) {
        Charge c;
        for (const char *t : {"transfert_table", "transfert_archive_table"}) {
            c = lire_charge(m_db, QLatin1String(t), remplace, &ok, erreur);
            if (!ok)
                return annuler(m_db);
            if (c.trouvee)
                break;
        }
        Refus r = Refus::Aucun;
        if (!c.trouvee)
            r = Refus::Introuvable;
        else if (c.Status == Status_En_Attente || c.Status == Status_En_Cours)
            r = Refus::En_Cours;
        else if (c.Status == Status_Inconnu && !inconnu_accepte)
            r = Refus::Inconnu;
        if (r != Refus::Aucun) {
            if (refus)
                *refus = r;
            m_db.rollback();
            return 0;
        }
        for (const char *t : {"transfert_table", "transfert_archive_table"})
            if (!executer(QStringLiteral("DELETE FROM %1 WHERE Transfert_ID=?").arg(QLatin1String(t)), {remplace}, erreur))
                return annuler(m_db);
        if (!rendre_charge(m_db, c, erreur))
            return annuler(m_db);
    }
    ++m_instructions;
    QSqlQuery q = Executer_Requete(
        m_db,
        QStringLiteral("Insert Into Transfert_Table (Mode_ID,Correspondant_Num, Montant_Transfert, Supplement, "
                       "Date, Heure, Status, Reponse, Choix, User_ID, DateHeure, Poste) Values (?,?,?,?,?,?,?,?,?,?,?,?)"),
        {op.Mode_ID, op.Correspondant_Num, op.Montant, op.Supplement, op.Date, op.Heure, op.Status,
         op.Reponse, op.Choix.left(255), op.User_ID, op.DateHeure, m_poste.isEmpty() ? QVariant() : QVariant(m_poste)},
        erreur, &ok);
    if (!ok)
        return annuler(m_db);
    const int id = q.lastInsertId().toInt();
    if (id == 0) {
        if (erreur)
            *erreur = QStringLiteral("Clé de l'opération introuvable");
        return annuler(m_db);
    }
    return Valider_Transaction(m_db, erreur) ? id : 0;
}

Registre_Journal::Ligne_Stockee Registre_Journal::Lire_Operation(int transfert_id, QString *erreur)
{
    Ligne_Stockee l;
    for (const char *t : {"transfert_table", "transfert_archive_table"}) {
        bool ok = false;
        QSqlQuery q = Executer_Requete(m_db,
                                       QStringLiteral("SELECT Status, Mode_ID, Correspondant_Num, Montant_Transfert, "
                                                      "Supplement, Reponse, Choix FROM %1 WHERE Transfert_ID=?")
                                           .arg(QLatin1String(t)),
                                       {transfert_id}, erreur, &ok);
        if (!ok)
            return l;
        if (q.next()) {
            l.trouvee = true;
            l.Status = q.value(0).toInt();
            l.Mode_ID = q.value(1).toInt();
            l.Correspondant_Num = q.value(2).toString();
            l.Montant = q.value(3).toDouble();
            l.Supplement = q.value(4).toDouble();
            l.Reponse = q.value(5).toInt();
            l.Choix = q.value(6).toString();
            return l;
        }
    }
    return l;
}

bool Registre_Journal::Prendre(int transfert_id, bool *pris, QString *erreur)
{
    *pris = false;
    if (!Debuter_Transaction(m_db, erreur))
        return false;
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db,
                                   QStringLiteral("SELECT Status, Montant_Transfert, Correspondant_Num FROM transfert_table "
                                                  "WHERE Transfert_ID=? FOR UPDATE"),
                                   {transfert_id}, erreur, &ok);
    if (!ok)
        return annuler(m_db);
    if (!q.next() || q.value(0).toInt() != Status_En_Attente) {
        m_db.rollback();
        return true;
    }
    const double montant = q.value(1).toDouble();
    const QVariant client = Valeur_SQL(m_db, QStringLiteral("SELECT Client_ID FROM client_numero_table WHERE Numero_Tel=?"),
                                       {q.value(2).toString()}, erreur);
    m_instructions += 3;
    if (!Executer_SQL(m_db, QStringLiteral("UPDATE transfert_table SET Status=?, Poste=?, Client_Debite=? WHERE Transfert_ID=?"),
                      {Status_En_Cours, m_poste.isEmpty() ? QVariant() : QVariant(m_poste),
                       client.isValid() ? client : QVariant(QMetaType::fromType<int>()), transfert_id},
                      erreur))
        return annuler(m_db);
    if (client.isValid()
        && !Executer_SQL(m_db, QStringLiteral("UPDATE client_table SET Credit=Credit+? WHERE Client_ID=?"),
                         {montant, client}, erreur))
        return annuler(m_db);
    if (!Valider_Transaction(m_db, erreur))
        return false;
    *pris = true;
    return true;
}

bool Registre_Journal::Reussir(int transfert_id, const QString &message, QString *erreur)
{
    return executer(QStringLiteral("UPDATE transfert_table SET Status=?, Message_Transfert=? WHERE Transfert_ID=? "
                                   "AND Status IN (?, ?)"),
                    {Status_Succes, Message_Tronque(message), transfert_id, Status_En_Attente, Status_En_Cours}, erreur);
}

bool Registre_Journal::Echouer(int transfert_id, const QString &message, QString *erreur)
{
    if (!Debuter_Transaction(m_db, erreur))
        return false;
    bool ok = false;
    const Charge c = lire_charge(m_db, QStringLiteral("transfert_table"), transfert_id, &ok, erreur);
    if (!ok)
        return annuler(m_db);
    ++m_instructions;
    if (!c.trouvee || (c.Status != Status_En_Attente && c.Status != Status_En_Cours && c.Status != Status_Succes)) {
        m_db.rollback();
        return true; // already finished: nothing moves twice
    }
    if (!executer(QStringLiteral("UPDATE transfert_table SET Status=?, Message_Transfert=?, Client_Debite=NULL "
                                 "WHERE Transfert_ID=?"),
                  {Status_Echec, Message_Tronque(message), transfert_id}, erreur))
        return annuler(m_db);
    Charge client = c;
    client.Depanneur_Debite = 0; // a transfer never charges a sub-reseller
    if (!rendre_charge(m_db, client, erreur))
        return annuler(m_db);
    return Valider_Transaction(m_db, erreur);
}

QList<Registre_Journal::Operation_Inconnue> Registre_Journal::Recuperer_Operations(QString *erreur)
{
    QList<Operation_Inconnue> inconnues;
    if (m_poste.isEmpty() || !Debuter_Transaction(m_db, erreur))
        return inconnues;
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db,
                                   QStringLiteral("SELECT Transfert_ID, Status, Correspondant_Num FROM transfert_table WHERE Poste=? "
                                                  "AND Status IN (?, ?) FOR UPDATE"),
                                   {m_poste, Status_En_Attente, Status_En_Cours}, erreur, &ok);
    if (!ok) {
        m_db.rollback();
        return inconnues;
    }
    QList<int> attente;
    while (q.next()) {
        if (q.value(1).toInt() == Status_En_Cours)
            inconnues << Operation_Inconnue{q.value(0).toInt(), q.value(2).toString()};
        else
            attente << q.value(0).toInt();
    }
    for (int id : attente)
        if (!executer(QStringLiteral("UPDATE transfert_table SET Status=?, Message_Transfert=? WHERE Transfert_ID=?"),
                      {Status_Echec, Message_Non_Envoyee, id}, erreur)) {
            m_db.rollback();
            return {};
        }
    for (const Operation_Inconnue &o : inconnues)
        if (!executer(QStringLiteral("UPDATE transfert_table SET Status=?, Message_Transfert=? WHERE Transfert_ID=?"),
                      {Status_Inconnu, Message_Inconnu, o.Transfert_ID}, erreur)) {
            m_db.rollback();
            return {};
        }
    if (!Valider_Transaction(m_db, erreur))
        return {};
    return inconnues;
}

bool Registre_Journal::Status_Message(int transfert_id, int status, const QString &message, QString *erreur)
{
    return executer(QStringLiteral("UpDate Transfert_Table set Status=?, Message_Transfert=? WHERE Transfert_ID=?"),
                    {status, Message_Tronque(message), transfert_id}, erreur);
}

bool Registre_Journal::Message(int transfert_id, const QString &message, QString *erreur)
{
    return executer(QStringLiteral("UpDate Transfert_Table set Message_Transfert=? WHERE Transfert_ID=?"),
                    {Message_Tronque(message), transfert_id}, erreur);
}

bool Registre_Journal::Ancien_Credit(int transfert_id, double chiffre, QString *erreur)
{
    return executer(QStringLiteral("UpDate Transfert_Table Set Ancien_Credit=? WHERE Transfert_ID=?"),
                    {chiffre, transfert_id}, erreur);
}

bool Registre_Journal::Nouveau_Credit(int transfert_id, double chiffre, QString *erreur)
{
    return executer(QStringLiteral("UpDate Transfert_Table Set Nouveau_Credit=? WHERE Transfert_ID=?"),
                    {chiffre, transfert_id}, erreur);
}
