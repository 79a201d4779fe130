// Single instance and the look-up of the programs sharing the database server.

#include "app/processus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProcessus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void processLookupIgnoresCaseAndExe()
    {
        QTemporaryDir dir;
        const QString copie = dir.filePath("Quillmar");
        QVERIFY(QFile::copy("/bin/sleep", copie));
        QVERIFY(!Processus_Existe("Quillmar.exe"));
        QProcess p;
        p.start(copie, {"30"});
        QVERIFY(p.waitForStarted());
        QVERIFY(Processus_Existe("Quillmar.exe"));
        QVERIFY(Processus_Existe("QUILLMAR"));
        QVERIFY(!Processus_Existe("Quill"));
        p.kill();
        p.waitForFinished();
        QVERIFY(!Processus_Existe("Quillmar.exe"));
    }

    void secondStartLeavesSilently()
    {
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        auto premier = Prendre_Instance_Unique();
        QVERIFY(premier);
        QVERIFY(!Prendre_Instance_Unique());

        // The real executable, started in an empty program folder, ends at once with no
        // trace: no server, no settings file, no data folder in the user's data location.
        QTemporaryDir dossier;
        QTemporaryDir donnees;
        const QString exe = dossier.filePath("korvane-gros");
        QVERIFY(QFile::copy(KORVANE_BINARY_DIR "/korvane-gros", exe));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", donnees.path());
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QDir(dossier.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"korvane-gros"});
        QVERIFY(QDir(donnees.path()).isEmpty());

        premier.reset();
        QVERIFY(Prendre_Instance_Unique()); // released with its owner
    }
};

QTEST_GUILESS_MAIN(TestProcessus)
#include "tst_app_processus.moc"
