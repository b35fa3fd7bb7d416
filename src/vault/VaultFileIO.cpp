/*
 * Moves whole buffers through calls that may transfer only part of them, opens regular files only,
 * and ties a descriptor's lifetime to an object.
 */
#include "vault/VaultFileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ssize_t readFully(int fd, void *buffer, std::size_t length, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < length) {
        char *at = static_cast<char *>(buffer) + done;
        // A negative offset uses and advances the file position; otherwise the position stays put.
        // With length 10 and offset 100, a first read of 4 bytes is followed by a request for 6 at
        // 104.
        const ssize_t n = offset >= 0 ? ::pread(fd, at, length - done, off_t(offset) + off_t(done))
                                      : ::read(fd, at, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // The end of the file is no error: the caller sees it as a count below length.
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return ssize_t(done);
}

bool writeFully(int fd, const void *buffer, std::size_t length, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < length) {
        const char *at = static_cast<const char *>(buffer) + done;
        const ssize_t n = offset >= 0 ? ::pwrite(fd, at, length - done, off_t(offset) + off_t(done))
                                      : ::write(fd, at, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that makes no progress and reports no error would otherwise repeat forever.
        if (n == 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

int openRegularFileForReading(const char *path, bool noFollow, mode_t *type)
{
    if (type != nullptr)
        *type = 0;
    struct stat st {};
    if ((noFollow ? ::lstat(path, &st) : ::stat(path, &st)) != 0)
        return -1;
    if (type != nullptr)
        *type = st.st_mode & S_IFMT;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // Non-blocking, so that an item that turned into a pipe or a device since the check
    // cannot hold the open; the check on the open file then refuses it.
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // After a failed fstat, st still has the regular type from the first check, so errno is
        // kept; a changed type gives EINVAL. Saved here because close may overwrite errno.
        const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
        if (type != nullptr)
            *type = st.st_mode & S_IFMT;
        ::close(fd);
        errno = error;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

void UniqueFd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool UniqueFd::close()
{
    const int fd = m_fd;
    // Cleared first, so that the destructor cannot close the same number again, even after a
    // failed close.
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
}
