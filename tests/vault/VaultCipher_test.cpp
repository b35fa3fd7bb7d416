/*
 * Checks the AES-256 layer from single blocks up to whole buffers, the key made from a password,
 * and the wiping of memory. Published test vectors pin down VaultCipher and VaultCrypto in both
 * directions. Keys made from passwords are compared through their effect: equal blocks are
 * encrypted in place and the results compared.
 */
#include "VaultTestHelpers.h"

#include "vault/Burn.h"
#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/OutOfMemoryError.h"
#include "vault/VaultCipher.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultCryptoDelegate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The fields are hex text. In ECB mode each 16-byte block is encrypted on its own, so a longer
// text can be checked block by block or in one call with the same result.
struct AesVector
{
    const char *key;
    const char *plaintext;
    const char *ciphertext;
};

// FIPS-197 appendix C.3 and the AES-256 ECB example of NIST SP 800-38A (F.1.5).
const AesVector kAesVectors[] = {
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
};

// The key must have 32 bytes; with another length the constructor throws std::invalid_argument.
VaultCrypto makeCrypto(const VaultBytes &key)
{
    return VaultCrypto(VaultCipherAES256, key.data(), std::uint32_t(key.size()));
}

} // namespace

TEST(VaultCipher, KnownAnswersBlockByBlock)
{
    for (const AesVector &v : kAesVectors) {
        const VaultBytes key = bytesFromHex(v.key);
        VaultCipher cipher(VaultCipherAES256, key.data(), std::uint32_t(key.size()));
        VaultBytes data = bytesFromHex(v.plaintext);
        // The cipher works in place on 16 bytes at a time, so the text must be a multiple of 16.
        // The second vector has 64 bytes and is done at offsets 0, 16, 32 and 48.
        for (std::size_t i = 0; i < data.size(); i += 16)
            cipher.encrypt(data.data() + i);
        EXPECT_EQ(hexOf(data), v.ciphertext);
        for (std::size_t i = 0; i < data.size(); i += 16)
            cipher.decrypt(data.data() + i);
        EXPECT_EQ(hexOf(data), v.plaintext);
    }
}

TEST(VaultCipher, KnownAnswersThroughWholeBuffers)
{
    for (const AesVector &v : kAesVectors) {
        VaultCrypto crypto = makeCrypto(bytesFromHex(v.key));
        VaultBytes data = bytesFromHex(v.plaintext);
        // The length is given in blocks, not bytes: 64 bytes are passed as 4.
        crypto.encryptBuffer(data.data(), data.size() / 16);
        EXPECT_EQ(hexOf(data), v.ciphertext);
        crypto.decryptBuffer(data.data(), data.size() / 16);
        EXPECT_EQ(hexOf(data), v.plaintext);
    }
}

TEST(VaultCipher, CipherTable)
{
    VaultCipherInfo info;
    ASSERT_TRUE(VaultCipher::getInfoForCipher(VaultCipherAES256, &info));
    EXPECT_EQ(info.cipher, 0);
    EXPECT_EQ(info.keyLength, 32u);
    EXPECT_EQ(info.blockSize, 16u);
    EXPECT_GT(info.contextSize, 0u);
    // The call needs somewhere to put its answer, so even a known cipher gives false without it.
    EXPECT_FALSE(VaultCipher::getInfoForCipher(VaultCipherAES256, nullptr));
    // An unknown cipher is reported by false and a block size of 0, not by an exception, so a
    // caller has to check before dividing by the size.
    for (std::int32_t unknown : {-1, 1, 2, 100}) {
        EXPECT_FALSE(VaultCipher::getInfoForCipher(unknown, &info)) << unknown;
        EXPECT_EQ(VaultCipher::blockSizeOfCipher(unknown), 0u) << unknown;
    }
    EXPECT_EQ(VaultCipher::blockSizeOfCipher(VaultCipherAES256), 16u);
}

// Each row spoils one parameter, so the message shows which check refused it. The key length must
// match exactly: 31 is refused, and so is 16, although AES itself has a 128-bit form.
TEST(VaultCipher, SetUpRefusesBadParameters)
{
    const VaultBytes key(32, 0x42);
    const struct
    {
        std::int32_t cipher;
        const std::uint8_t *key;
        std::uint32_t keyLen;
        const char *reason;
    } cases[] = {
        {0, nullptr, 32, "Invalid params not allowed"},
        {0, key.data(), 0, "Invalid params not allowed"},
        {1, key.data(), 32, "Invalid cipher specified"},
        {-1, key.data(), 32, "Invalid cipher specified"},
        {0, key.data(), 16, "Invalid keyLen specified. Doesn't match cipher expectation."},
        {0, key.data(), 31, "Invalid keyLen specified. Doesn't match cipher expectation."},
    };
    for (const auto &c : cases) {
        try {
            VaultCrypto crypto(c.cipher, c.key, c.keyLen);
            ADD_FAILURE() << "no exception for " << c.reason;
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), c.reason);
        }
    }
}

TEST(VaultCipher, BufferOperationsIgnoreEmptyInput)
{
    VaultCrypto crypto = makeCrypto(VaultBytes(32, 1));
    VaultBytes data(16, 7);
    crypto.encryptBuffer(data.data(), 0);
    // The block count is not zero here, so the null pointer alone has to stop the call before it
    // touches memory.
    crypto.encryptBuffer(nullptr, 4);
    EXPECT_EQ(data, VaultBytes(16, 7));
}

