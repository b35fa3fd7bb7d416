/*
 * Locates the program's folders and creates folders and files that only their owner can use. The
 * two locating functions only build paths. The others use POSIX calls where Qt doesn't say enough:
 * the errno of a failed step tells a blocked path from a missing one, and two of the checks climb
 * from the given path towards the root until a folder or disk answers.
 */
#include "platform/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace Paths {

QString applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Tessaloom");
}

QString firstVersionFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return documents + QStringLiteral("/Tessaloom");
}

namespace {

// Whether `path` or a folder on the way to it exists as something other than a folder
// (links followed, as the creation would).
bool somethingInTheWay(const QString &path)
{
    // A missing name (ENOENT) moves the check to its parent. If /a/f is a regular file, /a/f/x
    // fails with ENOTDIR, which already proves the obstacle.
    for (QString at = QDir::cleanPath(QDir(path).absolutePath());; at = QFileInfo(at).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(at).constData(), &st) == 0)
            return !S_ISDIR(st.st_mode);
        if (errno == ENOTDIR)
            return true;
        if (at == QLatin1String("/") || at.isEmpty())
            return false;
    }
}

} // namespace

FolderResult makePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return FolderResult::CannotCreate;
    if (!QDir().mkpath(path))
        return somethingInTheWay(path) ? FolderResult::NotAFolder : FolderResult::CannotCreate;
    // mkpath also succeeds for a folder that already exists, so its mode is set here in either
    // case; parents keep the mode they got.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return FolderResult::CannotCreate;
    return FolderResult::Ready;
}

bool isOnFullDisk(const QString &path)
{
    for (QString at = QDir::cleanPath(QDir(path).absolutePath());; at = QFileInfo(at).path()) {
        struct statvfs disk {};
        if (::statvfs(QFile::encodeName(at).constData(), &disk) == 0)
            // No blocks, or no file entries left (where the disk counts them).
            return disk.f_bavail == 0 || (disk.f_files > 0 && disk.f_favail == 0);
        if (at == QLatin1String("/") || at.isEmpty())
            return false;
    }
}

std::unique_ptr<QFile> createEmptyPrivateFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // The old name must go first because O_EXCL below refuses an existing one; ENOENT only means
    // there was nothing to remove.
    if (name.isEmpty() || (::unlink(name.constData()) != 0 && errno != ENOENT))
        return nullptr;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    // The umask can take bits from the mode given to open (0200 would leave 0400), so it is set
    // again on the descriptor.
    if (::fchmod(fd, 0600) != 0
        || !file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace Paths
