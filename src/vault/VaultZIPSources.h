#pragma once

#include <zip.h>

#include <cstdint>
#include <functional>

// Our own additions to libzip: data sources for entries and for the archive file itself, and
// the stored size of an archive.

// A data source reading `path` from `start` for `length` bytes (-1 or 0: to the end of the
// file), for zip_file_add and zip_file_replace. The file is opened only while the archive is
// written and closed as soon as the entry is done. With `noFollow` the file is opened without
// following a symbolic link (for files found by a folder walk). Only a regular file is ever
// opened, and never so that the open could block (openRegularFileForReading): anything else
// fails to open with EINVAL as its system error. Returns nullptr and sets the
// archive's error on bad arguments ("Invalid argument") or no memory ("Malloc failure").
// `hooks` are asked and told while the archive is written.
struct FileSourceHooks {
    // Asked before each read: true fails the read, and so the write, with ZIP_ER_CANCELLED.
    std::function<bool()> shouldStop;
    // Told the system's error number when the file cannot be opened or read.
    std::function<void(int systemError)> failedToRead;
};
zip_source_t *zip_source_filename(zip_t *archive, const char *path, zip_int64_t start,
                                  zip_int64_t length, bool noFollow = false, FileSourceHooks hooks = {});

// The sum over the entries not flagged as deleted of each entry's compressed size, or its plain
// size when it is stored uncompressed. An entry whose information cannot be read counts 0;
// no archive gives 0.
zip_uint64_t zip_filesize(zip_t *archive);

// The archive file under `path`, read and written by us instead of libzip's own file source:
// a write goes to a new 0600 temporary file beside it, which replaces the archive only when the
// whole write succeeded. `beforeCommit` runs when the write is complete but has not replaced the
// archive yet; when it answers false the write is rolled back and fails with ZIP_ER_CANCELLED.
// A file of 0 bytes is not an archive. Returns nullptr with `error` set on failure.
struct ArchiveFileSourceHooks {
    std::function<bool()> beforeCommit;
};
zip_source_t *zip_source_archive_file(const char *path, ArchiveFileSourceHooks **hooks,
                                      zip_error_t *error);
