#include "app/ui/application_korvane.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane Gros"));
    // The launcher's icon on every window; the desktop file name ties the windows to it.
    Q_INIT_RESOURCE(ui);
    QIcon icone;
    for (int taille : {16, 32, 48, 64, 256})
        icone.addFile(QStringLiteral(":/desktop/korvane-gros-%1.png").arg(taille), QSize(taille, taille));
    QApplication::setWindowIcon(icone);
    QGuiApplication::setDesktopFileName(QStringLiteral("korvane-gros"));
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
