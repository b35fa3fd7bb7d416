/*
 * Tests the packed stream format: a check word and a length, four little-endian bytes each, then
 * the data and zero fill up to a whole block, all encrypted block by block. Most tests go through
 * the crypto object, which keeps the result of its last call as its output; the last ones drive
 * the format core directly with a cipher of their own. Between them they cover the layout, refusal
 * of foreign, damaged or short streams, progress and cancelling, and wiping of the reader's work
 * memory.
 */
#include "VaultTestHelpers.h"
#include "support/FreedMemoryWatch.h"

#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultCryptoDelegate.h"
#include "vault/VaultPackedStream.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <vector>

namespace {

// Counts up from 1, so the first data byte differs from the zero fill; after 255 the values go on
// from 0, as in the 1000-byte cases.
VaultBytes sequence(std::size_t n)
{
    VaultBytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t(1));
    return bytes;
}

// EXPECT_NE is used because the ASSERT macros return without a value, which a function with a
// result cannot do.
std::unique_ptr<VaultCrypto> crypto(const char *password = "pack key")
{
    auto c = NewCryptoObjectWithPassword(password);
    EXPECT_NE(c, nullptr);
    return c;
}

// Decrypts a whole stream without unpacking it, to look at the plaintext blocks.
VaultBytes plainBlocks(VaultCrypto &c, VaultBytes stream)
{
    // The count is in blocks, not bytes. The stream was taken by value, so decrypting in place
    // leaves the caller's copy encrypted.
    c.decryptBuffer(stream.data(), stream.size() / 16);
    return stream;
}

// Records each progress report and asks to stop at the chosen block. A stopAt beyond the last
// block makes it a plain recorder that never cancels.
class CancellingDelegate : public VaultCryptoDelegate
{
public:
    explicit CancellingDelegate(std::size_t stopAt) : m_stopAt(stopAt) {}
    bool cryptoProgressWasMade(VaultCrypto *, std::size_t currBlock, std::size_t numBlocks) override
    {
        // Recorded before the answer is given, so the report that cancels is in the list too:
        // stopping at block 2 leaves three entries.
        reports.push_back({currBlock, numBlocks});
        return currBlock != m_stopAt;
    }
    std::vector<std::pair<std::size_t, std::size_t>> reports;

private:
    std::size_t m_stopAt;
};

} // namespace

TEST(VaultPackedStream, CheckWordIsPinned)
{
    // Part of the stored file format: block 0 starts with the bytes "TLvs".
    EXPECT_EQ(VaultCrypto::PackedStreamCheckWord, 0x73764C54u);
    auto c = crypto();
    const VaultBytes data = bytesOf("hello");
    ASSERT_EQ(c->packAndEncryptStream(data.data(), data.size()), 0);
    const VaultBytes plain = plainBlocks(*c, c->outputStream());
    // Check word, length 5, the five letters and three zero fill bytes: 4 + 4 + 5 + 3 makes one
    // block of 16.
    EXPECT_EQ(hexOf(plain), "544c767305000000" "68656c6c6f000000");
}

TEST(VaultPackedStream, SizesAndLayout)
{
    const struct
    {
        // Blocks are (n + 8) / 16 rounded up: 8 bytes still fit beside the header in one block, 9
        // make 17 and need a second, and 1000 make 1008, which is exactly 63.
        std::size_t n, blocks;
    } cases[] = {{1, 1},  {7, 1},  {8, 1},  {9, 2},   {23, 2},  {24, 2},
                 {25, 3}, {40, 3}, {41, 4}, {100, 7}, {1000, 63}};
    auto c = crypto();
    for (const auto &tc : cases) {
        const VaultBytes data = sequence(tc.n);
        ASSERT_EQ(c->packAndEncryptStream(data.data(), data.size()), 0) << tc.n;
        const VaultBytes stream = c->outputStream();
        ASSERT_EQ(stream.size(), tc.blocks * 16) << tc.n;

        const VaultBytes plain = plainBlocks(*c, stream);
        EXPECT_EQ(le32At(plain, 0), VaultCrypto::PackedStreamCheckWord);
        EXPECT_EQ(le32At(plain, 4), tc.n);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), plain.begin() + 8)) << tc.n;
        // For n = 9 the data ends at byte 16, so bytes 17 to 31 must be zero.
        for (std::size_t i = 8 + tc.n; i < plain.size(); ++i)
            EXPECT_EQ(plain[i], 0) << "fill byte " << i << " of " << tc.n;

        ASSERT_EQ(c->decryptAndUnpackStream(stream.data(), stream.size()), 0) << tc.n;
        EXPECT_EQ(c->outputStream(), data) << tc.n;

        // Block by block, with progress reports, gives the same stream and bytes.
        CancellingDelegate never(std::size_t(-1));
        c->setDelegate(&never);
        ASSERT_EQ(c->packAndEncryptStream(data.data(), data.size(), true), 0) << tc.n;
        EXPECT_EQ(c->outputStream(), stream) << tc.n;
        ASSERT_EQ(c->decryptAndUnpackStream(stream.data(), stream.size(), true), 0) << tc.n;
        EXPECT_EQ(c->outputStream(), data) << tc.n;
        // Packing and unpacking each report once per block, hence twice the block count: 14
        // reports for 100 bytes.
        EXPECT_EQ(never.reports.size(), 2 * tc.blocks) << tc.n;
        // The delegate dies at the end of this pass while the crypto object lives on, so it is
        // detached first.
        c->setDelegate(nullptr);
    }
}

