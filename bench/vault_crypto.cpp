// AES-256 buffer throughput of the vault's cipher object against OpenSSL's EVP AES-256-ECB on
// the same 16 KB chunk, in the same run.
#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/VaultCrypto.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

namespace {

constexpr std::size_t kChunk = 16 * 1024;

std::vector<std::uint8_t> chunk()
{
    std::vector<std::uint8_t> bytes(kChunk);
    for (std::size_t i = 0; i < kChunk; ++i)
        bytes[i] = std::uint8_t(i * 31 + 7);
    return bytes;
}

void runVault(benchmark::State &state, bool encrypting)
{
    const auto crypto = NewCryptoObjectWithPassword("benchmark password");
    std::vector<std::uint8_t> buffer = chunk();
    for (auto _ : state) {
        if (encrypting)
            crypto->encryptBuffer(buffer.data(), kChunk / 16);
        else
            crypto->decryptBuffer(buffer.data(), kChunk / 16);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kChunk));
}

void runOpenSSL(benchmark::State &state, bool encrypting)
{
    std::uint8_t key[32];
    for (int i = 0; i < 32; ++i)
        key[i] = std::uint8_t(i);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (encrypting)
        EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr);
    else
        EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<std::uint8_t> buffer = chunk();
    int outLength = 0;
    for (auto _ : state) {
        if (encrypting)
            EVP_EncryptUpdate(ctx, buffer.data(), &outLength, buffer.data(), int(kChunk));
        else
            EVP_DecryptUpdate(ctx, buffer.data(), &outLength, buffer.data(), int(kChunk));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kChunk));
}

void BM_VaultEncryptBuffer16K(benchmark::State &state) { runVault(state, true); }
void BM_OpenSSLEncryptECB16K(benchmark::State &state) { runOpenSSL(state, true); }
void BM_VaultDecryptBuffer16K(benchmark::State &state) { runVault(state, false); }
void BM_OpenSSLDecryptECB16K(benchmark::State &state) { runOpenSSL(state, false); }

} // namespace

BENCHMARK(BM_VaultEncryptBuffer16K);
BENCHMARK(BM_OpenSSLEncryptECB16K);
BENCHMARK(BM_VaultDecryptBuffer16K);
BENCHMARK(BM_OpenSSLDecryptECB16K);
