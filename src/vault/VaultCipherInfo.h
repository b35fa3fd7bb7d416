#pragma once

#include <cstdint>

// One row of the cipher table: what a cipher id needs for its key schedule.
struct VaultCipherInfo
{
    std::int32_t cipher = -1;
    std::uint32_t contextSize = 0; // encryption schedule followed by decryption schedule
    std::uint32_t keyLength = 0;   // bytes
    std::uint32_t blockSize = 0;   // bytes
};

// The only cipher of the vault: AES with a 256-bit key.
inline constexpr std::int32_t VaultCipherAES256 = 0;
