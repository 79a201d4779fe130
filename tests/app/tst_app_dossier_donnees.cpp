// Which folder holds the data: the command line, then a program folder that holds its settings
// (the portable layout), then the user's data folder; a new folder receives its first settings,
// an existing one is never rewritten.
#include "app/dossier_donnees.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestDossierDonnees : public QObject
{
    Q_OBJECT

    QTemporaryDir m_racine;

    QString chemin(const QString &relatif) const { return relatif.isEmpty() ? QString() : m_racine.filePath(relatif); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_racine.isValid());
        // The user's data location of this test, as the session of a shop's user gives it.
        qputenv("XDG_DATA_HOME", m_racine.filePath(QStringLiteral("donnees")).toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("Korvane Gros"));
        QDir().mkpath(m_racine.filePath(QStringLiteral("portable")));
        QFile f(m_racine.filePath(QStringLiteral("portable/parametre_gros.INI"))); // any case, as IniFile finds it
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Base]\r\nUser=lumitrex\r\n");
        QDir().mkpath(m_racine.filePath(QStringLiteral("usr/bin")));
    }

    void choix_data()
    {
        QTest::addColumn<QString>("demande");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<int>("origine");
        const int ligne = int(Origine_Dossier::Ligne_De_Commande);
        const int programme = int(Origine_Dossier::Dossier_Du_Programme);
        const int utilisateur = int(Origine_Dossier::Donnees_Utilisateur);
        QTest::newRow("installed program: user's data folder")
            << "" << "usr/bin" << "donnees/Korvane Gros" << utilisateur;
        QTest::newRow("program folder with its settings keeps them") << "" << "portable" << "portable" << programme;
        QTest::newRow("command line wins over the program folder") << "ailleurs" << "portable" << "ailleurs" << ligne;
        QTest::newRow("command line wins over the user's folder") << "ailleurs/../autre" << "usr/bin" << "autre" << ligne;
    }
    void choix()
    {
        QFETCH(QString, demande);
        QFETCH(QString, executable);
        QFETCH(QString, attendu);
        QFETCH(int, origine);
        const Dossier_Donnees d = Choisir_Dossier_Donnees(chemin(demande), chemin(executable));
        QCOMPARE(d.chemin, QDir::cleanPath(chemin(attendu)));
        QCOMPARE(int(d.origine), origine);
        QVERIFY(d.erreur.isEmpty());
    }

    // A new folder is made with the port of the program's own server away from Debian's
    // MariaDB service; a folder that has settings (a shop's, with its port left at the old
    // default) keeps them untouched.
    void preparation()
    {
        const QString neuf = m_racine.filePath(QStringLiteral("donnees/Korvane Gros"));
        QVERIFY(!QFileInfo::exists(neuf));
        QString erreur;
        QVERIFY2(Preparer_Dossier_Donnees(neuf, &erreur), qPrintable(erreur));
        QCOMPARE(IniFile(neuf, Fichiers_Ini::Parametre_Gros).readInt(QStringLiteral("Base"), QStringLiteral("Port"), 0),
                 Port_Base_Par_Defaut);
        // Once chosen by the shop, a port stays.
        IniFile(neuf, Fichiers_Ini::Parametre_Gros).writeInt(QStringLiteral("Base"), QStringLiteral("Port"), 33090);
        QVERIFY(Preparer_Dossier_Donnees(neuf, &erreur));
        QCOMPARE(IniFile(neuf, Fichiers_Ini::Parametre_Gros).readInt(QStringLiteral("Base"), QStringLiteral("Port"), 0),
                 33090);

        const QString portable = m_racine.filePath(QStringLiteral("portable"));
        QFile avant(m_racine.filePath(QStringLiteral("portable/parametre_gros.INI")));
        QVERIFY(avant.open(QIODevice::ReadOnly));
        const QByteArray contenu = avant.readAll();
        avant.close();
        QVERIFY(Preparer_Dossier_Donnees(portable, &erreur));
        QVERIFY(avant.open(QIODevice::ReadOnly));
        QCOMPARE(avant.readAll(), contenu);
        QCOMPARE(QDir(portable).entryList(QDir::Files), QStringList{QStringLiteral("parametre_gros.INI")});
    }

    // A folder that cannot be made says which one and how to choose another.
    void dossier_impossible()
    {
        QFile fichier(m_racine.filePath(QStringLiteral("fichier")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.close();
        QString erreur;
        QVERIFY(!Preparer_Dossier_Donnees(m_racine.filePath(QStringLiteral("fichier/sous")), &erreur));
        QVERIFY2(erreur.contains(QStringLiteral("fichier/sous")) && erreur.contains(QStringLiteral("--dossier")),
                 qPrintable(erreur));
    }
};

QTEST_GUILESS_MAIN(TestDossierDonnees)
#include "tst_app_dossier_donnees.moc"