TEST(VaultPackedStream, BadArgumentsKeepThePreviousOutput)
{
    auto c = crypto();
    const VaultBytes data = sequence(20);
    ASSERT_EQ(c->packAndEncryptStream(data.data(), data.size()), 0);
    const VaultBytes before = c->outputStream();
    // Bad arguments must be found before the old output is dropped. A refused stream differs: it
    // leaves the output empty.
    EXPECT_EQ(c->packAndEncryptStream(nullptr, 5), VaultCryptoResultBadArguments);
    EXPECT_EQ(c->packAndEncryptStream(data.data(), 0), VaultCryptoResultBadArguments);
    EXPECT_EQ(c->decryptAndUnpackStream(nullptr, 16), VaultCryptoResultBadArguments);
    EXPECT_EQ(c->outputStream(), before);
}

TEST(VaultPackedStream, OtherKeyOrDamageIsRefused)
{
    auto writer = crypto("one key");
    auto reader = crypto("another key");
    const VaultBytes data = sequence(30);
    ASSERT_EQ(writer->packAndEncryptStream(data.data(), data.size()), 0);
    VaultBytes stream = writer->outputStream();

    // Gives the reader some output first, so that finding it empty afterwards proves the refusal
    // cleared it.
    const VaultBytes seed = sequence(3);
    ASSERT_EQ(reader->packAndEncryptStream(seed.data(), seed.size()), 0);
    EXPECT_EQ(reader->decryptAndUnpackStream(stream.data(), stream.size()),
              VaultCryptoResultCheckWordMismatch);
    EXPECT_TRUE(reader->outputStream().empty());

    stream[2] ^= 0x40; // damage in block 0
    // The key is right this time, but one flipped bit garbles the whole of block 0 when it is
    // decrypted, and the check word with it.
    EXPECT_EQ(writer->decryptAndUnpackStream(stream.data(), stream.size()),
              VaultCryptoResultCheckWordMismatch);
    EXPECT_TRUE(writer->outputStream().empty());
}

TEST(VaultPackedStream, ShortStreamsAreRefusedWithoutReadingPastTheEnd)
{
    auto c = crypto();
    // Streams whose block 0 is a valid header claiming n bytes, cut to `length` bytes.
    // Each stream lives in a buffer of exactly its length, so a read past it is caught by
    // the address sanitizer run.
    const struct
    {
        // The large values catch sums done in 32 bits. 0xFFFFFFE9 + 8 + 15 would wrap to 0 and ask
        // for no blocks at all; 0xFFFFFFFF would wrap to 22 and ask for one, so a 16-byte stream
        // would seem complete. The small ones are plainly short: 100 bytes need 7 blocks, or 112
        // bytes, and 96 is one block less.
        std::uint32_t n;
        std::size_t length;
    } cases[] = {
        {0, 0},           {0, 15},          {8, 15},          {9, 16},
        {100, 16},        {100, 96},        {0xFFFFFFF8u, 16}, {0xFFFFFFFFu, 16},
        {0xFFFFFFFFu, 32}, {0xFFFFFFE9u, 16}, {0xFFFFFFE9u, 48}, {0x80000000u, 64},
    };
    for (const auto &tc : cases) {
        // The header is built by hand because packing writes only the true length. Both fields go
        // in lowest byte first.
        VaultBytes block0(16, 0);
        for (int i = 0; i < 4; ++i) {
            block0[i] = std::uint8_t(VaultCrypto::PackedStreamCheckWord >> (8 * i));
            block0[4 + i] = std::uint8_t(tc.n >> (8 * i));
        }
        c->encryptBuffer(block0.data(), 1);
        VaultBytes stream(tc.length, 0xAB);
        // Lengths below 16 cut the header block itself, so no more of it is copied than the stream
        // can hold.
        std::copy_n(block0.begin(), std::min<std::size_t>(16, tc.length), stream.begin());
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[tc.length ? tc.length : 1]);
        std::copy(stream.begin(), stream.end(), exact.get());
        // An empty stream behind a real pointer counts as a mismatch, while a null pointer counts
        // as bad arguments.
        EXPECT_EQ(c->decryptAndUnpackStream(exact.get(), tc.length),
                  VaultCryptoResultCheckWordMismatch)
            << "n " << tc.n << " length " << tc.length;
        EXPECT_TRUE(c->outputStream().empty());
    }
}

