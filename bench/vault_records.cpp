// Records per second through the item objects: pack, encrypt and save 10,000 realistic items
// into a vault file, then load, decrypt and unpack them again.
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultSQLIterator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRecords = 10000;

// A vault in a temporary folder; `inMemoryFolder` puts it on /dev/shm, where a sync costs
// nothing, to show the program's own cost apart from the disk's.
struct BenchVault
{
    explicit BenchVault(bool inMemoryFolder = false)
        : dir(inMemoryFolder ? QString("/dev/shm/tessaloom-bench-XXXXXX") : QDir::tempPath() + "/tessaloom-bench-XXXXXX")
    {
        path = dir.path() + "/bench.vaultdb";
        database.openDatabase(path, "benchmark password", VaultDatabase::OpenMode::CreateIfMissing);
    }
    QTemporaryDir dir;
    QString path;
    VaultDatabase database;
};

void saveRecords(VaultDatabase &database)
{
    for (int i = 0; i < kRecords; ++i) {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
        record->setTitle(QString("Online banking account %1").arg(i));
        record->setPasswdUsername(QString("firstname.lastname%1@example.org").arg(i));
        record->setPasswdPassword(QString("p4ss-W0rd-%1-xq9!Lm").arg(i));
        record->setPasswdURL(QString("https://login.bank%1.example.com/signin").arg(i));
        record->setNote("Security question: name of the first school. Changed every spring.");
        record->flush();
    }
}

void BM_PackAndSave10000Records(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto vault = std::make_unique<BenchVault>(state.range(0) != 0);
        state.ResumeTiming();
        saveRecords(vault->database);
        state.PauseTiming();
        vault.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kRecords);
}

void BM_LoadAndUnpack10000Records(benchmark::State &state)
{
    BenchVault vault(true);
    saveRecords(vault.database);
    for (auto _ : state) {
        const auto ids = VaultSQLIterator::iteratorWithQueryForDatabase(&vault.database, "record");
        std::size_t characters = 0;
        for (std::uint32_t i = 0; i < ids.rowCount(); ++i) {
            VaultRecord record(&vault.database, ids.rowIDAtIndex(i));
            characters += std::size_t(record.passwdPassword().size());
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kRecords);
}

} // namespace

// Argument 1: the vault on /dev/shm. On disk (Arg(0)) every save is its own synced
// statement, and the disk's sync time decides the rate (50 to 250 records a second here).
BENCHMARK(BM_PackAndSave10000Records)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LoadAndUnpack10000Records)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
