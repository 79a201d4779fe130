// The users store against a real MariaDB server: the save checks and their messages, what a
// creation and a modification write (digests only, the placeholder keeps the password), the
// enable/disable toggle, the current-password check and the change of one's own password.

#include "storage/sql.h"
#include "support/serveur_test.h"
#include "users/gestion_utilisateurs.h"
#include "users/utilisateurs.h"

#include <QSqlQuery>
#include <QTest>

// Each slot starts from a reset server, builds its own rows through the users store at the minimal
// hashing cost, and then checks two things: the code returned by the store, and the rows actually
// left in user_table.
class TestGestionUtilisateurs : public QObject
{
    Q_OBJECT

    QSqlDatabase db() { return Serveur_Test::Base(); }

    // Creates a user whose Nom is "NOM " followed by the user name. It uses the minimal hashing
    // cost so that tests stay fast. The id is returned as is, and a negative id means the creation
    // was refused. The error text is only logged as a warning, so a caller that needs the row must
    // check the id itself.
    int ajouter(const QString &userName, const QString &mdp, bool admin = false)
    {
        QString erreur;
        const int id = Creer_Utilisateur(db(), "NOM " + userName, userName, mdp, admin, &erreur, Cout_Hachage::Minimal);
        if (id < 0)
            qWarning() << erreur;
        return id;
    }

    // Reads the raw PassWord column, so a test can compare digests before and after a save without
    // going through a login.
    QString motDePasseStocke(int id)
    {
        return Valeur_SQL(db(), "SELECT PassWord FROM user_table WHERE User_ID=?", {id}).toString();
    }

    // Every column of every row, to show that a refusal wrote nothing.
    QStringList contenu()
    {
        QStringList lignes;
        QSqlQuery q = Executer_Requete(db(), "SELECT User_ID, Nom, UserName, PassWord, Type_ID, Actif "
                                             "FROM user_table ORDER BY User_ID");
        while (q.next()) {
            QStringList l;
            // The six columns follow the SELECT order. Joining them with '|' gives one string per
            // row, so a whole-table QCOMPARE shows exactly which row changed.
            for (int i = 0; i < 6; ++i)
                l << q.value(i).toString();
            lignes << l.join('|');
        }
        return lignes;
    }

    // Runs the real login check with a throwaway session and error text. Only the result code is
    // kept.
    Resultat_Login login(const QString &userName, const QString &mdp)
    {
        Session_Courante s;
        QString e;
        return Verifier_Login(db(), userName, mdp, &s, &e, Cout_Hachage::Minimal);
    }

private Q_SLOTS:
    // The reset before each slot and each data row keeps ids, rows and the count of administrators
    // from carrying over between tests.
    void init() { Serveur_Test::Reinitialiser(); }