TEST(VaultPackedStream, TheReaderTakesExactlyEnoughBlocksAndRefusesFewer)
{
    // Streams of n packed bytes (blocks: their known block count), offered at lengths around
    // what their header needs, read in one call and block by block. Each lies in a buffer of
    // exactly its length, so that a read past it shows in the address sanitizer run.
    const struct
    {
        std::size_t n, blocks;
    } sizes[] = {{1, 1}, {8, 1}, {9, 2}, {24, 2}, {25, 3}, {40, 3}, {1000, 63}};
    auto c = crypto();
    for (const auto &size : sizes) {
        const VaultBytes data = sequence(size.n);
        ASSERT_EQ(c->packAndEncryptStream(data.data(), data.size()), 0);
        const VaultBytes whole = c->outputStream();
        ASSERT_EQ(whole.size(), size.blocks * 16);
        const struct
        {
            const char *name;
            std::size_t length;
            // With n = 9 the whole stream is 32 bytes, so 31 and 16 are tried as the short ones. A
            // partial last block counts as missing.
            int result;
        } lengths[] = {
            {"exactly enough", whole.size(), VaultCryptoResultDone},
            {"one byte short", whole.size() - 1, VaultCryptoResultCheckWordMismatch},
            {"one block short", whole.size() - 16, VaultCryptoResultCheckWordMismatch},
        };
        for (const auto &length : lengths) {
            for (const bool blockByBlock : {false, true}) {
                SCOPED_TRACE(testing::Message() << "n " << size.n << ", " << length.name
                                                << (blockByBlock ? ", block by block" : ""));
                CancellingDelegate never(std::size_t(-1));
                c->setDelegate(&never);
                // One block short of a one-block stream is 0 bytes, so at least one byte is
                // allocated.
                std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[std::max<std::size_t>(length.length, 1)]);
                std::copy_n(whole.begin(), length.length, exact.get());
                EXPECT_EQ(c->decryptAndUnpackStream(exact.get(), length.length, blockByBlock), length.result);
                // The crypto object is reused, so a refused read must also drop what the pass
                // before it left in the output.
                EXPECT_EQ(c->outputStream(), length.result == VaultCryptoResultDone ? data : VaultBytes());
                c->setDelegate(nullptr);
            }
        }
    }
}

// Packing refuses zero bytes, so this header is made by hand. It needs (0 + 8 + 15) / 16 = 1
// block, which is there, and reading it succeeds with no data.
TEST(VaultPackedStream, HeaderOfZeroLengthUnpacksToNothing)
{
    auto c = crypto();
    VaultBytes block0(16, 0);
    for (int i = 0; i < 4; ++i)
        block0[i] = std::uint8_t(VaultCrypto::PackedStreamCheckWord >> (8 * i));
    c->encryptBuffer(block0.data(), 1);
    // Leaves three packed bytes' worth of output behind, so that the empty result below must come
    // from the unpacking.
    const VaultBytes seed = sequence(3);
    ASSERT_EQ(c->packAndEncryptStream(seed.data(), seed.size()), 0);
    EXPECT_EQ(c->decryptAndUnpackStream(block0.data(), block0.size()), 0);
    EXPECT_TRUE(c->outputStream().empty());
}

TEST(VaultPackedStream, EqualPlainBlocksGiveEqualCipherBlocks)
{
    auto a = crypto("same");
    auto b = crypto("same");
    // The first 8 bytes share block 0 with the header; the other 32 fill blocks 1 and 2 exactly,
    // with no fill bytes to make them differ.
    VaultBytes data(8 + 32, 0);
    std::fill(data.begin() + 8, data.end(), 0x77); // plain blocks 1 and 2 are equal
    ASSERT_EQ(a->packAndEncryptStream(data.data(), data.size()), 0);
    ASSERT_EQ(b->packAndEncryptStream(data.data(), data.size()), 0);
    const VaultBytes &s = a->outputStream();
    ASSERT_EQ(s.size(), 48u);
    // Two separate objects with the same password give the same stream: no random salt or starting
    // value goes in.
    EXPECT_EQ(s, b->outputStream());
    // Each block is encrypted without regard to its position or neighbours, so repeated plaintext
    // stays visible as repeated blocks. Chaining the blocks would change the stored format.
    EXPECT_TRUE(std::equal(s.begin() + 16, s.begin() + 32, s.begin() + 32));
}

