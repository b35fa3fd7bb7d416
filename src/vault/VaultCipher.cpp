/*
 * Holds an expanded AES-256 key and applies Nettle's block functions in place. The constructor
 * checks its arguments against the cipher table, then builds the schedules for both directions in
 * one heap block, which the destructor wipes and frees. Between those two points the block is only
 * read. Single-block calls pass through the multi-block ones, so both give the same bytes.
 */
#include "vault/VaultCipher.h"

#include "vault/Burn.h"
#include "vault/OutOfMemoryError.h"

#include <nettle/aes.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Decryption has its own round keys, so both sets are kept. They are plain C structs, which lets
// the memory be wiped and freed without a destructor call.
struct Aes256Schedules
{
    aes256_ctx encrypt;
    aes256_ctx decrypt;
};

constexpr VaultCipherInfo VaultCiphers[] = {
    {VaultCipherAES256, sizeof(Aes256Schedules), AES256_KEY_SIZE, AES_BLOCK_SIZE},
};

const VaultCipherInfo *findCipher(std::int32_t cipher)
{
    for (const VaultCipherInfo &row : VaultCiphers) {
        if (row.cipher == cipher)
            return &row;
    }
    return nullptr;
}

} // namespace

bool VaultCipher::getInfoForCipher(std::int32_t cipher, VaultCipherInfo *info)
{
    const VaultCipherInfo *row = findCipher(cipher);
    if (!row || !info)
        return false;
    *info = *row;
    return true;
}

std::uint32_t VaultCipher::blockSizeOfCipher(std::int32_t cipher)
{
    const VaultCipherInfo *row = findCipher(cipher);
    return row ? row->blockSize : 0;
}

VaultCipher::VaultCipher(std::int32_t cipher, const std::uint8_t *key, std::uint32_t keyLen)
    : _cipher(cipher)
{
    if (!key || keyLen == 0)
        throw std::invalid_argument("Invalid params not allowed");
    const VaultCipherInfo *row = findCipher(cipher);
    if (!row)
        throw std::invalid_argument("Invalid cipher specified");
    // Nettle's key set-up takes no length and reads 32 bytes from the pointer, so a shorter key
    // has to be refused here.
    if (keyLen != row->keyLength)
        throw std::invalid_argument("Invalid keyLen specified. Doesn't match cipher expectation.");
    // A constructor that throws never runs its destructor, so all checks come before this
    // allocation; a throw added after it would leak the block and leave key material unwiped.
    _contextData = static_cast<std::uint8_t *>(std::calloc(1, row->contextSize));
    if (!_contextData)
        throw OutOfMemoryError("Failed to allocate cipher context.");
    _contextDataSize = row->contextSize;
    // Nettle's key set-up cannot fail once the key length is right.
    auto *schedules = new (_contextData) Aes256Schedules;
    aes256_set_encrypt_key(&schedules->encrypt, key);
    aes256_set_decrypt_key(&schedules->decrypt, key);
}

VaultCipher::~VaultCipher()
{
    burn(_contextData, _contextDataSize);
    std::free(_contextData);
}

std::uint32_t VaultCipher::blockSize() const
{
    return blockSizeOfCipher(_cipher);
}

void VaultCipher::encrypt(std::uint8_t *block) const
{
    encryptBlocks(block, 1);
}

void VaultCipher::decrypt(std::uint8_t *block) const
{
    decryptBlocks(block, 1);
}

void VaultCipher::encryptBlocks(std::uint8_t *buffer, std::size_t numBlocks) const
{
    if (!buffer || numBlocks == 0 || _cipher != VaultCipherAES256)
        return;
    const auto *schedules = reinterpret_cast<const Aes256Schedules *>(_contextData);
    // Nettle wants the length in bytes and a whole number of blocks: 3 blocks give 48. Source and
    // destination may be the same buffer.
    aes256_encrypt(&schedules->encrypt, numBlocks * AES_BLOCK_SIZE, buffer, buffer);
}

void VaultCipher::decryptBlocks(std::uint8_t *buffer, std::size_t numBlocks) const
{
    if (!buffer || numBlocks == 0 || _cipher != VaultCipherAES256)
        return;
    const auto *schedules = reinterpret_cast<const Aes256Schedules *>(_contextData);
    aes256_decrypt(&schedules->decrypt, numBlocks * AES_BLOCK_SIZE, buffer, buffer);
}
