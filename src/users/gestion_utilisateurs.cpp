/*
 * Reads and writes user_table for the users windows through QSqlQuery statements with bound
 * values. Database errors become text through Texte_Erreur_Base, and MariaDB's duplicate-key error
 * becomes UserName_Deja_Utilise. Saving a user runs Controler_Saisie_Utilisateur first, hashes any
 * new password, and only then writes. Saving a user as a simple user, like disabling a user, locks
 * the active administrators in a transaction and refuses to remove the last one. A password is
 * checked against the current digest form, then against the older one.
 */
#include "users/gestion_utilisateurs.h"

#include "storage/erreur_base.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// MariaDB's duplicate-key error.
bool estDoublon(const QSqlError &e)
{
    // QSqlError gives the server's error number as text.
    return e.nativeErrorCode() == QLatin1String("1062");
}

QString messageHachage()
{
    return QStringLiteral("Le mot de passe n'a pas pu être chiffré.");
}

// Whether userId is the only active administrator. The active administrators' rows stay locked
// until the caller's transaction ends, so two stations cannot each remove a different last one.
bool seul_administrateur_actif(QSqlDatabase db, int userId, bool *ok, QString *erreur)
{
    // FOR UPDATE holds its locks only inside a transaction; both callers open one before calling
    // this.
    QSqlQuery q(db);
    *ok = q.exec(QStringLiteral("SELECT User_ID FROM user_table WHERE Type_ID=1 AND Actif=1 FOR UPDATE"));
    if (!*ok) {
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError());
        return false;
    }
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    // True only when the single active administrator is userId: {3} with userId 3 gives true,
    // while {3, 5} or an empty set gives false.
    return ids == QList<int>{userId};
}

int entierOuMoinsUn(const QVariant &v)
{
    // NULL becomes -1, which Texte_Type and Texte_Etat show as empty.
    return v.isNull() ? -1 : v.toInt();
}

} // namespace

QString Texte_Type(int typeId)
{
    switch (typeId) {
    case 0:
        return QStringLiteral("Utilisateur simple");
    case 1:
        return QStringLiteral("Administrateur");
    default:
        return QString();
    }
}

QString Texte_Etat(int actif)
{
    switch (actif) {
    case 0:
        return QStringLiteral("Désactivé");
    case 1:
        return QStringLiteral("Activé");
    default:
        return QString();
    }
}

QVector<Utilisateur> Lire_Utilisateurs(QSqlDatabase db, bool *ok, QString *erreur)
{
    QVector<Utilisateur> liste;
    QSqlQuery q(db);
    // Forward-only, since the rows are read once, in order.
    q.setForwardOnly(true);
    const bool reussi = q.exec(QStringLiteral(
        "SELECT User_ID, Nom, UserName, Type_ID, Actif FROM user_table ORDER BY User_ID"));
    if (ok)
        *ok = reussi;
    // On failure the list is empty and *ok is false, so the caller can tell an error from an empty
    // table.
    if (!reussi) {
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError());
        return liste;
    }
    while (q.next()) {
        Utilisateur u;
        u.User_ID = q.value(0).toInt();
        u.Nom = q.value(1).toString();
        u.UserName = q.value(2).toString();
        u.Type_ID = entierOuMoinsUn(q.value(3));
        u.Actif = entierOuMoinsUn(q.value(4));
        liste << u;
    }
    return liste;
}

QString Message_Refus(Refus_Utilisateur r)
{
    switch (r) {
    case Refus_Utilisateur::Nom_Vide:
        return QStringLiteral("Le nom ne doit pas être vide!");
    case Refus_Utilisateur::UserName_Vide:
        return QStringLiteral("Le nom d'utilisateur ne doit pas être vide!");
    case Refus_Utilisateur::Mots_De_Passe_Differents:
        return QStringLiteral("Les deux mots de passe ne sont pas identiques!");
    case Refus_Utilisateur::Mot_De_Passe_Vide:
        return QStringLiteral("Le mot de passe ne doit pas être vide!");
    case Refus_Utilisateur::Mot_De_Passe_Trop_Court:
        return Message_Mot_De_Passe_Trop_Court();
    case Refus_Utilisateur::UserName_Deja_Utilise:
        return QStringLiteral("Ce nom d'utilisateur est déjà utilisé par un autre utilisateur!");
    case Refus_Utilisateur::Dernier_Administrateur:
        return Message_Dernier_Administrateur();
    // Aucun and Erreur_Base have no text of their own; a database error's text is in *erreur.
    default:
        return QString();
    }
}

