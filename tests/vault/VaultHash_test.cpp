/*
 * Checks SHA-256 hashing against published digests, then the two ways of asking for it: a static
 * call that returns a finished hash or throws, and an object that stays empty until it is given a
 * password and can be emptied again. Type 0 is the one type accepted here, with a 32-byte result.
 */
#include "VaultTestHelpers.h"

#include "vault/VaultHash.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(VaultHash, Fips180KnownAnswers)
{
    // The second message is 56 bytes long: with the 0x80 byte and the 8-byte length it needs 65,
    // so its padding spills into a second 64-byte block.
    const struct
    {
        std::string message;
        const char *digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &c : cases) {
        const auto hash = VaultHash::hashWithType(
            0, reinterpret_cast<const std::uint8_t *>(c.message.data()), c.message.size());
        ASSERT_NE(hash->data(), nullptr);
        EXPECT_EQ(hash->hashSize(), 32u);
        EXPECT_EQ(hash->hashType(), 0);
        EXPECT_EQ(hexOf(hash->data(), hash->hashSize()), c.digest) << c.message.size();
    }
}

TEST(VaultHash, RefusesBadParameters)
{
    const std::uint8_t byte = 'a';
    const struct
    {
        std::int32_t type;
        const std::uint8_t *bytes;
        std::size_t len;
    } cases[] = {{1, &byte, 1}, {-1, &byte, 1}, {0, nullptr, 1}, {0, &byte, 0}};
    for (const auto &c : cases) {
        try {
            VaultHash::hashWithType(c.type, c.bytes, c.len);
            ADD_FAILURE() << "no exception for type " << c.type << " len " << c.len;
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "Invalid hash parameters specified");
        }
    }
    // Asking for the size of an unknown type gives 0 rather than an exception.
    EXPECT_EQ(VaultHash::bufferSizeForHashType(0), 32u);
    EXPECT_EQ(VaultHash::bufferSizeForHashType(1), 0u);
}

TEST(VaultHash, GenerateAndFree)
{
    VaultHash hash(0);
    EXPECT_EQ(hash.data(), nullptr);
    // A null pointer or a zero length is ignored here without an exception, unlike in the static
    // call, and leaves no data.
    hash.generateFromPassword(nullptr, 3);
    hash.generateFromPassword(reinterpret_cast<const std::uint8_t *>("abc"), 0);
    EXPECT_EQ(hash.data(), nullptr);
    hash.generateFromPassword(reinterpret_cast<const std::uint8_t *>("abc"), 3);
    ASSERT_NE(hash.data(), nullptr);
    EXPECT_EQ(hexOf(hash.data(), 32),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    hash.freeData();
    EXPECT_EQ(hash.data(), nullptr);
}
