#include "vault/VaultZIPSources.h"

#include "vault/VaultFileIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openForReading(const char *path)
{
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Resetting to -1 makes a second call harmless, so callers may close without knowing whether
// anything is open.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Without withSize the ZIP_STAT_SIZE bit stays clear, which tells libzip that the size is unknown
// rather than 0.
void fillStat(const struct stat &st, zip_stat_t *out, bool withSize, zip_uint64_t size)
{
    zip_stat_init(out);
    out->valid |= ZIP_STAT_MTIME;
    out->mtime = st.st_mtime;
    if (withSize) {
        out->valid |= ZIP_STAT_SIZE;
        out->size = size;
    }
}

// ---- the entry source -------------------------------------------------------------------

struct FileSource {
    std::string path;
    zip_uint64_t start = 0;
    zip_int64_t length = -1; // -1: to the end of the file
    bool noFollow = false;
    FileSourceHooks hooks;
    int fd = -1;
    zip_uint64_t position = 0; // bytes read since open
    // Holds the reason for the last failed command; libzip fetches it with ZIP_SOURCE_ERROR after
    // a callback has returned -1.
    zip_error_t error;
};

void tellReadFailure(FileSource *src, int systemError)
{
    if (src->hooks.failedToRead)
        src->hooks.failedToRead(systemError);
}

zip_int64_t fileSourceCallback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *src = static_cast<FileSource *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: {
        closeFd(src->fd);
        src->fd = openRegularFileForReading(src->path.c_str(), src->noFollow);
        if (src->fd < 0) {
            zip_error_set(&src->error, ZIP_ER_OPEN, errno);
            tellReadFailure(src, errno);
            return -1;
        }
        if (src->start > 0 && ::lseek(src->fd, static_cast<off_t>(src->start), SEEK_SET) < 0) {
            zip_error_set(&src->error, ZIP_ER_SEEK, errno);
            closeFd(src->fd);
            return -1;
        }
        src->position = 0;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        if (src->hooks.shouldStop && src->hooks.shouldStop()) {
            zip_error_set(&src->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        zip_uint64_t want = len;
        if (src->length >= 0) {
            const auto left = static_cast<zip_uint64_t>(src->length) - src->position;
            if (want > left)
                want = left;
        }
        const zip_int64_t n = readFully(src->fd, data, want, std::int64_t(src->start + src->position));
        if (n < 0) {
            zip_error_set(&src->error, ZIP_ER_READ, errno);
            tellReadFailure(src, errno);
            return -1;
        }
        src->position += static_cast<zip_uint64_t>(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        closeFd(src->fd);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *out = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &src->error);
        if (out == nullptr)
            return -1;
        int fd = src->fd;
        const bool opened = fd < 0;
        if (opened) {
            fd = openRegularFileForReading(src->path.c_str(), src->noFollow);
            if (fd < 0) {
                zip_error_set(&src->error, ZIP_ER_OPEN, errno);
                return -1;
            }
        }
        struct stat st {};
        const int rc = ::fstat(fd, &st);
        const int savedErrno = errno;
        if (opened)
            ::close(fd);
        if (rc != 0) {
            zip_error_set(&src->error, ZIP_ER_READ, savedErrno);
            return -1;
        }
        if (src->length >= 0) {
            fillStat(st, out, true, static_cast<zip_uint64_t>(src->length));
        } else if (S_ISREG(st.st_mode)) {
            const auto size = static_cast<zip_uint64_t>(st.st_size);
            fillStat(st, out, true, size > src->start ? size - src->start : 0);
        } else {
            fillStat(st, out, false, 0);
        }
        return sizeof(*out);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&src->error, data, len);
    case ZIP_SOURCE_FREE:
        closeFd(src->fd);
        zip_error_fini(&src->error);
        delete src;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// ---- the archive file source ------------------------------------------------------------

struct ArchiveSource {
    std::string path;
    int readFd = -1;
    zip_uint64_t readPosition = 0;
    int writeFd = -1;
    // Not empty exactly while a temporary file may need removing.
    std::string tempPath;
    zip_uint64_t writePosition = 0;
    // The highest offset written so far, kept apart from writePosition because libzip may go back
    // to rewrite earlier bytes.
    zip_uint64_t writeEnd = 0;
    zip_error_t error;
    ArchiveFileSourceHooks hooks;
};

// Does nothing when no write is under way, so begin, rollback and free can all call it in any
// state.
void discardTemp(ArchiveSource *src)
{
    closeFd(src->writeFd);
    if (!src->tempPath.empty())
        ::unlink(src->tempPath.c_str());
    src->tempPath.clear();
}

zip_int64_t archiveSourceCallback(void *userdata, void *data, zip_uint64_t len,
                                  zip_source_cmd_t cmd)
{
    auto *src = static_cast<ArchiveSource *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        closeFd(src->readFd);
        src->readFd = openForReading(src->path.c_str());
        if (src->readFd < 0) {
            zip_error_set(&src->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        src->readPosition = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_int64_t n = readFully(src->readFd, data, len, std::int64_t(src->readPosition));
        if (n < 0) {
            zip_error_set(&src->error, ZIP_ER_READ, errno);
            return -1;
        }
        src->readPosition += static_cast<zip_uint64_t>(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        closeFd(src->readFd);
        return 0;
    case ZIP_SOURCE_SEEK: {
        struct stat st {};
        if (::fstat(src->readFd, &st) != 0) {
            zip_error_set(&src->error, ZIP_ER_SEEK, errno);
            return -1;
        }
        const zip_int64_t at = zip_source_seek_compute_offset(
            src->readPosition, static_cast<zip_uint64_t>(st.st_size), data, len, &src->error);
        if (at < 0)
            return -1;
        src->readPosition = static_cast<zip_uint64_t>(at);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(src->readPosition);
    case ZIP_SOURCE_STAT: {
        auto *out = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &src->error);
        if (out == nullptr)
            return -1;
        struct stat st {};
        const int rc = src->readFd >= 0 ? ::fstat(src->readFd, &st) : ::stat(src->path.c_str(), &st);
        if (rc != 0) {
            // ENOENT with ZIP_ER_READ tells libzip that there is no archive yet.
            zip_error_set(&src->error, ZIP_ER_READ, errno);
            return -1;
        }
        fillStat(st, out, true, static_cast<zip_uint64_t>(st.st_size));
        return sizeof(*out);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&src->error, data, len);
    case ZIP_SOURCE_FREE:
        closeFd(src->readFd);
        discardTemp(src);
        zip_error_fini(&src->error);
        delete src;
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE: {
        discardTemp(src);
        std::string pattern = src->path + ".XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC); // mode 0600
        if (fd < 0) {
            zip_error_set(&src->error, ZIP_ER_TMPOPEN, errno);
            return -1;
        }
        src->writeFd = fd;
        src->tempPath = pattern;
        src->writePosition = 0;
        src->writeEnd = 0;
        return 0;
    }
    case ZIP_SOURCE_WRITE: {
        if (!writeFully(src->writeFd, data, len, std::int64_t(src->writePosition))) {
            zip_error_set(&src->error, ZIP_ER_WRITE, errno);
            return -1;
        }
        src->writePosition += len;
        if (src->writePosition > src->writeEnd)
            src->writeEnd = src->writePosition;
        return static_cast<zip_int64_t>(len);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t at = zip_source_seek_compute_offset(src->writePosition, src->writeEnd,
                                                              data, len, &src->error);
        if (at < 0)
            return -1;
        src->writePosition = static_cast<zip_uint64_t>(at);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(src->writePosition);
    case ZIP_SOURCE_COMMIT_WRITE: {
        if (src->hooks.beforeCommit && !src->hooks.beforeCommit()) {
            zip_error_set(&src->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        const int fd = src->writeFd;
        src->writeFd = -1;
        if (::close(fd) != 0) {
            zip_error_set(&src->error, ZIP_ER_WRITE, errno);
            return -1;
        }
        if (::rename(src->tempPath.c_str(), src->path.c_str()) != 0) {
            zip_error_set(&src->error, ZIP_ER_RENAME, errno);
            return -1;
        }
        src->tempPath.clear();
        return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
        discardTemp(src);
        return 0;
    case ZIP_SOURCE_REMOVE:
        closeFd(src->readFd);
        if (::unlink(src->path.c_str()) != 0 && errno != ENOENT) {
            zip_error_set(&src->error, ZIP_ER_REMOVE, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_ACCEPT_EMPTY:
        return 0; // a file of 0 bytes is not an archive
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE
               | zip_source_make_command_bitmap(ZIP_SOURCE_ACCEPT_EMPTY, -1);
    default:
        zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source_t *zip_source_filename(zip_t *archive, const char *path, zip_int64_t start,
                                  zip_int64_t length, bool noFollow, FileSourceHooks hooks)
{
    if (archive == nullptr)
        return nullptr;
    if (path == nullptr || start < 0 || length < -1) {
        zip_error_set(zip_get_error(archive), ZIP_ER_INVAL, 0);
        return nullptr;
    }
    auto *src = new (std::nothrow) FileSource;
    if (src == nullptr) {
        zip_error_set(zip_get_error(archive), ZIP_ER_MEMORY, 0);
        return nullptr;
    }
    try {
        src->path = path;
        src->hooks = std::move(hooks);
    } catch (const std::bad_alloc &) {
        delete src;
        zip_error_set(zip_get_error(archive), ZIP_ER_MEMORY, 0);
        return nullptr;
    }
    src->start = static_cast<zip_uint64_t>(start);
    src->length = length == 0 ? -1 : length;
    src->noFollow = noFollow;
    zip_error_init(&src->error);
    zip_source_t *zs = zip_source_function(archive, fileSourceCallback, src);
    if (zs == nullptr) {
        zip_error_fini(&src->error);
        delete src;
    }
    return zs;
}

// Stored entries count by plain size, others by compressed size: one stored with 300 bytes and one
// deflated from 1000 to 400 give 700. An entry whose needed size is unknown adds nothing.
zip_uint64_t zip_filesize(zip_t *archive)
{
    if (archive == nullptr)
        return 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // Deleted entries fail to stat and so count nothing.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE) {
            if (st.valid & ZIP_STAT_SIZE)
                total += st.size;
        } else if (st.valid & ZIP_STAT_COMP_SIZE) {
            total += st.comp_size;
        }
    }
    return total;
}

// The path need not exist yet. On success hooks, if given, points into the source's own object:
// the caller must not free it, nor use it once libzip has freed the source.
zip_source_t *zip_source_archive_file(const char *path, ArchiveFileSourceHooks **hooks,
                                      zip_error_t *error)
{
    if (path == nullptr) {
        zip_error_set(error, ZIP_ER_INVAL, 0);
        return nullptr;
    }
    auto *src = new (std::nothrow) ArchiveSource;
    if (src == nullptr) {
        zip_error_set(error, ZIP_ER_MEMORY, 0);
        return nullptr;
    }
    try {
        src->path = path;
    } catch (const std::bad_alloc &) {
        delete src;
        zip_error_set(error, ZIP_ER_MEMORY, 0);
        return nullptr;
    }
    zip_error_init(&src->error);
    zip_source_t *zs = zip_source_function_create(archiveSourceCallback, src, error);
    if (zs == nullptr) {
        zip_error_fini(&src->error);
        delete src;
        return nullptr;
    }
    if (hooks != nullptr)
        *hooks = &src->hooks;
    return zs;
}
