#include "vault/VaultZIPFile.h"

#include "vault/VaultFileIO.h"
#include "vault/VaultZIPFileHelpers.h"

#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// Extracting an archive: each file written under a temporary name and renamed when whole,
// with the delegate asked about items already there.

using namespace VaultZIPFileHelpers;

namespace {

constexpr size_t kExtractBufferSize = 16384;
// The folders an extraction makes are the user's alone, as its files are (0600).
constexpr mode_t kFolderMode = 0700;

// Gives `from` the name `to` in `folder` unless something already has that name (EEXIST then),
// where the file system or the system cannot refuse in the rename itself (EINVAL, ENOSYS): the
// file is linked under the new name, which fails on an existing one, and the old name removed.
// A file system without hard links is asked last, with a plain rename after a check.
int renameWithoutReplacing(int folder, const char *from, const char *to)
{
    // The system call itself: the C library's wrapper may report a missing call as EINVAL.
    if (::syscall(SYS_renameat2, folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::linkat(folder, from, folder, to, 0) == 0) {
        ::unlinkat(folder, from, 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return -1;
    struct stat st {};
    if (::fstatat(folder, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(folder, from, folder, to);
}

// A file being extracted, written under a temporary name in its folder and given its own name
// only when it is whole, so that an extraction that is killed leaves no cut-off file under a
// real name. The temporary is ".NAME" + kPartialFileSuffix (then "-2", "-3", ... while taken),
// NAME shortened when the whole would not fit in a file name. It is removed unless committed.
class PartialOutput
{
public:
    PartialOutput(int folderFd, std::string name) : m_folder(folderFd), m_finalName(std::move(name)) {}
    ~PartialOutput()
    {
        m_fd.reset();
        if (!m_name.empty() && !m_committed)
            ::unlinkat(m_folder, m_name.c_str(), 0);
    }
    PartialOutput(const PartialOutput &) = delete;
    PartialOutput &operator=(const PartialOutput &) = delete;

    bool create()
    {
        constexpr size_t kNumberRoom = 12; // "-" and the largest number tried
        std::string base = "." + m_finalName;
        const size_t room = NAME_MAX - VaultZIPFile::kPartialFileSuffix.size() - kNumberRoom;
        if (base.size() > room) {
            size_t cut = room;
            while (cut > 1 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
                --cut; // never inside a UTF-8 sequence
            base.resize(cut);
        }
        base += VaultZIPFile::kPartialFileSuffix;
        for (unsigned n = 1; n <= kMaximumTries; ++n) {
            std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
            const int fd = ::openat(m_folder, candidate.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                m_fd.reset(fd);
                m_name = std::move(candidate);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    int fd() const { return m_fd.get(); }

    // Closes the file and gives it its own name, over an existing item only with `replace`.
    // A failure leaves errno set.
    VaultFileResult commit(bool replace)
    {
        if (!m_fd.close())
            return VaultFileWriteError;
        const char *from = m_name.c_str();
        const char *to = m_finalName.c_str();
        const int renamed = replace ? ::renameat(m_folder, from, m_folder, to)
                                    : renameWithoutReplacing(m_folder, from, to);
        if (renamed != 0)
            return errno == EEXIST ? VaultFileDestinationExists : VaultFileCannotCreateOutput;
        m_committed = true;
        return VaultFileOK;
    }

private:
    static constexpr unsigned kMaximumTries = 1000;
    int m_folder;
    std::string m_finalName;
    std::string m_name; // the temporary's, once created
    UniqueFd m_fd;
    bool m_committed = false;
};

} // namespace

VaultFileResult VaultZIPFile::extractAllFilesTo(const QString &destination, uint32_t flags)
{
    if (destination.isEmpty())
        return VaultFileBadArgument;
    if (m_archive == nullptr)
        return VaultFileArchiveNotOpen;
    m_lastFailure = {};
    const std::string dest = fsPath(destination);
    UniqueFd destFd(::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (destFd.get() < 0)
        return VaultFileDestinationFolderMissing;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    if (count < 0)
        return VaultFileBadArgument;
    const uint32_t entryCount = clampToUInt32(static_cast<uint64_t>(count));

    auto *asker = dynamic_cast<VaultZIPFileExtractionOverwriteDelegate *>(m_delegate);
    auto *reporter = dynamic_cast<VaultZIPFileExtractionProgressDelegate *>(m_delegate);
    const bool asking = (flags & VaultZIPFileAsk) && asker != nullptr;
    const bool reporting = (flags & VaultZIPFileReportProgress) && reporter != nullptr;
    const uint32_t entryFlags =
        (flags & VaultZIPFileAsk) ? flags & ~uint32_t(VaultZIPFileReplace | VaultZIPFileAsk) : flags;

    std::vector<char> buffer;
    try {
        buffer.resize(kExtractBufferSize);
    } catch (const std::bad_alloc &) {
        return VaultFileNoMemory;
    }
    uint32_t storedAnswer = 0;
    std::string outputPath;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (reporting && !reporter->vaultZIPFileExtractionDidMakeProgress(clampToUInt32(i), entryCount, this))
            return VaultFileCancelled;
        const auto index = static_cast<uint64_t>(i);
        VaultFileResult result;
        try {
            result = extractEntry(index, destFd.get(), dest, entryFlags, buffer.data(), outputPath);
            if (result == VaultFileDestinationExists && asking) {
                if (!(storedAnswer & VaultZIPFileOverwriteRemember))
                    storedAnswer = asker->vaultZIPFileExtractionWillOverwriteDestinationFile(
                        displayPath(outputPath), this);
                switch (storedAnswer & 0xFFFF) {
                case VaultZIPFileOverwriteReplace:
                    result = extractEntry(index, destFd.get(), dest, entryFlags | VaultZIPFileReplace,
                                          buffer.data(), outputPath);
                    break;
                case VaultZIPFileOverwriteCancel:
                    return VaultFileCancelled;
                default:
                    result = VaultFileOK; // skipped
                    break;
                }
            }
        } catch (const std::bad_alloc &) {
            return VaultFileNoMemory;
        }
        if (result != VaultFileOK)
            return result;
    }
    if (reporting && !reporter->vaultZIPFileExtractionDidMakeProgress(entryCount, entryCount, this))
        return VaultFileCancelled;
    return VaultFileOK;
}

VaultFileResult VaultZIPFile::extractEntry(uint64_t index, int destinationFd,
                                           const std::string &destination, uint32_t flags,
                                           char *buffer, std::string &outputPath)
{
    zip_stat_t st;
    if (zip_stat_index(m_archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        return mappedError(zip_get_error(m_archive));
    const std::string name = st.name;
    if (name == "/")
        return VaultFileOK;

    // The path components below the destination; "." and empty ones name nothing.
    std::vector<std::string> components;
    size_t begin = 0;
    while (begin <= name.size()) {
        size_t end = name.find('/', begin);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(begin, end - begin);
        if (part == "..")
            return VaultFileOK; // never written: it would leave the destination
        if (!part.empty() && part != ".")
            components.push_back(std::move(part));
        begin = end + 1;
    }
    const bool isDirectory = endsWithSeparator(name);
    outputPath = destination + (endsWithSeparator(destination) ? "" : "/") + name;
    if (components.empty())
        return VaultFileOK;

    // Walk down from the destination one folder at a time, making missing ones, and never
    // through a symbolic link.
    const size_t folders = components.size() - 1; // the last one is made below
    const auto folderFailed = [&](VaultFileResult result, size_t upTo, int error) {
        std::string path = destination;
        for (size_t k = 0; k <= upTo; ++k)
            path = appendPathComponent(path, components[k]);
        return failed(result, path, error, true);
    };
    UniqueFd current;
    int at = destinationFd;
    for (size_t i = 0; i < folders; ++i) {
        const char *part = components[i].c_str();
        int fd = ::openat(at, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            if (::mkdirat(at, part, kFolderMode) != 0 && errno != EEXIST)
                return folderFailed(VaultFileCannotCreateFolder, i, errno);
            fd = ::openat(at, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0)
            return folderFailed((errno == ENOTDIR || errno == ELOOP) ? VaultFileDestinationFolderMissing
                                                                     : VaultFileCannotCreateFolder,
                                i, errno);
        current.reset(fd);
        at = fd;
    }
    const char *last = components.back().c_str();
    struct stat existing {};
    const bool exists = ::fstatat(at, last, &existing, AT_SYMLINK_NOFOLLOW) == 0;

    if (isDirectory) {
        if (::mkdirat(at, last, kFolderMode) != 0 && !exists) {
            const int error = errno;
            if (::fstatat(at, last, &existing, AT_SYMLINK_NOFOLLOW) != 0)
                return failed(VaultFileCannotCreateFolder, outputPath, error, true);
        }
        return VaultFileOK;
    }

    const bool replace = (flags & VaultZIPFileReplace) != 0;
    if (exists && !replace)
        return VaultFileDestinationExists;
    if (exists && S_ISDIR(existing.st_mode)) // a folder is never replaced by a file
        return failed(VaultFileCannotCreateOutput, outputPath, EISDIR, true);
    zip_file_t *entry = zip_fopen_index(m_archive, index, 0);
    if (entry == nullptr)
        return mappedError(zip_get_error(m_archive));
    struct EntryCloser {
        zip_file_t *f;
        ~EntryCloser() { zip_fclose(f); }
    } entryCloser{entry};
    PartialOutput out(at, last);
    if (!out.create())
        return failed(VaultFileCannotCreateOutput, outputPath, errno, true);

    // The stop is asked between pieces, so that a large file ends soon too; the temporary goes.
    for (;;) {
        if (stopRequested())
            return VaultFileCancelled;
        const zip_int64_t n = zip_fread(entry, buffer, kExtractBufferSize);
        if (n < 0)
            return failed(VaultFileReadError, outputPath, 0, true); // a damaged entry, e.g. a CRC mismatch
        if (n == 0)
            break;
        errno = 0;
        if (!writeFully(out.fd(), buffer, static_cast<size_t>(n))) {
            const int error = errno;
            return failed(VaultFileWriteError, outputPath, error, true);
        }
    }
    // An overwrite replaces the old item in the rename: a symbolic link there is replaced,
    // never followed.
    const VaultFileResult committed = out.commit(replace);
    const int error = errno;
    return committed == VaultFileOK || committed == VaultFileDestinationExists
               ? committed
               : failed(committed, outputPath, error, true);
}
