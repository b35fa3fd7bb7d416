// Box archives: adding a folder of about 1 GB of mixed files (many small text files, many
// photo-sized incompressible files and some large incompressible ones) with VaultZIPFile,
// and extracting it, each paired with Info-ZIP `zip -r -6` and `unzip` on the same folder in
// the same run, at the same compression level (6). Files whose sample looks already
// compressed are stored, not deflated, by VaultZIPFile; Info-ZIP deflates them first and
// stores them when that did not help.
#include "BenchSupport.h"

#include "vault/VaultZIPFile.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTextFolders = 100;
constexpr int kTextFilesPerFolder = 200;              // 20,000 small text files
constexpr int kPhotos = 1000;
constexpr std::uint64_t kPhotoSize = 200 * 1024;      // 200 MB of small incompressible files
constexpr int kLargeFiles = 5;
constexpr std::uint64_t kLargeFileSize = 128ull << 20; // 640 MB incompressible

struct Data {
    QTemporaryDir dir{bench::dataFolderTemplate()};
    QString source;
    std::int64_t bytes = 0;
    std::int64_t textBytes = 0;

    QString at(const QString &name) const { return dir.path() + "/" + name; }

    Data()
    {
        source = at("source");
        // The text files first, alone, for the text-only figure; then the rest beside them.
        textBytes = bench::writeMixedFolder(source, kTextFolders, kTextFilesPerFolder, 0, 0, 0, 0);
        bytes = textBytes
            + bench::writeMixedFolder(source, 0, 0, kPhotos, kPhotoSize, kLargeFiles, kLargeFileSize);
    }
    QString infoZipArchive() const { return at("infozip.zip"); }
    QString vaultArchive() const { return at("vault.zip"); }

    bool makeInfoZipArchive(const QString &folder) const
    {
        return bench::runTool("zip", {"-q", "-r", "-6", infoZipArchive(), "."}, folder);
    }
    bool makeVaultArchive(const QString &folder) const
    {
        VaultZIPFile zip;
        return zip.createNew(vaultArchive()) == VaultFileOK && zip.createDirectoryInPath("/") == VaultFileOK
               && zip.addFolder(folder, "/", 0) == VaultFileOK && zip.closeWithResult() == VaultFileOK;
    }
};

Data &data()
{
    return bench::setUpOnce<Data>();
}

void reportBytes(benchmark::State &state, std::int64_t bytes)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}

// Both tools archive `folder`; the counters give the archives' sizes too.
void addFolder(benchmark::State &state, const QString &folder, std::int64_t bytes)
{
    Data &d = data();
    qint64 oursSize = 0, anchorSize = 0;
    bench::runPaired(state, {[&] {
                                 const bool ok = d.makeVaultArchive(folder);
                                 oursSize = QFileInfo(d.vaultArchive()).size();
                                 return ok;
                             },
                             [&] {
                                 const bool ok = d.makeInfoZipArchive(folder);
                                 anchorSize = QFileInfo(d.infoZipArchive()).size();
                                 return ok;
                             },
                             [&] {
                                 QFile::remove(d.vaultArchive());
                                 QFile::remove(d.infoZipArchive());
                             }});
    reportBytes(state, bytes);
    state.counters["ours_archive_MB"] = double(oursSize) / 1e6;
    state.counters["anchor_archive_MB"] = double(anchorSize) / 1e6;
}

// Text only: what the deflate level decides.
void BM_AddTextFolder(benchmark::State &state)
{
    addFolder(state, data().source + "/text", data().textBytes);
}

void BM_AddFolder(benchmark::State &state)
{
    addFolder(state, data().source, data().bytes);
}

void BM_Extract(benchmark::State &state)
{
    Data &d = data();
    QFile::remove(d.vaultArchive());
    QFile::remove(d.infoZipArchive());
    const bool made = d.makeVaultArchive(d.source) && d.makeInfoZipArchive(d.source);
    if (!made) {
        state.SkipWithError("the archives could not be made");
        return;
    }
    const QString ours = d.at("out-vault"), anchor = d.at("out-infozip");
    bench::runPaired(state, {[&] {
                                 VaultZIPFile zip;
                                 return zip.openExisting(d.vaultArchive()) == VaultFileOK
                                        && zip.extractAllFilesTo(ours, 0) == VaultFileOK;
                             },
                             [&] { return bench::runTool("unzip", {"-q", d.infoZipArchive(), "-d", anchor}); },
                             [&] {
                                 for (const QString &out : {ours, anchor}) {
                                     QDir(out).removeRecursively();
                                     QDir().mkpath(out);
                                 }
                             }});
    QDir(ours).removeRecursively();
    QDir(anchor).removeRecursively();
    reportBytes(state, d.bytes);
}

} // namespace

BENCHMARK(BM_AddTextFolder)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFolder)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
