// The Debian package built from this build tree (CPack, as "./run.sh package" does): its
// fields and dependencies, the files it lays down, the launcher and AppStream checks, lintian
// without errors, and a removal script that never deletes a shop's data.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The result of one run. The code stays -1 when the program timed out or did not exit normally,
// and texte holds its merged output or a timeout note.
struct Sortie
{
    int code = -1;
    QString texte;
};

// Runs a program and waits up to delaiMs, two minutes by default. On timeout it kills the process
// and waits again so the process does not outlive the call, then returns code -1.
Sortie lancer(const QString &programme, const QStringList &arguments, int delaiMs = 120000,
              const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Merging the channels keeps error messages in texte, which the failing checks print.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programme, arguments);
    Sortie s;
    if (!p.waitForFinished(delaiMs)) {
        p.kill();
        p.waitForFinished();
        s.texte = programme + QStringLiteral(": délai dépassé");
        return s;
    }
    // A crash reports -1 rather than an exit code that could read as success.
    s.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.texte = QString::fromUtf8(p.readAll());
    return s;
}

// The project's version, as this build tree was configured with it.
QString versionDuProjet()
{
    // KORVANE_BINARY_DIR is a string literal joined at compile time to the file name.
    QFile cache(QStringLiteral(KORVANE_BINARY_DIR "/CMakeCache.txt"));
    // A missing cache gives an empty version, which champs then rejects.
    if (!cache.open(QIODevice::ReadOnly))
        return QString();
    // MultilineOption lets ^ and $ match at each line of the cache, not only at the ends of the
    // whole file.
    static const QRegularExpression ligne(QStringLiteral("^CMAKE_PROJECT_VERSION:STATIC=(.+)$"),
                                          QRegularExpression::MultilineOption);
    return ligne.match(QString::fromUtf8(cache.readAll())).captured(1).trimmed();
}

} // namespace

// initTestCase builds the package once, and every later test reads the .deb or its unpacked tree
// from the shared temporary folder, which goes away with the object.
class TestPaquet : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier{QStringLiteral("/tmp/korvane-paquet-XXXXXX")};
    // Path of the single built .deb, set in initTestCase.
    QString m_deb;
    QString m_contenu; // the package unpacked

