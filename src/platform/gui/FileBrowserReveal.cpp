/*
 * Shows a path in the file browser, through a replaceable handler or a D-Bus call to the file
 * manager. The call is asynchronous, and its failure, like a missing session bus, leads to opening
 * the folder through `UrlOpener`.
 */
#include "platform/gui/FileBrowserReveal.h"

#include "platform/core/UrlOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

FileBrowserReveal::Handler &currentHandler()
{
    static FileBrowserReveal::Handler handler;
    return handler;
}

// A folder is opened itself, anything else through its parent. A path that does not exist counts
// as a file here.
void openFolderOf(const QString &path)
{
    const QFileInfo info(path);
    UrlOpener::open(QUrl::fromLocalFile(info.isDir() ? path : info.absolutePath()));
}

} // namespace

FileBrowserReveal::Handler FileBrowserReveal::setHandler(Handler handler)
{
    // After the swap the parameter holds the previous handler, which is what gets returned.
    std::swap(currentHandler(), handler);
    return handler;
}

void FileBrowserReveal::reveal(const QString &path)
{
    if (path.isEmpty())
        return;
    if (currentHandler())
        currentHandler()(path);
    else
        revealWithFileManager(path);
}

void FileBrowserReveal::revealWithFileManager(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // The watcher has no parent and deletes itself once finished. No reply within 5000 ms counts
    // as an error, so the folder opens then. The lambda holds its own copy of `path`, as it runs
    // after this function has returned.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher *done) {
        if (QDBusPendingReply<>(*done).isError())
            openFolderOf(path);
        done->deleteLater();
    });
}
