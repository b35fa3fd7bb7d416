#include "platform/gui/DesktopUrlOpener.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaloom"));
    QApplication::setOrganizationName(QStringLiteral("Tessaloom"));
    DesktopUrlOpener::install();

    // The start-up windows arrive with the application shell; until then one empty window.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tessaloom"));
    window.resize(800, 500);
    window.show();
    return app.exec();
}
