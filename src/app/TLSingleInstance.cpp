#include "app/TLSingleInstance.h"

#include "platform/core/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {
const QByteArray kReopenMessage = QByteArrayLiteral("reopen\n");
constexpr int kConnectTimeoutMs = 2000;
} // namespace

TLSingleInstance::TLSingleInstance(const QString &folder) : _folder(folder) {}

// The socket closes before the lock is released, so a successor that takes the lock cannot have
// its new socket disturbed by this close. Unlocking removes the lock file, which must be gone
// before rmdir can succeed.
TLSingleInstance::~TLSingleInstance()
{
    if (_server)
        _server->close();
    if (_lock)
        _lock->unlock();
    if (_madeFolder)
        QDir().rmdir(_folder); // only an empty folder goes
}

QString TLSingleInstance::lockFilePathForFolder(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Tessaloom.lock"));
}

// The path is cleaned first, so "/a/b" and "/a/b/" hash to the same name. Sixteen hex digits keep
// 64 bits of the digest.
QString TLSingleInstance::serverNameForFolder(const QString &folder)
{
    // A short name: socket paths are limited to about 100 bytes.
    const QByteArray digest = QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(16);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = folder;
    return QDir(runtime).filePath(QStringLiteral("tessaloom-") + QString::fromLatin1(digest));
}

bool TLSingleInstance::holdsLock() const { return _lock && _lock->isLocked(); }

TLSingleInstance::Claim TLSingleInstance::claim()
{
    if (holdsLock())
        return Claim::First;
    const bool existed = QFileInfo(_folder).isDir();
    _folderResult = Paths::makePrivateFolder(_folder);
    // A folder that is there but whose mode cannot be set lies on a disk that may not be
    // written (mounted read-only) or is another user's; one that cannot be made on a full
    // disk wants room, not rights.
    if (_folderResult == Paths::FolderResult::CannotCreate && (existed || Paths::isOnFullDisk(_folder)))
        return cannotWrite();
    if (_folderResult != Paths::FolderResult::Ready)
        return Claim::NoFolder;
    _madeFolder = _madeFolder || !existed;
    const QString lockPath = lockFilePathForFolder(_folder);
    _lock = std::make_unique<QLockFile>(lockPath);
    // Held for the whole run: only a holder that no longer runs makes it stale.
    _lock->setStaleLockTime(0);
    if (_lock->tryLock(0)) {
        QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        listen();
        return Claim::First;
    }
    // Only a lock file that is there means another program; one that cannot be made or
    // written (no rights, no room) is this folder's problem.
    const bool held = _lock->error() == QLockFile::LockFailedError;
    _lock.reset();
    if (!held)
        return cannotWrite();
    return askHolderToReopen() ? Claim::OtherReopened : Claim::Blocked;
}

TLSingleInstance::Claim TLSingleInstance::cannotWrite()
{
    _diskFull = Paths::isOnFullDisk(_folder);
    return Claim::CannotWrite;
}

void TLSingleInstance::listen()
{
    const QString name = serverNameForFolder(_folder);
    // We hold the lock, so a socket left at this name is a dead program's.
    QLocalServer::removeServer(name);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only the one message is understood; anything else is dropped unread.
                const QByteArray line = socket->readLine(kReopenMessage.size() + 1);
                if (line == kReopenMessage)
                    emit reopenRequested();
                socket->disconnectFromServer();
            });
        }
    });
    _server->listen(name);
}

bool TLSingleInstance::askHolderToReopen() const
{
    // Each of the three waits blocks for at most 2 s, so a holder that hangs delays the launch by
    // about 6 s. The result says that the message was written, not that the holder acted on it.
    QLocalSocket socket;
    socket.connectToServer(serverNameForFolder(_folder));
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kReopenMessage);
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return sent;
}
