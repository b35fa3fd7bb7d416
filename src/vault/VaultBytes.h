#pragma once

#include <cstdint>
#include <vector>

// A byte buffer that may hold plaintext. Copies are deep (no shared storage), so wiping
// one never touches another.
using VaultBytes = std::vector<std::uint8_t>;

// Wipes the bytes with burn, then empties and frees the buffer.
void burnAndRelease(VaultBytes &bytes) noexcept;
// Wipes the bytes with burn and empties the buffer, keeping its memory for the next use.
void burnAndClear(VaultBytes &bytes) noexcept;
