/*
 * Opens, closes and discards one libzip archive and keeps a lookup of its entry names without
 * regard to ASCII case. Opening builds that lookup and the starting byte total, which the add
 * operations then read and extend. Additions reach the disk only at close, when libzip reads the
 * added files and calls back for progress and cancellation. However an archive ends,
 * forgetArchive() clears the state tied to it, since the libzip handle and the source hooks are no
 * longer valid by then.
 */
#include "vault/VaultZIPFile.h"

#include "vault/VaultZIPFileHelpers.h"
#include "vault/VaultZIPSources.h"

#include <zip.h>

#include <new>
#include <sys/stat.h>
#include <vector>

using namespace VaultZIPFileHelpers;

namespace {

// Changes only A to Z. The bytes of a multi-byte UTF-8 character lie outside that range and stay
// as they are, so "É.TXT" becomes "É.txt" and does not match "é.txt".
std::string foldASCII(const std::string &s)
{
    std::string folded = s;
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

} // namespace

// The state of one write at close with progress reports. libzip reports a fraction of the
// whole write; it is turned into the index of the entry being written, so that every entry
// that is written is reported once, in index order, and (count, count) comes once at the end,
// before the new archive replaces the old one.
struct VaultZIPFile::CloseProgress {
    VaultZIPFile *owner = nullptr;
    std::vector<uint64_t> survivors; // indexes of the entries that are written
    uint32_t entryCount = 0;         // all entries, deleted ones included
    // A position in survivors, not an entry index; everything before it has been reported.
    size_t nextToReport = 0;
    // Once set it stays set: no further report is made, and the cancel callback reads it to end
    // the write.
    bool stop = false;

    void report(uint64_t index)
    {
        if (!stop && !ZipCloseProgressCallback(clampToUInt32(index), entryCount, owner))
            stop = true;
    }
    // Catches up through `survivor` inclusive, because libzip's fraction may jump past several
    // small entries between two calls.
    void reportUpTo(size_t survivor)
    {
        while (!stop && nextToReport <= survivor && nextToReport < survivors.size())
            report(survivors[nextToReport++]);
    }
    void fraction(double done)
    {
        if (stop || done >= 1.0 || survivors.empty())
            return; // the end is reported by finish()
        // The small addition keeps a product that rounding left just under a whole number from
        // being cut down to the entry before. With 4 survivors, 0.5 gives position 2, so positions
        // 0 to 2 are reported if they have not been yet.
        const double position = done * static_cast<double>(survivors.size()) + 1e-9;
        size_t survivor = position <= 0 ? 0 : static_cast<size_t>(position);
        if (survivor >= survivors.size())
            survivor = survivors.size() - 1;
        reportUpTo(survivor);
    }
    bool finish()
    {
        if (!survivors.empty())
            reportUpTo(survivors.size() - 1);
        if (!stop && !ZipCloseProgressCallback(entryCount, entryCount, owner))
            stop = true;
        return !stop;
    }
};

VaultFileResult libzipErrToVaultFileResult(int zipError)
{
    switch (zipError) {
    case ZIP_ER_OK:
        return VaultFileOK;
    case ZIP_ER_EXISTS:
        return VaultFileEntryExists;
    case ZIP_ER_INCONS:
        return VaultFileArchiveInconsistent;
    case ZIP_ER_INVAL:
        return VaultFileBadArgument;
    case ZIP_ER_MEMORY:
        return VaultFileNoMemory;
    case ZIP_ER_NOZIP:
        return VaultFileNotZIPArchive;
    case ZIP_ER_CANCELLED:
        return VaultFileCancelled;
    default:
        return VaultFileBadArgument;
    }
}

bool ZipCloseProgressCallback(uint32_t entryIndex, uint32_t entryCount, VaultZIPFile *zipFile)
{
    if (zipFile == nullptr)
        return false;
    auto *delegate = dynamic_cast<VaultZIPFileArchivingProgressDelegate *>(zipFile->delegate());
    // Without a delegate, or with one that lacks the progress interface, the write goes on.
    if (delegate == nullptr)
        return true;
    return delegate->vaultZIPFileArchivingDidMakeProgress(entryIndex, entryCount, zipFile);
}

VaultZIPFile::VaultZIPFile() = default;

// The write may call the delegate, so a delegate that is still set must outlive this object.
VaultZIPFile::~VaultZIPFile()
{
    close();
}

VaultFileResult VaultZIPFile::createNew(const QString &path)
{
    if (path.isEmpty())
        return VaultFileBadArgument;
    const std::string file = fsPath(path);
    const size_t slash = file.rfind('/');
    // "a.zip" gives ".", "/a.zip" gives "/" and "/x/a.zip" gives "/x".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return VaultFileDestinationFolderMissing;
    // The checks above come first, so a refused path leaves the current archive open. From here on
    // it is written and gone, even if the new one fails to open.
    close();
    return openArchive(path, ZIP_CREATE | ZIP_EXCL);
}

VaultFileResult VaultZIPFile::openExisting(const QString &path)
{
    if (path.isEmpty())
        return VaultFileBadArgument;
    struct stat st {};
    if (::stat(fsPath(path).c_str(), &st) != 0)
        return VaultFileNotFound;
    close();
    return openArchive(path, ZIP_CHECKCONS);
}

VaultFileResult VaultZIPFile::openArchive(const QString &path, int zipFlags)
{
    zip_error_t error;
    zip_error_init(&error);
    ArchiveFileSourceHooks *hooks = nullptr;
    zip_source_t *source = zip_source_archive_file(fsPath(path).c_str(), &hooks, &error);
    zip_t *archive = source != nullptr ? zip_open_from_source(source, zipFlags, &error) : nullptr;
    if (archive == nullptr) {
        // zip_open_from_source takes over the source only when it succeeds; after a failure it is
        // still ours to free.
        if (source != nullptr)
            zip_source_free(source);
        const VaultFileResult result = mappedError(&error);
        zip_error_fini(&error);
        return result == VaultFileOK ? VaultFileBadArgument : result;
    }
    zip_error_fini(&error);
    m_archive = archive;
    m_hooks = hooks;
    m_fileSize = zip_filesize(archive);
    try {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            if (const char *name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))
                rememberName(name, static_cast<uint64_t>(i));
        }
    } catch (const std::bad_alloc &) {
        // Discarding, not closing, ends a half-indexed archive without any write.
        zip_discard(archive);
        forgetArchive();
        return VaultFileNoMemory;
    }
    return VaultFileOK;
}

