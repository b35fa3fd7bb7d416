// Container files: encryption and decryption of a 1 GB file by VaultFileCrypto, each paired
// with `openssl enc -aes-256-ecb -nopad` on the same file in the same run, and the peak
// memory of the container operations (the same for 64 MB and 1 GB: files are streamed
// through one 16 KB buffer).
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
    return bench::setUpOnce<Data>();
}

void reportBytes(benchmark::State &state, int megabytes)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * (std::int64_t(megabytes) << 20));
}

// One container operation with VaultFileCrypto; `growthKB` keeps the largest growth of the
// peak resident memory over it.
bool runContainer(bool encrypting, int megabytes, long &growthKB)
{
    const QString in = encrypting ? data().plainOf(megabytes) : data().containerOf(megabytes);
    const QString out = data().at(QString(encrypting ? "out-%1.box" : "out-%1.plain").arg(megabytes));
    VaultFileCrypto files(data().crypto.get());
    const long before = bench::residentMemoryKB();
    bench::resetPeakMemory();
    const bool ok = (encrypting ? files.encryptFile(in, out, VaultFileCryptoOverwrite)
                                : files.decryptFile(in, out, VaultFileCryptoOverwrite)) == VaultFileOK;
    growthKB = std::max(growthKB, bench::peakMemoryKB() - before);
    return ok;
}

// The same blocks through `openssl enc`: decryption reads the container's blocks without
// its header.
bool runOpenSSL(bool encrypting, int megabytes)
{
    QString in = data().plainOf(megabytes);
    if (!encrypting) {
        in = data().at("openssl-in.bin");
        if (!QFile::exists(in)
            && !bench::runTool("openssl", {"enc", "-aes-256-ecb", "-nopad", "-K", data().keyHex, "-in",
                                           data().plainOf(megabytes), "-out", in}))
            return false;
    }
    QStringList args{"enc", "-aes-256-ecb", "-nopad", "-K", data().keyHex, "-in", in, "-out", data().at("openssl-out.bin")};
    if (!encrypting)
        args.insert(1, "-d");
    return bench::runTool("openssl", args);
}

void paired(benchmark::State &state, bool encrypting)
{
    const int mb = int(state.range(0));
    // Made before the timing starts.
    if (encrypting ? data().plainOf(mb).isEmpty() : data().containerOf(mb).isEmpty() || !runOpenSSL(false, mb)) {
        state.SkipWithError("the input could not be made");
        return;
    }
    long growth = 0;
    bench::runPaired(state, {[&] { return runContainer(encrypting, mb, growth); },
                             [&] { return runOpenSSL(encrypting, mb); },
                             {}});
    reportBytes(state, mb);
    state.counters["peak_rss_growth_kB"] = double(growth);
}

void BM_ContainerEncrypt(benchmark::State &state) { paired(state, true); }
void BM_ContainerDecrypt(benchmark::State &state) { paired(state, false); }

// The peak memory of a smaller container, to show that it does not grow with the size.
void memoryOnly(benchmark::State &state, bool encrypting)
{
    const int mb = int(state.range(0));
    long growth = 0;
    bool ok = true;
    for (auto _ : state)
        ok = runContainer(encrypting, mb, growth) && ok;
    if (!ok)
        state.SkipWithError("operation failed");
    reportBytes(state, mb);
    state.counters["peak_rss_growth_kB"] = double(growth);
}

void BM_ContainerEncryptMemory(benchmark::State &state) { memoryOnly(state, true); }
void BM_ContainerDecryptMemory(benchmark::State &state) { memoryOnly(state, false); }

} // namespace

BENCHMARK(BM_ContainerEncrypt)->Arg(1024)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerDecrypt)->Arg(1024)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerEncryptMemory)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerDecryptMemory)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
