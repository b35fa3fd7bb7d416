// Box operations through the interface's controller (its worker thread, progress reports to
// the main thread, the progress sheet off screen) against the storage layer's own steps on the
// same folder in the same run: decrypt the container, add the folder with VaultZIPFile, write
// the archive, encrypt it and put it in place (and for extraction: decrypt, extract). Two
// folders: about 1 GB of mixed files, and 20,000 small text files. Info-ZIP `zip -r` and
// `unzip` on the same folders are measured beside them.
//
// Each benchmark pairs ours with an anchor in alternating repetitions (bench::runPaired):
// the controller against the storage layer's steps (speed_vs_anchor at least 1 / 1.2 = 0.83
// is the target), and the storage layer's steps against Info-ZIP.
#include "BenchSupport.h"

#include "inspector/TLSafeDepositBoxController.h"
#include "inspector/TLSafeDepositBoxControllerDelegate.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"
#include "vault/VaultZIPFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Built by the first world() call and deleted by takeDownSetUp(). Members are destroyed in reverse
// order of declaration, so the window goes before the application, and the temporary folder is
// removed last.
struct World
{
    QTemporaryDir dir{bench::dataFolderTemplate()};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QWidget> window;
    QString mixed, small;
    std::int64_t mixedBytes = 0, smallBytes = 0;

    QString at(const QString &name) const { return dir.path() + "/" + name; }

