/*
 * Carries whole transfers over system calls that may move fewer bytes than asked. Both loops count
 * what is done and go on from there, at the file position or, for an offset of 0 or more, with
 * pread and pwrite, which leave that position alone. UniqueFd owns one descriptor, with -1 for
 * none.
 */
#include "vault/VaultFileIO.h"

#include <cerrno>
#include <unistd.h>

ssize_t readFully(int fd, void *buffer, std::size_t length, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < length) {
        char *at = static_cast<char *>(buffer) + done;
        // After 1000 of 4096 bytes at offset 512, the next call asks for 3096 at 1512.
        const ssize_t n = offset >= 0 ? ::pread(fd, at, length - done, off_t(offset) + off_t(done))
                                      : ::read(fd, at, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes read before the error stay in the buffer, but their count is lost.
            return -1;
        }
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
        // No progress counts as failure, since the loop could otherwise turn forever.
        if (n == 0)
            return false;
        done += std::size_t(n);
    }
    return true;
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
    // Given up before the call, so that the destructor cannot close a number that may be in use
    // again, even when close fails.
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
}
