/*
 * Keeps client accounts in the database: reads return rows through Executer_Requete and report
 * success through optional out-parameters. Multi-step writes open a transaction with debut, then
 * end with fin (commit) or annuler (rollback, returning false). Debt changes go through
 * Mouvoir_Dette or Corriger_Dette inside the same transaction as the row they accompany. Payments
 * are delegated to a Versements_Comptes built for each call for the client side. Numbers are
 * stripped by Numero_Sans_Separateurs on every write and look-up. Enregistrer_Contact locks the
 * operation's row before deciding whether its amount becomes debt.
 */
#include "accounts/comptes_clients.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "commun/numero_saisie.h"
#include "storage/sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Both overloads write only when the caller passed a pointer.
void poser(QString *erreur, const QString &texte)
{
    if (erreur)
        *erreur = texte;
}

void poser(bool *ok, bool valeur)
{
    if (ok)
        *ok = valeur;
}

} // namespace

// The reserved word is checked first, anywhere and in any case, so "Passagers Ali" is refused. A
// blank name after trimming is checked second. An empty result means accepted.
QString Refus_Nom_Client(const QString &nom)
{
    if (nom.contains(Nom_Passager, Qt::CaseInsensitive))
        return QStringLiteral("Le nom ne doit pas contenir le mot \"PASSAGER\"!");
    if (nom.trimmed().isEmpty())
        return QStringLiteral("Le nom ne doit pas être vide!");
    return QString();
}

void MAJ_Client_2895(QSqlDatabase db, const QString &dossierProgramme)
{
    IniFile ini(dossierProgramme, Fichiers_Ini::Parametre);
    const QString section = QStringLiteral("Parametres");
    const QString cle = QStringLiteral("MAJ_Client_2895");
    // Once the flag is true, the ALTER is never tried again. The flag is written whatever the
    // ALTER's result, which is ignored.
    if (ini.readBool(section, cle, false))
        return;
    // A database that already has the column refuses the addition: that is the expected case.
    Executer_SQL(db, QStringLiteral("ALTER TABLE client_table ADD (Credit double NULL DEFAULT 0)"));
    ini.writeBool(section, cle, true);
}

bool Comptes_Clients::debut(QString *erreur)
{
    if (m_db.transaction())
        return true;
    poser(erreur, Texte_Erreur_Base(m_db));
    return false;
}

// A failed commit rolls back and returns false. A caller's `fin(erreur) ? id : 0` then yields 0.
bool Comptes_Clients::fin(QString *erreur)
{
    if (m_db.commit())
        return true;
    poser(erreur, Texte_Erreur_Base(m_db));
    return annuler();
}

// Returns false so that `return annuler();` is the failure value. In the int-returning writes this
// converts to 0.
bool Comptes_Clients::annuler()
{
    m_db.rollback();
    return false;
}

QVector<Client_Compte> Comptes_Clients::Lire_Clients(bool *ok, QString *erreur) const
{
    QVector<Client_Compte> r;
    bool reussi = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT Client_ID, Nom, Credit FROM client_table ORDER BY Nom, Client_ID"),
                                   {}, erreur, &reussi);
    // ok is set before any row is read. On failure the vector stays empty.
    poser(ok, reussi);
    while (reussi && q.next())
        r.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()});
    return r;
}

std::optional<Client_Compte> Comptes_Clients::Lire_Client(int clientId, QString *erreur) const
{
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT Client_ID, Nom, Credit FROM client_table WHERE Client_ID=?"),
                                   {clientId}, erreur, &ok);
    // A failed query and a missing client both give nullopt.
    if (!ok || !q.next())
        return std::nullopt;
    return Client_Compte{q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()};
}

QStringList Comptes_Clients::Lire_Numeros(int clientId, bool *ok, QString *erreur) const
{
    QStringList r;
    bool reussi = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT Numero_Tel FROM client_numero_table WHERE Client_ID=? ORDER BY Numero_Tel"),
                                   {clientId}, erreur, &reussi);
    poser(ok, reussi);
    while (reussi && q.next())
        r << q.value(0).toString();
    return r;
}

QVector<Numero_De_Client> Comptes_Clients::Lire_Numeros_Clients(bool *ok, QString *erreur) const
{
    QVector<Numero_De_Client> r;
    bool reussi = false;
    // An inner join: a number whose Client_ID has no client row is left out, and so is a client
    // with no number.
    QSqlQuery q = Executer_Requete(
        m_db,
        QStringLiteral("SELECT client_table.Client_ID, client_table.Nom, client_numero_table.Numero_Tel "
                       "FROM client_numero_table, client_table "
                       "WHERE client_numero_table.Client_ID=client_table.Client_ID "
                       "ORDER BY client_table.Nom, client_numero_table.Numero_Tel"),
        {}, erreur, &reussi);
    poser(ok, reussi);
    while (reussi && q.next())
        r.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return r;
}

