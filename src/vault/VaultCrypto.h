#pragma once

#include "vault/VaultBytes.h"
#include "vault/VaultCipher.h"
#include "vault/VaultCryptoResult.h"
#include "vault/VaultPackedStream.h"

#include <cstddef>
#include <cstdint>

class VaultCryptoDelegate;

// The vault's cipher object: AES-256 block operations over whole buffers and the vault's pack
// stream. The buffer operations only read the key schedules and may run on two threads at
// once; the pack writer and reader leave their result in the object and belong to one thread
// at a time.
class VaultCrypto : public VaultCipher
{
public:
    // The check word in block 0 of every category and item stream of the vault. It is part
    // of the file format: never change it.
    static constexpr std::uint32_t PackedStreamCheckWord = 0x73764C54; // bytes "TLvs"

    // As VaultCipher; no delegate and an empty output stream.
    VaultCrypto(std::int32_t cipher, const std::uint8_t *key, std::uint32_t keyLen);
    ~VaultCrypto() override;

    // Each whole block of the buffer in place, on its own (no chaining). Nothing for a null
    // buffer or 0 blocks. With progress on and a delegate set, the delegate hears of every
    // block; its answer is ignored.
    void encryptBuffer(std::uint8_t *buffer, std::size_t numBlocks,
                       bool notifyDelegateOfProgress = false);
    void decryptBuffer(std::uint8_t *buffer, std::size_t numBlocks,
                       bool notifyDelegateOfProgress = false);

    // The vault's pack stream (see VaultPackedStream) with this key and PackedStreamCheckWord.
    // The result is a VaultCryptoResult; on 0 outputStream() holds the stream, or the
    // unpacked bytes. Every call but one with bad arguments wipes the previous output first.
    int packAndEncryptStream(const std::uint8_t *bytes, std::size_t numBytes,
                             bool notifyOfProgress = false);
    int decryptAndUnpackStream(const std::uint8_t *stream, std::size_t numBytes,
                               bool notifyOfProgress = false);

    // The output of the last pack or unpack call; it changes at the next one.
    const VaultBytes &outputStream() const { return _outputStream; }
    // Wipes and frees the output (for callers done with decrypted bytes).
    void clearOutputStream() { burnAndRelease(_outputStream); }
    // Moves the output out, leaving it empty: the caller then owns (and wipes) the bytes.
    VaultBytes takeOutputStream()
    {
        VaultBytes taken;
        taken.swap(_outputStream);
        return taken;
    }

    void setDelegate(VaultCryptoDelegate *delegate) { _delegate = delegate; }
    VaultCryptoDelegate *delegate() const { return _delegate; }

private:
    void processBuffer(std::uint8_t *buffer, std::size_t numBlocks, bool notify, bool encrypting);
    VaultPackedStream::ProgressFunction progressFunction(bool notify);
    VaultPackedStream packedStream() const;

    VaultCryptoDelegate *_delegate = nullptr;
    VaultBytes _outputStream;
};
