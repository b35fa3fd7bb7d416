// The master-password change: re-encrypts a closed vault and its box containers from one
// password to another, guarded by a backup that puts everything back on a failure, a stop or
// an interrupted process.
//
// Files of a change, beside the vault and its containers:
//   <vault>.bak.tmp      the backup while it is written; it never counts
//   <vault>.bak          the whole backup, on disk; its presence means "a change is under way"
//   <container>.tmp      a container's re-encrypted form while it is written (ciphertext only)
//   <container>.bak      a container's state before the change, kept until the change commits
// The change commits by removing <vault>.bak; until then any interruption is undone by
// recoverInterruptedPasswordChange, and afterwards the kept containers are only leftovers.
#include "vault/VaultDatabase.h"

#include "vault/BHSecureString.h"
#include "vault/Burn.h"
#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/TLPlainPassword.h"
#include "vault/Utf8Password.h"
#include "vault/VaultBlocks.h"
#include "vault/VaultCategory.h"
#include "vault/VaultDatabaseHelpers.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultFileIO.h"
#include "vault/VaultMagicData.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

// ---- durable file steps of the change ------------------------------------------------

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

bool pathExists(const QString &path)
{
    struct stat st {};
    return ::lstat(nativePath(path).constData(), &st) == 0 || errno != ENOENT;
}

void removeIfPresent(const QString &path) { ::unlink(nativePath(path).constData()); }