    World()
    {
        // These must be set before QApplication is built and before the vault's path is asked for:
        // standard locations derived from them then lie in the temporary folder, and the platform
        // plugin is chosen when the application is constructed.
        qputenv("XDG_DATA_HOME", QFile::encodeName(at("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(at("config")));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, which must stay valid as long as it
        // lives, so they are static rather than locals of this constructor.
        static int argc = 1;
        static char name[] = "bench_box_controller";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<QWidget>();
        VaultDatabase::createDirectoryForDatabaseIfNotExist();
        VaultDatabase::getInstance()->openDatabase(VaultDatabase::pathForDatabaseFile(), "bench password",
                                                   VaultDatabase::OpenMode::CreateIfMissing);
        mixed = at("mixed");
        // Incompressible part: 1000 × 204,800 + 5 × 134,217,728 = 875,888,640 bytes. The text
        // files come on top of that.
        mixedBytes = bench::writeMixedFolder(mixed, 100, 200, 1000, 200 * 1024, 5, 128ull << 20);
        small = at("small");
        // writeMixedFolder() restarts its generator from the same value, so these text files equal
        // those under mixed/text, and mixedBytes - smallBytes is exactly the incompressible part.
        smallBytes = bench::writeMixedFolder(small, 100, 200, 0, 0, 0, 0);
    }

    // Does not build the World by itself, so world() must have run first to open the database.
    static VaultDatabase *db() { return VaultDatabase::getInstance(); }
};

World &world()
{
    return bench::setUpOnce<World>();
}

// The storage layer's own add of `folder` into a new box's container.
bool storageAdd(const QString &containerPath, const QString &folder)
{
    // Both temporary files lie beside the container, which keeps the final rename within one
    // folder.
    const QString plain = containerPath + ".tmp", next = containerPath + ".tmp2";
    VaultFileCrypto files(World::db()->crypto());
    if (files.decryptFile(containerPath, plain, VaultFileCryptoOverwrite) != VaultFileOK)
        return false;
    bool ok;
    {
        // The inner block destroys the archive object before the plain file is read again for
        // encryption or removed.
        VaultZIPFile zip;
        ok = zip.openExisting(plain) == VaultFileOK && zip.addFolder(folder, "/", 0) == VaultFileOK
             && zip.closeWithResult() == VaultFileOK;
    }
    // The && chain replaces the container only after every earlier step succeeded; otherwise the
    // old one stays. std::rename is used because it replaces an existing target here, which
    // QFile::rename refuses to do.
    ok = ok && files.encryptFile(plain, next, VaultFileCryptoOverwrite) == VaultFileOK
         && std::rename(QFile::encodeName(next).constData(), QFile::encodeName(containerPath).constData()) == 0;
    QFile::remove(plain);
    return ok;
}

// Only reads the container, so one filled box serves all repetitions.
bool storageExtract(const QString &containerPath, const QString &destination)
{
    const QString plain = containerPath + ".tmp";
    VaultFileCrypto files(World::db()->crypto());
    bool ok = files.decryptFile(containerPath, plain, VaultFileCryptoOverwrite) == VaultFileOK;
    if (ok) {
        VaultZIPFile zip;
        ok = zip.openExisting(plain) == VaultFileOK && zip.extractAllFilesTo(destination, 0) == VaultFileOK;
        // Runs whether or not the extraction succeeded, while the plain file still exists.
        zip.discard();
    }
    QFile::remove(plain);
    return ok;
}

// Runs one operation through a controller and waits for its end; its result.
struct Waiter final : TLSafeDepositBoxControllerDelegate
{
    QEventLoop loop;
    // Stays -1 until the end is reported; callers take 0 alone as success.
    int result = -1;
    // quit() affects only a loop that is already running, so this call has to arrive while the
    // caller is inside loop.exec().
    void safeDepositBoxControllerWillEndOperation(TLSafeDepositBoxController &c, QObject *) override
    {
        result = c.resultCode();
        loop.quit();
    }
};

std::int64_t newBoxItem()
{
    auto record = VaultRecord::initNewRecordWithDatabase(World::db(), VaultRecordTypeSafeDepositBox);
    record->setTitle("Bench");
    // Saved before the row ID is handed out, because containerOf() opens the record again by that
    // ID.
    record->flush();
    return record->rowID();
}

// Looks the file name up in the record, so call it before the record is deleted.
QString containerOf(std::int64_t row)
{
    return VaultDatabase::fullPathToSafeDepositBoxFile(VaultRecord(World::db(), row).safeDepositBoxFilename());
}

bool controllerAdd(std::int64_t row, const QString &folder)
{
    Waiter waiter;
    auto box = TLSafeDepositBoxController::create();
    box->setDelegate(&waiter);
    // A refused start returns here instead of entering a loop that waits for the end callback.
    // After a successful start, exec() keeps the local delegate alive until the operation has
    // ended.
    if (!box->startAddFilesOperationWithDatabase(World::db(), row, {folder}, world().window.get()))
        return false;
    waiter.loop.exec();
    return waiter.result == 0;
}

bool controllerExtract(std::int64_t row, const QString &destination)
{
    Waiter waiter;
    auto box = TLSafeDepositBoxController::create();
    box->setDelegate(&waiter);
    if (!box->startExtractOperationWithDatabase(World::db(), row, destination, false, false, world().window.get()))
        return false;
    waiter.loop.exec();
    return waiter.result == 0;
}

// The first name is the timed side, the second the anchor: if storage takes 30 s and Info-ZIP 45
// s, speed_vs_anchor is 1.5.
enum class Pair { ControllerVsStorage, StorageVsInfoZip };

void addFolder(benchmark::State &state, const QString &folder, std::int64_t bytes, Pair pair)
{
    World &w = world();
    const QString zipped = w.at("infozip.zip");
    // 0 means that no item exists yet. The lambdas capture row and storageContainer by reference,
    // so they see the values that before() assigns for each repetition.
    std::int64_t row = 0;
    QString storageContainer;
    const auto storage = [&] { return storageAdd(storageContainer, folder); };
    const auto controller = [&] { return controllerAdd(row, folder); };
    const auto infoZip = [&] { return bench::runTool("zip", {"-q", "-r", "-6", zipped, "."}, folder); };
    // A new box item and a new empty container for every repetition.
    const auto before = [&] {
        // Runs untimed before either side, so 4 iterations make 8 boxes: the first call finds
        // nothing to clean up, the next 7 remove their predecessor's. The file goes first, since
        // its name comes from the record.
        if (row != 0) {
            QFile::remove(containerOf(row));
            World::db()->deleteRecordWithRowID(row);
        }
        if (!storageContainer.isEmpty())
            QFile::remove(storageContainer);
        // zip would update an existing archive instead of building a new one.
        QFile::remove(zipped);
        row = newBoxItem();
        storageContainer = VaultDatabase::fullPathToSafeDepositBoxFile(World::db()->createNewSafeDepositBoxFile());
    };
    if (pair == Pair::ControllerVsStorage)
        bench::runPaired(state, {controller, storage, before});
    else
        bench::runPaired(state, {storage, infoZip, before});
    // before() cleans up only what preceded it, so the last repetition's item and files are
    // removed here.
    QFile::remove(containerOf(row));
    World::db()->deleteRecordWithRowID(row);
    QFile::remove(storageContainer);
    QFile::remove(zipped);
    // With manual time the rate rests on our side's time alone, so bytes are counted once per
    // iteration.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}

void extractFolder(benchmark::State &state, const QString &folder, std::int64_t bytes, Pair pair)
{
    World &w = world();
    const std::int64_t row = newBoxItem();
    const QString zipped = w.at("infozip.zip");
    QFile::remove(zipped);
    // Filled once, outside the timing; both sides then extract the same content.
    if (!controllerAdd(row, folder) || !bench::runTool("zip", {"-q", "-r", "-6", zipped, "."}, folder)) {
        state.SkipWithError("the box could not be filled");
        return;
    }
    const QString container = containerOf(row);
    const QString out = w.at("out");
    const auto storage = [&] { return storageExtract(container, out); };
    const auto controller = [&] { return controllerExtract(row, out); };
    const auto unzip = [&] { return bench::runTool("unzip", {"-q", zipped, "-d", out}); };
    // Both sides share one output folder. Emptying it keeps unzip from meeting existing files,
    // about which it would ask before overwriting.
    const auto before = [&] {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    };
    if (pair == Pair::ControllerVsStorage)
        bench::runPaired(state, {controller, storage, before});
    else
        bench::runPaired(state, {storage, unzip, before});
    QDir(out).removeRecursively();
    QFile::remove(zipped);
    QFile::remove(container);
    World::db()->deleteRecordWithRowID(row);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}

// The world() arguments are evaluated before the timing loop starts, so generating the data and
// opening the vault is not measured.
void BM_ControllerAddMixedFolder(benchmark::State &s) { addFolder(s, world().mixed, world().mixedBytes, Pair::ControllerVsStorage); }
void BM_ControllerAddSmallFiles(benchmark::State &s) { addFolder(s, world().small, world().smallBytes, Pair::ControllerVsStorage); }
void BM_ControllerExtractMixedFolder(benchmark::State &s) { extractFolder(s, world().mixed, world().mixedBytes, Pair::ControllerVsStorage); }
void BM_ControllerExtractSmallFiles(benchmark::State &s) { extractFolder(s, world().small, world().smallBytes, Pair::ControllerVsStorage); }
void BM_StorageAddMixedFolderVsInfoZip(benchmark::State &s) { addFolder(s, world().mixed, world().mixedBytes, Pair::StorageVsInfoZip); }
void BM_StorageExtractMixedFolderVsUnzip(benchmark::State &s) { extractFolder(s, world().mixed, world().mixedBytes, Pair::StorageVsInfoZip); }

} // namespace

// runPaired() swaps the order every iteration, so an even count lets each side go first equally
// often. It reports through SetIterationTime(), which needs UseManualTime().
BENCHMARK(BM_ControllerAddMixedFolder)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerAddSmallFiles)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerExtractMixedFolder)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerExtractSmallFiles)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
// Two iterations are the shortest balanced run: ours, anchor, anchor, ours.
BENCHMARK(BM_StorageAddMixedFolderVsInfoZip)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorageExtractMixedFolderVsUnzip)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
