// The master-password change on a vault of 10,000 items and 10 box containers of 10 MB:
// total time, rows per second against the same 10,000 blob updates done by SQLite alone in
// one transaction (prepared once, and formatted per row as the vault's rows do), and container throughput against `openssl enc -aes-256-ecb -nopad` on the
// same files, all in the same run.
#include "BenchSupport.h"

#include "vault/BHSecureString.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordType.h"
#include "vault/VaultSQLIterator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace {

constexpr int kItems = 10000;
constexpr int kContainers = 10;
constexpr qint64 kContainerSize = 10 * 1024 * 1024;

const BHSecureString kFirst("first benchmark password");
const BHSecureString kSecond("second benchmark password");

// One home folder for the run, with its vault folder made.
QString home()
{
    static QTemporaryDir dir(bench::dataFolderTemplate());
    static const bool set = [] {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        return VaultDatabase::createDirectoryForDatabaseIfNotExist();
    }();
    (void)set;
    return dir.path();
}

// Builds a vault under kFirst with `items` login items and `containers` box items with
// containers of kContainerSize random bytes; gives the container paths.
QStringList buildVault(const QString &path, int items, int containers)
{
    home();
    QFile::remove(path);
    VaultDatabase database;
    if (database.openDatabase(path, kFirst.toQString(), VaultDatabase::OpenMode::CreateIfMissing) != 0)
        std::abort();
    sqlite3_exec(database.sqlite3_db_handle(), "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < items; ++i) {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
        record->setTitle(QStringLiteral("Web site number %1").arg(i));
        record->setPasswdUsername(QStringLiteral("user%1@example.org").arg(i));
        record->setPasswdPassword(QStringLiteral("Tr0ub4dor&3-%1").arg(i * 7919));
        record->setPasswdURL(QStringLiteral("https://login.example%1.org/account").arg(i));
        record->setNote(QStringLiteral("Security questions: first pet, street of birth. #%1").arg(i));
        record->flush();
    }
    QStringList paths;
    VaultFileCrypto encrypter(database.crypto());
    const QString plain = home() + "/plain.bin";
    for (int i = 0; i < containers; ++i) {
        const QString name = QStringLiteral("%1.safedepositbox").arg(i, 8, 10, QLatin1Char('0'));
        const QString container = VaultDatabase::pathForSafeDepositBoxes() + "/" + name;
        QFile::remove(container);
        if (!bench::writeRandomFile(plain, kContainerSize, std::uint64_t(i))
            || encrypter.encryptFile(plain, container, VaultFileCryptoOverwrite) != 0)
            std::abort();
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSafeDepositBox);
        record->setTitle(QStringLiteral("Box %1").arg(i));
        record->setSafeDepositBoxFilename(name);
        record->flush();
        paths << container;
    }
    QFile::remove(plain);
    sqlite3_exec(database.sqlite3_db_handle(), "COMMIT", nullptr, nullptr, nullptr);
    return paths;
}

// Changes the vault's password back and forth, one change per iteration.
void runChange(benchmark::State &state, int items, int containers)
{
    home();
    const QString path = VaultDatabase::pathForDatabaseFile();
    buildVault(path, items, containers);
    bool first = true;
    for (auto _ : state) {
        const int result = VaultDatabase::changeDatabaseFile(path, first ? kFirst : kSecond,
                                                             first ? kSecond : kFirst);
        if (result != 0) {
            state.SkipWithError("the change failed");
            break;
        }
        first = !first;
    }
    const double rows = double(items + containers + 2); // with the two default categories
    state.counters["rows_per_s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["container_MB_per_s"] = benchmark::Counter(
        double(containers) * double(kContainerSize) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ChangeRows(benchmark::State &state) { runChange(state, kItems, 0); }
void BM_ChangeContainers(benchmark::State &state) { runChange(state, 0, kContainers); }
void BM_ChangeWholeVault(benchmark::State &state) { runChange(state, kItems, kContainers); }

// A new vault of kItems items opened on a bare connection, and each item's row id with a
// blob of its row's size.
std::vector<std::pair<std::int64_t, VaultBytes>> openVaultOfItems(sqlite3 **db)
{
    home();
    const QString path = VaultDatabase::pathForDatabaseFile();
    buildVault(path, kItems, 0);
    sqlite3_open_v2(QFile::encodeName(path).constData(), db, SQLITE_OPEN_READWRITE, nullptr);
    std::vector<std::pair<std::int64_t, VaultBytes>> rows;
    const auto ids = VaultSQLIterator::iteratorWithQueryForSQLite(*db, "record");
    for (std::uint32_t i = 0; i < ids.rowCount(); ++i) {
        VaultBytes blob;
        ReadDatabaseBlob(*db, "packed_data", "record",
                         CreateStringWithFormat("id='%lld'", (long long)ids.rowIDAtIndex(i)).c_str(), blob);
        for (auto &b : blob)
            b ^= 0x5A; // other bytes of the same size
        rows.emplace_back(ids.rowIDAtIndex(i), std::move(blob));
    }
    return rows;
}

// The same 10,000 blob updates done by SQLite alone: one prepared UPDATE per row with a
// blob of the row's size, in one transaction.
void BM_SQLiteBlobUpdates(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    const auto rows = openVaultOfItems(&db);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE record SET packed_data=? WHERE id=?", -1, &update, nullptr);
        for (const auto &[id, blob] : rows) {
            sqlite3_bind_blob(update, 1, blob.data(), int(blob.size()), SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, id);
            if (sqlite3_step(update) != SQLITE_DONE)
                state.SkipWithError("update failed");
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The same updates in the statement form the vault's rows use: each row's UPDATE formatted
// with its ids and prepared on its own, in one transaction.
void BM_SQLiteFormattedBlobUpdates(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    const auto rows = openVaultOfItems(&db);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto &[id, blob] : rows) {
            const std::string sql = CreateStringWithFormat(
                "UPDATE record SET category_id='%lld', packed_data=? WHERE id='%lld'", 0LL, (long long)id);
            if (ExecuteDatabaseStatementWithBlob(db, sql, blob.data(), blob.size()) != SQLITE_OK)
                state.SkipWithError("update failed");
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// `openssl enc` over the same ten 10 MB files (the containers' plain bytes, which are whole
// blocks), one process per file.
void BM_OpensslEnc(benchmark::State &state)
{
    QStringList containers;
    for (int i = 0; i < kContainers; ++i) {
        containers << home() + QStringLiteral("/openssl-in-%1.bin").arg(i);
        if (!bench::writeRandomFile(containers.back(), kContainerSize, std::uint64_t(i)))
            std::abort();
    }
    const QString out = home() + "/openssl-out.bin";
    const QString key = QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    for (auto _ : state) {
        for (const QString &container : containers)
            if (!bench::runTool("openssl", {"enc", "-aes-256-ecb", "-nopad", "-K", key, "-in", container, "-out", out}))
                state.SkipWithError("openssl enc failed");
    }
    QFile::remove(out);
    for (const QString &in : containers)
        QFile::remove(in);
    state.counters["container_MB_per_s"] = benchmark::Counter(
        double(kContainers) * double(kContainerSize) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_SQLiteBlobUpdates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SQLiteFormattedBlobUpdates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ChangeRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OpensslEnc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ChangeContainers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ChangeWholeVault)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