    // Each row is one refusal. A row often gets later fields wrong as well, so it only passes if
    // the first failing check in the save's order wins. For example, "empty name first" also has
    // an empty user name and differing passwords, yet it expects the name message.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<bool>("modification");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("mdp");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        const QString nomVide = "Le nom ne doit pas être vide!";
        const QString userVide = "Le nom d'utilisateur ne doit pas être vide!";
        const QString differents = "Les deux mots de passe ne sont pas identiques!";
        const QString mdpVide = "Le mot de passe ne doit pas être vide!";
        const QString doublon = "Ce nom d'utilisateur est déjà utilisé par un autre utilisateur!";
        QTest::newRow("empty name first") << false << "" << "" << "a" << "b" << nomVide;
        QTest::newRow("blank name") << false << "   " << "OMAR" << "a" << "a" << nomVide;
        QTest::newRow("empty user name before passwords") << false << "OMAR B" << " " << "a" << "b" << userVide;
        QTest::newRow("passwords differ") << false << "OMAR B" << "OMAR" << "a" << "A" << differents;
        // An empty password with a typed confirmation is reported as a mismatch, not as empty. The
        // equality check therefore runs before the emptiness check.
        QTest::newRow("empty password, confirmation typed") << false << "OMAR B" << "OMAR" << "" << "a" << differents;
        QTest::newRow("empty password on creation") << false << "OMAR B" << "OMAR" << "" << "" << mdpVide;
        // When both fields are emptied during a modification, the save still refuses with the
        // empty-password message. An empty field does not keep the stored password.
        QTest::newRow("emptied password on modification") << true << "ALI B" << "ALI" << "" << "" << mdpVide;
        // The placeholder counts as "keep the password" only when both fields hold it. Here the
        // two fields simply differ.
        QTest::newRow("placeholder in one field only") << true << "ALI B" << "ALI" << "xxxxxx" << "nouveau" << differents;
        // New passwords have at least 8 characters; the placeholder of a modification is none.
        const QString court = "Le mot de passe doit contenir au moins 8 caractères!";
        QTest::newRow("short password on creation") << false << "OMAR B" << "OMAR" << "1234567" << "1234567" << court;
        // On a creation the placeholder is ordinary text of six characters, so it falls under the
        // length rule like any short password.
        QTest::newRow("placeholder typed on creation") << false << "OMAR B" << "OMAR" << "xxxxxx" << "xxxxxx" << court;
        QTest::newRow("short password on modification") << true << "ALI B" << "ALI" << "123" << "123" << court;
        // The uniqueness check treats "ali" and "ALI " as the existing "ALI". Case and a trailing
        // blank do not make a new name.
        QTest::newRow("user name taken, other case") << false << "OMAR B" << "ali" << "motdepasse" << "motdepasse"
                                                     << doublon;
        QTest::newRow("user name taken, trailing blank") << false << "OMAR B" << "ALI " << "motdepasse" << "motdepasse"
                                                         << doublon;
    }

    void saveChecksInOrder()
    {
        QFETCH(bool, modification);
        QFETCH(QString, nom);
        QFETCH(QString, userName);
        QFETCH(QString, mdp);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        // This administrator is the row that the modification rows edit. It is also the name that
        // a creation typed as "ali" collides with.
        const int ali = ajouter("ALI", "secret", true);
        const QStringList avant = contenu();

        // The fifth field is the administrator choice: true stores Type_ID 1 and false stores 0,
        // as the creation test below checks.
        Saisie_Utilisateur s{nom, userName, mdp, confirmation, false};
        // -7 is a sentinel value. The check at the end proves that a refusal leaves the out id
        // untouched.
        int nouvelId = -7;
        QString erreur;
        // Id 0 asks for a creation, and a positive id asks for a modification of that row.
        const Refus_Utilisateur r =
            Enregistrer_Utilisateur(db(), modification ? ali : 0, s, &nouvelId, &erreur, Cout_Hachage::Minimal);
        QCOMPARE(Message_Refus(r), message);
        // A refusal is reported as a code, not as a database error, so the error text stays empty.
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        QCOMPARE(nouvelId, -7);
        // Comparing every column of every row proves that a refused save wrote nothing.
        QCOMPARE(contenu(), avant);
    }

    // Quotes and backslashes in each field are stored and matched back exactly as typed. The
    // stored password is an Argon2id digest and contains none of the plain text.
    void creationStoresADigestOnly()
    {
        ajouter("ALI", "secret", true);
        Saisie_Utilisateur s{"L'OMAR \\ B", "L'OMAR", "p'w\\\"long", "p'w\\\"long", true};
        int id = 0;
        QString erreur;
        QCOMPARE(Enregistrer_Utilisateur(db(), 0, s, &id, &erreur, Cout_Hachage::Minimal), Refus_Utilisateur::Aucun);
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        QSqlQuery q = Executer_Requete(db(), "SELECT Nom, UserName, PassWord, Type_ID, Actif FROM user_table "
                                             "WHERE User_ID=?", {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("L'OMAR \\ B"));
        QCOMPARE(q.value(1).toString(), QString("L'OMAR"));
        QVERIFY(q.value(2).toString().startsWith("$argon2id$"));
        QVERIFY(!q.value(2).toString().contains("p'w"));
        // An administrator choice of true gives Type_ID 1, and a new user starts active (Actif 1).
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toInt(), 1);
        // A login with the user name in lower case is still accepted for this user.
        QCOMPARE(login("l'omar", "p'w\\\"long"), Resultat_Login::Accepte);

        // A simple user, typed "xxxxxxxx" on creation: that is his real password.
        Saisie_Utilisateur simple{"SIMPLE", "SIMPLE", "xxxxxxxx", "xxxxxxxx", false};
        QCOMPARE(Enregistrer_Utilisateur(db(), 0, simple, &id, &erreur, Cout_Hachage::Minimal), Refus_Utilisateur::Aucun);
        // An administrator choice of false gives Type_ID 0. The placeholder-like text typed on a
        // creation then works as a real password.
        QCOMPARE(Valeur_SQL(db(), "SELECT Type_ID FROM user_table WHERE User_ID=?", {id}).toInt(), 0);
        QCOMPARE(login("SIMPLE", "xxxxxxxx"), Resultat_Login::Accepte);
    }

    // Typing the placeholder keeps the old digest, and the placeholder itself is refused at login.
    // A new password replaces the digest, and after that the old password is refused.
    void modificationAndThePassword_data()
    {
        QTest::addColumn<QString>("mdp");
        QTest::addColumn<QString>("loginAccepte");
        QTest::addColumn<QString>("loginRefuse");
        QTest::newRow("placeholder keeps it") << "xxxxxx" << "secret" << "xxxxxx";
        QTest::newRow("new password replaces it") << "Nouveau1" << "Nouveau1" << "secret";
    }

    void modificationAndThePassword()
    {
        QFETCH(QString, mdp);
        QFETCH(QString, loginAccepte);
        QFETCH(QString, loginRefuse);
        ajouter("CHEF", "c", true); // ALI is not the last administrator
        const int ali = ajouter("ALI", "secret", true);
        const QString avant = motDePasseStocke(ali);
        // The administrator choice of false demotes this user to a simple user. This is allowed
        // because CHEF remains an active administrator.
        Saisie_Utilisateur s{"ALI BABA", "ALI", mdp, mdp, false};
        QString erreur;
        // The id out-parameter is nullptr because a modification does not need to return an id.
        QCOMPARE(Enregistrer_Utilisateur(db(), ali, s, nullptr, &erreur, Cout_Hachage::Minimal), Refus_Utilisateur::Aucun);
        QCOMPARE(Valeur_SQL(db(), "SELECT Nom FROM user_table WHERE User_ID=?", {ali}).toString(), QString("ALI BABA"));
        QCOMPARE(Valeur_SQL(db(), "SELECT Type_ID FROM user_table WHERE User_ID=?", {ali}).toInt(), 0);
        const QString apres = motDePasseStocke(ali);
        QVERIFY(apres.startsWith("$argon2id$"));
        // The digest stays the same exactly when the typed value equals Mot_De_Passe_Inchange().
        // Any other value gives a new digest.
        QCOMPARE(apres == avant, mdp == Mot_De_Passe_Inchange());
        QCOMPARE(login("ALI", loginAccepte), Resultat_Login::Accepte);
        QCOMPARE(login("ALI", loginRefuse), Resultat_Login::Mot_De_Passe_Invalide);
    }

    // Disabling one user blocks only that user's login, with Utilisateur_Desactive even though the
    // password is right. Enabling the user restores the login. Neither user is an administrator,
    // so the last-administrator rule plays no part here.
    void toggle()
    {
        const int ali = ajouter("ALI", "secret");
        const int omar = ajouter("OMAR", "pw");
        QVERIFY(Activer_Utilisateur(db(), ali, false));
        QCOMPARE(login("ALI", "secret"), Resultat_Login::Utilisateur_Desactive);
        QCOMPARE(login("OMAR", "pw"), Resultat_Login::Accepte);
        QVERIFY(Activer_Utilisateur(db(), ali, true));
        QCOMPARE(login("ALI", "secret"), Resultat_Login::Accepte);
        Q_UNUSED(omar)
    }

    void lastActiveAdministratorIsKept()
    {
        const int chef = ajouter("CHEF", "a", true);
        const int second = ajouter("SECOND", "b", true);
        const int vendeur = ajouter("VENDEUR", "c");
        QString erreur;
        // Two active administrators: one may go.
        QVERIFY2(Activer_Utilisateur(db(), second, false, &erreur), qPrintable(erreur));
        // Now the chief is the last one: neither disabled nor demoted.
        QVERIFY(!Activer_Utilisateur(db(), chef, false, &erreur));
        QCOMPARE(erreur, Message_Dernier_Administrateur());
        // Placeholder passwords plus an administrator choice of false make a pure demotion. It is
        // refused while CHEF is the only active administrator.
        Saisie_Utilisateur s{"NOM CHEF", "CHEF", Mot_De_Passe_Inchange(), Mot_De_Passe_Inchange(), false};
        QCOMPARE(Enregistrer_Utilisateur(db(), chef, s, nullptr, &erreur, Cout_Hachage::Minimal),
                 Refus_Utilisateur::Dernier_Administrateur);
        QCOMPARE(Message_Refus(Refus_Utilisateur::Dernier_Administrateur), Message_Dernier_Administrateur());
        // CONCAT of Type_ID and Actif gives "11": still an administrator and still active. The
        // refused save and the refused disable wrote nothing.
        QCOMPARE(Valeur_SQL(db(), "SELECT CONCAT(Type_ID, Actif) FROM user_table WHERE User_ID=?", {chef}).toString(),
                 QString("11"));
        // A simple user is disabled freely; with a second administrator back, the chief may step down.
        QVERIFY(Activer_Utilisateur(db(), vendeur, false, &erreur));
        // Re-enabling SECOND gives two active administrators again, so the same demotion that was
        // refused above now passes.
        QVERIFY(Activer_Utilisateur(db(), second, true, &erreur));
        QCOMPARE(Enregistrer_Utilisateur(db(), chef, s, nullptr, &erreur, Cout_Hachage::Minimal), Refus_Utilisateur::Aucun);
        QCOMPARE(Valeur_SQL(db(), "SELECT Type_ID FROM user_table WHERE User_ID=?", {chef}).toInt(), 0);
    }

    // Two rows are inserted straight with SQL: one with NULL and one with 2 in both Type_ID and
    // Actif. The first two rows map to words, while both odd rows give empty type and state texts.
    void listWithCalculatedTexts()
    {
        const int a = ajouter("ALI", "x", true);
        const int b = ajouter("OMAR", "y", false);
        // Disabling this user covers the "Désactivé" state text.
        Activer_Utilisateur(db(), b, false);
        QVERIFY(Executer_SQL(db(), "INSERT INTO user_table (Nom, UserName, PassWord, Type_ID, Actif) "
                                   "VALUES ('VIDE', 'VIDE', '', NULL, NULL)"));
        QVERIFY(Executer_SQL(db(), "INSERT INTO user_table (Nom, UserName, PassWord, Type_ID, Actif) "
                                   "VALUES ('DEUX', 'DEUX', '', 2, 2)"));
        bool ok = false;
        const QVector<Utilisateur> l = Lire_Utilisateurs(db(), &ok);
        QVERIFY(ok);
        // All four rows are read, including the odd ones, and the first two come back in the order
        // they were created.
        QCOMPARE(l.size(), 4);
        QCOMPARE(l[0].User_ID, a);
        QCOMPARE(l[1].User_ID, b);
        QStringList textes;
        for (const Utilisateur &u : l)
            textes << u.UserName + ":" + Texte_Type(u.Type_ID) + ":" + Texte_Etat(u.Actif);
        QCOMPARE(textes, (QStringList{"ALI:Administrateur:Activé", "OMAR:Utilisateur simple:Désactivé",
                                      "VIDE::", "DEUX::"}));
    }

    // The typed password is checked against the stored digest of one user only. Case matters,
    // another user's password fails, and an empty password fails. A digest made by the server's
    // PASSWORD() is also accepted. The ok flag tells whether the row was read: it stays true on a
    // wrong password and is false for an unknown id.
    void currentPasswordAgainstTheStoredDigest()
    {
        const int ali = ajouter("ALI", "secret");
        const int omar = ajouter("OMAR", "autre");
        QVERIFY(Executer_SQL(db(), "INSERT INTO user_table (Nom, UserName, PassWord, Type_ID, Actif) "
                                   "VALUES ('ANCIEN', 'ANCIEN', PASSWORD('abc'), 0, 1)"));
        // Finds the id of the row inserted by raw SQL, using its user name.
        const int ancien = Valeur_SQL(db(), "SELECT User_ID FROM user_table WHERE UserName='ANCIEN'").toInt();
        bool ok = false;
        QVERIFY(Verifier_Mot_De_Passe_Utilisateur(db(), ali, "secret", &ok) && ok);
        QVERIFY(!Verifier_Mot_De_Passe_Utilisateur(db(), ali, "Secret", &ok) && ok);
        QVERIFY(!Verifier_Mot_De_Passe_Utilisateur(db(), ali, "autre", &ok)); // another user's password
        QVERIFY(!Verifier_Mot_De_Passe_Utilisateur(db(), ali, "", &ok));
        QVERIFY(Verifier_Mot_De_Passe_Utilisateur(db(), ancien, "abc", &ok) && ok);
        QVERIFY(!Verifier_Mot_De_Passe_Utilisateur(db(), ancien, "abd", &ok) && ok);
        // No row has id 9999 after the reset, so this checks the unknown-user case.
        QVERIFY(!Verifier_Mot_De_Passe_Utilisateur(db(), 9999, "secret", &ok));
        QVERIFY(!ok);
        Q_UNUSED(omar)
    }

    // Changer_Mot_De_Passe sets both the user name and the password of the given id. The refusals
    // leave the old login working. After a success, the old name is unknown and the old password
    // is invalid.
    void changeOwnPassword()
    {
        const int ali = ajouter("ALI", "secret");
        ajouter("OMAR", "autre");
        QString erreur;
        // "omar" collides with the existing OMAR whatever the case.
        QCOMPARE(Changer_Mot_De_Passe(db(), ali, "omar", "neuf-neuf", &erreur, Cout_Hachage::Minimal),
                 Refus_Changement::UserName_Deja_Utilise);
        // A new password under 8 characters is refused, whoever calls.
        QCOMPARE(Changer_Mot_De_Passe(db(), ali, "ALI", "1234567", &erreur, Cout_Hachage::Minimal),
                 Refus_Changement::Nouveau_Mot_De_Passe_Trop_Court);
        QCOMPARE(Message_Refus(Refus_Changement::Nouveau_Mot_De_Passe_Trop_Court),
                 QString("Le nouveau mot de passe doit contenir au moins 8 caractères!"));
        QCOMPARE(Message_Refus(Refus_Changement::UserName_Deja_Utilise),
                 QString("Ce nom d'utilisateur est déjà utilisé par un autre utilisateur!"));
        // Both refusals left the stored name and digest as they were.
        QCOMPARE(login("ALI", "secret"), Resultat_Login::Accepte);

        QCOMPARE(Changer_Mot_De_Passe(db(), ali, "ALI2", "neuf'\\-mdp", &erreur, Cout_Hachage::Minimal),
                 Refus_Changement::Aucun);
        QVERIFY(motDePasseStocke(ali).startsWith("$argon2id$"));
        QCOMPARE(login("ALI2", "neuf'\\-mdp"), Resultat_Login::Accepte);
        QCOMPARE(login("ALI2", "secret"), Resultat_Login::Mot_De_Passe_Invalide);
        QCOMPARE(login("ALI", "neuf'\\-mdp"), Resultat_Login::Utilisateur_Inconnu);
        // Called without the ok pointer: the id-based check already sees the new digest.
        QVERIFY(Verifier_Mot_De_Passe_Utilisateur(db(), ali, "neuf'\\-mdp"));
    }
};

// There are no widgets in this file, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestGestionUtilisateurs)
#include "tst_users_gestion.moc"
