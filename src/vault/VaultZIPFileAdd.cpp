#include "vault/VaultZIPFile.h"

#include "vault/VaultFileIO.h"
#include "vault/VaultZIPFileHelpers.h"
#include "vault/VaultZIPSources.h"

#include <zip.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Adding to an archive: folder entries, files and whole folders, within the size limit.

using namespace VaultZIPFileHelpers;

namespace {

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

// A name as the archive stores it: one leading slash dropped ("/" and "" both name the root).
// A backslash is part of a name, as the file system has it. Files and folders are named the
// same way.
std::string archiveName(std::string name)
{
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

// Whether a sample of the open file looks like compressed or random data (about 8 bits per
// byte).
bool looksIncompressible(int fd, uint64_t size)
{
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

} // namespace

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

VaultFileResult VaultZIPFile::beginAdding(const QString &sourcePath, const QString &directoryPath)
{
    m_lastFailure = {};
    if (sourcePath.isEmpty() || directoryPath.isNull())
        return VaultFileBadArgument;
    return m_archive == nullptr ? VaultFileArchiveNotOpen : VaultFileOK;
}

VaultFileResult VaultZIPFile::addFile(const QString &filePath, const QString &directoryPath,
                                      uint32_t flags)
{
    if (const VaultFileResult checked = beginAdding(filePath, directoryPath); checked != VaultFileOK)
        return checked;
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

    // Only a regular file that can be read is added: a pipe, a socket or a device is refused
    // without being opened, so nothing can hold the add.
    mode_t type = 0;
    const UniqueFd sampled(openRegularFileForReading(file.c_str(), noFollow, &type));
    if (sampled.get() < 0) {
        if (type != 0 && !S_ISREG(type))
            return failed(VaultFileNotRegularFile, file, 0, false, type);
        return failed(VaultFileReadError, file, errno);
    }
    FileSourceHooks hooks;
    hooks.shouldStop = [this] { return stopRequested(); };
    hooks.failedToRead = [this, file](int systemError) { failed(VaultFileReadError, file, systemError); };
    zip_source_t *source = zip_source_filename(m_archive, file.c_str(), 0, -1, noFollow, std::move(hooks));
    if (source == nullptr)
        return mappedError(zip_get_error(m_archive));
    // The entry's size as the library will see it: the file's plain size.
    zip_stat_t st;
    if (zip_source_stat(source, &st) != 0) {
        zip_error_t *error = zip_source_error(source);
        const VaultFileResult result =
            failed(mappedError(error), file, zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0);
        zip_source_free(source);
        return result;
    }
    const uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    const bool store = size > 0 && looksIncompressible(sampled.get(), size);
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
    if (const VaultFileResult checked = beginAdding(folderPath, directoryPath); checked != VaultFileOK)
        return checked;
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
        if (stopRequested()) // a folder of many items ends soon too
            return VaultFileCancelled;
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
        // Symbolic links, devices, sockets and pipes are skipped, never opened.
    }
    return VaultFileOK;
}