void VaultZIPFile::close()
{
    (void)closeWithResult();
}

VaultFileResult VaultZIPFile::closeWithResult()
{
    if (m_archive == nullptr)
        return VaultFileOK;
    // libzip and the commit hook keep this object's address. It may live on the stack because the
    // archive is closed or discarded before this method returns.
    CloseProgress progress;
    progress.owner = this;
    const bool reporting = m_notifyDelegateOfArchivalProgress
                           && dynamic_cast<VaultZIPFileArchivingProgressDelegate *>(m_delegate);
    if (reporting) {
        const zip_int64_t count = zip_get_num_entries(m_archive, 0);
        progress.entryCount = clampToUInt32(count < 0 ? 0 : static_cast<uint64_t>(count));
        zip_stat_t st;
        for (zip_int64_t i = 0; i < count; ++i) {
            // The lookup fails for a deleted entry. With entry 1 of 3 deleted, the reports are (0,
            // 3), (2, 3) and (3, 3).
            if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(i), 0, &st) == 0)
                progress.survivors.push_back(static_cast<uint64_t>(i));
        }
        zip_register_progress_callback_with_state(
            m_archive, 0.0,
            [](zip_t *, double done, void *state) { static_cast<CloseProgress *>(state)->fraction(done); },
            nullptr, &progress);
        zip_register_cancel_callback_with_state(
            m_archive, [](zip_t *, void *state) -> int { return static_cast<CloseProgress *>(state)->stop ? 1 : 0; },
            nullptr, &progress);
        m_hooks->beforeCommit = [&progress] { return progress.finish(); };
    }
    // Must be cleared before zip_close: the read hooks of added files record their failure here
    // during the write.
    m_lastFailure = {};
    VaultFileResult result = VaultFileOK;
    if (zip_close(m_archive) != 0) {
        // The error belongs to the archive, so it is read before zip_discard frees it.
        zip_error_t *error = zip_get_error(m_archive);
        result = mappedError(error);
        if (result == VaultFileOK)
            result = VaultFileBadArgument;
        if (m_lastFailure.namesAnItem()) // an added file that could not be read at the write
            result = m_lastFailure.result;
        else
            failed(result, std::string(), zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0);
        zip_discard(m_archive); // the archive file is unchanged; drop what was not written
    }
    forgetArchive();
    return result;
}

void VaultZIPFile::discard()
{
    if (m_archive == nullptr)
        return;
    zip_discard(m_archive);
    forgetArchive();
}

// Releases nothing, so the archive must already be closed or discarded. The last failure is kept,
// so callers can read it after a close.
void VaultZIPFile::forgetArchive()
{
    m_archive = nullptr;
    m_hooks = nullptr;
    m_fileSize = 0;
    m_namesIgnoringCase.clear();
    m_countedSizes.clear();
}

VaultFileResult VaultZIPFile::failed(VaultFileResult result, const std::string &path, int systemError,
                                     bool extracting, unsigned fileType)
{
    m_lastFailure = {result, displayPath(path), systemError, fileType, extracting};
    return result;
}

bool VaultZIPFile::stopRequested()
{
    auto *asker = dynamic_cast<VaultZIPFileStopDelegate *>(m_delegate);
    return asker != nullptr && asker->vaultZIPFileShouldStop(this);
}

void VaultZIPFile::rememberName(const std::string &name, uint64_t index)
{
    m_namesIgnoringCase.emplace(foldASCII(name), index); // keeps the first index of a name
}

int64_t VaultZIPFile::locateIgnoringCase(const std::string &name) const
{
    // A name not in the map counts as absent without asking libzip, so code that adds an entry
    // must also call rememberName().
    const auto it = m_namesIgnoringCase.find(foldASCII(name));
    if (it == m_namesIgnoringCase.end())
        return -1;
    // The map is not updated when an entry is deleted or renamed, so the stored index is trusted
    // only while the entry there still folds to the same key.
    const char *stored = zip_get_name(m_archive, it->second, 0);
    if (stored != nullptr && foldASCII(stored) == it->first)
        return static_cast<int64_t>(it->second);
    // The entry went away behind our back (through archive()): ask the library.
    return zip_name_locate(m_archive, name.c_str(), ZIP_FL_NOCASE);
}
