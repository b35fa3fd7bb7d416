/*
 * Builds the fixed plaintext once and encrypts a copy of it into a key check value. VaultKeyCheck
 * walks the same block offsets to undo this, so the two loops must change together.
 */
#include "vault/VaultMagicData.h"

#include "vault/VaultCipher.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kMagicText[] =
    "Tessaloom vault key check. This block of text is encrypted with the key made from the master "
    "password when a vault is created; a password opens the vault only when its key turns the "
    "stored blocks back into exactly these bytes. .............................";
// The literal has 257 bytes with its closing zero, which the copy below leaves out. An edit that
// changes the length does not compile.
static_assert(sizeof kMagicText == MagicDataSize + 1, "MagicData is exactly 256 bytes");

std::array<std::uint8_t, MagicDataSize> makeMagicData()
{
    std::array<std::uint8_t, MagicDataSize> bytes{};
    std::memcpy(bytes.data(), kMagicText, MagicDataSize);
    return bytes;
}
} // namespace

// Filled during static initialization, so another file's static initializer must not rely on it.
const std::array<std::uint8_t, MagicDataSize> MagicData = makeMagicData();

bool VaultMagicData::generateUsingCryptoObject(const VaultCipher *crypto)
{
    if (!crypto || crypto->blockSize() == 0)
        return false;
    const std::size_t B = crypto->blockSize();
    // Starts from the plaintext each time, so a second call replaces the value and does not
    // encrypt it twice. A refused call leaves an earlier value in place.
    _data = MagicData;
    for (std::size_t offset = 0; offset + B <= MagicDataSize; offset += B)
        crypto->encrypt(_data.data() + offset);
    _generated = true;
    return true;
}
