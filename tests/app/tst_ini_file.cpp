/*
 * Tests the IniFile reader and writer against files written byte for byte into a temporary
 * directory, and the settings loader built on top of it. Data-driven rows check that section, key
 * and file name match regardless of case, that padding is trimmed and malformed lines are skipped,
 * and how the string, integer, boolean and float readers fall back to the caller's default. The
 * write tests check that a missing file is created, that untouched lines and comments survive a
 * rewrite, and that new keys land inside their own section. Each test makes its own QTemporaryDir,
 * so the only state shared between tests is the process's default locale.
 */
#include "commun/ini_file.h"
#include "storage/parametres.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Writes the bytes unchanged, so line endings, stray control bytes and odd spacing reach the
    // parser exactly as given. QVERIFY inside a helper only returns from the helper; the failure
    // is still recorded and the caller carries on.
    static void writeRaw(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    // Each row gives the raw file, the section and key asked for, and what readString (default
    // "def"), readInt (default -1) and readBool (default false) must return. Rows whose value is
    // not a whole integer expect -1 and false, so the typed readers fall back rather than parse a
    // prefix; "7" reads as true, so any non-zero integer counts as true.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<bool>("asBool");

        QTest::newRow("exact") << QByteArray("[Parametres]\r\nDjezzy=3\r\n") << "Parametres" << "Djezzy" << "3" << 3 << true;
        QTest::newRow("case of section and key") << QByteArray("[parametres]\nOOREDOO=4\n") << "Parametres" << "ooredoo" << "4" << 4 << true;
        QTest::newRow("missing key") << QByteArray("[Parametres]\nA=1\n") << "Parametres" << "B" << "def" << -1 << false;
        QTest::newRow("other section") << QByteArray("[Autre]\nA=1\n[Parametres]\n") << "Parametres" << "A" << "def" << -1 << false;
        // Padding inside the brackets and around the equals sign is dropped: "[ Login ]" and "
        // UserName =  ALI " give section Login, key UserName and value ALI.
        QTest::newRow("spaces around") << QByteArray("[ Login ]\n  UserName =  ALI \n") << "Login" << "UserName" << "ALI" << -1 << false;
        QTest::newRow("garbled value") << QByteArray("[P]\nX=abc\n") << "P" << "X" << "abc" << -1 << false;
        QTest::newRow("non-zero is true") << QByteArray("[P]\nX=7\n") << "P" << "X" << "7" << 7 << true;
        QTest::newRow("zero is false") << QByteArray("[P]\nX=0\n") << "P" << "X" << "0" << 0 << false;
        // Only the first equals sign splits key from value, so "X=a=b" gives the value "a=b".
        QTest::newRow("equals inside value") << QByteArray("[P]\nX=a=b\n") << "P" << "X" << "a=b" << -1 << false;
        // Control bytes, an unclosed bracket and a semicolon line are all ignored; the commented
        // ";X=9" does not shadow the later X=5.
        QTest::newRow("garbage lines") << QByteArray("\x01\x02zz\n[[P\n[P]\n;X=9\nX=5\n") << "P" << "X" << "5" << 5 << true;
        QTest::newRow("apostrophes kept") << QByteArray("[Login]\nUserName=L''ALI\n") << "Login" << "UserName" << "L''ALI" << -1 << false;
    }

    void reads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, asString);
        QFETCH(int, asInt);
        QFETCH(bool, asBool);
        QTemporaryDir dir;
        writeRaw(dir.filePath("f.ini"), content);
        // One IniFile answers all three typed reads, so the readers must agree on which line they
        // find.
        IniFile ini(dir.path(), "f.ini");
        QCOMPARE(ini.readString(section, key, "def"), asString);
        QCOMPARE(ini.readInt(section, key, -1), asInt);
        QCOMPARE(ini.readBool(section, key, false), asBool);
    }

    void fileNameWithoutCase()
    {
        QTemporaryDir dir;
        writeRaw(dir.filePath("Structure_Gros.ini"), "[Parametres]\nMobilis=2\n");
        // The file on disk starts with a capital letter but is asked for in another case, and
        // section and key are lower-cased too; all three still match.
        QCOMPARE(IniFile(dir.path(), "structure_Gros.ini").readInt("parametres", "mobilis", 0), 2);
    }

    void missingFileGivesDefaultsAndWriteCreatesIt()
    {
        QTemporaryDir dir;
        IniFile ini(dir.path(), "Nouveau.ini");
        // A read on an absent file yields the default; the write then creates the file, and the
        // lower-case read that follows finds the new key.
        QCOMPARE(ini.readString("S", "K", "d"), QString("d"));
        QVERIFY(ini.writeString("S", "K", "v"));
        QCOMPARE(ini.readString("s", "k"), QString("v"));
    }

    void writeKeepsRestOfFile()
    {
        QTemporaryDir dir;
        // A comment line before the first section lets the test check that a rewrite carries it
        // through.
        writeRaw(dir.filePath("f.ini"), "; commentaire\n[A]\nX=1\nY=2\n[B]\nZ=3\n");
        IniFile ini(dir.path(), "f.ini");
        QVERIFY(ini.writeString("a", "y", "20"));  // replace, keeping the key's spelling
        QVERIFY(ini.writeString("A", "W", "4"));   // new key inside existing section
        QVERIFY(ini.writeString("C", "V", "5"));   // new section
        QFile f(dir.filePath("f.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains("; commentaire"));
        QCOMPARE(ini.readInt("A", "X", 0), 1);
        QCOMPARE(ini.readInt("A", "Y", 0), 20);
        QCOMPARE(ini.readInt("A", "W", 0), 4);
        QCOMPARE(ini.readInt("B", "Z", 0), 3);
        QCOMPARE(ini.readInt("C", "V", 0), 5);
        // W=4 must appear before the next section header, that is, added at the end of section A
        // rather than at the end of the file.
        QVERIFY(text.indexOf("W=4") < text.indexOf("[B]"));
    }

    // Each row pairs a default locale with stored text: both the locale's decimal separator and
    // the other one are accepted, while unreadable or empty text falls back to the 42 passed as
    // default.
    void floatsInLocaleAndTolerant_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("fr comma") << "fr_FR" << QByteArray("1500,5") << 1500.5;
        QTest::newRow("fr point") << "fr_FR" << QByteArray("1500.5") << 1500.5;
        QTest::newRow("c comma") << "C" << QByteArray("2,25") << 2.25;
        QTest::newRow("unreadable") << "fr_FR" << QByteArray("x1") << 42.0;
        QTest::newRow("empty") << "C" << QByteArray("") << 42.0;
    }

    void floatsInLocaleAndTolerant()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, stored);
        QFETCH(double, expected);
        // The default locale is process-wide state, so it is saved here and set back at the end
        // for the rows and tests that follow.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir dir;
        writeRaw(dir.filePath("f.ini"), "[P]\nF=" + stored + "\n");
        IniFile ini(dir.path(), "f.ini");
        QCOMPARE(ini.readFloat("P", "F", 42), expected);
        // The value is written under the active locale and read back under the same one, giving
        // 0.75 in every row.
        QVERIFY(ini.writeFloat("P", "G", 0.75));
        QCOMPARE(ini.readFloat("P", "G", 0), 0.75);
        QLocale::setDefault(saved);
    }

    // The file holds only one operator's pin and two numeric settings; the loader must fill
    // everything else with defaults and build each operator's request strings from its pin, read
    // or default.
    void loaderWritesPinsAndBuildsRequests()
    {
        QTemporaryDir dir;
        writeRaw(dir.filePath("Parametre_Gros.ini"),
                 "[Ooredoo]\nPin=4321\n[Parametres]\nSeil_Alerte_Credit_Djezzy=300\nNbr_Minutes_Consultation_Credit=15\n");
        Parametres_Globaux p;
        Charger_Les_Parametres_Fichier_Ini(p, dir.path());
        QCOMPARE(p.Ooredoo_.Requette_Credit, QString("*200*4321#"));
        // One request embeds the pin read from the file, another embeds the default from
        // Pin_Par_Defaut, and the third carries no pin at all.
        QCOMPARE(p.Mobilis_.Requette_Credit, QString("*632*01*") + Pin_Par_Defaut::Mobilis + "#");
        QCOMPARE(p.Djezzy_.Requette_Credit, QString("*766#"));
        QCOMPARE(p.Djezzy_.Prefixe_Transfert, QString("*760*"));
        // This setting is absent from the file, so 5000 is the loader's default for it.
        QCOMPARE(p.Seil_Alerte, 5000.0);
        QCOMPARE(p.Djezzy_.Seil_Alerte_Credit, 300.0);
        QCOMPARE(p.Nbr_Minutes_Consultation_Credit, 15);
        // Reopening the file shows that the loader wrote pins back for the operators that had
        // none, while the pin already stored is kept as 4321.
        IniFile ini(dir.path(), "Parametre_Gros.ini");
        QVERIFY(ini.hasKey("Djezzy", "Pin"));
        QVERIFY(ini.hasKey("Mobilis", "Pin"));
        QCOMPARE(ini.readString("Ooredoo", "Pin"), QString("4321"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
