/*
 * Hashes the password bytes once with SHA-256 and hands the digest to VaultCrypto as its key.
 */
#include "vault/NewCryptoObjectWithPassword.h"

#include "vault/VaultCipherInfo.h"
#include "vault/VaultHash.h"

#include <cstring>
#include <exception>

std::unique_ptr<VaultCrypto> NewCryptoObjectWithPassword(const char *utf8Password)
{
    if (!utf8Password)
        return nullptr;
    const std::size_t length = std::strlen(utf8Password);
    if (length == 0)
        return nullptr;
    // Hashing and building the cipher object both allocate, so both sit inside the try and a
    // std::exception becomes null.
    try {
        const auto hash = VaultHash::hashWithType(
            VaultHash::HashTypeSHA256, reinterpret_cast<const std::uint8_t *>(utf8Password), length);
        if (!hash->data())
            return nullptr;
        return std::make_unique<VaultCrypto>(VaultCipherAES256, hash->data(), hash->hashSize());
    } catch (const std::exception &) {
        return nullptr;
    }
}