private Q_SLOTS:
    void initTestCase()
    {
        // Every one of these tools is needed; if one is missing, the whole class is skipped rather
        // than failed.
        const QStringList outils = {QStringLiteral("cpack"), QStringLiteral("dpkg-deb"), QStringLiteral("dpkg-shlibdeps"),
                                    QStringLiteral("desktop-file-validate"), QStringLiteral("appstreamcli"),
                                    QStringLiteral("lintian"), QStringLiteral("file")};
        for (const QString &o : outils)
            if (QStandardPaths::findExecutable(o).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 absent: ./run.sh test installe les outils du paquet").arg(o)));
        QVERIFY(m_dossier.isValid());
        // cpack packages what the build tree already holds, so the program must have been compiled
        // first.
        QVERIFY2(QFile::exists(QStringLiteral(KORVANE_BINARY_DIR "/korvane-gros")), "le programme n'est pas compilé");
        const Sortie s = lancer(QStringLiteral("cpack"),
                                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                 QStringLiteral(KORVANE_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                                 m_dossier.path()});
        QVERIFY2(s.code == 0, qPrintable(s.texte));
        // The file name pattern fixes the package name and the amd64 architecture, and exactly one
        // match is required so m_deb is never picked among several.
        const QStringList debs = QDir(m_dossier.path()).entryList({QStringLiteral("korvane-gros_*_amd64.deb")});
        QCOMPARE(debs.size(), 1);
        m_deb = m_dossier.filePath(debs.first());
        m_contenu = m_dossier.filePath(QStringLiteral("contenu"));
        // dpkg-deb -x unpacks the data part into contenu without installing anything.
        QCOMPARE(lancer(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_contenu}).code, 0);
    }

    // Name, version and the dependencies: the libraries computed from the program, and what it
    // starts or loads at run time (the database server, the Qt SQL driver, Qt's French texts).
    void champs()
    {
        // dpkg-deb -f prints the control fields, one "Name: value" per line.
        const Sortie s = lancer(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb});
        QCOMPARE(s.code, 0);
        QVERIFY(s.texte.contains(QStringLiteral("Package: korvane-gros\n")));
        QVERIFY(!versionDuProjet().isEmpty());
        // The version compared is the one this build tree was configured with, so a package from
        // another build fails.
        QVERIFY2(s.texte.contains(QStringLiteral("Version: %1\n").arg(versionDuProjet())), qPrintable(s.texte));
        const QRegularExpression depends(QStringLiteral("^Depends: (.*)$"), QRegularExpression::MultilineOption);
        const QString d = depends.match(s.texte).captured(1);
        // Names followed by "(>=" must carry a minimum version; bare names need only be present.
        for (const QString &paquet :
             {QStringLiteral("mariadb-server"), QStringLiteral("mariadb-client"), QStringLiteral("libqt6sql6-mysql"), QStringLiteral("qt6-translations-l10n"),
              QStringLiteral("openssl"),
              QStringLiteral("libqt6core6 (>="), QStringLiteral("libqt6widgets6 (>="), QStringLiteral("libqt6sql6 (>="),
              QStringLiteral("libqt6serialport6 (>="), QStringLiteral("libqt6multimedia6 (>="),
              QStringLiteral("libqt6charts6 (>="), QStringLiteral("libxlsxwriter"), QStringLiteral("libfreexl1 (>="),
              QStringLiteral("libminizip1 (>="), QStringLiteral("libsodium23 (>=")})
            QVERIFY2(d.contains(paquet), qPrintable(paquet + QStringLiteral(" manque: ") + d));
    }

    // Eight fixed files and six icon sizes give fourteen rows, each checked as a regular file in
    // the unpacked tree.
    void fichiers_data()
    {
        QTest::addColumn<QString>("chemin");
        for (const char *f : {"usr/bin/korvane-gros", "usr/share/applications/korvane-gros.desktop",
                              "usr/share/metainfo/dz.korvane.KorvaneGros.metainfo.xml",
                              "usr/share/icons/hicolor/scalable/apps/korvane-gros.svg",
                              "usr/share/man/man1/korvane-gros.1.gz", "usr/share/doc/korvane-gros/copyright",
                              "usr/share/doc/korvane-gros/changelog.gz", "usr/share/doc/korvane-gros/guide-utilisateur.html"})
            QTest::newRow(f) << QString::fromLatin1(f);
        // addRow names these rows "icon 16", "icon 32" and so on.
        for (int taille : {16, 32, 48, 64, 128, 256})
            QTest::addRow("icon %d", taille)
                << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/korvane-gros.png").arg(taille);
    }
    void fichiers()
    {
        QFETCH(QString, chemin);
        QVERIFY2(QFileInfo(QDir(m_contenu).filePath(chemin)).isFile(), qPrintable(chemin));
    }

    // Nothing but /usr: no build path, no data folder laid by the package.
    void rien_hors_de_usr()
    {
        // Every entry at the top of the unpacked tree is listed, so anything beside usr fails the
        // comparison.
        const QStringList racine = QDir(m_contenu).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(racine, QStringList{QStringLiteral("usr")});
    }

    // The launcher starts the program from the PATH (its data then goes to the user's data
    // folder); the launcher and the AppStream data pass their validators.
    void lanceur_et_metadonnees()
    {
        const QString lanceur = m_contenu + QStringLiteral("/usr/share/applications/korvane-gros.desktop");
        QFile f(lanceur);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(f.readAll());
        // Matching with newlines on both sides requires the whole line to hold exactly the bare
        // program name.
        QVERIFY2(texte.contains(QStringLiteral("\nExec=korvane-gros\n")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("\nIcon=korvane-gros\n")));
        // Neither an unreplaced @DOSSIER@ placeholder nor a Path= line may remain in the launcher.
        QVERIFY(!texte.contains(QStringLiteral("@DOSSIER@")) && !texte.contains(QStringLiteral("Path=")));
        Sortie s = lancer(QStringLiteral("desktop-file-validate"), {lanceur});
        // Warnings fail too: the validator must print nothing.
        QVERIFY2(s.code == 0 && s.texte.trimmed().isEmpty(), qPrintable(s.texte));
        // --no-net keeps the validation offline, so the result does not depend on network access.
        s = lancer(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"),
                    m_contenu + QStringLiteral("/usr/share/metainfo/dz.korvane.KorvaneGros.metainfo.xml")});
        QVERIFY2(s.code == 0, qPrintable(s.texte));
    }

    // The packaged program is this one: it answers its options without a display or a database.
    void programme_du_paquet()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Sortie s = lancer(m_contenu + QStringLiteral("/usr/bin/korvane-gros"), {QStringLiteral("--version")}, 30000, env);
        QCOMPARE(s.code, 0);
        QVERIFY2(s.texte.contains(versionDuProjet()), qPrintable(s.texte));
        s = lancer(m_contenu + QStringLiteral("/usr/bin/korvane-gros"), {QStringLiteral("--help")}, 30000, env);
        // The help text must list the --dossier option, which the removal script's message also
        // names.
        QVERIFY2(s.texte.contains(QStringLiteral("--dossier <DOSSIER>")), qPrintable(s.texte));
    }

    // Removing or purging says where the data stays and deletes nothing of it.
    void suppression_garde_les_donnees_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("remove") << "remove";
        QTest::newRow("purge") << "purge";
    }
    void suppression_garde_les_donnees()
    {
        QFETCH(QString, action);
        // dpkg-deb -e unpacks the control scripts; both rows extract into the same folder.
        const QString controle = m_dossier.filePath(QStringLiteral("controle"));
        QCOMPARE(lancer(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), m_deb, controle}).code, 0);
        QVERIFY(QFileInfo(controle + QStringLiteral("/postrm")).isExecutable());
        // A throwaway home holds a database folder under ~/.local/share/Korvane Gros, so the
        // script runs against it instead of the real home.
        QTemporaryDir maison;
        const QString base = maison.filePath(QStringLiteral(".local/share/Korvane Gros/mysql/data/korvane_gros"));
        QVERIFY(QDir().mkpath(base));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), maison.path());
        // HOME points the script at the throwaway home.
        const Sortie s = lancer(controle + QStringLiteral("/postrm"), {action}, 30000, env);
        QCOMPARE(s.code, 0);
        QVERIFY2(s.texte.contains(QStringLiteral("~/.local/share/Korvane Gros")) && s.texte.contains(QStringLiteral("--dossier")),
                 qPrintable(s.texte));
        // The database folder must still exist after both remove and purge.
        QVERIFY(QFileInfo(base).isDir());
    }

    // Lintian finds no error (its warnings are listed in the README).
    void lintian()
    {
        // Lintian gets five minutes, and --fail-on error makes only errors, not warnings, change
        // its exit code.
        const Sortie s = lancer(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), m_deb}, 300000);
        QVERIFY2(s.code == 0, qPrintable(s.texte));
        // The output is also searched for lines beginning "E: ", lintian's error tag, whether
        // first or later in the text.
        QVERIFY2(!s.texte.contains(QStringLiteral("\nE: ")) && !s.texte.startsWith(QStringLiteral("E: ")), qPrintable(s.texte));
    }
};

// The package tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestPaquet)
#include "tst_paquet.moc"
