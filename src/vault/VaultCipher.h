#pragma once

#include "vault/VaultCipherInfo.h"

#include <cstddef>
#include <cstdint>

// One block cipher with its key: AES-256 in the vault. The key schedules are built once and
// only read afterwards, so the block operations may run on several threads at once. The
// schedules are wiped when the object goes.
class VaultCipher
{
public:
    // Copies the cipher table's row for `cipher` into `info`; false for an unknown id or a
    // null `info`.
    static bool getInfoForCipher(std::int32_t cipher, VaultCipherInfo *info);
    // The block size of `cipher`, 0 for an unknown id.
    static std::uint32_t blockSizeOfCipher(std::int32_t cipher);

    // Raises std::invalid_argument for a null key or a key length of 0 ("Invalid params not
    // allowed"), an unknown cipher ("Invalid cipher specified") or a key length that is not the
    // cipher's ("Invalid keyLen specified. Doesn't match cipher expectation."), and
    // OutOfMemoryError when the key schedules cannot be allocated.
    VaultCipher(std::int32_t cipher, const std::uint8_t *key, std::uint32_t keyLen);
    virtual ~VaultCipher();
    VaultCipher(const VaultCipher &) = delete;
    VaultCipher &operator=(const VaultCipher &) = delete;

    // Encrypts or decrypts one block in place.
    void encrypt(std::uint8_t *block) const;
    void decrypt(std::uint8_t *block) const;

    std::uint32_t blockSize() const;
    std::int32_t cipher() const { return _cipher; }

protected:
    // Each of `numBlocks` blocks in place, on its own (no chaining): the same bytes as block
    // by block, in one call into the cipher library.
    void encryptBlocks(std::uint8_t *buffer, std::size_t numBlocks) const;
    void decryptBlocks(std::uint8_t *buffer, std::size_t numBlocks) const;

private:
    std::int32_t _cipher;
    std::uint8_t *_contextData = nullptr;
    std::uint32_t _contextDataSize = 0;
};
