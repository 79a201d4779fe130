// Login and session start against a real MariaDB server.

#include "app/version_schema.h"
#include "commun/ini_file.h"
#include "app/programme.h"
#include "support/serveur_test.h"
#include "users/mot_de_passe.h"
#include "users/utilisateurs.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Each slot runs on a database emptied by init(), and for a data-driven slot init() runs before
// every row, so the users a row needs are created again for that row.
class TestLogin : public QObject
{
    Q_OBJECT

    QSqlDatabase db() { return Serveur_Test::Base(); }

    // Creates a user through Creer_Utilisateur with the minimal hashing cost and a display name of
    // "NOM " plus the login name (for example "NOM ALI"). It logs the error text when the returned
    // id is negative and returns that id either way.
    int ajouter(const QString &userName, const QString &mdp, bool admin = false, bool actif = true)
    {
        QString erreur;
        const int id = Creer_Utilisateur(db(), "NOM " + userName, userName, mdp, admin, &erreur, Cout_Hachage::Minimal);
        if (id < 0)
            qWarning() << erreur;
        // Creer_Utilisateur takes no activity flag, so an inactive account is made by clearing
        // Actif afterwards with a direct UPDATE keyed by the returned User_ID.
        if (!actif) {
            QSqlQuery q(db());
            q.prepare("UPDATE user_table SET Actif=0 WHERE User_ID=?");
            q.addBindValue(id);
            q.exec();
        }
        return id;
    }

    // A program folder whose connection settings point at the test server.
    std::unique_ptr<Programme> programme(QTemporaryDir &dir)
    {
        // The folder's connection settings must be written before the Programme is built.
        // Lire_Parametres_Demarrage then has to run before Preparer_Login, which is the order
        // every caller here uses.
        Serveur_Test::Pointer_Dossier_Client(dir.path());
        auto prog = std::make_unique<Programme>(dir.path(), "login_test");
        prog->Utiliser_Hachage_Minimal();
        prog->Lire_Parametres_Demarrage();
        prog->Preparer_Login();
        return prog;
    }

private Q_SLOTS:
    // Resets the test server before each test function and before each data row.
    void init() { Serveur_Test::Reinitialiser(); }

