#include "vault/VaultZIPFile.h"

#include "vault/VaultFileIO.h"
#include "vault/VaultZIPSources.h"

#include <QFile>

#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <span>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kExtractBufferSize = 16384;
// Every file is sampled at add time: data that looks already compressed (photos, videos,
// archives) is stored, since deflating it costs much time and gains nothing. Large files are
// sampled at their start, middle and end; smaller ones at their start only.
constexpr uint64_t kLargeFileSize = 1 << 20;
constexpr size_t kLargeFileSlice = 16384;
constexpr size_t kSmallFileSlice = 8192;
constexpr double kStoreEntropyBits = 7.5;
// The normal deflate level (as `zip -6`): the maximum, 9, takes far longer for next to no
// gain.
constexpr zip_uint32_t kDeflateLevel = 6;

std::string fsPath(const QString &path) { return QFile::encodeName(path).toStdString(); }
QString displayPath(const std::string &path) { return QFile::decodeName(path.c_str()); }

bool endsWithSeparator(const std::string &s)
{
    return !s.empty() && (s.back() == '/' || s.back() == '\\');
}

// The last "/"-separated component, ignoring trailing slashes ("/a/b/" gives "b").
std::string lastPathComponent(const std::string &path)
{
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    if (end == 1 && path[0] == '/')
        return "/";
    const size_t slash = path.rfind('/', end - 1);
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(begin, end - begin);
}

// `base` with `component` appended as a path component ("" + "a" = "a", "/" + "a" = "/a").
std::string appendPathComponent(const std::string &base, const std::string &component)
{
    if (base.empty())
        return component;
    if (base.back() == '/')
        return base + component;
    return base + "/" + component;
}

// A name as the archive stores it: backslashes turned into slashes, one leading slash dropped
// ("/" and "" both name the root). Files and folders are named the same way.
std::string archiveName(std::string name)
{
    for (char &c : name) {
        if (c == '\\')
            c = '/';
    }
    if (!name.empty() && name[0] == '/')
        name.erase(0, 1);
    return name;
}

// The entry name for a file added to an archive folder: folder + "/" + name.
std::string entryNameFor(const std::string &directoryPath, const std::string &fileName)
{
    std::string name = directoryPath;
    if (!endsWithSeparator(name))
        name += '/';
    return archiveName(name + fileName);
}

// Whether extraction can give back what is stored under `name`: extraction never writes a
// "." or ".." component, and makes a folder of a name that ends in "/", so a file stored under
// such a name would be lost. Such names are refused when they are added.
bool isExtractableName(const std::string &name, bool directory)
{
    size_t begin = 0;
    while (begin <= name.size()) {
        size_t end = name.find('/', begin);
        if (end == std::string::npos)
            end = name.size();
        const std::string_view part(name.data() + begin, end - begin);
        if (part == "." || part == "..")
            return false;
        begin = end + 1;
    }
    return directory || (!name.empty() && name.back() != '/');
}

std::string foldASCII(const std::string &s)
{
    std::string folded = s;
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

VaultFileResult mappedError(zip_error_t *error)
{
    return libzipErrToVaultFileResult(error != nullptr ? zip_error_code_zip(error) : ZIP_ER_INVAL);
}

uint32_t clampToUInt32(uint64_t value)
{
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Whether a sample of the file looks like compressed or random data (about 8 bits per byte).
bool looksIncompressible(const std::string &path, uint64_t size, bool noFollow)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0)
        return false;
    const bool large = size >= kLargeFileSize;
    std::vector<unsigned char> sample(large ? kLargeFileSlice : kSmallFileSlice);
    uint64_t histogram[256] = {};
    uint64_t total = 0;
    const uint64_t offsets[] = {0, size / 2, size - kLargeFileSlice};
    for (uint64_t offset : std::span(offsets, large ? 3 : 1)) {
        const ssize_t n = ::pread(fd, sample.data(), sample.size(), static_cast<off_t>(offset));
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            ++histogram[sample[static_cast<size_t>(i)]];
        total += static_cast<uint64_t>(n);
    }
    ::close(fd);
    if (total == 0)
        return false;
    double entropy = 0;
    for (uint64_t count : histogram) {
        if (count == 0)
            continue;
        const double p = static_cast<double>(count) / static_cast<double>(total);
        entropy -= p * std::log2(p);
    }
    return entropy >= kStoreEntropyBits;
}

