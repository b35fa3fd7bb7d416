#include "vault/VaultPackedStream.h"

#include "vault/Burn.h"
#include "vault/VaultBlocks.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

void writeLE32(std::uint8_t *to, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        to[i] = std::uint8_t(value >> (8 * i));
}

std::uint32_t readLE32(const std::uint8_t *from)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(from[i]) << (8 * i);
    return value;
}

// The one work block of a call, wiped on every way out.
class WorkBlock
{
public:
    explicit WorkBlock(std::size_t size) : m_bytes(new (std::nothrow) std::uint8_t[size]), m_size(size) {}
    ~WorkBlock()
    {
        burn(m_bytes, m_size);
        delete[] m_bytes;
    }
    WorkBlock(const WorkBlock &) = delete;
    WorkBlock &operator=(const WorkBlock &) = delete;
    std::uint8_t *data() const { return m_bytes; }

private:
    std::uint8_t *m_bytes;
    std::size_t m_size;
};

bool reportStop(const VaultPackedStream::ProgressFunction &progress, std::size_t block,
                std::size_t numBlocks)
{
    return progress && !progress(block, numBlocks);
}

} // namespace

std::uint64_t VaultPackedStream::blockCount(std::uint64_t numBytes) const
{
    if (!usableBlockSize())
        return 0;
    // Block 0 holds the header before the bytes: what is left over of the last whole block,
    // with the header, needs one or two more.
    return numBytes / m_blockSize + blocksFor(numBytes % m_blockSize + HeaderSize, m_blockSize);
}

int VaultPackedStream::pack(const std::uint8_t *bytes, std::size_t numBytes,
                            const BlockFunction &encrypt, VaultBytes &output,
                            const ProgressFunction &progress) const
{
    if (!bytes || numBytes == 0 || numBytes > std::numeric_limits<std::uint32_t>::max()
        || !usableBlockSize() || !encrypt)
        return VaultCryptoResultBadArguments;
    burnAndClear(output); // its memory serves again: one object packs many rows

    const std::size_t B = m_blockSize;
    const std::size_t numBlocks = std::size_t(blockCount(numBytes));
    try {
        output.reserve(numBlocks * B);
    } catch (const std::bad_alloc &) {
        return VaultCryptoResultNoMemory;
    }

    // The plain blocks are laid out in `output` and encrypted there at once, so that
    // `output` never holds more plain bytes than the blocks about to be encrypted. Without
    // progress reports that is all of them, in one call; with them, one block at a time.
    const std::size_t step = progress ? 1 : numBlocks;
    std::size_t done = 0;
    for (std::size_t block = 0; block < numBlocks; block += step) {
        const std::size_t start = output.size();
        output.resize(start + step * B); // within the reserve; zeros
        std::uint8_t *to = output.data() + start;
        std::size_t offset = 0;
        if (block == 0) {
            writeLE32(to, m_checkWord);
            writeLE32(to + 4, std::uint32_t(numBytes));
            offset = HeaderSize;
        }
        const std::size_t take = std::min(numBytes - done, step * B - offset);
        std::memcpy(to + offset, bytes + done, take);
        done += take;
        encrypt(to, step);
        if (reportStop(progress, block, numBlocks))
            return VaultCryptoResultCancelled;
    }
    return VaultCryptoResultDone;
}

int VaultPackedStream::unpack(const std::uint8_t *stream, std::size_t streamLength,
                              const BlockFunction &decrypt, VaultBytes &output,
                              const ProgressFunction &progress) const
{
    if (!stream || !usableBlockSize() || !decrypt)
        return VaultCryptoResultBadArguments;
    burnAndClear(output); // its memory serves again: one object packs many rows

    const std::size_t B = m_blockSize;
    WorkBlock work(B);
    if (!work.data())
        return VaultCryptoResultNoMemory;
    if (streamLength < B)
        return VaultCryptoResultCheckWordMismatch;

    std::memcpy(work.data(), stream, B);
    decrypt(work.data(), 1);
    if (readLE32(work.data()) != m_checkWord)
        return VaultCryptoResultCheckWordMismatch;
    const std::uint32_t numBytes = readLE32(work.data() + 4);
    const std::size_t numBlocks = std::size_t(blockCount(numBytes));
    if (numBlocks > streamLength / B)
        return VaultCryptoResultCheckWordMismatch;
    try {
        // Room for the zeros of the last block while it is decrypted in place: the
        // buffer never moves, so no plain byte is left behind in a freed one.
        output.reserve(numBlocks * B);
    } catch (const std::bad_alloc &) {
        return VaultCryptoResultNoMemory;
    }

    std::size_t remaining = numBytes;
    const std::size_t first = std::min(remaining, B - HeaderSize);
    output.insert(output.end(), work.data() + HeaderSize, work.data() + HeaderSize + first);
    remaining -= first;
    if (reportStop(progress, 0, numBlocks))
        return VaultCryptoResultCancelled;
    // The following blocks are decrypted in `output`: all at once without progress
    // reports, else one at a time.
    const std::size_t step = progress ? 1 : std::max<std::size_t>(numBlocks, 1);
    for (std::size_t block = 1; block < numBlocks; block += step) {
        const std::size_t count = std::min(step, numBlocks - block);
        const std::size_t start = output.size();
        output.insert(output.end(), stream + block * B, stream + (block + count) * B);
        decrypt(output.data() + start, count);
        const std::size_t take = std::min(remaining, count * B);
        burn(output.data() + start + take, count * B - take);
        output.resize(start + take);
        remaining -= take;
        if (reportStop(progress, block + count - 1, numBlocks))
            return VaultCryptoResultCancelled;
    }
    return VaultCryptoResultDone;
}
