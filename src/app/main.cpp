#include "app/ui/application_korvane.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane Gros"));
    Application_Korvane korvane(QCoreApplication::applicationDirPath());
    if (!korvane.Demarrer())
        return 0; // another instance runs: leave silently
    return app.exec();
}
