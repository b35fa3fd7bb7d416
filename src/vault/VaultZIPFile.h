#pragma once

#include "vault/VaultFileFailure.h"
#include "vault/VaultFileResult.h"
#include "vault/VaultZIPFileDelegate.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct zip;
typedef struct zip zip_t;
struct ArchiveFileSourceHooks;

// Flags of the add and extract operations.
enum VaultZIPFileFlags : uint32_t {
    VaultZIPFileReplace = 0x1,        // replace an entry / overwrite a file without asking
    VaultZIPFileAsk = 0x2,            // ask the delegate; its answer decides in place of 0x1
    VaultZIPFileReportProgress = 0x4, // report extraction progress
};

// The delegate's answer to an overwrite question (low 16 bits), with an optional remember bit.
enum VaultZIPFileOverwriteAction : uint32_t {
    VaultZIPFileOverwriteCancel = 0,
    VaultZIPFileOverwriteReplace = 1,
    VaultZIPFileOverwriteSkip = 2,
    VaultZIPFileOverwriteRemember = 0x10000, // same answer for every later conflict of the call
};

// One ZIP archive, the plain form of a safe-deposit box. Additions change only the library's
// picture of the archive; the file is written when the archive is closed (also when the object
// is destroyed). The running total of stored bytes keeps the archive below 2 GB.
//
// Made, used and destroyed on one thread. Not copyable.
class VaultZIPFile
{
public:
    // The largest total of stored entry bytes an archive may reach.
    static constexpr uint64_t kMaximumStoredSize = 0x7FFFFFFF;
    // Ends the name of a file that an extraction is still writing.
    static constexpr std::string_view kPartialFileSuffix = ".tessaloom-partial";

    VaultZIPFile();
    ~VaultZIPFile(); // closes, and so writes, an open archive
    VaultZIPFile(const VaultZIPFile &) = delete;
    VaultZIPFile &operator=(const VaultZIPFile &) = delete;

    void setDelegate(VaultZIPFileDelegate *delegate) { m_delegate = delegate; } // not owned
    VaultZIPFileDelegate *delegate() const { return m_delegate; }
    void setNotifyDelegateOfArchivalProgress(bool notify) { m_notifyDelegateOfArchivalProgress = notify; }

    // A new archive at `path` (created 0600 when it is written). Null path: 1; the folder that
    // is to hold it missing or not a folder: 18; something already at the path: 15.
    VaultFileResult createNew(const QString &path);
    // An existing archive, with the library's consistency check. Null path: 1; nothing there: 3;
    // not an archive: 11; inconsistent: 12.
    VaultFileResult openExisting(const QString &path);

    // Writes the archive if it was changed and forgets it. The result is not reported.
    void close();
    // The same, with the result: 0 when the archive was written (or needed no write), 20 when
    // the progress delegate (or the stop delegate, asked between the pieces of each added file)
    // stopped the write, 9 when an added file could not be read then (lastFailure names it),
    // another code when the write failed. After a failure the archive file is exactly as it
    // was and the changes are discarded.
    VaultFileResult closeWithResult();
    // Forgets an open archive without writing it: the file stays exactly as it was.
    void discard();

    // Names are stored as they are: "/" alone separates folders, and a "\\" is part of a name
    // and comes back in it. A name that would hold a "." or ".." component, or a file's name
    // ending in "/", could never be extracted: adding it fails with 7 and stores nothing of it.

    // A directory entry for `path` (one leading "/" dropped, "/" appended when missing; "/"
    // itself gives the entry "/"). 15 when exactly that entry exists.
    VaultFileResult createDirectoryInPath(const QString &path);
    // Adds the file `filePath` as the entry `directoryPath` + its file name. Only a regular file
    // is added (16 for a pipe, socket or device, which is never opened); one that cannot be
    // read gives 9.
    VaultFileResult addFile(const QString &filePath, const QString &directoryPath, uint32_t flags);
    // Adds the contents of `folderPath` (not the folder itself) below `directoryPath`,
    // recursively; symbolic links and special files are skipped, never opened. The first
    // failure ends it, and so does a stop delegate's stop, asked before each item.
    VaultFileResult addFolder(const QString &folderPath, const QString &directoryPath, uint32_t flags);
    // Extracts every entry below `destination`. Nothing is written outside it: entries with a
    // ".." component are skipped and symbolic links below it are never followed. Each file is
    // written under a hidden temporary name in its folder (".NAME" + kPartialFileSuffix) and
    // takes its own name when it is whole; a failure removes the temporary, a kill leaves it.
    // The folders it makes are private to the user (0700), as its files are (0600). A delegate
    // that can stop the extraction is asked between pieces of a file, so a stop ends it soon.
    VaultFileResult extractAllFilesTo(const QString &destination, uint32_t flags);

    zip_t *archive() const { return m_archive; }
    // Running total of the stored size of the archive's entries (added files by plain size).
    uint64_t fileSize() const { return m_fileSize; }
    // What the last failed add, extraction or close met (the item and why), for the words on
    // screen; empty after a success or a failure with nothing to name.
    const VaultFileFailure &lastFailure() const { return m_lastFailure; }

private:
    struct CloseProgress;

    VaultFileResult openArchive(const QString &path, int zipFlags);
    VaultFileResult createDirectoryEntry(const std::string &path);
    // Forgets the last failure. 1 for an empty source or a null folder path, 4 without an
    // archive, else 0.
    VaultFileResult beginAdding(const QString &sourcePath, const QString &directoryPath);
    VaultFileResult addFileEntry(const std::string &file, const std::string &directory,
                                 uint32_t flags, bool noFollow);
    VaultFileResult walkFolder(const std::string &folder, const std::string &directory,
                               uint32_t flags, uint32_t walkFlags, uint32_t &storedAnswer);
    VaultFileResult extractEntry(uint64_t index, int destinationFd, const std::string &destination,
                                 uint32_t flags, char *buffer, std::string &outputPath);
    uint64_t storedSizeOfEntry(uint64_t index) const;
    int64_t locateIgnoringCase(const std::string &name) const;
    void rememberName(const std::string &name, uint64_t index);
    void forgetArchive();
    VaultFileResult failed(VaultFileResult result, const std::string &path, int systemError,
                           bool extracting = false, unsigned fileType = 0);
    bool stopRequested();

    VaultZIPFileDelegate *m_delegate = nullptr;
    bool m_notifyDelegateOfArchivalProgress = false;
    zip_t *m_archive = nullptr;
    uint64_t m_fileSize = 0;
    ArchiveFileSourceHooks *m_hooks = nullptr; // belongs to the archive's source
    std::unordered_map<std::string, uint64_t> m_namesIgnoringCase; // first index per folded name
    std::unordered_map<uint64_t, uint64_t> m_countedSizes; // entries given data since opening
    VaultFileFailure m_lastFailure;
};

// The VaultFileResult of a libzip error code.
VaultFileResult libzipErrToVaultFileResult(int zipError);

// The progress hook of the write at close: the delegate's answer, and false (stop) without an
// archive object.
bool ZipCloseProgressCallback(uint32_t entryIndex, uint32_t entryCount, VaultZIPFile *zipFile);
