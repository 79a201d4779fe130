#pragma once
// Registre_Journal: every statement the engine runs against the journal and the customers'
// debts, with bound values. Owned by Execution; tests and the benchmark count its statements.
// Debts only ever move by relative updates (Credit=Credit+? / Credit=Credit-?), which the
// server applies atomically when several stations share the database.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

class Registre_Journal
{
public:
    explicit Registre_Journal(QSqlDatabase db);

    struct Nouvelle_Operation
    {
        int Mode_ID = 1;
        QString Correspondant_Num;
        double Montant = 0;
        double Supplement = 0;
        QDate Date;
        QTime Heure;
        int Status = 3;
        int Reponse = 1;
        QString Choix;
        int User_ID = 0;
        QString DateHeure;
    };
    // The new Transfert_ID, 0 on failure (*erreur set).
    int Inserer_Operation(const Nouvelle_Operation &op, QString *erreur);

    bool Status_Message(int transfert_id, int status, const QString &message, QString *erreur);
    bool Message(int transfert_id, const QString &message, QString *erreur);
    // Moves the debt of the customer owning the number (no customer: nothing moves).
    bool Dette(const QString &numero, double montant, bool augmenter);
    bool Ancien_Credit(int transfert_id, double chiffre, QString *erreur);
    bool Nouveau_Credit(int transfert_id, double chiffre, QString *erreur);

    // Statements run since creation (benchmark figure).
    qint64 Nombre_Instructions() const { return m_instructions; }

    // Message_Transfert holds 255 characters; a longer operator text would make the server
    // refuse the whole update.
    static QString Message_Tronque(const QString &message);

private:
    bool executer(const QString &sql, const QVariantList &valeurs, QString *erreur);

    QSqlDatabase m_db;
    qint64 m_instructions = 0;
};