// Has the entry stored, or deflated at kDeflateLevel. libzip keeps a method (and its level)
// only when it differs from the one the entry had in the opened archive: an entry deflated
// there is asked for the default method, which deflates at the level given.
void setCompression(zip_t *archive, uint64_t index, bool store)
{
    zip_stat_t original;
    const bool wasDeflated = zip_stat_index(archive, index, ZIP_FL_UNCHANGED, &original) == 0
                             && (original.valid & ZIP_STAT_COMP_METHOD) && original.comp_method == ZIP_CM_DEFLATE;
    zip_set_file_compression(archive, index, store ? ZIP_CM_STORE : wasDeflated ? ZIP_CM_DEFAULT : ZIP_CM_DEFLATE,
                             store ? 0 : kDeflateLevel);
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
    VaultFileResult commit(bool replace)
    {
        if (!m_fd.close())
            return VaultFileWriteError;
        const char *from = m_name.c_str();
        const char *to = m_finalName.c_str();
        int renamed;
        if (replace) {
            renamed = ::renameat(m_folder, from, m_folder, to);
        } else {
            renamed = ::renameat2(m_folder, from, m_folder, to, RENAME_NOREPLACE);
            if (renamed != 0 && errno == EINVAL) { // a file system that cannot refuse in the rename
                struct stat st {};
                if (::fstatat(m_folder, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    errno = EEXIST;
                else
                    renamed = ::renameat(m_folder, from, m_folder, to);
            }
        }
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

// The state of one write at close with progress reports. libzip reports a fraction of the
// whole write; it is turned into the index of the entry being written, so that every entry
// that is written is reported once, in index order, and (count, count) comes once at the end,
// before the new archive replaces the old one.
struct VaultZIPFile::CloseProgress {
    VaultZIPFile *owner = nullptr;
    std::vector<uint64_t> survivors; // indexes of the entries that are written
    uint32_t entryCount = 0;         // all entries, deleted ones included
    size_t nextToReport = 0;
    bool stop = false;

    void report(uint64_t index)
    {
        if (!stop && !ZipCloseProgressCallback(clampToUInt32(index), entryCount, owner))
            stop = true;
    }
    void reportUpTo(size_t survivor)
    {
        while (!stop && nextToReport <= survivor && nextToReport < survivors.size())
            report(survivors[nextToReport++]);
    }
    void fraction(double done)
    {
        if (stop || done >= 1.0 || survivors.empty())
            return; // the end is reported by finish()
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
    if (delegate == nullptr)
        return true;
    return delegate->vaultZIPFileArchivingDidMakeProgress(entryIndex, entryCount, zipFile);
}

VaultZIPFile::VaultZIPFile() = default;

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
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return VaultFileDestinationFolderMissing;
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
    CloseProgress progress;
    progress.owner = this;
    const bool reporting = m_notifyDelegateOfArchivalProgress
                           && dynamic_cast<VaultZIPFileArchivingProgressDelegate *>(m_delegate);
    if (reporting) {
        const zip_int64_t count = zip_get_num_entries(m_archive, 0);
        progress.entryCount = clampToUInt32(count < 0 ? 0 : static_cast<uint64_t>(count));
        zip_stat_t st;
        for (zip_int64_t i = 0; i < count; ++i) {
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
    VaultFileResult result = VaultFileOK;
    if (zip_close(m_archive) != 0) {
        result = mappedError(zip_get_error(m_archive));
        if (result == VaultFileOK)
            result = VaultFileBadArgument;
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

void VaultZIPFile::forgetArchive()
{
    m_archive = nullptr;
    m_hooks = nullptr;
    m_fileSize = 0;
    m_namesIgnoringCase.clear();
    m_countedSizes.clear();
}

void VaultZIPFile::rememberName(const std::string &name, uint64_t index)
{
    m_namesIgnoringCase.emplace(foldASCII(name), index); // keeps the first index of a name
}

int64_t VaultZIPFile::locateIgnoringCase(const std::string &name) const
{
    const auto it = m_namesIgnoringCase.find(foldASCII(name));
    if (it == m_namesIgnoringCase.end())
        return -1;
    const char *stored = zip_get_name(m_archive, it->second, 0);
    if (stored != nullptr && foldASCII(stored) == it->first)
        return static_cast<int64_t>(it->second);
    // The entry went away behind our back (through archive()): ask the library.
    return zip_name_locate(m_archive, name.c_str(), ZIP_FL_NOCASE);
}

uint64_t VaultZIPFile::storedSizeOfEntry(uint64_t index) const
{
    const auto counted = m_countedSizes.find(index);
    if (counted != m_countedSizes.end())
        return counted->second;
    zip_stat_t st;
    if (zip_stat_index(m_archive, index, 0, &st) != 0)
        return 0;
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE)
        return (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    return (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
}

VaultFileResult VaultZIPFile::createDirectoryInPath(const QString &path)
{
    if (path.isNull())
        return VaultFileBadArgument;
    if (m_archive == nullptr)
        return VaultFileArchiveNotOpen;
    try {
        return createDirectoryEntry(path.toUtf8().toStdString());
    } catch (const std::bad_alloc &) {
        return VaultFileNoMemory;
    }
}

VaultFileResult VaultZIPFile::createDirectoryEntry(const std::string &path)
{
    std::string name = archiveName(path);
    if (name.empty() || name.back() != '/')
        name += '/';
    if (!isExtractableName(name, true))
        return VaultFileUnstorableName;
    const zip_int64_t index = zip_dir_add(m_archive, name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return mappedError(zip_get_error(m_archive));
    rememberName(name, static_cast<uint64_t>(index));
    return VaultFileOK;
}

VaultFileResult VaultZIPFile::addFile(const QString &filePath, const QString &directoryPath,
                                      uint32_t flags)
{
    if (filePath.isEmpty() || directoryPath.isNull())
        return VaultFileBadArgument;
    if (m_archive == nullptr)
        return VaultFileArchiveNotOpen;
    try {
        return addFileEntry(fsPath(filePath), directoryPath.toUtf8().toStdString(), flags, false);
    } catch (const std::bad_alloc &) {
        return VaultFileNoMemory;
    }
}

VaultFileResult VaultZIPFile::addFileEntry(const std::string &file, const std::string &directory,
                                           uint32_t flags, bool noFollow)
{
    const std::string fileName = lastPathComponent(file);
    const std::string name = entryNameFor(directory, fileName);
    if (!isExtractableName(name, false))
        return VaultFileUnstorableName;

    zip_source_t *source = zip_source_filename(m_archive, file.c_str(), 0, -1, noFollow);
    if (source == nullptr)
        return mappedError(zip_get_error(m_archive));
    // The entry's size as the library will see it: the file's plain size.
    zip_stat_t st;
    if (zip_source_stat(source, &st) != 0) {
        const VaultFileResult result = mappedError(zip_source_error(source));
        zip_source_free(source);
        return result;
    }
    const uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    const bool store = size > 0 && looksIncompressible(file, size, noFollow);
    const auto giveUp = [source](VaultFileResult result) {
        zip_source_free(source);
        return result;
    };

    if (locateIgnoringCase(name) < 0) {
        // An addition that would pass the limit is refused before the entry exists.
        if (m_fileSize + size > kMaximumStoredSize)
            return giveUp(VaultFileArchiveTooLarge);
        const zip_int64_t index = zip_file_add(m_archive, name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index >= 0) {
            const auto at = static_cast<uint64_t>(index);
            setCompression(m_archive, at, store);
            rememberName(name, at);
            m_countedSizes[at] = size;
            m_fileSize += size;
            return VaultFileOK;
        }
        if (zip_error_code_zip(zip_get_error(m_archive)) != ZIP_ER_EXISTS)
            return giveUp(mappedError(zip_get_error(m_archive)));
    }

    // The entry exists: replace it, keep it, or stop, as the flags or the delegate say.
    auto *asker = dynamic_cast<VaultZIPFileArchiveOverwriteDelegate *>(m_delegate);
    if ((flags & VaultZIPFileAsk) && asker != nullptr) {
        const uint32_t answer = asker->vaultZIPFileArchiveWillOverwriteDestinationFile(
            QString::fromUtf8(appendPathComponent(directory, fileName)), this);
        switch (answer & 0xFFFF) {
        case VaultZIPFileOverwriteReplace:
            break;
        case VaultZIPFileOverwriteCancel:
            return giveUp(VaultFileCancelled);
        case VaultZIPFileOverwriteSkip:
            return giveUp(VaultFileOK);
        default:
            return giveUp(VaultFileEntryExists);
        }
    } else if (!(flags & VaultZIPFileReplace)) {
        return giveUp(VaultFileEntryExists);
    }

    const int64_t found = locateIgnoringCase(name);
    if (found < 0)
        return giveUp(mappedError(zip_get_error(m_archive)));
    const auto index = static_cast<uint64_t>(found);
    const uint64_t oldSize = storedSizeOfEntry(index);
    const uint64_t rest = m_fileSize > oldSize ? m_fileSize - oldSize : 0;
    // A replacement that would pass the limit keeps the old entry and the old total.
    if (rest + size > kMaximumStoredSize)
        return giveUp(VaultFileArchiveTooLarge);
    if (zip_file_replace(m_archive, index, source, 0) != 0)
        return giveUp(mappedError(zip_get_error(m_archive)));
    setCompression(m_archive, index, store);
    // The entry takes the file's modification time, as a new entry does. Setting it also
    // keeps libzip's record of the entry's changed attributes, which libzip drops when the
    // compression set equals the stored one but still reads for replaced data.
    zip_file_set_mtime(m_archive, index, (st.valid & ZIP_STAT_MTIME) ? st.mtime : ::time(nullptr), 0);
    m_countedSizes[index] = size;
    m_fileSize = rest + size;
    return VaultFileOK;
}

VaultFileResult VaultZIPFile::addFolder(const QString &folderPath, const QString &directoryPath,
                                        uint32_t flags)
{
    if (folderPath.isEmpty() || directoryPath.isNull())
        return VaultFileBadArgument;
    if (m_archive == nullptr)
        return VaultFileArchiveNotOpen;
    const std::string folder = fsPath(folderPath);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return VaultFileSourceNotFolder;
    const uint32_t walkFlags =
        (flags & VaultZIPFileAsk) ? flags & ~uint32_t(VaultZIPFileReplace | VaultZIPFileAsk) : flags;
    uint32_t storedAnswer = 0;
    try {
        return walkFolder(folder, directoryPath.toUtf8().toStdString(), flags, walkFlags, storedAnswer);
    } catch (const std::bad_alloc &) {
        return VaultFileNoMemory;
    }
}

VaultFileResult VaultZIPFile::walkFolder(const std::string &folder, const std::string &directory,
                                         uint32_t flags, uint32_t walkFlags, uint32_t &storedAnswer)
{
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return VaultFileOK; // an unreadable folder adds nothing, like any unreadable item
    struct DirCloser {
        DIR *d;
        ~DirCloser() { ::closedir(d); }
    } closer{dir};
    auto *asker = dynamic_cast<VaultZIPFileArchiveOverwriteDelegate *>(m_delegate);
    const bool asking = (flags & VaultZIPFileAsk) && asker != nullptr;

    while (dirent *item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string itemPath = appendPathComponent(folder, name);
        struct stat st {};
        if (::lstat(itemPath.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const std::string subPath = appendPathComponent(directory, name);
            VaultFileResult result = createDirectoryEntry(subPath);
            if (result != VaultFileOK && result != VaultFileEntryExists)
                return result;
            result = walkFolder(itemPath, subPath, flags, walkFlags, storedAnswer);
            if (result != VaultFileOK)
                return result;
        } else if (S_ISREG(st.st_mode)) {
            VaultFileResult result = addFileEntry(itemPath, directory, walkFlags, true);
            if (result == VaultFileEntryExists && asking) {
                if (!(storedAnswer & VaultZIPFileOverwriteRemember)) {
                    storedAnswer = asker->vaultZIPFileArchiveWillOverwriteDestinationFile(
                        QString::fromUtf8(appendPathComponent(directory, name)), this);
                }
                switch (storedAnswer & 0xFFFF) {
                case VaultZIPFileOverwriteReplace:
                    result = addFileEntry(itemPath, directory, walkFlags | VaultZIPFileReplace, true);
                    break;
                case VaultZIPFileOverwriteSkip:
                    result = VaultFileOK;
                    break;
                case VaultZIPFileOverwriteCancel:
                    result = VaultFileCancelled;
                    break;
                default:
                    result = VaultFileEntryExists;
                    break;
                }
            }
            if (result != VaultFileOK)
                return result;
        }
        // Symbolic links, devices, sockets and pipes are skipped.
    }
    return VaultFileOK;
}

VaultFileResult VaultZIPFile::extractAllFilesTo(const QString &destination, uint32_t flags)
{
    if (destination.isEmpty())
        return VaultFileBadArgument;
    if (m_archive == nullptr)
        return VaultFileArchiveNotOpen;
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
    UniqueFd current;
    int at = destinationFd;
    for (size_t i = 0; i < folders; ++i) {
        const char *part = components[i].c_str();
        int fd = ::openat(at, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            if (::mkdirat(at, part, 0777) != 0 && errno != EEXIST)
                return VaultFileCannotCreateFolder;
            fd = ::openat(at, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0)
            return (errno == ENOTDIR || errno == ELOOP) ? VaultFileDestinationFolderMissing
                                                        : VaultFileCannotCreateFolder;
        current.reset(fd);
        at = fd;
    }
    const char *last = components.back().c_str();
    struct stat existing {};
    const bool exists = ::fstatat(at, last, &existing, AT_SYMLINK_NOFOLLOW) == 0;

    if (isDirectory) {
        if (::mkdirat(at, last, 0777) != 0 && !exists
            && ::fstatat(at, last, &existing, AT_SYMLINK_NOFOLLOW) != 0)
            return VaultFileCannotCreateFolder;
        return VaultFileOK;
    }

    const bool replace = (flags & VaultZIPFileReplace) != 0;
    if (exists && !replace)
        return VaultFileDestinationExists;
    if (exists && S_ISDIR(existing.st_mode))
        return VaultFileCannotCreateOutput; // a folder is never replaced by a file
    zip_file_t *entry = zip_fopen_index(m_archive, index, 0);
    if (entry == nullptr)
        return mappedError(zip_get_error(m_archive));
    struct EntryCloser {
        zip_file_t *f;
        ~EntryCloser() { zip_fclose(f); }
    } entryCloser{entry};
    PartialOutput out(at, last);
    if (!out.create())
        return VaultFileCannotCreateOutput;

    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer, kExtractBufferSize);
        if (n < 0)
            return VaultFileReadError; // a damaged entry, e.g. a CRC mismatch
        if (n == 0)
            break;
        if (!writeFully(out.fd(), buffer, static_cast<size_t>(n)))
            return VaultFileWriteError;
    }
    // An overwrite replaces the old item in the rename: a symbolic link there is replaced,
    // never followed.
    return out.commit(replace);
}
