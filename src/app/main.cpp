#include "app/ui/application_korvane.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane Gros"));
    // Standard buttons and dialogs in French ("Oui"/"Non"), whatever the machine's locale.
    QTranslator qtFrancais;
    if (qtFrancais.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtFrancais);

    Application_Korvane korvane(QCoreApplication::applicationDirPath());
    if (!korvane.Demarrer())
        return 0; // another instance runs: leave silently
    return app.exec();
}