namespace {
// Keeps the arguments of each progress call in order and returns a preset answer, so a test can
// look at the reports afterwards.
class RecordingDelegate : public VaultCryptoDelegate
{
public:
    bool cryptoProgressWasMade(VaultCrypto *crypto, std::size_t currBlock,
                               std::size_t numBlocks) override
    {
        calls.push_back({crypto, currBlock, numBlocks});
        return answer;
    }
    struct Call
    {
        VaultCrypto *crypto;
        std::size_t block, count;
    };
    std::vector<Call> calls;
    bool answer = true;
};
} // namespace

TEST(VaultCipher, BufferProgressReportsEveryBlockAndGivesTheSameBytes)
{
    VaultCrypto crypto = makeCrypto(bytesFromHex(kAesVectors[1].key));
    RecordingDelegate delegate;
    delegate.answer = false; // ignored by buffer operations
    crypto.setDelegate(&delegate);
    VaultBytes data = bytesFromHex(kAesVectors[1].plaintext);
    crypto.encryptBuffer(data.data(), 4, true);
    // The answer was false on each call, yet all four blocks are encrypted.
    EXPECT_EQ(hexOf(data), kAesVectors[1].ciphertext);
    ASSERT_EQ(delegate.calls.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(delegate.calls[i].crypto, &crypto);
        // Blocks are numbered from 0, so the last report is block 3 of 4.
        EXPECT_EQ(delegate.calls[i].block, i);
        EXPECT_EQ(delegate.calls[i].count, 4u);
    }
    // Emptied so that a report from the decryption would show up.
    delegate.calls.clear();
    crypto.decryptBuffer(data.data(), 4); // the two-argument form reports nothing
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(hexOf(data), kAesVectors[1].plaintext);
}

TEST(VaultCipher, PasswordGivesTheSameKeyEveryTime)
{
    const auto a = NewCryptoObjectWithPassword("correct horse");
    const auto b = NewCryptoObjectWithPassword("correct horse");
    // Differs from the first password in the last letter only, which must still give another key.
    const auto other = NewCryptoObjectWithPassword("correct horsf");
    const auto single = NewCryptoObjectWithPassword("x");
    ASSERT_TRUE(a && b && other && single);
    // The blocks must start out equal, as a difference after encryption can then come only from
    // the key.
    VaultBytes blockA(16, 0x5a), blockB(16, 0x5a), blockOther(16, 0x5a);
    a->encrypt(blockA.data());
    b->encrypt(blockB.data());
    other->encrypt(blockOther.data());
    EXPECT_EQ(blockA, blockB);
    EXPECT_NE(blockA, blockOther);

    // The key is SHA-256 of the password's UTF-8 bytes: check against an explicit key.
    // SHA-256("abc") is the FIPS 180-2 example digest.
    const auto abc = NewCryptoObjectWithPassword("abc");
    VaultCrypto explicitKey =
        makeCrypto(bytesFromHex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    VaultBytes viaPassword(16, 0x11), viaKey(16, 0x11);
    abc->encrypt(viaPassword.data());
    explicitKey.encrypt(viaKey.data());
    EXPECT_EQ(viaPassword, viaKey);
}

// A null password, an empty one and one that begins with a zero byte have no bytes to hash. The
// result is a null pointer and not an exception, so callers must test it before use.
TEST(VaultCipher, PasswordWithoutBytesGivesNoCipherObject)
{
    EXPECT_EQ(NewCryptoObjectWithPassword(nullptr), nullptr);
    EXPECT_EQ(NewCryptoObjectWithPassword(""), nullptr);
    const char leadingZero[] = {'\0', 'a', 'b', '\0'};
    EXPECT_EQ(NewCryptoObjectWithPassword(leadingZero), nullptr);
    // Only the bytes before the first zero byte count.
    const char cut[] = {'a', 'b', 'c', '\0', 'd', '\0'};
    const auto cutKey = NewCryptoObjectWithPassword(cut);
    const auto abc = NewCryptoObjectWithPassword("abc");
    ASSERT_TRUE(cutKey && abc);
    VaultBytes x(16, 3), y(16, 3);
    cutKey->encrypt(x.data());
    abc->encrypt(y.data());
    EXPECT_EQ(x, y);
}

TEST(VaultCipher, BurnWipesBuffers)
{
    VaultBytes secret = bytesOf("the master password");
    const std::size_t length = secret.size();
    // Only the given number of bytes is cleared, from the start of the buffer.
    burn(secret.data(), 5);
    EXPECT_EQ(hexOf(secret.data(), 5), "0000000000");
    EXPECT_EQ(secret[5], 'a'); // "the m|aster": the rest is untouched
    burn(secret.data(), length);
    EXPECT_EQ(secret, VaultBytes(length, 0));
    burn(nullptr, 10); // harmless
    VaultBytes other = bytesOf("plaintext");
    burnAndRelease(other);
    EXPECT_TRUE(other.empty());
    // Clearing a vector keeps its capacity; a capacity of 0 shows that the memory was given back
    // too.
    EXPECT_EQ(other.capacity(), 0u);
}
