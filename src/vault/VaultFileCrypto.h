#pragma once

#include "vault/VaultFileCryptoDelegate.h"
#include "vault/VaultFileResult.h"

#include <QString>

#include <cstdint>

class VaultCrypto;

// Flags of encryptFile and decryptFile.
enum VaultFileCryptoFlags : uint32_t {
    VaultFileCryptoOverwrite = 0x1,      // replace an existing item at the output path; else 8
    VaultFileCryptoReportProgress = 0x2, // report to the delegate after each chunk
};

// Writes and reads container files: a plain 12-byte header (the signature "cEav", then the
// plain size as unsigned 64-bit little-endian) followed by the plain file padded with zeros to
// whole 16-byte blocks, each block encrypted on its own with the vault's cipher object.
//
// Files are streamed through one 16384-byte work buffer, which is wiped after every operation
// and before it is freed. Every output is a new file of mode 0600: an overwrite first removes
// the item at the output path (a symbolic link goes, its target is never touched). After a
// failure or a stop the output stays as far as it was written: callers remove it. The cipher
// object is lent and must outlive every call; only its block operations are used, so a worker
// may use the vault's open cipher object while the main thread does.
class VaultFileCrypto
{
public:
    static constexpr uint32_t kSignature = 0x76614563; // the bytes "cEav"
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kBufferSize = 16384;

    // Raises std::invalid_argument("crypto object cannot be nil") for a null cipher object.
    // When the buffer cannot be allocated, both operations answer 1.
    explicit VaultFileCrypto(VaultCrypto *crypto);
    ~VaultFileCrypto();
    VaultFileCrypto(const VaultFileCrypto &) = delete;
    VaultFileCrypto &operator=(const VaultFileCrypto &) = delete;

    void setDelegate(VaultFileCryptoDelegate *delegate) { _delegate = delegate; } // not owned
    VaultFileCryptoDelegate *delegate() const { return _delegate; }

    // 0 done; 1 bad argument; 3 plain file cannot be opened; 5 output cannot be created;
    // 8 output exists without VaultFileCryptoOverwrite; 9 read error (also a plain file that
    // shrinks while it is read); 10 write error; 20 stopped by the delegate.
    VaultFileResult encryptFile(const QString &plainPath, const QString &outputPath, uint32_t flags);
    // As encryptFile, and: 9 for a header shorter than 12 bytes, for data that ends before the
    // stated plain size or inside a block; 21 when the signature is not "cEav". Blocks after
    // the plain size are read and dropped.
    VaultFileResult decryptFile(const QString &containerPath, const QString &outputPath, uint32_t flags);

    // The system's error number when the last call could not make or write its output (5 or
    // 10); 0 otherwise.
    int outputError() const { return _outputError; }

private:
    VaultFileResult process(const QString &inputPath, const QString &outputPath, uint32_t flags,
                            bool encrypting);

    VaultFileCryptoDelegate *_delegate = nullptr;
    VaultCrypto *_crypto;
    uint32_t _bufferSize = kBufferSize;
    uint8_t *_buffer = nullptr;
    int _outputError = 0;
};
