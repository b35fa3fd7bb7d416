/*
 * Runs the vault cipher over whole buffers and over pack streams, with progress reports to an
 * optional delegate. Buffer calls meet in processBuffer, which changes the caller's memory in
 * place. Stream calls lend VaultPackedStream a block function and a progress function and collect
 * the result in _outputStream. Packing and unpacking share that member, so one result must be read
 * or taken before the next stream call.
 */
#include "vault/VaultCrypto.h"

#include "vault/VaultCryptoDelegate.h"

VaultCrypto::VaultCrypto(std::int32_t cipher, const std::uint8_t *key, std::uint32_t keyLen)
    : VaultCipher(cipher, key, keyLen)
{
}

VaultCrypto::~VaultCrypto()
{
    // The last output may be decrypted bytes. The key schedules are wiped after this, by the base
    // destructor.
    burnAndRelease(_outputStream);
}

void VaultCrypto::processBuffer(std::uint8_t *buffer, std::size_t numBlocks, bool notify,
                                bool encrypting)
{
    if (!buffer || numBlocks == 0)
        return;
    const auto operation = encrypting ? &VaultCrypto::encryptBlocks : &VaultCrypto::decryptBlocks;
    // With nobody listening, the whole buffer goes to the library in one call; the blocks are
    // independent, so the bytes match those of the loop below.
    if (!notify || !_delegate) {
        (this->*operation)(buffer, numBlocks);
        return;
    }
    const std::size_t B = blockSize();
    for (std::size_t block = 0; block < numBlocks; ++block) {
        (this->*operation)(buffer + block * B, 1);
        // Reported once the block is done: 3 blocks give the indexes 0, 1 and 2, each with the
        // count 3.
        _delegate->cryptoProgressWasMade(this, block, numBlocks);
    }
}

void VaultCrypto::encryptBuffer(std::uint8_t *buffer, std::size_t numBlocks,
                                bool notifyDelegateOfProgress)
{
    processBuffer(buffer, numBlocks, notifyDelegateOfProgress, true);
}

void VaultCrypto::decryptBuffer(std::uint8_t *buffer, std::size_t numBlocks,
                                bool notifyDelegateOfProgress)
{
    processBuffer(buffer, numBlocks, notifyDelegateOfProgress, false);
}

VaultPackedStream::ProgressFunction VaultCrypto::progressFunction(bool notify)
{
    if (!notify || !_delegate)
        return {};
    // Reads _delegate again at each call, so the delegate must stay set and alive until the stream
    // operation returns.
    return [this](std::size_t block, std::size_t numBlocks) {
        return _delegate->cryptoProgressWasMade(this, block, numBlocks);
    };
}

VaultPackedStream VaultCrypto::packedStream() const
{
    return VaultPackedStream(PackedStreamCheckWord, blockSize());
}

int VaultCrypto::packAndEncryptStream(const std::uint8_t *bytes, std::size_t numBytes,
                                      bool notifyOfProgress)
{
    return packedStream().pack(
        bytes, numBytes, [this](std::uint8_t *blocks, std::size_t n) { encryptBlocks(blocks, n); },
        _outputStream, progressFunction(notifyOfProgress));
}

int VaultCrypto::decryptAndUnpackStream(const std::uint8_t *stream, std::size_t numBytes,
                                        bool notifyOfProgress)
{
    return packedStream().unpack(
        stream, numBytes, [this](std::uint8_t *blocks, std::size_t n) { decryptBlocks(blocks, n); },
        _outputStream, progressFunction(notifyOfProgress));
}