Refus_Utilisateur Controler_Saisie_Utilisateur(const Saisie_Utilisateur &s, bool modification)
{
    // The first failing check is returned; names are judged trimmed, passwords as typed.
    if (s.Nom.trimmed().isEmpty())
        return Refus_Utilisateur::Nom_Vide;
    if (s.UserName.trimmed().isEmpty())
        return Refus_Utilisateur::UserName_Vide;
    if (s.Mot_De_Passe != s.Confirmation)
        return Refus_Utilisateur::Mots_De_Passe_Differents;
    // Creation and modification alike: an emptied password field would open the account to
    // anyone who knows the name.
    if (s.Mot_De_Passe.isEmpty())
        return Refus_Utilisateur::Mot_De_Passe_Vide;
    // Only a modification exempts the placeholder from the length rule; on a creation it is an
    // ordinary password.
    if (!(modification && s.Mot_De_Passe == Mot_De_Passe_Inchange()) && Mot_De_Passe_Trop_Court(s.Mot_De_Passe))
        return Refus_Utilisateur::Mot_De_Passe_Trop_Court;
    return Refus_Utilisateur::Aucun;
}

Refus_Utilisateur Enregistrer_Utilisateur(QSqlDatabase db, int userId, const Saisie_Utilisateur &s,
                                          int *nouvelId, QString *erreur, Cout_Hachage cout)
{
    // A nonzero userId means a modification.
    const Refus_Utilisateur refus = Controler_Saisie_Utilisateur(s, userId != 0);
    if (refus != Refus_Utilisateur::Aucun)
        return refus;
    const bool garder = userId != 0 && s.Mot_De_Passe == Mot_De_Passe_Inchange();
    // Hashing runs before any transaction, so no lock is held while it works.
    const QString hachage = garder ? QString() : Hacher_Mot_De_Passe(s.Mot_De_Passe, cout);
    if (!garder && hachage.isEmpty()) {
        if (erreur)
            *erreur = messageHachage();
        return Refus_Utilisateur::Erreur_Base;
    }

    const int type = s.Administrateur ? 1 : 0;
    // Only a modification that makes the user a simple user can take an administrator away, so
    // only that path locks and checks.
    const bool transaction = userId != 0 && !s.Administrateur && db.transaction();
    // Commits only on success and rolls back on any refusal, so a refused save writes nothing;
    // without a transaction it just returns r.
    auto finir = [&](Refus_Utilisateur r) {
        if (transaction) {
            if (r == Refus_Utilisateur::Aucun)
                db.commit();
            else
                db.rollback();
        }
        return r;
    };
    if (transaction) {
        bool ok = false;
        const bool seul = seul_administrateur_actif(db, userId, &ok, erreur);
        if (!ok)
            return finir(Refus_Utilisateur::Erreur_Base);
        // The locks taken by the check are held until finir, so the update below runs against the
        // same set of administrators.
        if (seul)
            return finir(Refus_Utilisateur::Dernier_Administrateur);
    }
    QSqlQuery q(db);
    if (userId == 0) {
        // A new user is always created active.
        q.prepare(QStringLiteral("INSERT INTO user_table (Nom, UserName, PassWord, Type_ID, Actif) "
                                 "VALUES (?, ?, ?, ?, 1)"));
        q.addBindValue(s.Nom.trimmed());
        q.addBindValue(s.UserName.trimmed());
        q.addBindValue(hachage);
        q.addBindValue(type);
    } else if (garder) {
        q.prepare(QStringLiteral("UPDATE user_table SET Nom = ?, UserName = ?, Type_ID = ? WHERE User_ID = ?"));
        q.addBindValue(s.Nom.trimmed());
        q.addBindValue(s.UserName.trimmed());
        q.addBindValue(type);
        q.addBindValue(userId);
    } else {
        q.prepare(QStringLiteral("UPDATE user_table SET Nom = ?, UserName = ?, PassWord = ?, Type_ID = ? "
                                 "WHERE User_ID = ?"));
        q.addBindValue(s.Nom.trimmed());
        q.addBindValue(s.UserName.trimmed());
        q.addBindValue(hachage);
        q.addBindValue(type);
        q.addBindValue(userId);
    }
    if (!q.exec()) {
        // A duplicate user name is a refusal rather than a database error, and leaves *erreur
        // untouched.
        if (estDoublon(q.lastError()))
            return finir(Refus_Utilisateur::UserName_Deja_Utilise);
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError());
        return finir(Refus_Utilisateur::Erreur_Base);
    }
    if (userId == 0 && nouvelId)
        *nouvelId = q.lastInsertId().toInt();
    return finir(Refus_Utilisateur::Aucun);
}

QString Message_Dernier_Administrateur()
{
    return QStringLiteral("Cet utilisateur est le dernier administrateur actif: il faut garder au moins un "
                          "administrateur pour gérer les utilisateurs et les paramètres!");
}

