/*
 * Installs French for Qt's own texts. Qt's French qtbase catalogue is installed when found in Qt's
 * translations folder, then Complement_Francais, which answers a few file-dialog words.
 */
#include "app/ui/traductions_francaises.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The words Qt's French catalogue of this Qt version does not have; asked before that catalogue.
class Complement_Francais : public QTranslator
{
public:
    using QTranslator::QTranslator;
    // This translator loads no file, so isEmpty is overridden to report that it has texts.
    bool isEmpty() const override { return false; }
    QString translate(const char *contexte, const char *source, const char *, int) const override
    {
        const QLatin1String c(contexte), s(source);
        // Outside these two contexts, and for any other word, the null QString tells Qt to ask the
        // next translator.
        if (c != QLatin1String("QAbstractFileIconProvider") && c != QLatin1String("QFileSystemModel"))
            return QString();
        if (s == QLatin1String("Folder"))
            return QStringLiteral("Dossier");
        if (s == QLatin1String("File"))
            return QStringLiteral("Fichier");
        if (s == QLatin1String("%1 File"))
            return QStringLiteral("Fichier %1");
        if (s == QLatin1String("Drive"))
            return QStringLiteral("Lecteur");
        return QString();
    }
};

} // namespace

void Installer_Traductions_Francaises(QCoreApplication &application)
{
    auto *qt = new QTranslator(&application);
    // The file name is built as "qtbase", "_", then the French locale's suffix. When no file is
    // found, nothing is installed and Qt's English stays, except for the words Complement_Francais
    // answers.
    if (qt->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Installed last, asked first.
    QCoreApplication::installTranslator(new Complement_Francais(&application));
}
