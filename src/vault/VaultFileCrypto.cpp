#include "vault/VaultFileCrypto.h"

#include "vault/Burn.h"
#include "vault/VaultBlocks.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultFileIO.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shifting puts the low byte first whatever the machine's own order: 0x76614563 becomes 63 45 61
// 76.
void putLE32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void putLE64(uint8_t *p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t getLE32(const uint8_t *p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
// Starts at the highest index, so p[0] ends lowest: 20 4E and six zeros give 0x4E20, which is
// 20000.
uint64_t getLE64(const uint8_t *p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Wipes the work buffer when an operation ends, however it ends.
struct BufferWiper {
    uint8_t *buffer;
    size_t size;
    ~BufferWiper() { burn(buffer, size); }
};

} // namespace

VaultFileCrypto::VaultFileCrypto(VaultCrypto *crypto) : _crypto(crypto)
{
    if (crypto == nullptr)
        throw std::invalid_argument("crypto object cannot be nil");
    _buffer = static_cast<uint8_t *>(std::malloc(_bufferSize));
}

VaultFileCrypto::~VaultFileCrypto()
{
    if (_buffer != nullptr) {
        burn(_buffer, _bufferSize);
        std::free(_buffer);
    }
}

VaultFileResult VaultFileCrypto::encryptFile(const QString &plainPath, const QString &outputPath,
                                             uint32_t flags)
{
    return process(plainPath, outputPath, flags, true);
}

VaultFileResult VaultFileCrypto::decryptFile(const QString &containerPath,
                                             const QString &outputPath, uint32_t flags)
{
    return process(containerPath, outputPath, flags, false);
}

VaultFileResult VaultFileCrypto::process(const QString &inputPath, const QString &outputPath,
                                         uint32_t flags, bool encrypting)
{
    _outputError = 0;
    // What the system said when the output could not be made or written, kept for the words
    // on screen (a full disk, say) before anything else can change errno.
    const auto outputFailed = [this](VaultFileResult result) {
        _outputError = errno;
        return result;
    };
    if (inputPath.isEmpty() || outputPath.isEmpty() || _buffer == nullptr || _crypto == nullptr)
        return VaultFileBadArgument;
    const uint32_t blockSize = _crypto->blockSize();
    if (blockSize == 0 || blockSize > _bufferSize)
        return VaultFileBadArgument;
    const size_t chunk = _bufferSize - _bufferSize % blockSize;

    auto *encryptionReporter = dynamic_cast<VaultFileEncryptionProgressDelegate *>(_delegate);
    auto *decryptionReporter = dynamic_cast<VaultFileDecryptionProgressDelegate *>(_delegate);
    const bool reporting = (flags & VaultFileCryptoReportProgress)
                           && (encrypting ? encryptionReporter != nullptr : decryptionReporter != nullptr);
    const auto report = [&](uint64_t done, uint64_t total) {
        if (!reporting)
            return true;
        return encrypting ? encryptionReporter->fileEncryptionMadeProgress(this, done, total)
                          : decryptionReporter->fileDecryptionMadeProgress(this, done, total);
    };

    const QByteArray input = QFile::encodeName(inputPath);
    const QByteArray output = QFile::encodeName(outputPath);
    struct stat st {};
    if (!(flags & VaultFileCryptoOverwrite) && ::lstat(output.constData(), &st) == 0)
        return VaultFileDestinationExists;

    UniqueFd in(::open(input.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return VaultFileNotFound;
    uint64_t plainSize = 0;
    if (encrypting) {
        if (::fstat(in.get(), &st) != 0)
            return VaultFileBadArgument;
        plainSize = static_cast<uint64_t>(st.st_size);
    }
    // An overwrite replaces the item at the output path: a link there, or a second name of
    // another file, is removed, never written through. The new file is always our own.
    if (flags & VaultFileCryptoOverwrite)
        ::unlink(output.constData());
    UniqueFd out(::open(output.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return errno == EEXIST && !(flags & VaultFileCryptoOverwrite) ? VaultFileDestinationExists
                                                                      : outputFailed(VaultFileCannotCreateOutput);
    if (::fchmod(out.get(), 0600) != 0) // a umask may have taken the owner's rights
        return outputFailed(VaultFileCannotCreateOutput);
    BufferWiper wiper{_buffer, _bufferSize};

    uint8_t header[kHeaderSize];
    if (encrypting) {
        putLE32(header, kSignature);
        putLE64(header + 4, plainSize);
        if (!writeFully(out.get(), header, sizeof header))
            return outputFailed(VaultFileWriteError);
    } else {
        ssize_t n = readFully(in.get(), header, 4);
        if (n < 4)
            return VaultFileReadError;
        if (getLE32(header) != kSignature)
            return VaultFileNotEncryptedContainer;
        n = readFully(in.get(), header + 4, 8);
        if (n < 8)
            return VaultFileReadError;
        plainSize = getLE64(header + 4);
    }

    // Encryption reports against the plain size plus the header rounded up to whole blocks
    // (a file's size, far below 2^64).
    const uint64_t total = encrypting ? roundedUpToBlocks(plainSize + kHeaderSize, blockSize).value_or(UINT64_MAX)
                                      : plainSize;
    uint64_t done = 0;     // encrypting: bytes written after the header; decrypting: plain bytes
    uint64_t consumed = 0; // plain bytes read (encrypting)
    for (;;) {
        size_t want = chunk;
        if (encrypting && plainSize - consumed < want)
            want = static_cast<size_t>(plainSize - consumed); // the size the header states
        const ssize_t got = want > 0 ? readFully(in.get(), _buffer, want) : 0;
        if (got < 0)
            return VaultFileReadError;
        size_t n = static_cast<size_t>(got);
        if (n == 0) {
            // A plain file that shrank, or a container whose data stops short, is not complete.
            if (encrypting ? consumed < plainSize : done < plainSize)
                return VaultFileReadError;
            break;
        }
        if (encrypting) {
            consumed += n;
            const size_t padded = size_t(blocksFor(n, blockSize) * blockSize); // n <= one chunk
            std::memset(_buffer + n, 0, padded - n);
            _crypto->encryptBuffer(_buffer, padded / blockSize);
            if (!writeFully(out.get(), _buffer, padded))
                return outputFailed(VaultFileWriteError);
            done += padded;
        } else {
            const size_t whole = n - n % blockSize;
            _crypto->decryptBuffer(_buffer, whole / blockSize);
            const uint64_t left = plainSize - done;
            const size_t keep = whole < left ? whole : static_cast<size_t>(left);
            if (keep > 0 && !writeFully(out.get(), _buffer, keep))
                return outputFailed(VaultFileWriteError);
            done += keep;
            if (whole != n)
                return VaultFileReadError; // the data ends inside a block
        }
        if (!report(done, total))
            return VaultFileCancelled;
    }
    if (!out.close())
        return outputFailed(VaultFileWriteError);
    return VaultFileOK;
}
