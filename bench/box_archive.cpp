// Box archives: adding a folder of about 1 GB of mixed files (many small text files and some
// large incompressible ones) with VaultZIPFile, and extracting it, against Info-ZIP `zip -r`
// and `unzip` on the same folder in the same run, at the same compression level (6, the
// default of both). Large files whose sample looks already compressed are stored, not
// deflated, by VaultZIPFile; Info-ZIP deflates them first and stores them when that did not
// help.
#include "BenchSupport.h"

#include "vault/VaultZIPFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTextFolders = 100;
constexpr int kTextFilesPerFolder = 200;     // 20,000 small text files
constexpr int kLargeFiles = 6;
constexpr std::uint64_t kLargeFileSize = 128ull << 20; // 768 MB incompressible

struct Data {
    QTemporaryDir dir{bench::dataFolderTemplate()};
    QString source;
    std::int64_t bytes = 0;

    QString at(const QString &name) const { return dir.path() + "/" + name; }

    Data()
    {
        source = at("source");
        static const char *const words[] = {"vault", "secret", "item", "box", "the", "password",
                                            "category", "note", "of", "and", "archive", "file"};
        std::uint32_t x = 12345;
        for (int f = 0; f < kTextFolders; ++f) {
            const QString folder = source + QString("/text/%1").arg(f, 3, 10, QChar('0'));
            QDir().mkpath(folder);
            for (int i = 0; i < kTextFilesPerFolder; ++i) {
                QByteArray text;
                const int length = 1000 + int(x % 15000);
                while (text.size() < length) {
                    x = x * 1664525u + 1013904223u;
                    text += words[(x >> 16) % 12];
                    text += (x & 0x700) ? ' ' : '\n';
                }
                QFile file(folder + QString("/note-%1.txt").arg(i));
                file.open(QIODevice::WriteOnly);
                file.write(text);
                bytes += text.size();
            }
        }
        QDir().mkpath(source + "/media");
        for (int i = 0; i < kLargeFiles; ++i) {
            bench::writeRandomFile(source + QString("/media/clip-%1.bin").arg(i), kLargeFileSize, std::uint64_t(i));
            bytes += std::int64_t(kLargeFileSize);
        }
    }
    QString infoZipArchive() const { return at("infozip.zip"); }
    QString vaultArchive() const { return at("vault.zip"); }

    bool makeInfoZipArchive() const
    {
        QFile::remove(infoZipArchive());
        return bench::runTool("zip", {"-q", "-r", "-6", infoZipArchive(), "."}, source);
    }
    bool makeVaultArchive() const
    {
        QFile::remove(vaultArchive());
        VaultZIPFile zip;
        return zip.createNew(vaultArchive()) == VaultFileOK && zip.createDirectoryInPath("/") == VaultFileOK
               && zip.addFolder(source, "/", 0) == VaultFileOK && zip.closeWithResult() == VaultFileOK;
    }
};

Data &data()
{
    static Data d;
    return d;
}

void finish(benchmark::State &state, bool ok)
{
    if (!ok)
        state.SkipWithError("operation failed");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * data().bytes);
}

void BM_InfoZipAddFolder(benchmark::State &state)
{
    bool ok = true;
    for (auto _ : state)
        ok = ok && data().makeInfoZipArchive();
    finish(state, ok);
}

void BM_VaultZIPAddFolder(benchmark::State &state)
{
    bool ok = true;
    for (auto _ : state)
        ok = ok && data().makeVaultArchive();
    finish(state, ok);
}

void extractWith(benchmark::State &state, bool vault)
{
    Data &d = data();
    bool ok = QFile::exists(vault ? d.vaultArchive() : d.infoZipArchive())
              || (vault ? d.makeVaultArchive() : d.makeInfoZipArchive());
    const QString out = d.at(vault ? "out-vault" : "out-infozip");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        state.ResumeTiming();
        if (vault) {
            VaultZIPFile zip;
            ok = ok && zip.openExisting(d.vaultArchive()) == VaultFileOK
                 && zip.extractAllFilesTo(out, 0) == VaultFileOK;
        } else {
            ok = ok && bench::runTool("unzip", {"-q", d.infoZipArchive(), "-d", out});
        }
    }
    QDir(out).removeRecursively();
    finish(state, ok);
}

void BM_InfoZipExtract(benchmark::State &state) { extractWith(state, false); }
void BM_VaultZIPExtract(benchmark::State &state) { extractWith(state, true); }

} // namespace

BENCHMARK(BM_InfoZipAddFolder)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VaultZIPAddFolder)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoZipExtract)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VaultZIPExtract)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
