#pragma once

#include "vault/VaultBytes.h"
#include "vault/VaultCryptoResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// The pack stream: the encrypted form of a byte string of n bytes (1 <= n < 2^32) for a block
// cipher of block size B, every block encrypted on its own with the same key.
//
//   block 0, bytes 0-3   check word (little-endian)
//   block 0, bytes 4-7   n (little-endian)
//   block 0, bytes 8..   the first min(n, B-8) bytes, then zeros
//   blocks 1..last       the following bytes, B per block; the last one filled up with zeros
//
// It has ceil((n + 8) / B) blocks. The layout is shared by every stream format; each format
// brings its own cipher (as block functions) and check word.
class VaultPackedStream
{
public:
    // Encrypts or decrypts `numBlocks` whole blocks of `blocks` in place.
    using BlockFunction = std::function<void(std::uint8_t *blocks, std::size_t numBlocks)>;
    // Called after each block with (block index from 0, block count); false stops the call
    // with VaultCryptoResultCancelled. An empty function means no progress reports.
    using ProgressFunction = std::function<bool(std::size_t block, std::size_t numBlocks)>;

    static constexpr std::size_t HeaderSize = 8;

    VaultPackedStream(std::uint32_t checkWord, std::size_t blockSize)
        : m_checkWord(checkWord), m_blockSize(blockSize)
    {
    }

    std::uint32_t checkWord() const { return m_checkWord; }
    std::size_t blockSize() const { return m_blockSize; }

    // Blocks of the stream of an `numBytes`-byte string.
    std::uint64_t blockCount(std::uint64_t numBytes) const;

    // Packs and encrypts `numBytes` bytes into `output`. Bad arguments (no bytes, 0 bytes,
    // 2^32 bytes or more, a block size of 8 or less) give 1 and leave `output` as it was;
    // otherwise `output` is wiped and refilled. On 5, `output` holds the blocks done so far.
    int pack(const std::uint8_t *bytes, std::size_t numBytes, const BlockFunction &encrypt,
             VaultBytes &output, const ProgressFunction &progress = {}) const;

    // Decrypts and unpacks a stream of `streamLength` bytes into `output` (exactly the n
    // packed bytes on 0). No stream or a bad block size gives 1 and leaves `output` alone;
    // otherwise `output` is wiped first. A wrong check word, or a stream shorter than one
    // block or than its header's n needs, gives 3 with `output` empty: nothing past
    // `streamLength` is ever read. On 5, `output` holds the bytes unpacked so far.
    int unpack(const std::uint8_t *stream, std::size_t streamLength, const BlockFunction &decrypt,
               VaultBytes &output, const ProgressFunction &progress = {}) const;

private:
    bool usableBlockSize() const { return m_blockSize > HeaderSize; }

    std::uint32_t m_checkWord;
    std::size_t m_blockSize;
};