TEST(VaultPackedStream, ProgressAndCancel)
{
    auto c = crypto();
    const VaultBytes data = sequence(50); // 4 blocks
    // Stops at the first, a middle and the last of the 4 blocks. Even at the last, when all output
    // is already made, the result is a cancel.
    for (std::size_t stopAt : {0u, 2u, 3u}) {
        CancellingDelegate delegate(stopAt);
        c->setDelegate(&delegate);
        EXPECT_EQ(c->packAndEncryptStream(data.data(), data.size(), true), VaultCryptoResultCancelled);
        // A block is added to the output before it is reported, so stopping at block 2 leaves 48
        // bytes, the reported block included.
        EXPECT_EQ(c->outputStream().size(), (stopAt + 1) * 16);
        ASSERT_EQ(delegate.reports.size(), stopAt + 1);
        for (std::size_t i = 0; i <= stopAt; ++i)
            EXPECT_EQ(delegate.reports[i], std::make_pair(i, std::size_t(4)));
    }

    CancellingDelegate never(99);
    c->setDelegate(&never);
    ASSERT_EQ(c->packAndEncryptStream(data.data(), data.size(), true), 0);
    const VaultBytes stream = c->outputStream();
    EXPECT_EQ(never.reports.size(), 4u);

    CancellingDelegate stopSecond(1);
    c->setDelegate(&stopSecond);
    // A cancelled read keeps the plain bytes it has so far, unlike a refused one, so a caller has
    // to look at the result and not just at the output.
    EXPECT_EQ(c->decryptAndUnpackStream(stream.data(), stream.size(), true),
              VaultCryptoResultCancelled);
    // Block 0 carries 8 data bytes, block 1 another 16.
    EXPECT_EQ(c->outputStream(), VaultBytes(data.begin(), data.begin() + 24));

    // Without the flag the delegate hears nothing.
    CancellingDelegate silent(0);
    c->setDelegate(&silent);
    EXPECT_EQ(c->decryptAndUnpackStream(stream.data(), stream.size()), 0);
    EXPECT_TRUE(silent.reports.empty());
    EXPECT_EQ(c->outputStream(), data);
    c->setDelegate(nullptr);
}

TEST(VaultPackedStream, OutputChangesWithEveryCall)
{
    auto c = crypto();
    const VaultBytes data = bytesOf("secret text of the item");
    ASSERT_EQ(c->packAndEncryptStream(data.data(), data.size()), 0);
    // Kept as a copy, because the next call on the same object replaces the output with the
    // plaintext.
    const VaultBytes stream = c->outputStream();
    EXPECT_NE(stream, data);
    ASSERT_EQ(c->decryptAndUnpackStream(stream.data(), stream.size()), 0);
    EXPECT_EQ(c->outputStream(), data);
    c->clearOutputStream();
    EXPECT_TRUE(c->outputStream().empty());
}

TEST(VaultPackedStream, CoreTakesItsCipherAndCheckWord)
{
    // Another format on the same layout: its own block function and check word.
    const auto xorBlocks = [](std::uint8_t *blocks, std::size_t n) {
        // XOR with a constant undoes itself, so one function can serve both for packing and for
        // unpacking.
        for (std::size_t i = 0; i < n * 16; ++i)
            blocks[i] ^= 0xA5;
    };
    // The same layout and block size with different check words: each format must refuse the
    // other's streams even when the cipher is the same.
    const VaultPackedStream first(0x11223344u, 16), second(0x55667788u, 16);
    const VaultBytes data = sequence(20);
    VaultBytes stream, out;
    ASSERT_EQ(first.pack(data.data(), data.size(), xorBlocks, stream), 0);
    ASSERT_EQ(stream.size(), 32u);
    // The lowest byte of 0x11223344 comes first, and the length starts at byte 4, where 20 fits in
    // a single byte.
    EXPECT_EQ(stream[0], 0x44 ^ 0xA5);
    EXPECT_EQ(stream[4], 20 ^ 0xA5);
    ASSERT_EQ(first.unpack(stream.data(), stream.size(), xorBlocks, out), 0);
    EXPECT_EQ(out, data);
    // The output still holds the data from the successful read above, so this also shows that the
    // refusal empties it.
    EXPECT_EQ(second.unpack(stream.data(), stream.size(), xorBlocks, out),
              VaultCryptoResultCheckWordMismatch);
    EXPECT_TRUE(out.empty());

    // A block of 8 bytes would be filled by the header alone; both directions refuse that size as
    // a bad argument.
    const VaultPackedStream tooSmall(1, 8);
    EXPECT_EQ(tooSmall.pack(data.data(), data.size(), xorBlocks, stream), VaultCryptoResultBadArguments);
    EXPECT_EQ(tooSmall.unpack(stream.data(), stream.size(), xorBlocks, out), VaultCryptoResultBadArguments);
    // The largest string: 2^32 - 1 bytes and the header need 2^28 + 1 blocks.
    EXPECT_EQ(first.blockCount(0xFFFFFFFFull), 0x10000001ull);
}

