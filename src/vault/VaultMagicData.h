#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class VaultCipher;

// The plaintext of the key check value: a fixed constant of the file format. A vault stores
// it encrypted with its key; never change it.
inline constexpr std::size_t MagicDataSize = 256;
extern const std::array<std::uint8_t, MagicDataSize> MagicData;

// One key check value: MagicData encrypted with a key, block by block.
class VaultMagicData
{
public:
    VaultMagicData() = default;
    VaultMagicData(const VaultMagicData &) = delete;
    VaultMagicData &operator=(const VaultMagicData &) = delete;

    // Encrypts a copy of MagicData with the cipher object; false for no cipher object or a
    // block size of 0.
    bool generateUsingCryptoObject(const VaultCipher *crypto);
    // The 256 encrypted bytes, or null before a successful generate.
    const std::uint8_t *data() const { return _generated ? _data.data() : nullptr; }

private:
    std::array<std::uint8_t, MagicDataSize> _data{};
    bool _generated = false;
};