bool Activer_Utilisateur(QSqlDatabase db, int userId, bool actif, QString *erreur)
{
    // Disabling is the only change of Actif that can take away the last administrator, so only
    // that path locks and checks.
    if (!actif) {
        if (!db.transaction()) {
            if (erreur)
                *erreur = Texte_Erreur_Base(db);
            return false;
        }
        bool ok = false;
        const bool seul = seul_administrateur_actif(db, userId, &ok, erreur);
        // On a database error the check has already filled *erreur; for the last administrator,
        // the refusal text is set here.
        if (!ok || seul) {
            db.rollback();
            if (seul && erreur)
                *erreur = Message_Dernier_Administrateur();
            return false;
        }
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE user_table SET Actif = 0 WHERE User_ID = ?"));
        q.addBindValue(userId);
        // When the update itself worked, the failure came from the commit, whose error is on the
        // connection.
        if (!q.exec() || !db.commit()) {
            if (erreur)
                *erreur = q.lastError().type() == QSqlError::NoError ? Texte_Erreur_Base(db) : Texte_Erreur_Base(q.lastError());
            db.rollback();
            return false;
        }
        return true;
    }
    // Enabling needs no check.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE user_table SET Actif = ? WHERE User_ID = ?"));
    q.addBindValue(actif ? 1 : 0);
    q.addBindValue(userId);
    if (!q.exec()) {
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError());
        return false;
    }
    return true;
}

bool Verifier_Mot_De_Passe_Utilisateur(QSqlDatabase db, int userId, const QString &motDePasse, bool *ok,
                                       QString *erreur)
{
    // *ok stays false until the user's row is found.
    if (ok)
        *ok = false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT PassWord FROM user_table WHERE User_ID = ?"));
    q.addBindValue(userId);
    if (!q.exec()) {
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError());
        return false;
    }
    if (!q.next())
        return false;
    // From here on *ok is true, even when the password does not match.
    if (ok)
        *ok = true;
    const QString stocke = q.value(0).toString();
    if (Verifier_Hachage(stocke, motDePasse))
        return true;
    // A digest the login could not replace yet.
    return Verifier_Hachage_Ancien(stocke, motDePasse);
}

QString Message_Refus(Refus_Changement r)
{
    switch (r) {
    case Refus_Changement::UserName_Vide:
        return QStringLiteral("Le nom d'utilisateur ne doit pas être vide!");
    case Refus_Changement::Mot_De_Passe_En_Cours_Invalide:
        return QStringLiteral("Le mot de passe en cours n'est pas valide!");
    case Refus_Changement::Confirmation_Differente:
        return QStringLiteral("Le nouveau mot de passe et la confirmation ne sont pas identique!");
    case Refus_Changement::Nouveau_Mot_De_Passe_Vide:
        return QStringLiteral("Le nouveau mot de passe ne doit pas être vide!");
    case Refus_Changement::Nouveau_Mot_De_Passe_Trop_Court:
        // The minimum length in the text comes from Longueur_Min_Mot_De_Passe.
        return QStringLiteral("Le nouveau mot de passe doit contenir au moins %1 caractères!").arg(Longueur_Min_Mot_De_Passe);
    case Refus_Changement::UserName_Deja_Utilise:
        // Uses the same text as the add/modify dialog.
        return Message_Refus(Refus_Utilisateur::UserName_Deja_Utilise);
    default:
        return QString();
    }
}

Refus_Changement Changer_Mot_De_Passe(QSqlDatabase db, int userId, const QString &userName,
                                      const QString &nouveau, QString *erreur, Cout_Hachage cout)
{
    // Among too-short passwords, an empty one gets its own refusal.
    if (Mot_De_Passe_Trop_Court(nouveau))
        return nouveau.isEmpty() ? Refus_Changement::Nouveau_Mot_De_Passe_Vide
                                 : Refus_Changement::Nouveau_Mot_De_Passe_Trop_Court;
    const QString hachage = Hacher_Mot_De_Passe(nouveau, cout);
    if (hachage.isEmpty()) {
        if (erreur)
            *erreur = messageHachage();
        return Refus_Changement::Erreur_Base;
    }
    QSqlQuery q(db);
    // The user name and the digest are written in one statement, so a duplicate name leaves the
    // password unchanged as well.
    q.prepare(QStringLiteral("UPDATE user_table SET UserName = ?, PassWord = ? WHERE User_ID = ?"));
    q.addBindValue(userName.trimmed());
    q.addBindValue(hachage);
    q.addBindValue(userId);
    if (!q.exec()) {
        if (estDoublon(q.lastError()))
            return Refus_Changement::UserName_Deja_Utilise;
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError());
        return Refus_Changement::Erreur_Base;
    }
    return Refus_Changement::Aucun;
}
