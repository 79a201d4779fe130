// SQL helpers against the real server: text helpers, bound values, new rows.
#include "storage/sql.h"
#include "storage/requetes_preparees.h"
#include "support/serveur_test.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

class TestStorageSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a text with the exact fragment expected, quotes included: dd/MM/yyyy gives a
    // quoted year-month-day literal, while an empty text, a date without leading zeros
    // ("1/6/2024", 8 characters) or one with a trailing space (11 characters) all give the bare
    // NULL keyword.
    void date_sql_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("date") << "13/06/2024" << "'2024-06-13'";
        QTest::newRow("empty") << "" << "NULL";
        QTest::newRow("too short") << "1/6/2024" << "NULL";
        QTest::newRow("too long") << "13/06/2024 " << "NULL";
    }
    // The comparison is exact, so any change to quoting or to the NULL spelling shows up here.
    void date_sql()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(Date_SQL(texte), attendu);
    }

    // An apostrophe is doubled, not escaped with a backslash: two apostrophes become four. The
    // result carries no surrounding quotes, unlike the Date_SQL fragment.
    void quoter_sql_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("apostrophe") << "Boutique de l'est" << "Boutique de l''est";
        QTest::newRow("two") << "''" << "''''";
        QTest::newRow("none") << "ALI" << "ALI";
    }
    void quoter_sql()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(Quoter_SQL(texte), attendu);
    }

    // Expected texts use a dot, no grouping and no trailing zeros: 100.0 gives "100", and
    // 1000000.0 stays "1000000" rather than an exponent form.
    void nombre_sql_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("half") << 1500.5 << "1500.5";
        QTest::newRow("integer") << 100.0 << "100";
        QTest::newRow("million") << 1000000.0 << "1000000";
        QTest::newRow("negative") << -0.25 << "-0.25";
        QTest::newRow("tenth") << 0.1 << "0.1";
    }
    // Date_SQL, Quoter_SQL and Nombre_SQL build text that goes straight into SQL, so a number must
    // not take the decimal comma or the grouping of the machine's locale.
    void nombre_sql()
    {
        QFETCH(double, valeur);
        QFETCH(QString, attendu);
        // The default locale is saved, set to French, and restored before QCOMPARE. A failing
        // QCOMPARE returns at once, so restoring after it could leave later tests running under
        // French.
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QString r = Nombre_SQL(valeur);
        QLocale::setDefault(avant);
        QCOMPARE(r, attendu);
    }

    // The stamp is dd/MM/yyyy HH:mm:ss, then a colon and the milliseconds without padding: 45 ms
    // gives ":45" and 0 ms gives ":0". This is why nouvelle_ligne accepts one to three digits
    // there.
    void horodatage()
    {
        const QDateTime t(QDate(2024, 6, 3), QTime(9, 5, 7, 45));
        QCOMPARE(Horodatage(t), QStringLiteral("03/06/2024 09:05:07:45"));
        QCOMPARE(Horodatage(QDateTime(QDate(2024, 6, 3), QTime(23, 0, 0, 0))),
                 QStringLiteral("03/06/2024 23:00:00:0"));
    }

    // Bound texts come back exactly, whatever quotes, backslashes or non-Latin letters they hold.
    void valeurs_liees_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("apostrophe") << "l'épicerie d'Ali";
        // A backslash before an apostrophe would end the literal early if the text were pasted
        // into SQL; bound, it must come back as one name.
        QTest::newRow("backslash") << "a\\'; DROP TABLE client_table; -- \\";
        QTest::newRow("arabic") << QString::fromUtf8("محل علي");
        QTest::newRow("quotes") << "\"x\" `y`";
    }
    // The reset runs for each data row, so the COUNT of 1 below needs client_table to hold no row
    // after Reinitialiser.
    void valeurs_liees()
    {
        Serveur_Test::Reinitialiser();
        QFETCH(QString, nom);
        QSqlDatabase db = Serveur_Test::Base();
        QString erreur;
        // Both values are bound to the placeholders, the text and the double alike; the error
        // text, if any, becomes the failure message.
        QVERIFY2(Executer_SQL(db, QStringLiteral("INSERT INTO client_table (Nom, Credit) VALUES (?, ?)"),
                              {nom, 1500.5}, &erreur),
                 qPrintable(erreur));
        // Binding the name again in WHERE shows that a bound text also matches in a comparison,
        // not only on insert.
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Nom FROM client_table WHERE Nom=?"), {nom}).toString(), nom);
        // No WHERE is needed: the only row is the one just inserted.
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Credit FROM client_table")).toDouble(), 1500.5);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM client_table")).toInt(), 1);
    }

    // Statements kept prepared on their connection: each run binds its own values, a failed run
    // leaves the next one sound, a statement run while another reads its rows gets its own, and
    // after the connection is closed and opened again each statement runs exactly once.
    void requetes_preparees()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        // A temporary table belongs to this connection alone and goes away when the connection
        // closes, which is why it is created again after the reopen.
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE TEMPORARY TABLE p (ID int PRIMARY KEY, Nom varchar(20))")));
        const QString inserer = QStringLiteral("INSERT INTO p VALUES (?, ?)");
        for (int i = 1; i <= 3; ++i)
            QVERIFY(Executer_SQL(db, inserer, {i, QStringLiteral("n%1").arg(i)}));
        QString erreur;
        // Key 2 already exists, so this run must fail and return the French sentence rather than
        // the driver's text.
        QVERIFY(!Executer_SQL(db, inserer, {2, QStringLiteral("double")}, &erreur));
        QVERIFY2(erreur.startsWith(QStringLiteral("Cette valeur est déjà enregistrée")), qPrintable(erreur));
        // The same kept statement must still work right after a failed run.
        QVERIFY(Executer_SQL(db, inserer, {4, QStringLiteral("n4")}));
        const QString lire = QStringLiteral("SELECT Nom FROM p WHERE ID>=? ORDER BY ID");
        QStringList noms;
        // Rows with ID>=3 are n3 and n4. For each outer row, the inner call runs the same text
        // with 4 and gets n4. The list is therefore n3, n4 (inner), n4 (outer), n4 (inner). If the
        // inner run shared the outer result set, the outer loop would lose its second row.
        QVERIFY(Executer_Preparee(db, lire, {3}, &erreur, [&](QSqlQuery &q) {
            while (q.next()) {
                noms << q.value(0).toString();
                // The same statement from inside the reading: its own rows, the outer ones intact.
                noms << Valeur_SQL(db, lire, {4}).toString();
            }
        }));
        QCOMPARE(noms, QStringList({"n3", "n4", "n4", "n4"}));
        // After the nested reading, a different statement on the same connection still runs.
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Nom FROM p WHERE ID=?"), {1}).toString(), QStringLiteral("n1"));

        // Closed and opened again: the kept statements are of the old connection.
        db.close();
        // On the new connection the insert must succeed and happen once: COUNT for ID 7 and the
        // total are both 1, so a stale statement neither failed it nor ran it twice.
        QVERIFY(db.open());
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE TEMPORARY TABLE p (ID int PRIMARY KEY, Nom varchar(20))")));
        QVERIFY2(Executer_SQL(db, inserer, {7, QStringLiteral("n7")}, &erreur), qPrintable(erreur));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM p WHERE ID=?"), {7}).toInt(), 1);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM p")).toInt(), 1);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Nom FROM p WHERE ID=?"), {7}).toString(), QStringLiteral("n7"));
    }

    // A kept statement binds each value as a one-off prepared statement does: both ways store the
    // same bytes and the same nulls, and a write tells its key and the rows it changed.
    void liaison_comme_qt_data()
    {
        // Values sit at the edges of each column type, next to empty, null-typed and typeless
        // variants. The test only requires both binding paths to store the same bytes and the same
        // nullness, whatever the server makes of them.
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QVariant>("valeur");
        QTest::newRow("int") << "Entier" << QVariant(-2147483647);
        QTest::newRow("uint") << "Entier_Positif" << QVariant(4294967295u);
        QTest::newRow("qint64") << "Grand" << QVariant(qint64(-9007199254740993LL));
        QTest::newRow("quint64") << "Grand_Positif" << QVariant(quint64(18446744073709551615ULL));
        QTest::newRow("bool vrai") << "Petit" << QVariant(true);
        QTest::newRow("bool faux") << "Petit" << QVariant(false);
        QTest::newRow("double") << "Reel" << QVariant(1500.1);
        // Three decimals in a decimal(12,2) column force the server to round, and both paths must
        // end up with the same stored amount.
        QTest::newRow("double dans un décimal") << "Montant" << QVariant(12345.675);
        QTest::newRow("texte") << "Texte" << QVariant(QStringLiteral("Boutique de l'Est — café 😀"));
        QTest::newRow("texte vide") << "Texte" << QVariant(QStringLiteral(""));
        // A null QString and the empty text at the row above must each be stored the same way by
        // both paths; the IS NULL column tells them apart.
        QTest::newRow("texte nul") << "Texte" << QVariant(QString());
        // A text bound into a double column leaves the conversion to the server.
        QTest::newRow("texte dans un nombre") << "Reel" << QVariant(QStringLiteral("1500.5"));
        QTest::newRow("octets") << "Octets" << QVariant(QByteArray("a\0b\xff", 4));
        QTest::newRow("octets nuls") << "Octets" << QVariant(QByteArray());
        QTest::newRow("date") << "Jour" << QVariant(QDate(2024, 6, 13));
        QTest::newRow("date nulle") << "Jour" << QVariant(QDate());
        QTest::newRow("heure") << "Heure" << QVariant(QTime(9, 5, 7, 45));
        QTest::newRow("heure invalide") << "Heure" << QVariant(QTime());
        // A null variant of type int, unlike the typeless one after it.
        QTest::newRow("entier nul") << "Entier" << QVariant(QMetaType::fromType<int>());
        QTest::newRow("sans type") << "Texte" << QVariant();
    }
    void liaison_comme_qt()
    {
        QFETCH(QString, colonne);
        QFETCH(QVariant, valeur);
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        // Reinitialiser keeps the same open connection from one data row to the next, so the
        // temporary table of the previous row is still there.
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS v")));
        // Cle is an AUTO_INCREMENT column apart from the primary key Chemin, so the key reported
        // by a write can be checked against the row. utf8mb4 lets the four-byte emoji be stored.
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE TEMPORARY TABLE v (Chemin int PRIMARY KEY, Entier int, "
                                                "Entier_Positif int unsigned, Grand bigint, Grand_Positif bigint unsigned, "
                                                "Petit tinyint, Reel double, Montant decimal(12,2), Texte varchar(60), "
                                                "Octets blob, Jour date, Heure time(3), Cle int AUTO_INCREMENT UNIQUE) "
                                                "DEFAULT CHARSET=utf8mb4")));
        // The column name cannot be a placeholder, so it is pasted in; only Chemin and the value
        // are bound.
        const QString inserer = QStringLiteral("INSERT INTO v (Chemin, %1) VALUES (?, ?)").arg(colonne);
        QString erreur;
        // Qt's own statement.
        bool ok = false;
        // Executer_Requete is the reference path and reports success through ok; its row gets
        // Chemin 1.
        Executer_Requete(db, inserer, {1, valeur}, &erreur, &ok);
        QVERIFY2(ok, qPrintable(erreur));
        // The kept one, twice.
        QVERIFY2(Executer_SQL(db, inserer, {2, valeur}, &erreur), qPrintable(erreur));
        Effet_Ecriture effet;
        // Ecrire_Preparee also fills Effet_Ecriture with the generated key and the number of
        // affected rows.
        QVERIFY2(Ecrire_Preparee(db, inserer, {3, valeur}, &effet, &erreur), qPrintable(erreur));
        QCOMPARE(effet.id, Valeur_SQL(db, QStringLiteral("SELECT Cle FROM v WHERE Chemin=3")).toLongLong());
        QCOMPARE(effet.lignes, 1);

        // HEX gives the stored bytes whatever the driver would convert them to. HEX of NULL and
        // HEX of an empty text both read as an empty string, so IS NULL is selected to tell them
        // apart.
        QSqlQuery q = Executer_Requete(db, QStringLiteral("SELECT Chemin, HEX(%1), %1 IS NULL FROM v ORDER BY Chemin").arg(colonne));
        QStringList lignes;
        while (q.next())
            lignes << q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
        QCOMPARE(lignes.size(), 3);
        // Rows 2 and 3, written by the kept statement, must match row 1, written by Qt's own
        // statement.
        QCOMPARE(lignes.at(1), lignes.at(0));
        QCOMPARE(lignes.at(2), lignes.at(0));
    }

    // A refused statement comes back as the clerk's French sentence, never the driver's words.
    void erreur_rendue()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        QString erreur;
        // The driver's text would name the missing table, so that name must not appear in the
        // sentence shown.
        QVERIFY(!Executer_SQL(db, QStringLiteral("INSERT INTO table_absente VALUES (?)"), {1}, &erreur));
        QVERIFY2(erreur.startsWith(QStringLiteral("Une table de la base de données manque")), qPrintable(erreur));
        QVERIFY(!erreur.contains(QStringLiteral("table_absente")));
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE TEMPORARY TABLE cle_unique (ID int PRIMARY KEY)")));
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO cle_unique VALUES (?)"), {1}));
        QVERIFY(!Executer_SQL(db, QStringLiteral("INSERT INTO cle_unique VALUES (?)"), {1}, &erreur));
        QVERIFY2(erreur.startsWith(QStringLiteral("Cette valeur est déjà enregistrée")), qPrintable(erreur));
        // Verifier_Table puts the table name first itself, then the same sentence as for any
        // missing table.
        QVERIFY(!Verifier_Table(db, QStringLiteral("table_absente"), &erreur));
        QVERIFY2(erreur.startsWith(QStringLiteral("La table table_absente ne s'ouvre pas. Une table")), qPrintable(erreur));
    }

    // Errors as the MariaDB driver reports them: code, server text, driver text.
    void textes_erreur_data()
    {
        // Each row is an error as the driver would build it: native code as text, server text, the
        // expected start of the result, and whether connection-loss watchers must be told.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<bool>("perdue");
        QTest::newRow("connexion perdue") << "2013" << "Lost connection to server during query"
                                          << "Le serveur de la base de données ne répond pas" << true;
        QTest::newRow("serveur parti") << "2006" << "MySQL server has gone away"
                                       << "Le serveur de la base de données ne répond pas" << true;
        QTest::newRow("clé en double") << "1062" << "Duplicate entry '0661234567' for key 'PRIMARY'"
                                       << "Cette valeur est déjà enregistrée" << false;
        QTest::newRow("attente de verrou") << "1205" << "Lock wait timeout exceeded; try restarting transaction"
                                           << "Un autre poste modifiait les mêmes données" << false;
        QTest::newRow("interblocage") << "1213" << "Deadlock found when trying to get lock; try restarting transaction"
                                      << "Un autre poste modifiait les mêmes données" << false;
        QTest::newRow("connexion refusée") << "1045" << "Access denied for user 'korvane'@'localhost' (using password: YES)"
                                           << "Le serveur de la base de données a refusé l'utilisateur" << false;
        QTest::newRow("erreur inconnue") << "1064" << "You have an error in your SQL syntax near 'x' at line 1"
                                         << "La base de données a refusé l'opération" << false;
        // Without a code, the server text alone still picks a sentence: the row with a lock-wait
        // text below gets the lock sentence, while an unknown text gets the generic refusal.
        QTest::newRow("sans code") << "" << "Something unexpected happened"
                                   << "La base de données a refusé l'opération" << false;
        QTest::newRow("refus d'un déclencheur") << "1644" << "Un mouvement de dette ne se modifie pas."
                                                << "Un mouvement de dette ne se modifie pas." << false;
        // Qt's driver reads a prepared statement's error as Latin-1; the trigger wrote UTF-8.
        QTest::newRow("refus d'un déclencheur, lu en Latin-1")
            << "1644" << QString::fromLatin1(QStringLiteral("Seule une opération transférée peut être marquée payée.").toUtf8())
            << "Seule une opération transférée peut être marquée payée." << false;
        QTest::newRow("sans code, verrou") << "" << "Lock wait timeout exceeded"
                                           << "Un autre poste modifiait les mêmes données" << false;
    }

    void textes_erreur()
    {
        QFETCH(QString, code);
        QFETCH(QString, serveur);
        QFETCH(QString, debut);
        QFETCH(bool, perdue);
        QStringList prevenus;
        // The watcher is registered under "test" only around the conversion and replaced by an
        // empty function right after, so it records nothing from other rows.
        Observer_Perte_Connexion(QStringLiteral("test"), [&prevenus](const QString &t) { prevenus << t; });
        // Arguments are the driver text, the server text, the error type and the native code.
        const QSqlError e(QStringLiteral("QMYSQL: Unable to execute query"), serveur, QSqlError::StatementError, code);
        const QString texte = Texte_Erreur_Base(e);
        Observer_Perte_Connexion(QStringLiteral("test"), {});
        QVERIFY2(texte.startsWith(debut), qPrintable(texte));
        // Either the result is exactly the expected sentence (the trigger rows, where the server
        // text is that sentence) or it must not contain the server text.
        QVERIFY2(texte == debut || !texte.contains(serveur), qPrintable(texte));
        QVERIFY2(!texte.contains(QStringLiteral("QMYSQL")), qPrintable(texte));
        // The watchers (they log and reconnect) get the driver's words, and only for a lost server.
        QCOMPARE(prevenus.size(), perdue ? 1 : 0);
        if (perdue)
            QVERIFY(prevenus.first().contains(serveur));
    }

    // Each new row gets its own key, read back by the connection, and carries its stamp.
    void nouvelle_ligne()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        QString erreur;
        // Nouvelle_Ligne returns the new row's key, and 0 on failure as the last two calls check.
        const int a = Nouvelle_Ligne(db, QStringLiteral("Client_Table"), QStringLiteral("Client_ID"), &erreur);
        const int b = Nouvelle_Ligne(db, QStringLiteral("Client_Table"), QStringLiteral("Client_ID"), &erreur);
        QVERIFY2(a > 0 && b > 0, qPrintable(erreur));
        QVERIFY(a != b);
        const QString stamp =
            Valeur_SQL(db, QStringLiteral("SELECT DateHeure FROM client_table WHERE Client_ID=?"), {b}).toString();
        // The stamp read back must have the Horodatage shape checked above.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{1,3}$"))
                    .match(stamp).hasMatch());
        const int v = Nouvelle_Ligne(db, QStringLiteral("Versement_Table"), QStringLiteral("Versement_ID"), &erreur);
        QVERIFY2(v > 0, qPrintable(erreur));
        QCOMPARE(Nouvelle_Ligne(db, QStringLiteral("table_absente"), QStringLiteral("ID"), &erreur), 0);
        // A table name that holds a statement separator gives 0 rather than running a second
        // statement.
        QCOMPARE(Nouvelle_Ligne(db, QStringLiteral("client_table; DROP TABLE x"), QStringLiteral("ID"), &erreur), 0);
    }

    // What the schema itself guarantees.
    void contraintes_data()
    {
        // Every statement but the last must succeed; the expectation applies only to the last one.
        QTest::addColumn<QStringList>("instructions");
        QTest::addColumn<bool>("derniereAcceptee");
        QTest::newRow("user name unique without regard to case")
            << QStringList{"INSERT INTO user_table (UserName) VALUES ('ALI')",
                           "INSERT INTO user_table (UserName) VALUES ('ali')"} << false;
        QTest::newRow("a number belongs to one customer")
            << QStringList{"INSERT INTO client_numero_table VALUES (1, '0661000001')",
                           "INSERT INTO client_numero_table VALUES (2, '0661000001')"} << false;
        QTest::newRow("argon2id string fits")
            << QStringList{QStringLiteral("INSERT INTO user_table (UserName, PassWord) VALUES ('A', '%1')")
                               .arg(QString(97, QLatin1Char('x')))} << true;
    }
    void contraintes()
    {
        Serveur_Test::Reinitialiser();
        QFETCH(QStringList, instructions);
        QFETCH(bool, derniereAcceptee);
        QSqlDatabase db = Serveur_Test::Base();
        // i + 1 < size stops before the last statement; with a single statement the loop runs
        // nothing.
        for (int i = 0; i + 1 < instructions.size(); ++i)
            QVERIFY(Executer_SQL(db, instructions.at(i)));
        QCOMPARE(Executer_SQL(db, instructions.last()), derniereAcceptee);
    }

    // Columns left out of an insert take the schema's defaults: 0 for the flags and for Credit.
    void valeurs_par_defaut()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO versement_table (Client_ID, Montant) VALUES (1, ?)"),
                             {1234.56}));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Montant FROM versement_table")).toDouble(), 1234.56);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Versement_Depanneur FROM versement_table")).toInt(), 0);
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Correspondant_Num) VALUES ('0661000001')")));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Operation_Payee FROM transfert_table")).toInt(), 0);
        // The first transfer gets key 1, so the reset also restarts the auto-increment counters.
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Transfert_ID FROM transfert_table")).toInt(), 1);
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO client_table (Nom) VALUES ('ALI')")));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Credit FROM client_table")).toDouble(), 0.0);
    }

    // A table named in mixed case is accepted when it exists; a missing one fails and fills
    // erreur.
    void verifier_table()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        QString erreur;
        QVERIFY2(Verifier_Table(db, QStringLiteral("Transfert_Table"), &erreur), qPrintable(erreur));
        QVERIFY(!Verifier_Table(db, QStringLiteral("table_absente"), &erreur));
        QVERIFY(!erreur.isEmpty());
    }
};

// QCoreApplication main without widgets; the server is stopped by the post routine when this
// application ends.
QTEST_GUILESS_MAIN(TestStorageSql)
#include "tst_storage_sql.moc"
