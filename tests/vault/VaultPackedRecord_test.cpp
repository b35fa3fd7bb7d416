/*
 * Checks that `isValidUTF8` and the decoder `NSStringFromUTF8Bytes` agree on which byte strings
 * are text. Hand-picked sequences hold both to a stated answer, single bad bytes are moved through
 * a sixteen-byte ASCII run, and random strings compare the two answers with each other. The random
 * test has no expected result of its own, so only the fixed tables would show both being wrong in
 * the same way.
 */
#include "vault/VaultDatabaseHelpers.h"
#include "vault/VaultPackedRecord.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Whether the text loading makes of `bytes` is a string (not none).
bool loadsAsText(const std::string &bytes)
{
    // Null means refused. An empty input must give an empty string that is not null, or the
    // "empty" case below would fail.
    return !NSStringFromUTF8Bytes(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()).isNull();
}

} // namespace

TEST(VaultPackedRecord, TellsUTF8AsLoadingTextDoes)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "plain text, longer than eight bytes", true},
        {"two bytes", "caf\xc3\xa9", true},
        {"three bytes", "\xe2\x82\xac 100", true},
        {"four bytes", "key \xf0\x9f\x94\x91", true},
        {"the last code point", "\xf4\x8f\xbf\xbf", true},
        {"noncharacters", "\xef\xbf\xbe\xef\xbf\xbf", true},
        {"a byte-order mark", "\xef\xbb\xbftitle", true},
        {"a lone continuation byte", "a\x80", false},
        {"an overlong slash", "\xc0\xaf", false},
        {"an overlong two-byte form", "\xc1\xbf", false},
        {"an overlong three-byte form", "\xe0\x9f\xbf", false},
        {"an overlong four-byte form", "\xf0\x8f\xbf\xbf", false},
        {"a high surrogate", "\xed\xa0\x80", false},
        {"a low surrogate", "\xed\xbf\xbf", false},
        {"above the last code point", "\xf4\x90\x80\x80", false},
        {"a lead byte that never starts a sequence", "\xf5\x80\x80\x80", false},
        {"0xFF", "abcdefgh\xff", false},
        {"cut short at the end", "abc\xe2\x82", false},
        {"cut short by ASCII", "\xf0\x9f\x94z", false},
        {"a valid sequence after eight ASCII bytes", "abcdefgh\xc3\xa9", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << c.name;
        EXPECT_EQ(loadsAsText(c.bytes), c.valid) << c.name << " (loading as text)";
    }
}

// The ASCII run is checked a word at a time: a bad byte in any lane of either word is found.
TEST(VaultPackedRecord, RefusesOneBadByteAnywhereInAnASCIIRun)
{
    struct Case
    {
        const char *name;
        char byte;
    } cases[] = {
        {"a continuation byte", '\x80'},
        {"the last continuation byte", '\xbf'},
        {"an overlong lead", '\xc0'},
        {"a two-byte lead with nothing after it", '\xc3'},
        {"a four-byte lead with nothing after it", '\xf0'},
        {"0xFF", '\xff'},
    };
    for (const Case &c : cases) {
        for (std::size_t offset = 0; offset < 16; ++offset) {
            // A fresh copy for each offset keeps exactly one byte bad. Offsets 0 to 7 fall in the
            // first eight-byte word and 8 to 15 in the second, so offset 10 is the third byte of
            // the second.
            std::string bytes = "0123456789abcdef";
            bytes[offset] = c.byte;
            EXPECT_FALSE(isValidUTF8(bytes)) << c.name << " at offset " << offset;
            EXPECT_FALSE(isValidUTF8(bytes + "more ASCII")) << c.name << " at offset " << offset << ", more after";
        }
    }
}

// The alphabet has both sides of the second-byte limits: 0xE0 0x9F 0xBF is overlong while 0xE0
// 0xA0 0xBF is valid, and 0xF4 0x8F may begin a character while 0xF4 0x90 may not.
TEST(VaultPackedRecord, AgreesWithTheTextDecoderOnRandomBytes)
{
    // Bytes from every class that matters: ASCII, continuation bytes and each kind of lead.
    const unsigned char alphabet[] = {'a', 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                      0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF};
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(20261219);
    for (int i = 0; i < 200000; ++i) {
        // Lengths run from 0 to 11, on both sides of one eight-byte word.
        std::string bytes(random() % 12, '\0');
        for (char &b : bytes)
            b = char(alphabet[random() % sizeof alphabet]);
        ASSERT_EQ(isValidUTF8(bytes), loadsAsText(bytes)) << QByteArray::fromStdString(bytes).toHex().toStdString();
    }
}