QVector<Versement_Client> Comptes_Clients::Lire_Versements(int clientId, bool *ok, QString *erreur) const
{
    return Versements_Comptes(m_db, Titulaire_Versement::Client, m_auteur).Lire(clientId, ok, erreur);
}

int Comptes_Clients::Client_Du_Nom(const QString &nom, int sauf, QString *erreur) const
{
    // The column's collation compares without regard to case.
    return Valeur_SQL(m_db, QStringLiteral("SELECT Client_ID FROM client_table WHERE Nom=? AND Client_ID<>? ORDER BY Client_ID LIMIT 1"),
                      {nom.trimmed(), sauf}, erreur)
        .toInt();
}

int Comptes_Clients::Client_Du_Numero(const QString &numero, QString *erreur) const
{
    // The number is stripped of separators before comparing, the same way numbers are stored.
    return Valeur_SQL(m_db, QStringLiteral("SELECT Client_ID FROM client_numero_table WHERE Numero_Tel=?"),
                      {Numero_Sans_Separateurs(numero)}, erreur)
        .toInt();
}

int Comptes_Clients::Creer_Client(const QString &nom, double credit, QString *erreur)
{
    if (!debut(erreur))
        return 0;
    // A failed id rolls back, and false converts to 0.
    const int id = Nouvelle_Ligne(m_db, QStringLiteral("client_table"), QStringLiteral("Client_ID"), erreur);
    if (id <= 0)
        return annuler();
    // The new row owes nothing: the debt typed is its first movement.
    if (!Executer_SQL(m_db, QStringLiteral("UPDATE client_table SET Nom=?, Credit=0 WHERE Client_ID=?"),
                      {nom.trimmed(), id}, erreur)
        || (credit != 0
            && !Mouvoir_Dette(m_db, Compte_Dette::Client, id, credit, Contexte(Raison_Mouvement::Creation, m_auteur),
                              erreur)))
        return annuler();
    return fin(erreur) ? id : 0;
}

bool Comptes_Clients::Modifier_Client(int clientId, const QString &nom, const std::optional<Correction_Dette> &correction,
                                      QString *erreur)
{
    // Without a correction, the rename is a single statement with no transaction. With one, the
    // debt correction and the rename commit or roll back together.
    if (!correction)
        return Executer_SQL(m_db, QStringLiteral("UPDATE client_table SET Nom=? WHERE Client_ID=?"),
                            {nom.trimmed(), clientId}, erreur);
    if (!debut(erreur))
        return false;
    if (!Corriger_Dette(m_db, Compte_Dette::Client, clientId, *correction, m_auteur, erreur)
        || !Executer_SQL(m_db, QStringLiteral("UPDATE client_table SET Nom=? WHERE Client_ID=?"), {nom.trimmed(), clientId},
                         erreur))
        return annuler();
    return fin(erreur);
}

bool Comptes_Clients::Supprimer_Client(int clientId, QString *erreur)
{
    if (!debut(erreur))
        return false;
    // The debt that goes with the account is its last movement.
    const bool ok = Poser_Contexte_Mouvement(m_db, Contexte(Raison_Mouvement::Suppression_Compte, m_auteur), erreur)
        && Executer_SQL(m_db, QStringLiteral("DELETE FROM client_table WHERE Client_ID=?"), {clientId}, erreur);
    Effacer_Contexte_Mouvement(m_db);
    // The numbers go in the same transaction, so a failure keeps both the client and his numbers.
    if (!ok || !Executer_SQL(m_db, QStringLiteral("DELETE FROM client_numero_table WHERE Client_ID=?"), {clientId}, erreur))
        return annuler();
    return fin(erreur);
}

bool Comptes_Clients::Ajouter_Numero(int clientId, const QString &numero, QString *erreur)
{
    // A single statement with no transaction. The number is stored without separators.
    return Executer_SQL(m_db, QStringLiteral("INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES (?, ?)"),
                        {clientId, Numero_Sans_Separateurs(numero)}, erreur);
}

