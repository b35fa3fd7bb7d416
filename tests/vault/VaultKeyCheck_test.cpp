/*
 * Pins the 256-byte constant from which key check values are made, the value that one password
 * gives, and which keys and inputs the check accepts. A value is made by encrypting the constant
 * with a password's key, and a later key passes only if it can be matched with the stored value.
 * The generator holds no data until it succeeds.
 */
#include "VaultTestHelpers.h"

#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/VaultHash.h"
#include "vault/VaultKeyCheck.h"
#include "vault/VaultMagicData.h"

#include <gtest/gtest.h>

TEST(VaultKeyCheck, MagicDataIsPinned)
{
    // The plaintext of every stored key check value: changing it locks out every vault.
    const auto digest = VaultHash::hashWithType(0, MagicData.data(), MagicData.size());
    // The digest covers all the bytes, so a change anywhere shows; the comparison below covers
    // only the readable start.
    EXPECT_EQ(hexOf(digest->data(), 32),
              "1e4540cee3e93aa9eca7964acb5b98431dc29d79a3d382ef1bd55730ffdab6b8");
    EXPECT_EQ(std::string(MagicData.begin(), MagicData.begin() + 26), "Tessaloom vault key check.");
}

TEST(VaultKeyCheck, GeneratedValueIsMagicDataEncryptedBlockByBlock)
{
    const auto key = NewCryptoObjectWithPassword("vault password");
    ASSERT_NE(key, nullptr);
    VaultMagicData magic;
    EXPECT_EQ(magic.data(), nullptr);
    ASSERT_TRUE(magic.generateUsingCryptoObject(key.get()));
    ASSERT_NE(magic.data(), nullptr);
    // MagicData through AES-256 in ECB mode with the key SHA-256("vault password"), worked
    // out with another AES implementation: 16 blocks, each on its own.
    const char *const expected[16] = {
        "1672fe47e0427b7bb7289db5941d0a7e", "ed43664c9f7d7a9f98106f7d83549231",
        "bbcb2677a6689c5695b27747c0234486", "6b9b4a2c7ca100f330236de7f143703f",
        "15e6b72c697faca11961e127ac56c677", "e5319611298b115c865e9167a16348c5",
        "e09cefd85038d8d9b9bf88459c9d18f6", "58329141aa5593ef25397beb3f0b8cf5",
        "e374a423391107f0da1a4da1d7930170", "d1777a15d6d1365418647e7c8cdd72e6",
        "062e0d886c84219b9dc704ab632c6701", "466a7ca8d7f5794a38b37a6eab31d69e",
        "4255bc3878948e82c32db584c72d46af", "172f1014974a4c2c9f86f177b50d1365",
        "fc7601ac457370592e59e2d01962708e", "464d0bf0da7c836ee0845a62d6c4e6e0",
    };
    // Comparing 16 bytes at a time names the block that differs when this fails.
    for (std::size_t block = 0; block < 16; ++block)
        EXPECT_EQ(hexOf(magic.data() + 16 * block, 16), expected[block]) << "block " << block;
    VaultMagicData again;
    // The temporary key object lives until the end of the full expression, so the raw pointer
    // stays valid for the call. The equal result shows that nothing random goes into the value.
    ASSERT_TRUE(again.generateUsingCryptoObject(NewCryptoObjectWithPassword("vault password").get()));
    EXPECT_EQ(hexOf(again.data(), 256), hexOf(magic.data(), 256));

    VaultMagicData none;
    EXPECT_FALSE(none.generateUsingCryptoObject(nullptr));
    EXPECT_EQ(none.data(), nullptr);
}

TEST(VaultKeyCheck, VerifiesOnlyTheKeyThatMadeIt)
{
    const auto key = NewCryptoObjectWithPassword("vault password");
    VaultMagicData magic;
    ASSERT_TRUE(magic.generateUsingCryptoObject(key.get()));
    const VaultBytes stored(magic.data(), magic.data() + 256);

    EXPECT_TRUE(VaultKeyCheck::verifyCryptoObject(key.get(), stored.data()));
    // The wrong passwords differ by one letter, by case, wholly, and by a trailing space:
    // passwords are neither trimmed nor folded to one case.
    for (const char *other : {"vault passwort", "Vault password", "x", "vault password "})
        EXPECT_FALSE(VaultKeyCheck::verifyCryptoObject(NewCryptoObjectWithPassword(other).get(),
                                                       stored.data()))
            << other;
    VaultBytes damaged = stored;
    // Blocks are encrypted separately, so a flip in byte 255 touches the last block alone;
    // refusing it shows that the check reads to the end.
    damaged[255] ^= 1;
    EXPECT_FALSE(VaultKeyCheck::verifyCryptoObject(key.get(), damaged.data()));
    EXPECT_FALSE(VaultKeyCheck::verifyCryptoObject(nullptr, stored.data()));
    EXPECT_FALSE(VaultKeyCheck::verifyCryptoObject(key.get(), nullptr));
    // The stored bytes are not changed by the check.
    EXPECT_EQ(hexOf(stored), hexOf(magic.data(), 256));
}
