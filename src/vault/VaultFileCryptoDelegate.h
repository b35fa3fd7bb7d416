#pragma once

#include <cstdint>

class VaultFileCrypto;

// The receiver of a VaultFileCrypto's progress. Both reports are optional: a delegate takes part
// in one by also deriving from its interface below. Reports come synchronously on the thread
// that runs the operation, once per chunk, and only when the operation is asked to report.
class VaultFileCryptoDelegate
{
public:
    virtual ~VaultFileCryptoDelegate() = default;
};

// Encryption: bytes encrypted so far (padding included, header not) of the total, which is the
// plain size plus the 12-byte header rounded up to whole blocks. false stops with 20.
class VaultFileEncryptionProgressDelegate
{
public:
    virtual ~VaultFileEncryptionProgressDelegate() = default;
    virtual bool fileEncryptionMadeProgress(VaultFileCrypto *fileCrypto, uint64_t currBytePos,
                                            uint64_t fileSize) = 0;
};

// Decryption: plain bytes written so far of the plain size. false stops with 20.
class VaultFileDecryptionProgressDelegate
{
public:
    virtual ~VaultFileDecryptionProgressDelegate() = default;
    virtual bool fileDecryptionMadeProgress(VaultFileCrypto *fileCrypto, uint64_t currBytePos,
                                            uint64_t fileSize) = 0;
};