bool Comptes_Clients::Supprimer_Numero(const QString &numero, QString *erreur)
{
    return Executer_SQL(m_db, QStringLiteral("DELETE FROM client_numero_table WHERE Numero_Tel=?"),
                        {Numero_Sans_Separateurs(numero)}, erreur);
}

int Comptes_Clients::Ajouter_Versement(int clientId, double montant, const QDate &date, int userId, QString *erreur)
{
    // A Versements_Comptes is built for each call with the client holder and this store's author.
    // The payment methods below do the same.
    return Versements_Comptes(m_db, Titulaire_Versement::Client, m_auteur).Ajouter(clientId, montant, date, userId, erreur);
}

bool Comptes_Clients::Modifier_Versement(int versementId, double nouveauMontant, QString *erreur)
{
    return Versements_Comptes(m_db, Titulaire_Versement::Client, m_auteur).Modifier(versementId, nouveauMontant, erreur);
}

bool Comptes_Clients::Supprimer_Versement(int versementId, QString *erreur, const QString &motif)
{
    return Versements_Comptes(m_db, Titulaire_Versement::Client, m_auteur).Supprimer(versementId, erreur, motif);
}

int Comptes_Clients::Enregistrer_Contact(int clientChoisi, const QString &nom, int transfertId, QString *erreur)
{
    if (!debut(erreur))
        return 0;
    // The row as stored, locked: its number, and whether its amount counts in a debt.
    QString table;
    QSqlQuery ligne;
    // The journal is searched first, then the archive, and the first table holding the row wins.
    // FOR UPDATE keeps the row locked until commit or rollback. A failed query on either table
    // rolls back at once.
    for (const char *t : {"transfert_table", "transfert_archive_table"}) {
        bool ok = false;
        ligne = Executer_Requete(m_db,
                                 QStringLiteral("SELECT Correspondant_Num, Montant_Transfert, Status, Operation_Payee, "
                                                "Client_Debite FROM %1 WHERE Transfert_ID=? FOR UPDATE")
                                     .arg(QLatin1String(t)),
                                 {transfertId}, erreur, &ok);
        if (!ok)
            return annuler();
        if (ligne.next()) {
            table = QLatin1String(t);
            break;
        }
    }
    // Neither table holds the row. The message replaces any error text, and nothing is written.
    if (table.isEmpty()) {
        if (erreur)
            *erreur = QStringLiteral("Cette opération n'existe plus: un autre poste l'a supprimée. Rien n'a été changé.");
        return annuler();
    }
    const QString numero = ligne.value(0).toString();
    const double montant = ligne.value(1).toDouble();
    const int status = ligne.value(2).toInt();
    const bool payee = ligne.value(3).toInt() == 1;
    const bool deja_debitee = ligne.value(4).toInt() != 0;
    int id = clientChoisi;
    // clientChoisi 0 means a new client. His row is created inside this transaction, so a later
    // failure removes him too.
    if (id == 0) {
        id = Nouvelle_Ligne(m_db, QStringLiteral("client_table"), QStringLiteral("Client_ID"), erreur);
        if (id <= 0)
            return annuler();
    }
    // The typed name replaces an existing client's name as well. Both statements roll back
    // together on failure.
    if (!Executer_SQL(m_db, QStringLiteral("UPDATE client_table SET Nom=? WHERE Client_ID=?"), {nom.trimmed(), id}, erreur)
        || !Executer_SQL(m_db, QStringLiteral("INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES (?, ?)"),
                         {id, Numero_Sans_Separateurs(numero)}, erreur))
        return annuler();
    // Only an operation that went out (or was recorded as done) is owed; the row remembers to
    // whom, so that paid, unpaid and delete move this customer's debt and no other.
    const bool compte = status == 2 || status == 10 || status == 11;
    // Status 10, unpaid and not yet charged: Client_Debite becomes id and the debt rises by the
    // amount. If already paid, Client_Debite is set but the debt stays. Status 3, or a nonzero
    // Client_Debite, changes nothing, so a second call never charges twice.
    if (compte && !deja_debitee) {
        if (!Executer_SQL(m_db, QStringLiteral("UPDATE %1 SET Client_Debite=? WHERE Transfert_ID=?").arg(table),
                          {id, transfertId}, erreur))
            return annuler();
        if (!payee
            && !Mouvoir_Dette(m_db, Compte_Dette::Client, id, montant,
                              Contexte(Raison_Mouvement::Contact, m_auteur, transfertId), erreur))
            return annuler();
    }
    // A failed commit yields 0, like every other failure here.
    return fin(erreur) ? id : 0;
}
