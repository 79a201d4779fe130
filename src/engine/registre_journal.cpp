#include "engine/registre_journal.h"

#include "storage/sql.h"

#include <QSqlQuery>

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

int Registre_Journal::Inserer_Operation(const Nouvelle_Operation &op, QString *erreur)
{
    ++m_instructions;
    bool ok = false;
    QSqlQuery q = Executer_Requete(
        m_db,
        QStringLiteral("Insert Into Transfert_Table (Mode_ID,Correspondant_Num, Montant_Transfert, Supplement, "
                       "Date, Heure, Status, Reponse, Choix, User_ID, DateHeure) Values (?,?,?,?,?,?,?,?,?,?,?)"),
        {op.Mode_ID, op.Correspondant_Num, op.Montant, op.Supplement, op.Date, op.Heure, op.Status,
         op.Reponse, op.Choix.left(255), op.User_ID, op.DateHeure},
        erreur, &ok);
    if (!ok)
        return 0;
    const int id = q.lastInsertId().toInt();
    if (id == 0 && erreur)
        *erreur = QStringLiteral("Clé de l'opération introuvable");
    return id;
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

bool Registre_Journal::Dette(const QString &numero, double montant, bool augmenter)
{
    const QString sql = augmenter
        ? QStringLiteral("Update Client_Table set Credit=Credit+? WHERE Client_ID=(Select Client_ID FROM "
                         "Client_Numero_Table WHERE Client_Numero_Table.Numero_Tel=?)")
        : QStringLiteral("Update Client_Table set Credit=Credit-? WHERE Client_ID=(Select Client_ID FROM "
                         "Client_Numero_Table WHERE Client_Numero_Table.Numero_Tel=?)");
    return executer(sql, {montant, numero}, nullptr);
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
