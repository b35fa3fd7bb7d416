#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// Whole reads and writes on file descriptors for the box files: short transfers and EINTR are
// continued.

// Reads until `length` bytes are in or the file ends, at `offset` when it is not negative,
// else at the file position. The bytes read, or -1 on a read error.
ssize_t readFully(int fd, void *buffer, std::size_t length, std::int64_t offset = -1);
// Writes all `length` bytes, at `offset` when it is not negative; false on any failure.
bool writeFully(int fd, const void *buffer, std::size_t length, std::int64_t offset = -1);

// Opens `path` for reading only when it is a regular file, and so that the open can never
// block: the item's type is checked before the open (a pipe, socket or device is never
// opened) and again on the open file. With `noFollow` a symbolic link is not followed.
// -1 with errno set on failure; EINVAL when the item is not a regular file. `type`, when
// given, receives the item's type bits (S_IFMT of st_mode), 0 when it could not be read.
int openRegularFileForReading(const char *path, bool noFollow, mode_t *type = nullptr);

// Owns a file descriptor and closes it when it goes.
class UniqueFd
{
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1);
    // Closes now; false when the close reported an error (data that did not reach the file).
    bool close();

private:
    int m_fd;
};
