/*
 * Free functions over user_table, each running bound QSqlQuery statements: the login check, the
 * creation of a user row, a row count, and the text for each login refusal. Database errors reach
 * the caller through the return value (Erreur_Base or -1) and through an optional QString filled
 * by setError. Verifier_Login also rewrites an old-format password digest in place once it has
 * matched.
 */
#include "users/utilisateurs.h"

#include "storage/erreur_base.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// A null erreur is allowed: the error text is then dropped.
void setError(QString *erreur, const QSqlQuery &q)
{
    if (erreur)
        *erreur = Texte_Erreur_Base(q.lastError());
}
} // namespace

QString Message_Login(Resultat_Login r)
{
    switch (r) {
    case Resultat_Login::Utilisateur_Inconnu:
        return QStringLiteral("L'utilisateur que vous avez introduit n'existe pas!");
    case Resultat_Login::Mot_De_Passe_Invalide:
        return QStringLiteral("Le mot de passe que vous avez introduit n'est pas valide!");
    case Resultat_Login::Utilisateur_Desactive:
        return QStringLiteral("Cet utilisateur est désactivé!");
    // Accepte and Erreur_Base land here and give an empty string.
    default:
        return QString();
    }
}

Resultat_Login Verifier_Login(QSqlDatabase db, const QString &userName, const QString &motDePasse,
                              Session_Courante *session, QString *erreur, Cout_Hachage cout)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT PassWord, User_ID, UserName, Actif, Type_ID FROM user_table "
                             "WHERE UserName = ? LIMIT 1"));
    q.addBindValue(userName);
    if (!q.exec()) {
        setError(erreur, q);
        return Resultat_Login::Erreur_Base;
    }
    // Without a matching row the password is not examined at all.
    if (!q.next())
        return Resultat_Login::Utilisateur_Inconnu;

    const QString stocke = q.value(0).toString();
    const int userId = q.value(1).toInt();
    const QString nomBase = q.value(2).toString();
    const int actif = q.value(3).toInt();
    const int type = q.value(4).toInt();

    // The current digest format is tried first. The old verifier runs only when that fails and the
    // stored value is recognised as old.
    bool valide = Verifier_Hachage(stocke, motDePasse);
    if (!valide && Est_Hachage_Ancien(stocke)) {
        valide = Verifier_Hachage_Ancien(stocke, motDePasse);
        if (valide) {
            // Accepted once, then replaced: the old digest is not worth keeping.
            QSqlQuery maj(db);
            maj.prepare(QStringLiteral("UPDATE user_table SET PassWord = ? WHERE User_ID = ?"));
            maj.addBindValue(Hacher_Mot_De_Passe(motDePasse, cout));
            maj.addBindValue(userId);
            // The update's outcome does not affect the login. If it fails, the old digest stays
            // and goes through the old verifier again next time.
            maj.exec();
        }
    }
    // The password is checked before the active flag, so "désactivé" is answered only to someone
    // who gave the right password.
    if (!valide)
        return Resultat_Login::Mot_De_Passe_Invalide;
    // Only 0 means disabled. Any other value counts as active.
    if (actif == 0)
        return Resultat_Login::Utilisateur_Desactive;

    if (session) {
        session->User_ID = userId;
        session->UserName = nomBase;
        // Only Type_ID 1 grants administrator rights in the session.
        session->Administrateur = type == 1;
    }
    return Resultat_Login::Accepte;
}

int Creer_Utilisateur(QSqlDatabase db, const QString &nom, const QString &userName,
                      const QString &motDePasse, bool administrateur, QString *erreur,
                      Cout_Hachage cout)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO user_table (Nom, UserName, PassWord, Type_ID, Actif) "
                             "VALUES (?, ?, ?, ?, 1)"));
    q.addBindValue(nom);
    q.addBindValue(userName);
    // The row receives the result of Hacher_Mot_De_Passe at the given cost, never the typed
    // password.
    q.addBindValue(Hacher_Mot_De_Passe(motDePasse, cout));
    q.addBindValue(administrateur ? 1 : 0);
    if (!q.exec()) {
        setError(erreur, q);
        return -1;
    }
    // If the driver gives no insert id, toInt yields 0, not -1.
    return q.lastInsertId().toInt();
}

int Nombre_Utilisateurs(QSqlDatabase db, QString *erreur)
{
    QSqlQuery q(db);
    // -1 is returned both when the query fails and when no row comes back.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM user_table")) || !q.next()) {
        setError(erreur, q);
        return -1;
    }
    return q.value(0).toInt();
}
