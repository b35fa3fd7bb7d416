#include "platform/gui/DesktopUrlOpener.h"

#include "platform/core/UrlOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaObject>

void DesktopUrlOpener::install()
{
    UrlOpener::setHandler([](const QUrl &url) {
        // Callers may be on a worker thread; the desktop services belong to the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [url] { QDesktopServices::openUrl(url); },
            Qt::QueuedConnection);
    });
}
