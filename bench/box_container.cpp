// Container files: encryption and decryption of a 1 GB file by VaultFileCrypto against
// `openssl enc -aes-256-ecb -nopad` on the same file in the same run, and the peak memory of
// the container operations (the same for 64 MB and 1 GB: files are streamed through one
// 16 KB buffer).
#include "BenchSupport.h"

#include "vault/VaultCrypto.h"
#include "vault/VaultFileCrypto.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

struct Data {
    QTemporaryDir dir{bench::dataFolderTemplate()};
    std::uint8_t key[32];
    QString keyHex;
    std::unique_ptr<VaultCrypto> crypto;
    std::map<int, QString> plain; // size in MB -> file

    Data()
    {
        for (int i = 0; i < 32; ++i)
            key[i] = std::uint8_t(i * 7 + 3);
        keyHex = QByteArray(reinterpret_cast<const char *>(key), 32).toHex();
        crypto = std::make_unique<VaultCrypto>(0, key, 32);
    }
    QString at(const QString &name) const { return dir.path() + "/" + name; }
    QString plainOf(int megabytes)
    {
        auto &path = plain[megabytes];
        if (path.isEmpty()) {
            path = at(QString("plain-%1.bin").arg(megabytes));
            bench::writeRandomFile(path, std::uint64_t(megabytes) << 20, std::uint64_t(megabytes));
        }
        return path;
    }
    QString containerOf(int megabytes)
    {
        const QString path = at(QString("container-%1.box").arg(megabytes));
        if (!QFile::exists(path)) {
            VaultFileCrypto files(crypto.get());
            files.encryptFile(plainOf(megabytes), path, VaultFileCryptoOverwrite);
        }
        return path;
    }
};

Data &data()
{
    static Data d;
    return d;
}

void finish(benchmark::State &state, int megabytes, bool ok, long peakGrowthKB = -1)
{
    if (!ok)
        state.SkipWithError("operation failed");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * (std::int64_t(megabytes) << 20));
    if (peakGrowthKB >= 0)
        state.counters["peak_rss_growth_kB"] = double(peakGrowthKB);
}

void runContainer(benchmark::State &state, bool encrypting)
{
    const int mb = int(state.range(0));
    const QString in = encrypting ? data().plainOf(mb) : data().containerOf(mb);
    const QString out = data().at(QString(encrypting ? "out-%1.box" : "out-%1.plain").arg(mb));
    VaultFileCrypto files(data().crypto.get());
    bool ok = true;
    long growth = 0;
    for (auto _ : state) {
        const long before = bench::residentMemoryKB();
        bench::resetPeakMemory();
        ok = ok && (encrypting ? files.encryptFile(in, out, VaultFileCryptoOverwrite)
                               : files.decryptFile(in, out, VaultFileCryptoOverwrite)) == VaultFileOK;
        growth = std::max(growth, bench::peakMemoryKB() - before);
    }
    finish(state, mb, ok, growth);
}

void BM_ContainerEncrypt(benchmark::State &state) { runContainer(state, true); }
void BM_ContainerDecrypt(benchmark::State &state) { runContainer(state, false); }

void runOpenSSL(benchmark::State &state, bool encrypting)
{
    const int mb = int(state.range(0));
    // The same plain bytes; decryption reads the blocks of the container (without its header).
    QString in = data().plainOf(mb);
    if (!encrypting) {
        in = data().at("openssl-in.bin");
        if (!QFile::exists(in))
            bench::runTool("openssl", {"enc", "-aes-256-ecb", "-nopad", "-K", data().keyHex,
                                       "-in", data().plainOf(mb), "-out", in});
    }
    const QString out = data().at("openssl-out.bin");
    bool ok = true;
    for (auto _ : state) {
        QStringList args{"enc", "-aes-256-ecb", "-nopad", "-K", data().keyHex, "-in", in, "-out", out};
        if (!encrypting)
            args.insert(1, "-d");
        ok = ok && bench::runTool("openssl", args);
    }
    finish(state, mb, ok);
}

void BM_OpenSSLEncrypt(benchmark::State &state) { runOpenSSL(state, true); }
void BM_OpenSSLDecrypt(benchmark::State &state) { runOpenSSL(state, false); }

} // namespace

BENCHMARK(BM_OpenSSLEncrypt)->Arg(1024)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerEncrypt)->Arg(1024)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSSLDecrypt)->Arg(1024)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerDecrypt)->Arg(1024)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
