// AES-256 buffer throughput of the vault's cipher object, each direction paired with
// OpenSSL's EVP AES-256-ECB on the same 16 KB chunks in the same run.
#include "BenchSupport.h"

#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/VaultCrypto.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace {

// 1,024 AES blocks of 16 bytes. The size must stay a multiple of 16, since both ciphers work on
// whole blocks without padding.
constexpr std::size_t kChunk = 16 * 1024;
constexpr int kChunksPerRepetition = 64; // 1 MB: long enough to time each on its own

// A fixed pattern (7, 38, 69, ...) that wraps at 256, so both sides start from equal bytes in
// every run.
std::vector<std::uint8_t> chunk()
{
    std::vector<std::uint8_t> bytes(kChunk);
    for (std::size_t i = 0; i < kChunk; ++i)
        bytes[i] = std::uint8_t(i * 31 + 7);
    return bytes;
}

struct OpenSSLCipher
{
    // The context already exists here, made by its member initializer. ECB takes no IV, hence the
    // last null argument.
    explicit OpenSSLCipher(bool encrypting) : encrypting(encrypting)
    {
        std::uint8_t key[32];
        for (int i = 0; i < 32; ++i)
            key[i] = std::uint8_t(i);
        if (encrypting)
            EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr);
        else
            EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr);
        // With padding on, decryption would hold back the last block of each update, waiting for a
        // final call that run() never makes.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
    }
    ~OpenSSLCipher() { EVP_CIPHER_CTX_free(ctx); }
    // Works in place. ECB carries nothing from block to block, so one context serves any number of
    // calls without being set up again.
    void run(std::uint8_t *buffer)
    {
        int outLength = 0;
        if (encrypting)
            EVP_EncryptUpdate(ctx, buffer, &outLength, buffer, int(kChunk));
        else
            EVP_DecryptUpdate(ctx, buffer, &outLength, buffer, int(kChunk));
    }
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    bool encrypting;
};

void paired(benchmark::State &state, bool encrypting)
{
    // Both ciphers are set up before the timed runs, so neither key setup is measured.
    const auto crypto = NewCryptoObjectWithPassword("benchmark password");
    OpenSSLCipher openssl(encrypting);
    std::vector<std::uint8_t> ours = chunk(), anchor = chunk();
    bench::runPaired(state, {[&] {
                                 for (int i = 0; i < kChunksPerRepetition; ++i) {
                                     // The length is given in blocks, not bytes: 16,384 / 16 =
                                     // 1,024. Each pass works on the output of the one before.
                                     if (encrypting)
                                         crypto->encryptBuffer(ours.data(), kChunk / 16);
                                     else
                                         crypto->decryptBuffer(ours.data(), kChunk / 16);
                                     benchmark::DoNotOptimize(ours.data());
                                     // Together with the line above, makes the compiler treat the
                                     // buffer as read, so no pass can be dropped.
                                     benchmark::ClobberMemory();
                                 }
                                 return true;
                             },
                             [&] {
                                 for (int i = 0; i < kChunksPerRepetition; ++i) {
                                     openssl.run(anchor.data());
                                     benchmark::DoNotOptimize(anchor.data());
                                     benchmark::ClobberMemory();
                                 }
                                 return true;
                             },
                             {}});
    // Counts one side's bytes: 16,384 * 64 = 1,048,576 per iteration.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kChunk) * kChunksPerRepetition);
}

void BM_EncryptBuffer16K(benchmark::State &state) { paired(state, true); }
void BM_DecryptBuffer16K(benchmark::State &state) { paired(state, false); }

} // namespace

// Manual time, because the loop's own clock would cover both sides of the pair.
BENCHMARK(BM_EncryptBuffer16K)->UseManualTime();
BENCHMARK(BM_DecryptBuffer16K)->UseManualTime();
