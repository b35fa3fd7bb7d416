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
