/*
 * Reads and writes the encrypted script file. The constructor turns the password into a Twofish
 * key schedule, which the block functions then use in both directions. VaultPackedStream handles
 * the layout and calls back into those functions, and the result lands in _outputStream, where
 * getOutputBytes exposes it without copying. loadScriptFile runs the whole reading path with a
 * temporary encryptor.
 */
#include "vault/TLJavaScriptEncryptor.h"

#include "vault/Burn.h"
#include "vault/ExactUtf8Decoder.h"
#include "vault/OutOfMemoryError.h"
#include "vault/VaultPackedStream.h"

#include <QFile>
#include <QStringEncoder>

#include <nettle/sha2.h>
#include <nettle/twofish.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// A heap buffer that is wiped and freed on every way out.
struct WipedBuffer
{
    std::uint8_t *bytes = nullptr;
    // Set only after the allocation has succeeded, so a buffer that was never allocated stays null
    // with size 0 and burn skips it.
    std::size_t size = 0;
    ~WipedBuffer()
    {
        burn(bytes, size);
        delete[] bytes;
    }
};

} // namespace

TLJavaScriptEncryptor::TLJavaScriptEncryptor(const QString &password)
{
    // Only a null string is refused; an empty but non-null one passes this check.
    if (password.isNull())
        throw std::invalid_argument("nil password specified");

    // The UTF-8 form, zero-terminated, in a buffer of our own that is wiped afterwards.
    WipedBuffer utf8;
    {
        QStringEncoder encoder(QStringEncoder::Utf8);
        const qsizetype room = encoder.requiredSpace(password.size());
        // The trailing () zero-fills the buffer. The encoder writes no terminator, and
        // requiredSpace is an upper bound, so strlen below relies on these zeros to find the end
        // of the text.
        utf8.bytes = new (std::nothrow) std::uint8_t[size_t(room) + 1]();
        if (!utf8.bytes)
            throw OutOfMemoryError("Error converting password to UTF8 string");
        utf8.size = size_t(room) + 1;
        char *end = encoder.appendToBuffer(reinterpret_cast<char *>(utf8.bytes), password);
        if (encoder.hasError() || !end)
            throw OutOfMemoryError("Error converting password to UTF8 string");
    }
    // Stops at the first zero byte: a password of a, b, zero, c is hashed as the two bytes "ab".
    const std::size_t length = std::strlen(reinterpret_cast<const char *>(utf8.bytes));

    WipedBuffer digest;
    digest.bytes = new (std::nothrow) std::uint8_t[SHA256_DIGEST_SIZE];
    if (!digest.bytes)
        throw OutOfMemoryError("Failed to allocate hash buffer");
    digest.size = SHA256_DIGEST_SIZE;
    sha256_ctx hashing;
    sha256_init(&hashing);
    sha256_update(&hashing, length, utf8.bytes);
    sha256_digest(&hashing, SHA256_DIGEST_SIZE, digest.bytes);
    // The context buffers input bytes while hashing, so it can hold password text and is wiped
    // like the digest.
    burn(&hashing, sizeof hashing);

    // Allocated last on purpose of ownership: the destructor does not run when a constructor
    // throws, and nothing after this allocation throws, so the raw pointer cannot leak.
    _contextData = new (std::nothrow) twofish_ctx;
    if (!_contextData)
        throw OutOfMemoryError("Failed to allocate Twofish context");
    // The digest is 32 bytes, exactly the 256-bit key this call reads.
    twofish256_set_key(_contextData, digest.bytes);
}

TLJavaScriptEncryptor::~TLJavaScriptEncryptor()
{
    burnAndRelease(_outputStream);
    // The key schedule must be wiped before delete, while the memory still belongs to this object.
    burn(_contextData, sizeof *_contextData);
    delete _contextData;
}

void TLJavaScriptEncryptor::encryptBlocks(std::uint8_t *blocks, std::size_t numBlocks) const
{
    // Works in place, with source and destination the same. Nettle counts in bytes and needs whole
    // blocks, so 3 blocks are passed as 48.
    twofish_encrypt(_contextData, numBlocks * BlockSize, blocks, blocks);
}

void TLJavaScriptEncryptor::decryptBlocks(std::uint8_t *blocks, std::size_t numBlocks) const
{
    twofish_decrypt(_contextData, numBlocks * BlockSize, blocks, blocks);
}

bool TLJavaScriptEncryptor::decryptAndUnpackBytes(const std::uint8_t *bytes, std::size_t numBytes)
{
    if (!_contextData)
        return false;
    if (!bytes || numBytes < BlockSize) {
        burnAndRelease(_outputStream); // never leave an earlier script behind as the answer
        return false;
    }
    const VaultPackedStream layout(ScriptCheckWord, BlockSize);
    const int result = layout.unpack(
        bytes, numBytes, [this](std::uint8_t *blocks, std::size_t n) { decryptBlocks(blocks, n); },
        _outputStream);
    // Clears whatever unpack put in the output, so a caller who ignores the false result finds no
    // partial script.
    if (result != VaultCryptoResultDone) {
        burnAndRelease(_outputStream);
        return false;
    }
    return true;
}

bool TLJavaScriptEncryptor::packAndEncryptBytes(const std::uint8_t *bytes, std::size_t numBytes)
{
    if (!_contextData)
        return false;
    // Must use the same check word and block size as decryptAndUnpackBytes, or files packed here
    // would not unpack there.
    const VaultPackedStream layout(ScriptCheckWord, BlockSize);
    return layout.pack(bytes, numBytes,
                       [this](std::uint8_t *blocks, std::size_t n) { encryptBlocks(blocks, n); },
                       _outputStream)
           == VaultCryptoResultDone;
}

// Lends a pointer into _outputStream: it must not be used after the next pack or unpack call or
// after the encryptor is destroyed.
void TLJavaScriptEncryptor::getOutputBytes(const std::uint8_t **bytes, std::size_t *numBytes) const
{
    if (bytes)
        *bytes = _outputStream.empty() ? nullptr : _outputStream.data();
    if (numBytes)
        *numBytes = _outputStream.size();
}

std::optional<QString> TLJavaScriptEncryptor::loadScriptFile(const QString &path,
                                                             const QString &password)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray contents = file.readAll();
    // readAll gives no failure signal of its own and may return only part of the file, so the
    // error state is checked afterwards.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    TLJavaScriptEncryptor encryptor(password);
    if (!encryptor.decryptAndUnpackBytes(reinterpret_cast<const std::uint8_t *>(contents.constData()),
                                         std::size_t(contents.size())))
        return std::nullopt;
    const std::uint8_t *bytes = nullptr;
    std::size_t numBytes = 0;
    encryptor.getOutputBytes(&bytes, &numBytes);
    QStringDecoder decoder = exactUtf8Decoder();
    // The conversion to QString is what runs the decoder, so hasError means something only after
    // this line. It also copies the text out before the encryptor, and the bytes with it, goes
    // away.
    QString text = decoder.decode(QByteArrayView(bytes, qsizetype(numBytes)));
    if (decoder.hasError())
        return std::nullopt;
    if (text.isNull())
        text = QStringLiteral(""); // a header length of 0: the empty script, not none
    return text;
}