    // The expected results are stored as int because they travel through a QTest data column. Each
    // row is one name and password pair checked against the three users that refusalsInOrder
    // creates.
    void refusalsInOrder_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("expected");
        QTest::newRow("accepted") << "ALI" << "secret" << int(Resultat_Login::Accepte);
        QTest::newRow("name compared without case") << "ali" << "secret" << int(Resultat_Login::Accepte);
        QTest::newRow("unknown") << "OMAR" << "secret" << int(Resultat_Login::Utilisateur_Inconnu);
        QTest::newRow("empty name") << "" << "x" << int(Resultat_Login::Utilisateur_Inconnu);
        // The quotes must reach the server as plain text, so the lookup finds no user instead of
        // matching every row.
        QTest::newRow("injection is just a name") << "' OR '1'='1" << "x" << int(Resultat_Login::Utilisateur_Inconnu);
        QTest::newRow("backslash in name") << "AL\\I" << "x" << int(Resultat_Login::Utilisateur_Inconnu);
        QTest::newRow("wrong password") << "ALI" << "Secret" << int(Resultat_Login::Mot_De_Passe_Invalide);
        // The two disabled-account rows fix the order of the checks. The right password gives
        // Utilisateur_Desactive and a wrong one gives Mot_De_Passe_Invalide, so the password is
        // checked before the active flag.
        QTest::newRow("disabled, right password") << "OFF" << "pw" << int(Resultat_Login::Utilisateur_Desactive);
        QTest::newRow("disabled, wrong password") << "OFF" << "nope" << int(Resultat_Login::Mot_De_Passe_Invalide);
        // An apostrophe and a backslash in both the name and the password must be stored and
        // compared unchanged.
        QTest::newRow("apostrophe in name") << "L'ALI" << "p'w\\" << int(Resultat_Login::Accepte);
    }

    void refusalsInOrder()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(int, expected);
        ajouter("ALI", "secret", true);
        ajouter("OFF", "pw", false, false);
        ajouter("L'ALI", "p'w\\");
        Session_Courante s;
        QString erreur;
        // Every outcome here, refusals included, must leave erreur empty. Only a failure to reach
        // the database counts as an error, as unreachableServerIsAnError shows.
        QCOMPARE(int(Verifier_Login(db(), userName, password, &s, &erreur, Cout_Hachage::Minimal)), expected);
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        if (expected == int(Resultat_Login::Accepte)) {
            QVERIFY(s.User_ID > 0);
            // The session keeps the name in capitals, so the row that types "ali" ends with
            // UserName "ALI".
            QCOMPARE(s.UserName, userName.toUpper());
        }
    }

    void messages()
    {
        // The exact French texts are compared because the login window shows these same strings.
        QCOMPARE(Message_Login(Resultat_Login::Utilisateur_Inconnu), QString("L'utilisateur que vous avez introduit n'existe pas!"));
        QCOMPARE(Message_Login(Resultat_Login::Mot_De_Passe_Invalide), QString("Le mot de passe que vous avez introduit n'est pas valide!"));
        QCOMPARE(Message_Login(Resultat_Login::Utilisateur_Desactive), QString("Cet utilisateur est désactivé!"));
    }

    void adminFlag()
    {
        ajouter("CHEF", "a", true);
        ajouter("VENDEUR", "b", false);
        Session_Courante s;
        QString e;
        // The same Session_Courante is reused, so the second login must overwrite Administrateur
        // and not leave the first value in place.
        QCOMPARE(Verifier_Login(db(), "CHEF", "a", &s, &e, Cout_Hachage::Minimal), Resultat_Login::Accepte);
        QVERIFY(s.Administrateur);
        QCOMPARE(Verifier_Login(db(), "VENDEUR", "b", &s, &e, Cout_Hachage::Minimal), Resultat_Login::Accepte);
        QVERIFY(!s.Administrateur);
    }

    void legacyDigestAcceptedOnceAndReplaced()
    {
        QSqlQuery q(db());
        // Inserts a row directly with the server's PASSWORD() digest, without going through
        // Creer_Utilisateur, to stand for an account stored in the older format.
        QVERIFY(q.exec("INSERT INTO user_table (Nom, UserName, PassWord, Type_ID, Actif) "
                       "VALUES ('ANCIEN', 'ANCIEN', PASSWORD('abc'), 1, 1)"));
        Session_Courante s;
        QString e;
        QCOMPARE(Verifier_Login(db(), "ANCIEN", "abd", &s, &e, Cout_Hachage::Minimal), Resultat_Login::Mot_De_Passe_Invalide);
        QCOMPARE(Verifier_Login(db(), "ANCIEN", "abc", &s, &e, Cout_Hachage::Minimal), Resultat_Login::Accepte);
        // After one accepted login the stored PassWord has been rewritten as an argon2id hash, and
        // the next login is checked against that hash.
        QVERIFY(q.exec("SELECT PassWord FROM user_table WHERE UserName='ANCIEN'") && q.next());
        QVERIFY(q.value(0).toString().startsWith("$argon2id$"));
        QCOMPARE(Verifier_Login(db(), "ANCIEN", "abc", &s, &e, Cout_Hachage::Minimal), Resultat_Login::Accepte);
        // The old digest is computed by the program as the server did, accented letters included.
        QVERIFY(q.exec("SELECT PASSWORD('pâté 2€')") && q.next());
        // Hachage_Ancien must give the same text as the server's PASSWORD() for non-ASCII input,
        // so older digests of accented passwords still match.
        QCOMPARE(Hachage_Ancien("pâté 2€"), q.value(0).toString());
    }

    void uniqueUserNameWithoutCase()
    {
        ajouter("ALI", "x");
        QString erreur;
        // "ali" collides with the existing "ALI", so creation returns -1 and fills the error text.
        QCOMPARE(Creer_Utilisateur(db(), "autre", "ali", "y", false, &erreur, Cout_Hachage::Minimal), -1);
        QVERIFY(!erreur.isEmpty());
    }

    void sessionStartWritesNameAndTestMode()
    {
        QTemporaryDir dir;
        auto prog = programme(dir);
        // The INI file is opened before the login, so later reads see what Entrer_Et_Commencer
        // writes.
        IniFile structure(dir.path(), "Structure_Gros.ini");
        // Before any login the saved name is "TEST".
        QCOMPARE(prog->Nom_Utilisateur_Enregistre(), QString("TEST"));
        ajouter("L'ALI", "pw");
        // A Reponse_Requette of 2 makes session start turn En_Developpement on.
        // testModeOffUnlessTwo checks the opposite case.
        structure.writeInt("Parametres", "Reponse_Requette", 2);
        QString erreur;
        QCOMPARE(prog->Valider_Login("L'ALI", "pw", &erreur), Resultat_Login::Accepte);
        prog->Entrer_Et_Commencer("L'ALI");
        // The file holds the name with its apostrophe doubled, so "L'ALI" is written as "L''ALI",
        // while Nom_Utilisateur_Enregistre gives it back undoubled.
        QCOMPARE(structure.readString("Login", "UserName"), QString("L''ALI"));
        QCOMPARE(prog->Nom_Utilisateur_Enregistre(), QString("L'ALI"));
        QVERIFY(prog->Parametres().En_Developpement);
        IniFile parametre(dir.path(), "Parametre_Gros.ini");
        // Session start adds a Pin key to Parametre_Gros.ini.
        QVERIFY(parametre.hasKey("Djezzy", "Pin"));
        // The schema's version lives in the database, no longer in the station's markers.
        QCOMPARE(Lire_Version_Schema(prog->Base()), Version_Schema_Programme());
        QVERIFY(!parametre.hasKey("Parametres", "MAJ_2891_Memo"));
        QCOMPARE(prog->Session().UserName, QString("L'ALI"));

        // A change of user in the same run: the new name is the session's and the one proposed
        // next time; the settings the engine runs on are not read again.
        ajouter("BOB", "pw2");
        // Writing 1 here has no effect on En_Developpement, because the second session start in
        // the same run does not read these settings again.
        structure.writeInt("Parametres", "Reponse_Requette", 1);
        QCOMPARE(prog->Valider_Login("BOB", "pw2", &erreur), Resultat_Login::Accepte);
        prog->Entrer_Et_Commencer("BOB");
        QCOMPARE(prog->Session().UserName, QString("BOB"));
        QCOMPARE(prog->Nom_Utilisateur_Enregistre(), QString("BOB"));
        QVERIFY(prog->Parametres().En_Developpement);
    }

    void testModeOffUnlessTwo()
    {
        QTemporaryDir dir;
        // Written before the program reads its settings, so it starts in development mode.
        IniFile(dir.path(), "Parametre_Gros.ini").writeBool("Parametres", "En_Developpement", true);
        auto prog = programme(dir);
        QVERIFY(prog->Parametres().En_Developpement);
        ajouter("ALI", "pw");
        QString erreur;
        QCOMPARE(prog->Valider_Login("ALI", "pw", &erreur), Resultat_Login::Accepte);
        prog->Entrer_Et_Commencer("ALI");
        // With no Reponse_Requette of 2 in the folder, session start turns development mode off.
        QVERIFY(!prog->Parametres().En_Developpement);
    }

    void unreachableServerIsAnError()
    {
        QTemporaryDir dir;
        IniFile ini(dir.path(), "Parametre_Gros.ini");
        ini.writeBool("Parametres", "Le_Poste_Est_Serveur", false);
        ini.writeString("Parametres", "Server_Adress", "127.0.0.1");
        ini.writeInt("Base", "Port", 1); // nothing listens there
        // This folder was never pointed at the test server, so it holds only the three settings
        // written above.
        Programme prog(dir.path(), "login_absent");
        prog.Lire_Parametres_Demarrage();
        prog.Preparer_Login();
        QString erreur;
        // A connection that fails is reported as Erreur_Base with a message, not as a refusal of
        // the user.
        QCOMPARE(prog.Valider_Login("ALI", "pw", &erreur), Resultat_Login::Erreur_Base);
        QVERIFY(!erreur.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLogin)
#include "tst_users_login.moc"
