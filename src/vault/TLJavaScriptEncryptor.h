#pragma once

#include "vault/VaultBytes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

struct twofish_ctx;

// The cipher and layout of the autofill script file: the pack stream (VaultPackedStream) of
// the script's UTF-8 bytes with Twofish-256, each 16-byte block on its own, keyed by the
// SHA-256 digest of the script password, and a check word of the script format's own. The
// build-time packer (tools/autofill_pack) and the program both use this class.
class TLJavaScriptEncryptor
{
public:
    // The check word in block 0 of the script file. Part of the file format.
    static constexpr std::uint32_t ScriptCheckWord = 0x734A4C54; // bytes "TLJs"
    static constexpr std::size_t BlockSize = 16;

    // Keys the encryptor from the UTF-8 bytes of `password` up to its first zero character.
    // A null password raises std::invalid_argument ("nil password specified"); text that has
    // no UTF-8 form (a lone surrogate) raises OutOfMemoryError ("Error converting password
    // to UTF8 string"), as do failed allocations ("Failed to allocate hash buffer", "Failed
    // to allocate Twofish context").
    explicit TLJavaScriptEncryptor(const QString &password);
    ~TLJavaScriptEncryptor();
    TLJavaScriptEncryptor(const TLJavaScriptEncryptor &) = delete;
    TLJavaScriptEncryptor &operator=(const TLJavaScriptEncryptor &) = delete;

    // Unpacks a whole script file. True when the check word matches and the file holds every
    // block its header's length needs; the output then holds exactly the packed bytes.
    // Anything shorter than one block, another key or a damaged file gives false and an
    // empty output. Nothing past `numBytes` is read.
    bool decryptAndUnpackBytes(const std::uint8_t *bytes, std::size_t numBytes);
    // Packs `numBytes` (at least 1) bytes into a script file held in the output.
    bool packAndEncryptBytes(const std::uint8_t *bytes, std::size_t numBytes);

    // The output of the last call (null when it is empty) and its length; either may be null.
    void getOutputBytes(const std::uint8_t **bytes, std::size_t *numBytes) const;

    // Reads the script file at `path` and unpacks it with `password`: the script text, or
    // nothing when the file is missing or unreadable, does not unpack, or is not valid
    // UTF-8. The exceptions of the constructor pass through.
    static std::optional<QString> loadScriptFile(const QString &path, const QString &password);

private:
    void encryptBlocks(std::uint8_t *blocks, std::size_t numBlocks) const;
    void decryptBlocks(std::uint8_t *blocks, std::size_t numBlocks) const;

    twofish_ctx *_contextData = nullptr;
    VaultBytes _outputStream;
};
