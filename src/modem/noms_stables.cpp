/*
 * Maps each serial device to the udev links that point at it and derives a model name from a by-id
 * link. Noms_Stables scans the by-id folder and then the by-path folder under a root that
 * Racine_Ports_Serie reads from the settings each time it is called. Canonical paths are the keys,
 * so Chemin_Canonique must be used on any path looked up in the result.
 */
#include "modem/noms_stables.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// canonicalFilePath is empty for a path that does not exist, hence the fallback.
QString Chemin_Canonique(const QString &chemin)
{
    const QString c = QFileInfo(chemin).canonicalFilePath();
    return c.isEmpty() ? chemin : c;
}

QHash<QString, Nom_Stable> Noms_Stables(const QString &racine)
{
    QHash<QString, Nom_Stable> noms;
    // by-id first, so that by-path, read next, takes the path while by-id keeps its name.
    for (const QString &sous : {QStringLiteral("by-id"), QStringLiteral("by-path")}) {
        const QDir d(QDir(racine).filePath(sous));
        // QDir::System is listed with Files so that entries whose targets are device nodes are not
        // filtered out. Name order makes the choice of link repeatable.
        const QFileInfoList liens = d.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &l : liens) {
            if (!l.isSymLink())
                continue;
            const QString cible = l.canonicalFilePath();
            if (cible.isEmpty())
                continue; // a link left by a device that is gone
            Nom_Stable &n = noms[cible];
            // A by-path link always takes over the path, while a by-id link fills it only when it
            // is still empty.
            if (n.Chemin.isEmpty() || sous == QLatin1String("by-path"))
                n.Chemin = l.absoluteFilePath();
            // The first by-id name in name order is kept.
            if (sous == QLatin1String("by-id") && n.Par_Id.isEmpty())
                n.Par_Id = l.fileName();
        }
    }
    return noms;
}

// Only a leading bus tag and a trailing -ifN and/or -portN are removed: "pci-Foo_Bar-port1"
// becomes "Foo Bar".
QString Modele_Du_Nom_Par_Id(const QString &nom)
{
    static const QRegularExpression bus(QStringLiteral("^(usb|pci|platform)-"));
    static const QRegularExpression interface(QStringLiteral("(-if\\d+)?(-port\\d+)?$"));
    QString m = nom;
    m.remove(bus);
    m.remove(interface);
    m.replace(QLatin1Char('_'), QLatin1Char(' '));
    return m.trimmed();
}

QString Racine_Ports_Serie(const QString &dossier_programme)
{
    const IniFile ini(dossier_programme, Fichiers_Ini::Structure_Gros);
    const QString r = ini.readString(QStringLiteral("Ports"), QStringLiteral("Racine_Serie"));
    // A missing or empty key gives /dev/serial.
    return r.isEmpty() ? QStringLiteral("/dev/serial") : r;
}