TEST(VaultPackedStream, BlockCountsNeverWrapAround)
{
    // The count for any stated length, compared with the same sum done in 128 bits.
    const std::uint64_t lengths[] = {0, 7, 8, 9, 23, 24, 25, 0xFFFFFFFFull, UINT64_MAX - 23, UINT64_MAX - 8,
                                     UINT64_MAX - 7, UINT64_MAX};
    for (const std::size_t blockSize : {std::size_t(16), std::size_t(32)}) {
        const VaultPackedStream stream(0, blockSize);
        for (const std::uint64_t length : lengths) {
            SCOPED_TRACE(testing::Message() << blockSize << " / " << length);
            const unsigned __int128 exact =
                (static_cast<unsigned __int128>(length) + VaultPackedStream::HeaderSize + blockSize - 1) / blockSize;
            // The exact count fits in 64 bits again, since the sum has been divided by at least
            // 16.
            EXPECT_EQ(stream.blockCount(length), static_cast<std::uint64_t>(exact));
        }
    }
}

TEST(VaultPackedStream, TheReadersWorkBlockIsWipedOnEveryWayOut)
{
    // Block 0 is decrypted in the reader's one work block: it holds the header and the first
    // plain bytes until the block is freed, wiped, whichever way the call ends.
    const auto xorBlocks = [](std::uint8_t *blocks, std::size_t n) {
        for (std::size_t i = 0; i < n * 16; ++i)
            blocks[i] ^= 0xA5;
    };
    const VaultPackedStream format(0x11223344u, 16);
    const VaultBytes data = sequence(40);
    VaultBytes whole, foreign;
    ASSERT_EQ(format.pack(data.data(), data.size(), xorBlocks, whole), 0);
    ASSERT_EQ(VaultPackedStream(0x55667788u, 16).pack(data.data(), data.size(), xorBlocks, foreign), 0);
    // 40 bytes and the header make 48, so three blocks are needed and two are left here.
    const VaultBytes cut(whole.begin(), whole.begin() + 32);
    const struct
    {
        const char *name;
        const VaultBytes &stream;
        bool stopAtFirstReport;
        int result;
    } cases[] = {
        {"read to the end", whole, false, VaultCryptoResultDone},
        {"read to the end, block by block", whole, true, VaultCryptoResultCancelled},
        {"another check word", foreign, false, VaultCryptoResultCheckWordMismatch},
        {"fewer blocks than the header needs", cut, false, VaultCryptoResultCheckWordMismatch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The work block's address is known only once the reader hands it to the cipher, so the
        // watch starts empty and is set up inside the first decrypt call, before any plaintext is
        // in the block.
        std::optional<FreedMemoryWatch> workBlock;
        const auto decrypt = [&](std::uint8_t *blocks, std::size_t n) {
            if (!workBlock)
                workBlock.emplace(blocks, 16);
            xorBlocks(blocks, n);
        };
        VaultPackedStream::ProgressFunction progress;
        // Refusing to go on at the first report makes the read end early as cancelled; the other
        // cases pass an empty function and so get no reports.
        if (c.stopAtFirstReport)
            progress = [](std::size_t, std::size_t) { return false; };
        VaultBytes out;
        EXPECT_EQ(format.unpack(c.stream.data(), c.stream.size(), decrypt, out, progress), c.result);
        // The order matters: the watch must exist before it is asked anything, and the wipe can be
        // judged only once the block has been freed. ASSERT stops the test if either fails.
        ASSERT_TRUE(workBlock.has_value());
        ASSERT_TRUE(workBlock->freed());
        EXPECT_TRUE(workBlock->wipedWhenFreed()) << hexOf(workBlock->bytesWhenFreed());
    }
}
