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
    for (std::size_t offset = 0; offset < 256; offset += 16) {
        VaultBytes block(MagicData.begin() + offset, MagicData.begin() + offset + 16);
        key->encrypt(block.data());
        EXPECT_EQ(hexOf(block), hexOf(magic.data() + offset, 16)) << offset;
    }
    VaultMagicData again;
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
    for (const char *other : {"vault passwort", "Vault password", "x", "vault password "})
        EXPECT_FALSE(VaultKeyCheck::verifyCryptoObject(NewCryptoObjectWithPassword(other).get(),
                                                       stored.data()))
            << other;
    VaultBytes damaged = stored;
    damaged[255] ^= 1;
    EXPECT_FALSE(VaultKeyCheck::verifyCryptoObject(key.get(), damaged.data()));
    EXPECT_FALSE(VaultKeyCheck::verifyCryptoObject(nullptr, stored.data()));
    EXPECT_FALSE(VaultKeyCheck::verifyCryptoObject(key.get(), nullptr));
    // The stored bytes are not changed by the check.
    EXPECT_EQ(hexOf(stored), hexOf(magic.data(), 256));
}
