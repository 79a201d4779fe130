// The folders of src/ form layers (src/couches.txt): an include that goes sideways or down
// fails here, with every offending line named.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Folder -> line of the layer file (0 at the bottom); empty with *erreur set on a bad file.
QHash<QString, int> Lire_Couches(const QString &chemin, QString *erreur)
{
    // Maps each folder to its layer, which is the count of folder lines before it, with blank and
    // '#' lines not counted. For example, "# bas\nbas\nmilieu autre\nhaut\n" gives bas 0, milieu
    // and autre 1, and haut 2.
    QHash<QString, int> rang;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *erreur = QStringLiteral("%1 illisible").arg(chemin);
        return {};
    }
    int ligne = 0;
    while (!f.atEnd()) {
        const QString texte = QString::fromUtf8(f.readLine()).trimmed();
        if (texte.isEmpty() || texte.startsWith(QLatin1Char('#')))
            continue;
        // Folders on one line share a rank, so neither may include the other. SkipEmptyParts keeps
        // doubled spaces from adding an empty folder name.
        for (const QString &dossier : texte.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A folder listed twice voids the whole file: the hash comes back empty and *erreur is
            // set, so callers check erreur rather than the hash.
            if (rang.contains(dossier)) {
                *erreur = QStringLiteral("%1 figure deux fois").arg(dossier);
                return {};
            }
            rang.insert(dossier, ligne);
        }
        ++ligne;
    }
    return rang;
}

// Every include between folders of `racine` that the layers forbid, and every folder they omit.
QStringList Fautes(const QString &racine, const QHash<QString, int> &rang)
{
    // Only quoted includes are caught, with spaces allowed before and after '#'. Angle-bracket
    // includes such as <QString> never match.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QStringList fautes;
    const QDir base(racine);
    QDirIterator it(racine, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Paths are relative to racine, so "milieu/b2.h" gives the folder "milieu". A file in a
        // nested folder gives "a/b", which must be listed under that name.
        const QString fichier = base.relativeFilePath(it.next());
        const QString dossier = QFileInfo(fichier).path();
        if (dossier == QLatin1String("."))
            continue;
        // An unlisted folder is reported once per file, and that file's includes are then not
        // checked.
        if (!rang.contains(dossier)) {
            fautes << QStringLiteral("%1: dossier %2 absent des couches").arg(fichier, dossier);
            continue;
        }
        QFile f(it.filePath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int numero = 0;
        while (!f.atEnd()) {
            ++numero;
            const auto m = include.match(QString::fromUtf8(f.readLine()));
            if (!m.hasMatch())
                continue;
            const QString cible = QFileInfo(m.captured(1)).path();
            // The included path is resolved against racine. From haut/d.cpp, "moc_d.cpp" has
            // folder "." and no such file exists in racine, so it is skipped.
            if (cible == dossier || !base.exists(m.captured(1)))
                continue; // same folder, or not a file of src/ (generated, system)
            // An include passes only when the target's rank is strictly lower. milieu/b.h (1)
            // including bas/a.h (0) passes. milieu/b2.h (1) including autre/c.h (1) fails on equal
            // rank, and bas/e.cpp (0) including haut/d.cpp (2) fails too.
            if (!rang.contains(cible) || rang.value(cible) >= rang.value(dossier))
                fautes << QStringLiteral("%1:%2 inclut %3").arg(fichier).arg(numero).arg(m.captured(1));
        }
    }
    // Sorting makes the list independent of the order in which QDirIterator visits files; the
    // exact QCOMPARE in the checker test relies on it.
    fautes.sort();
    return fautes;
}

// Creates the parent folders first. A failed open is recorded as a test failure and leaves the
// file unwritten.
void Ecrire(const QString &chemin, const QByteArray &texte)
{
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texte);
}

} // namespace

class TestCouches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The checker itself: up is allowed, sideways, down and unlisted folders are not.
    void checkerCatchesWrongDirections()
    {
        QTemporaryDir dir;
        const QString src = dir.path() + QStringLiteral("/src");
        Ecrire(src + QStringLiteral("/couches.txt"), "# bas\nbas\nmilieu autre\nhaut\n");
        Ecrire(src + QStringLiteral("/bas/a.h"), "#include <QString>\n");
        Ecrire(src + QStringLiteral("/milieu/b.h"), "#include \"bas/a.h\"\n#include \"milieu/b2.h\"\n");
        Ecrire(src + QStringLiteral("/milieu/b2.h"), "#include \"autre/c.h\"\n");
        Ecrire(src + QStringLiteral("/autre/c.h"), "\n");
        Ecrire(src + QStringLiteral("/haut/d.cpp"), "#include \"milieu/b.h\"\n#include \"moc_d.cpp\"\n");
        Ecrire(src + QStringLiteral("/bas/e.cpp"), "x\n  #  include \"haut/d.cpp\"\n");
        Ecrire(src + QStringLiteral("/perdu/f.h"), "\n");

        QString erreur;
        const auto rang = Lire_Couches(src + QStringLiteral("/couches.txt"), &erreur);
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        QCOMPARE(Fautes(src, rang), QStringList({
            QStringLiteral("bas/e.cpp:2 inclut haut/d.cpp"),
            QStringLiteral("milieu/b2.h:1 inclut autre/c.h"),
            QStringLiteral("perdu/f.h: dossier perdu absent des couches"),
        }));
    }

    void sourcesFollowTheLayers()
    {
        const QString src = QStringLiteral(KORVANE_SOURCE_DIR "/src");
        QString erreur;
        const auto rang = Lire_Couches(src + QStringLiteral("/couches.txt"), &erreur);
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        const QStringList fautes = Fautes(src, rang);
        QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestCouches)
#include "tst_couches.moc"
