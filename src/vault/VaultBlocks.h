#pragma once

#include <cstdint>
#include <limits>
#include <optional>

// Counting whole cipher blocks. Sizes come from stored headers and may be anything a damaged
// or crafted file says, so the arithmetic never adds before it divides.

// The blocks of `blockSize` bytes (not 0) that hold `bytes` bytes.
constexpr std::uint64_t blocksFor(std::uint64_t bytes, std::uint64_t blockSize)
{
    return bytes / blockSize + (bytes % blockSize != 0 ? 1 : 0);
}

// `bytes` rounded up to whole blocks, or nothing when that does not fit in 64 bits.
constexpr std::optional<std::uint64_t> roundedUpToBlocks(std::uint64_t bytes, std::uint64_t blockSize)
{
    const std::uint64_t blocks = blocksFor(bytes, blockSize);
    if (blocks > std::numeric_limits<std::uint64_t>::max() / blockSize)
        return std::nullopt;
    return blocks * blockSize;
}
