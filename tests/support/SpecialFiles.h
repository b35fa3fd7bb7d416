#pragma once

// Items of the file system that are not files, for the tests of what refuses them.

#include <QFile>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace SpecialFiles {

// At `path`, by `kind`: "pipe" a named pipe, "socket" a bound Unix socket, "device" a symbolic
// link to the character device /dev/zero. The socket's descriptor, which the caller closes,
// 0 for the others; -1 when the item could not be made.
inline int make(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("pipe"))
        return mkfifo(name.constData(), 0600) == 0 ? 0 : -1;
    if (kind == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/zero"), path) ? 0 : -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (kind != QLatin1String("socket") || size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

} // namespace SpecialFiles
