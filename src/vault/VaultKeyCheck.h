#pragma once

#include <cstdint>

class VaultCipher;

// Decides whether a cipher object's key is the one that made a stored key check value.
class VaultKeyCheck
{
public:
    VaultKeyCheck() = delete;

    // True when decrypting a copy of the 256 stored bytes gives MagicData. False for no
    // cipher object, no bytes or a block size of 0. The caller checks the stored length.
    static bool verifyCryptoObject(const VaultCipher *crypto, const std::uint8_t *encryptedMagicData);
};
