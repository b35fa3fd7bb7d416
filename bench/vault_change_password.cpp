// The master-password change on a vault of 10,000 items and 10 box containers of 10 MB.
// The rows are paired with SQLite alone doing the same reads and updates in one transaction
// (each row's blob read, and a blob of its size written back by one prepared UPDATE), the
// containers with `openssl enc -aes-256-ecb -nopad` encrypting the same bytes, their
// repetitions alternating in one run; the whole vault's change is given on its own.
#include "BenchSupport.h"

#include "vault/BHSecureString.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordType.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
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
        return VaultDatabase::createDirectoryForDatabaseIfNotExist() == Paths::FolderResult::Ready;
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

// Changes the vault at `path` back and forth between the two passwords, one change per call.
class PasswordChanger
{
public:
    explicit PasswordChanger(QString path) : m_path(std::move(path)) {}
    bool change()
    {
        const bool ok = VaultDatabase::changeDatabaseFile(m_path, m_first ? kFirst : kSecond,
                                                          m_first ? kSecond : kFirst) == 0;
        m_first = !m_first;
        return ok;
    }

private:
    QString m_path;
    bool m_first = true;
};

double rowsOf(int items) { return double(items + 2); } // with the two default categories

void setRowRate(benchmark::State &state, int items)
{
    state.counters["rows_per_s"] = benchmark::Counter(rowsOf(items), benchmark::Counter::kIsIterationInvariantRate);
}

void setContainerRate(benchmark::State &state, int containers)
{
    state.counters["container_MB_per_s"] = benchmark::Counter(
        double(containers) * double(kContainerSize) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// SQLite alone on a copy of the vault: in one transaction, every row of both tables read
// with its blob and written back with a blob of the same size by one prepared UPDATE.
class SQLiteRows
{
public:
    explicit SQLiteRows(const QString &path) : m_path(QFile::encodeName(path)) {}
    bool run()
    {
        sqlite3 *db = nullptr;
        bool ok = sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                  && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && table(db, "SELECT id, 0, packed_data FROM category ORDER BY id",
                         "UPDATE category SET packed_data=?2 WHERE id=?1");
        ok = ok && table(db, "SELECT id, category_id, packed_data FROM record ORDER BY id",
                         "UPDATE record SET category_id=?3, packed_data=?2 WHERE id=?1");
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close_v2(db);
        return ok;
    }

private:
    bool table(sqlite3 *db, const char *select, const char *update)
    {
        sqlite3_stmt *read = nullptr, *write = nullptr;
        bool ok = sqlite3_prepare_v2(db, select, -1, &read, nullptr) == SQLITE_OK
                  && sqlite3_prepare_v2(db, update, -1, &write, nullptr) == SQLITE_OK;
        const bool hasCategory = ok && sqlite3_bind_parameter_count(write) >= 3;
        while (ok && sqlite3_step(read) == SQLITE_ROW) {
            const auto *blob = static_cast<const std::uint8_t *>(sqlite3_column_blob(read, 2));
            m_blob.assign(blob, blob + sqlite3_column_bytes(read, 2));
            for (auto &b : m_blob)
                b ^= 0x5A; // other bytes of the same size
            sqlite3_bind_int64(write, 1, sqlite3_column_int64(read, 0));
            sqlite3_bind_blob64(write, 2, m_blob.data(), m_blob.size(), SQLITE_STATIC);
            if (hasCategory)
                sqlite3_bind_int64(write, 3, sqlite3_column_int64(read, 1));
            ok = sqlite3_step(write) == SQLITE_DONE;
            sqlite3_reset(write);
        }
        sqlite3_finalize(write);
        sqlite3_finalize(read);
        return ok;
    }

    QByteArray m_path;
    VaultBytes m_blob;
};

void BM_ChangeRows(benchmark::State &state)
{
    home();
    const QString path = VaultDatabase::pathForDatabaseFile();
    buildVault(path, kItems, 0);
    const QString copy = home() + "/sqlite-alone.vaultdb";
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
        state.SkipWithError("no copy of the vault");
        return;
    }
    PasswordChanger changer(path);
    SQLiteRows sqlite(copy);
    bench::runPaired(state, {[&] { return changer.change(); }, [&] { return sqlite.run(); }, {}});
    setRowRate(state, kItems);
    QFile::remove(copy);
}

// `openssl enc` over the same ten 10 MB files (the containers' plain bytes, which are whole
// blocks), one process per file.
class OpensslContainers
{
public:
    OpensslContainers()
    {
        for (int i = 0; i < kContainers; ++i) {
            m_inputs << home() + QStringLiteral("/openssl-in-%1.bin").arg(i);
            if (!bench::writeRandomFile(m_inputs.back(), kContainerSize, std::uint64_t(i)))
                m_inputs.clear();
        }
    }
    ~OpensslContainers()
    {
        QFile::remove(m_out);
        for (const QString &in : m_inputs)
            QFile::remove(in);
    }
    bool run() const
    {
        const QString key = QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
        bool ok = m_inputs.size() == kContainers;
        for (const QString &in : m_inputs)
            ok = ok && bench::runTool("openssl", {"enc", "-aes-256-ecb", "-nopad", "-K", key, "-in", in, "-out", m_out});
        return ok;
    }

private:
    QStringList m_inputs;
    QString m_out = home() + "/openssl-out.bin";
};

void BM_ChangeContainers(benchmark::State &state)
{
    home();
    const QString path = VaultDatabase::pathForDatabaseFile();
    buildVault(path, 0, kContainers);
    PasswordChanger changer(path);
    const OpensslContainers openssl;
    bench::runPaired(state, {[&] { return changer.change(); }, [&] { return openssl.run(); }, {}});
    setContainerRate(state, kContainers);
}

// The whole vault's change on its own.
void BM_ChangeWholeVault(benchmark::State &state)
{
    home();
    const QString path = VaultDatabase::pathForDatabaseFile();
    buildVault(path, kItems, kContainers);
    PasswordChanger changer(path);
    for (auto _ : state) {
        if (!changer.change()) {
            state.SkipWithError("the change failed");
            break;
        }
    }
    setRowRate(state, kItems);
    setContainerRate(state, kContainers);
}

} // namespace

BENCHMARK(BM_ChangeRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ChangeContainers)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_ChangeWholeVault)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
