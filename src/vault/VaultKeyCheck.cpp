/*
 * Tests a key by decrypting the stored check value block by block, the reverse of
 * VaultMagicData::generateUsingCryptoObject, and comparing the result with MagicData.
 */
#include "vault/VaultKeyCheck.h"

#include "vault/Burn.h"
#include "vault/VaultCipher.h"
#include "vault/VaultMagicData.h"

#include <array>
#include <cstring>

bool VaultKeyCheck::verifyCryptoObject(const VaultCipher *crypto,
                                       const std::uint8_t *encryptedMagicData)
{
    if (!crypto || !encryptedMagicData || crypto->blockSize() == 0)
        return false;
    const std::size_t B = crypto->blockSize();
    // Blocks are decrypted in place, so the work is done on a copy and the stored bytes stay as
    // they are.
    std::array<std::uint8_t, MagicDataSize> copy;
    std::memcpy(copy.data(), encryptedMagicData, MagicDataSize);
    // With blocks of 16 the offsets run from 0 to 240; the bound keeps a block from passing the
    // end.
    for (std::size_t offset = 0; offset + B <= MagicDataSize; offset += B)
        crypto->decrypt(copy.data() + offset);
    std::uint8_t difference = 0;
    // A differing bit anywhere stays set in difference. There is no early exit, so the loop's
    // length does not depend on where the first mismatch lies.
    for (std::size_t i = 0; i < MagicDataSize; ++i)
        difference |= std::uint8_t(copy[i] ^ MagicData[i]);
    burn(copy.data(), copy.size());
    return difference == 0;
}