// fsync of a file or folder by path; a folder sync makes renames and removals in it last.
bool syncPath(const QString &path, bool folder)
{
    const int fd = ::open(nativePath(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFolderOf(const QString &path) { return syncPath(QFileInfo(path).absolutePath(), true); }

// A new file `to` (0600, never an existing one) with the bytes of `from`, on disk when it returns.
bool copyFileDurably(const QString &from, const QString &to)
{
    UniqueFd in(::open(nativePath(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    UniqueFd out(::open(nativePath(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return false;
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = readFully(in.get(), buffer.data(), buffer.size());
        if (n < 0 || !writeFully(out.get(), buffer.data(), std::size_t(n)))
            return false;
        if (std::size_t(n) < buffer.size())
            break;
    }
    return ::fsync(out.get()) == 0 && out.close();
}

// Gives `from` the name `to` only when nothing is called `to` yet, in one step.
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = nativePath(from), b = nativePath(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link refuses an existing name as well.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    ::unlink(a.constData());
    return true;
}

bool renameReplacing(const QString &from, const QString &to)
{
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0;
}

// SQLite's files beside the vault. A journal left by a killed change belongs to the
// changed file: it must never meet the restored backup.
void removeSqliteCompanions(const QString &vaultPath)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        removeIfPresent(vaultPath + QLatin1String(suffix));
}

// ---- names of the change's files -------------------------------------------------------

QString backupPathFor(const QString &vaultPath) { return vaultPath + QStringLiteral(".bak"); }
// The backup is written under this name and becomes the ".bak" only once it is whole.
QString backupStagingPathFor(const QString &vaultPath) { return vaultPath + QStringLiteral(".bak.tmp"); }
// A container's state before the change, kept until the change commits.
QString keptContainerPathFor(const QString &containerPath) { return containerPath + QStringLiteral(".bak"); }
QString temporaryContainerPathFor(const QString &containerPath) { return containerPath + QStringLiteral(".tmp"); }

// The files in `boxFolder` named like a container followed by `suffix`.
QStringList containersWithSuffix(const QString &boxFolder, QLatin1String suffix)
{
    QStringList paths;
    const QDir folder(boxFolder);
    for (const QString &name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        if (name.endsWith(suffix) && VaultDatabase::isSafeDepositBoxFilename(name.chopped(suffix.size())))
            paths << folder.filePath(name);
    return paths;
}

// The containers in `boxFolder` whose old state a change kept (their paths without ".bak").
QStringList keptContainers(const QString &boxFolder)
{
    QStringList containers;
    for (const QString &kept : containersWithSuffix(boxFolder, QLatin1String(".bak")))
        containers << kept.chopped(4);
    return containers;
}

// Puts kept containers back over the re-encrypted ones and removes their temporary files.
void restoreContainers(const QStringList &containerPaths)
{
    for (const QString &container : containerPaths) {
        removeIfPresent(temporaryContainerPathFor(container));
        renameReplacing(keptContainerPathFor(container), container);
    }
}

// The vault as it was before the change: the backup takes the vault's name in one step.
bool restoreVault(const QString &vaultPath)
{
    removeSqliteCompanions(vaultPath);
    syncFolderOf(vaultPath);
    const bool ok = renameReplacing(backupPathFor(vaultPath), vaultPath);
    syncFolderOf(vaultPath);
    return ok;
}

// The re-encrypted containers that a crash left half-written (ciphertext, never counted).
QStringList temporaryContainers(const QString &boxFolder)
{
    return containersWithSuffix(boxFolder, QLatin1String(".tmp"));
}

// ---- container re-encryption -----------------------------------------------------------

constexpr std::size_t kReencryptionChunk = 1 << 20;

// Re-encrypts the container at `from` into the new file `to` (0600, made here) one chunk at
// a time in memory: the blocks are decrypted with `oldCrypto` and encrypted again with
// `newCrypto` before they are written, so no plain byte reaches the disk. The plain header is
// key-independent and is copied as it stands; blocks past the plain size are dropped. The
// chunk holds plain bytes between the two steps and is wiped before it is freed. False for a
// container that is not one, ends before its stated size or cannot be read, and for a write
// error; the caller removes `to`.
bool reencryptContainerFile(const QString &from, const QString &to, VaultCrypto &oldCrypto,
                            VaultCrypto &newCrypto)
{
    const std::size_t blockSize = oldCrypto.blockSize();
    if (blockSize == 0 || blockSize != newCrypto.blockSize() || kReencryptionChunk % blockSize != 0)
        return false;
    UniqueFd in(::open(nativePath(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    unsigned char header[VaultFileCrypto::kHeaderSize];
    if (readFully(in.get(), header, sizeof header) != ssize_t(sizeof header))
        return false;
    quint32 signature = 0;
    quint64 plainSize = 0;
    for (int i = 3; i >= 0; --i)
        signature = (signature << 8) | header[i];
    for (int i = 7; i >= 0; --i)
        plainSize = (plainSize << 8) | header[4 + i];
    if (signature != VaultFileCrypto::kSignature)
        return false;
    // A stated size whose blocks pass 2^64 bytes is one no file can hold.
    const std::optional<quint64> padded = roundedUpToBlocks(plainSize, blockSize);
    if (!padded)
        return false;
    quint64 remaining = *padded;

    UniqueFd out(::open(nativePath(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0 || !writeFully(out.get(), header, sizeof header))
        return false;
    VaultBytes chunk;
    const struct Wipe {
        VaultBytes &bytes;
        ~Wipe() { burnAndRelease(bytes); }
    } wipe{chunk};
    try {
        chunk.resize(std::size_t(std::min<quint64>(kReencryptionChunk, std::max<quint64>(remaining, blockSize))));
    } catch (const std::bad_alloc &) {
        return false;
    }
    while (remaining > 0) {
        const std::size_t want = std::size_t(std::min<quint64>(remaining, chunk.size()));
        if (readFully(in.get(), chunk.data(), want) != ssize_t(want))
            return false; // the container ends before its stated size, or inside a block
        oldCrypto.decryptBuffer(chunk.data(), want / blockSize);
        newCrypto.encryptBuffer(chunk.data(), want / blockSize);
        if (!writeFully(out.get(), chunk.data(), want))
            return false;
        remaining -= want;
    }
    return ::fsync(out.get()) == 0 && out.close();
}

// ---- the change ------------------------------------------------------------------------

// A category or item that cannot be read with the current key: the file is not a vault this
// password wholly opens.
constexpr int kResultUnreadableRow = VaultDatabaseResultNotAVault;

// How the change reads a table's rows and saves them again.
struct TableStatements
{
    const char *select; // id, category id, packed_data, in row-id order
    const char *update; // ?1 id, ?2 packed_data, ?3 category id where the table has one
};

const TableStatements kCategoryRows{"SELECT id, 0, packed_data FROM category ORDER BY id",
                                    "UPDATE category SET packed_data=?2 WHERE id=?1"};
const TableStatements kRecordRows{"SELECT id, category_id, packed_data FROM record ORDER BY id",
                                  "UPDATE record SET category_id=?3, packed_data=?2 WHERE id=?1"};

// The rows of one table, read by one statement and saved again by one prepared UPDATE, both
// on the change's connection inside its transaction. Each row is written once it has been
// read and before the next one is: the read goes on in row-id order, which a write of other
// columns leaves as it is, so every row is visited once.
class TableRows
{
public:
    TableRows(sqlite3 *db, const TableStatements &statements)
    {
        m_result = sqlite3_prepare_v2(db, statements.select, -1, &m_select, nullptr);
        if (m_result == SQLITE_OK)
            m_result = sqlite3_prepare_v2(db, statements.update, -1, &m_update, nullptr);
        m_hasCategory = m_update && sqlite3_bind_parameter_count(m_update) >= 3;
    }
    ~TableRows()
    {
        sqlite3_finalize(m_update);
        sqlite3_finalize(m_select);
    }
    TableRows(const TableRows &) = delete;
    TableRows &operator=(const TableRows &) = delete;

    int prepareResult() const { return m_result; }

    // SQLITE_ROW with `row` lending the stored bytes until the next call or a save;
    // SQLITE_DONE after the last row; else the SQLite code.
    int next(VaultStoredRow::StoredRow &row)
    {
        const int stepped = sqlite3_step(m_select);
        if (stepped != SQLITE_ROW)
            return stepped;
        row.rowID = sqlite3_column_int64(m_select, 0);
        row.categoryRowID = sqlite3_column_int64(m_select, 1);
        row.packedData = static_cast<const std::uint8_t *>(sqlite3_column_blob(m_select, 2));
        row.size = std::size_t(sqlite3_column_bytes(m_select, 2));
        return SQLITE_ROW;
    }

    // Stores `stream` as the packed_data of `row` (and its category id, unchanged).
    bool save(const VaultStoredRow::StoredRow &row, const VaultBytes &stream)
    {
        const bool bound = sqlite3_bind_int64(m_update, 1, row.rowID) == SQLITE_OK
                           && sqlite3_bind_blob64(m_update, 2, stream.data(), stream.size(), SQLITE_STATIC)
                                  == SQLITE_OK
                           && (!m_hasCategory || sqlite3_bind_int64(m_update, 3, row.categoryRowID) == SQLITE_OK);
        const bool saved = bound && sqlite3_step(m_update) == SQLITE_DONE;
        sqlite3_reset(m_update);
        sqlite3_clear_bindings(m_update);
        return saved;
    }

private:
    sqlite3_stmt *m_select = nullptr;
    sqlite3_stmt *m_update = nullptr;
    int m_result = SQLITE_OK;
    bool m_hasCategory = false;
};

class PasswordChange
{
public:
    PasswordChange(const QString &path, const QString &boxFolder,
                   const VaultDatabase::PasswordChangeProgress &progress)
        : m_path(path), m_boxFolder(boxFolder), m_progress(progress)
    {
    }
    ~PasswordChange() { closeConnection(); }
    PasswordChange(const PasswordChange &) = delete;
    PasswordChange &operator=(const PasswordChange &) = delete;

    // Re-encrypts everything (the steps after the backup, up to the closed connection): 0
    // when done or stopped (cancelled() tells which), else the first failure.
    int run(const QString &currentPassword, const QString &newPassword);
    bool cancelled() const { return m_cancelled; }
    // Makes the change final: the backup goes, then the kept containers.
    bool commit();
    // Puts the kept containers back, then the vault.
    void rollBack();

private:
    int reencryptRows();
    // Re-encrypts every row of one table, `count` of them, reporting progress after each:
    // `reencryptRow` (this, stored row, the table's rows) saves one row and gives 0, or the
    // failure.
    template <class ReencryptRow>
    int reencryptTable(const TableStatements &statements, std::int64_t count, ReencryptRow reencryptRow);
    int reencryptCategory(const VaultStoredRow::StoredRow &stored, TableRows &rows);
    // An item's strings stay bytes from the old key to the new; a box item's container
    // goes with its row.
    int reencryptRecord(const VaultStoredRow::StoredRow &stored, TableRows &rows);
    int reencryptContainer(const QString &fileName);
    int execute(const char *statement);
    int failedSave() const;
    bool report(quint64 done, quint64 total);
    int closeConnection();

    QString m_path;
    QString m_boxFolder;
    const VaultDatabase::PasswordChangeProgress &m_progress;
    std::unique_ptr<VaultCrypto> m_old;
    std::unique_ptr<VaultCrypto> m_new;
    sqlite3 *m_db = nullptr;
    QStringList m_kept;        // containers replaced so far; their old state is under ".bak"
    QSet<QString> m_seen;      // container names already handled (two items may name one)
    bool m_cancelled = false;
    quint64 m_done = 0;        // rows re-encrypted so far, of m_total over both tables
    quint64 m_total = 0;
};

int PasswordChange::run(const QString &currentPassword, const QString &newPassword)
{
    {
        const Utf8Password current(currentPassword), next(newPassword);
        m_old = NewCryptoObjectWithPassword(current.get());
        m_new = NewCryptoObjectWithPassword(next.get());
    }
    if (!m_old || !m_new)
        return VaultDatabaseResultNoCipher;

    const QByteArray nativeVault = nativePath(m_path);
    const int opened = sqlite3_open_v2(nativeVault.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK)
        return opened;
    // All rows change in one transaction; the backup stays the rollback of record.
    if (const int began = execute("BEGIN IMMEDIATE"))
        return began;

    VaultMagicData magic;
    if (!magic.generateUsingCryptoObject(m_new.get()))
        return VaultDatabaseResultNoKeyCheck;
    if (const int written = ExecuteDatabaseStatementWithBlob(
            m_db, "UPDATE tessaloom_general SET magic_encrypted=? WHERE id='1'", magic.data(), MagicDataSize))
        return written;

    if (const int rows = reencryptRows())
        return rows;
    if (m_cancelled)
        return 0;
    if (const int committed = execute("COMMIT"))
        return committed;
    m_old.reset();
    m_new.reset();
    return closeConnection();
}

int PasswordChange::reencryptRows()
{
    std::int64_t categories = 0, records = 0;
    if (const int counted = QueryDatabaseInteger(m_db, "SELECT COUNT(*) FROM category", categories))
        return counted;
    if (const int counted = QueryDatabaseInteger(m_db, "SELECT COUNT(*) FROM record", records))
        return counted;
    m_total = quint64(categories) + quint64(records);
    try {
        if (const int result = reencryptTable(kCategoryRows, categories, &PasswordChange::reencryptCategory))
            return result;
        if (m_cancelled)
            return 0;
        return reencryptTable(kRecordRows, records, &PasswordChange::reencryptRecord);
    } catch (const std::bad_alloc &) {
        return SQLITE_NOMEM;
    } catch (const std::exception &) {
        return kResultUnreadableRow;
    }
}

template <class ReencryptRow>
int PasswordChange::reencryptTable(const TableStatements &statements, std::int64_t count,
                                   ReencryptRow reencryptRow)
{
    TableRows rows(m_db, statements);
    if (const int prepared = rows.prepareResult())
        return prepared;
    VaultStoredRow::StoredRow stored;
    std::int64_t seen = 0;
    int stepped = SQLITE_OK;
    while ((stepped = rows.next(stored)) == SQLITE_ROW) {
        ++seen;
        if (const int failed = (this->*reencryptRow)(stored, rows))
            return failed;
        if (!report(m_done++, m_total))
            return 0;
    }
    if (stepped != SQLITE_DONE)
        return stepped;
    // A table read short would leave rows under the old key: refuse it.
    return seen == count ? 0 : SQLITE_CORRUPT;
}

int PasswordChange::reencryptCategory(const VaultStoredRow::StoredRow &stored, TableRows &rows)
{
    // Made before anything is written: the stored bytes are the read statement's.
    VaultCategory category(m_db, m_old.get(), m_new.get(), stored);
    category.setDirty(true);
    return category.flushTo([&](const VaultBytes &stream) { return rows.save(stored, stream); })
               ? 0
               : failedSave();
}

int PasswordChange::reencryptRecord(const VaultStoredRow::StoredRow &stored, TableRows &rows)
{
    QString container;
    const VaultBytes *stream = VaultRecord::reencryptStoredRow(stored, *m_old, *m_new, &container);
    if (!container.isEmpty()) {
        if (const int boxed = reencryptContainer(container))
            return boxed; // nothing of this row is written
    }
    return stream && rows.save(stored, *stream) ? 0 : failedSave();
}

int PasswordChange::reencryptContainer(const QString &fileName)
{
    // A name of another form is no container: nothing is read or written through it.
    const QString container = VaultDatabase::fullPathToSafeDepositBoxFile(fileName);
    if (container.isNull() || m_seen.contains(fileName))
        return 0;
    m_seen.insert(fileName);
    const QString temporary = temporaryContainerPathFor(container);
    if (!QFileInfo(container).isFile() || pathExists(temporary))
        return VaultDatabaseResultBoxNotReencrypted;
    if (!reencryptContainerFile(container, temporary, *m_old, *m_new)) {
        removeIfPresent(temporary);
        return VaultDatabaseResultBoxNotReencrypted;
    }
    // The old state moves aside under ".bak", then the new one takes the container's name;
    // from the first rename on, the rollback knows this container.
    if (!renameReplacing(container, keptContainerPathFor(container))) {
        removeIfPresent(temporary);
        return VaultDatabaseResultBoxNotReencrypted;
    }
    m_kept << container;
    if (!renameReplacing(temporary, container))
        return VaultDatabaseResultBoxNotReencrypted;
    syncPath(m_boxFolder, true);
    return 0;
}

int PasswordChange::execute(const char *statement)
{
    return sqlite3_exec(m_db, statement, nullptr, nullptr, nullptr);
}

// The code of a row save that failed: the connection's error, or 1 when the failure came
// before SQLite (packing or encryption).
int PasswordChange::failedSave() const
{
    const int code = sqlite3_errcode(m_db);
    return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE ? VaultDatabaseResultBadArgument
                                                                            : code;
}

bool PasswordChange::report(quint64 done, quint64 total)
{
    if (!m_progress)
        return true;
    const float percent = float(done) / float(total) * 100.0f;
    if (m_progress(m_path, percent))
        return true;
    m_cancelled = true;
    return false;
}

int PasswordChange::closeConnection()
{
    int closed = SQLITE_OK;
    if (m_db) {
        closed = sqlite3_close_v2(m_db); // an open transaction is rolled back
        m_db = nullptr;
    }
    return closed;
}

bool PasswordChange::commit()
{
    if (::unlink(nativePath(backupPathFor(m_path)).constData()) != 0)
        return false;
    syncFolderOf(m_path);
    for (const QString &container : std::as_const(m_kept))
        removeIfPresent(keptContainerPathFor(container));
    syncPath(m_boxFolder, true);
    return true;
}

void PasswordChange::rollBack()
{
    closeConnection();
    m_old.reset();
    m_new.reset();
    QStringList kept = m_kept;
    std::reverse(kept.begin(), kept.end());
    restoreContainers(kept);
    syncPath(m_boxFolder, true);
    restoreVault(m_path);
}

// The backup, whole and on disk before it takes its ".bak" name; never over an existing one.
bool makeBackup(const QString &vaultPath)
{
    const QString staging = backupStagingPathFor(vaultPath);
    removeIfPresent(staging); // a staging file is never a backup
    if (!copyFileDurably(vaultPath, staging) || !renameNoReplace(staging, backupPathFor(vaultPath))) {
        removeIfPresent(staging);
        return false;
    }
    syncFolderOf(vaultPath);
    return true;
}

} // namespace

int VaultDatabase::changeDatabaseFile(const QString &path, const BHSecureString &currentPassword,
                                      const BHSecureString &toPassword,
                                      const PasswordChangeProgress &progress, bool *completed)
{
    if (completed)
        *completed = false;
    if (path.isEmpty())
        return VaultDatabaseResultBadArgument;
    if (toPassword.isEmpty())
        return VaultDatabaseResultNewPasswordEmpty;
    if (currentPassword.isEmpty())
        return VaultDatabaseResultBadArgument;
    try {
        const TLPlainPassword current(currentPassword), next(toPassword);
        {
            VaultDatabase check;
            if (const int opened = check.openDatabase(path, current.text(), OpenMode::OpenExisting))
                return opened;
            check.closeDatabase();
        }
        const QString boxFolder = pathForSafeDepositBoxes();

        if (pathExists(backupPathFor(path)))
            return VaultDatabaseResultBackupFailed;
        // Old containers that a committed change could not remove before it was cut off.
        for (const QString &container : keptContainers(boxFolder))
            removeIfPresent(keptContainerPathFor(container));
        if (!makeBackup(path))
            return VaultDatabaseResultBackupFailed;

        PasswordChange change(path, boxFolder, progress);
        int result = VaultDatabaseResultBadArgument;
        try {
            result = change.run(current.text(), next.text());
            if (result == 0 && !change.cancelled()) {
                VaultDatabase verify;
                result = verify.openDatabase(path, next.text(), OpenMode::OpenExisting);
                verify.closeDatabase();
                if (result == 0) {
                    if (change.commit()) {
                        if (completed)
                            *completed = true;
                        return 0;
                    }
                    result = VaultDatabaseResultBadArgument;
                }
            }
        } catch (...) {
            result = VaultDatabaseResultBadArgument;
        }
        change.rollBack();
        return result;
    } catch (...) {
        return VaultDatabaseResultBadArgument;
    }
}

VaultDatabase::PasswordChangeRecovery VaultDatabase::recoverInterruptedPasswordChange(const QString &path,
                                                                                      const QString &boxFolder)
{
    bool found = pathExists(backupStagingPathFor(path));
    removeIfPresent(backupStagingPathFor(path));
    if (pathExists(backupPathFor(path))) {
        for (const QString &temporary : temporaryContainers(boxFolder))
            removeIfPresent(temporary);
        restoreContainers(keptContainers(boxFolder));
        syncPath(boxFolder, true);
        if (!keptContainers(boxFolder).isEmpty() || !restoreVault(path))
            return PasswordChangeRecovery::Failed;
        return PasswordChangeRecovery::RolledBack;
    }
    const QStringList kept = keptContainers(boxFolder);
    for (const QString &container : kept)
        removeIfPresent(keptContainerPathFor(container));
    found = found || !kept.isEmpty();
    if (!keptContainers(boxFolder).isEmpty())
        return PasswordChangeRecovery::Failed;
    return found ? PasswordChangeRecovery::CleanedUp : PasswordChangeRecovery::NothingToDo;
}

VaultDatabase::PasswordChangeRecovery VaultDatabase::recoverInterruptedPasswordChange()
{
    return recoverInterruptedPasswordChange(pathForDatabaseFile(), pathForSafeDepositBoxes());
}
