/*
 * Locates, opens and closes the vault file and ties its lifetime to the application's. Opening
 * derives the cipher object first, then connects, tells a new file from an existing vault, and
 * checks the password before anything is written to an existing vault's tables. The connection and
 * the cipher object are set up together and dropped together by closeDatabase, which the failure
 * path, the destructor and the quit signal share. The path functions are static and work without
 * an open vault.
 */
#include "vault/VaultDatabase.h"

#include "platform/core/Paths.h"
#include "vault/Burn.h"
#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/Utf8Password.h"
#include "vault/VaultDatabaseHelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <exception>

namespace {

const char *const kDatabaseFileName = "Tessaloom.vaultdb";

// Makes a new, empty file readable and writable by the owner only, so that SQLite (which
// gives its journal the database's mode) never writes vault data into a wider file.
// False when it exists already or cannot be made.
bool createPrivateFile(const QString &path)
{
    // O_EXCL makes the call fail on an existing path, so a vault that is already there is neither
    // reused nor truncated. The mode applies from the moment of creation, leaving no interval with
    // wider access.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void removeDatabaseFiles(const QString &path)
{
    // SQLite keeps its side files beside the database under these suffixes. A journal left behind
    // could be replayed into a later database of the same name.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        if (QFileInfo(file).isFile())
            QFile::remove(file);
    }
}

} // namespace

VaultDatabase *VaultDatabase::getInstance()
{
    static VaultDatabase *const sharedDatabase = new VaultDatabase;
    return sharedDatabase;
}

VaultDatabase::VaultDatabase()
{
    // The shared instance is never destroyed, so this signal is what closes it at exit. Without an
    // application object at construction no connection is made.
    if (QCoreApplication *app = QCoreApplication::instance())
        _terminateConnection = QObject::connect(app, &QCoreApplication::aboutToQuit,
                                                [this] { applicationWillTerminate(); });
}

VaultDatabase::~VaultDatabase()
{
    // The connected lambda holds this, so it must not outlive the object.
    QObject::disconnect(_terminateConnection);
    closeDatabase();
}

QString VaultDatabase::pathForDatabase()
{
    return Paths::applicationDataFolder();
}

QString VaultDatabase::pathForDatabaseFile()
{
    return pathForDatabase() + QLatin1Char('/') + QLatin1String(kDatabaseFileName);
}

QString VaultDatabase::pathForDatabaseFileV1()
{
    return Paths::firstVersionFolder() + QLatin1Char('/') + QLatin1String(kDatabaseFileName);
}

QString VaultDatabase::pathForSafeDepositBoxes()
{
    return pathForDatabase() + QLatin1String("/SafeDepositBoxes");
}

bool VaultDatabase::databaseFileExists()
{
    // True for a folder of that name too; openDatabase then refuses it.
    return QFileInfo::exists(pathForDatabaseFile());
}

bool VaultDatabase::databaseFileExistsV1()
{
    return QFileInfo::exists(pathForDatabaseFileV1());
}

Paths::FolderResult VaultDatabase::createDirectoryForDatabaseIfNotExist(QString *failedFolder)
{
    for (const QString &folder : {pathForDatabase(), pathForSafeDepositBoxes()}) {
        const Paths::FolderResult result = Paths::makePrivateFolder(folder);
        if (result != Paths::FolderResult::Ready) {
            if (failedFolder)
                *failedFolder = folder;
            return result;
        }
    }
    return Paths::FolderResult::Ready;
}

void VaultDatabase::closeConnection()
{
    if (_db) {
        // With statements still unfinalized, close_v2 postpones the real close instead of failing,
        // so the handle can be dropped here in either case.
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

void VaultDatabase::closeDatabase()
{
    closeConnection();
    // Pointers lent out by crypto() dangle from here on.
    _crypto.reset();
}

int VaultDatabase::openDatabase(const QString &path, const QString &password, OpenMode mode)
{
    if (path.isEmpty() || password.isEmpty())
        return VaultDatabaseResultBadArgument;
    // Returns directly, not through fail, which would close the vault that is open.
    if (_db)
        return VaultDatabaseResultAlreadyOpen;

    {
        const Utf8Password utf8(password);
        _crypto = NewCryptoObjectWithPassword(utf8.get());
    }
    if (!_crypto)
        return VaultDatabaseResultNoCipher;

    bool createdFile = false;
    // Closes before removing, so SQLite no longer uses the files. An existing vault is never
    // removed, because createdFile is set only once createPrivateFile has succeeded.
    const auto fail = [&](int result) {
        closeDatabase();
        if (createdFile)
            removeDatabaseFiles(path);
        return result;
    };

    try {
        const QByteArray nativePath = QFile::encodeName(path);
        // A folder, or anything else that is not a file, in the vault's place is no vault.
        if (const QFileInfo there(path); there.exists() && !there.isFile())
            return fail(VaultDatabaseResultNotAVault);
        if (mode == OpenMode::CreateIfMissing && !QFileInfo::exists(path)) {
            if (!createPrivateFile(path))
                return fail(SQLITE_CANTOPEN);
            createdFile = true;
        }
        // Without SQLITE_OPEN_CREATE a missing file is an error. A failed open can still leave a
        // handle in _db, which fail closes.
        const int opened = sqlite3_open_v2(nativePath.constData(), &_db, SQLITE_OPEN_READWRITE,
                                           nullptr);
        if (opened != SQLITE_OK)
            return fail(opened);

        // SQLite reads the file lazily, so this query is the first real test of its content. A
        // zero-byte file counts 0 tables: CreateIfMissing makes it a vault, while OpenExisting
        // goes on to the next query, which fails for want of the table.
        std::int64_t tables = 0;
        const int counted =
            QueryDatabaseInteger(_db, "SELECT COUNT(*) FROM sqlite_master WHERE type='table'", tables);
        if (counted == SQLITE_OK && tables == 0 && mode == OpenMode::CreateIfMissing) {
            const int created = CreateTablesIfNotExist(_db, _crypto.get());
            return created == SQLITE_OK ? int(VaultDatabaseResultOK) : fail(created);
        }
        // A file made just now that cannot even be read is a failed creation.
        if (createdFile)
            return fail(counted != SQLITE_OK ? counted : int(VaultDatabaseResultNotAVault));

        std::int64_t generalRows = 0;
        if (QueryDatabaseInteger(_db, "SELECT COUNT(*) FROM tessaloom_general WHERE id='1'",
                                 generalRows)
                != SQLITE_OK
            || generalRows != 1)
            return fail(VaultDatabaseResultNotAVault);

        bool valid = false;
        const int checked = IsDatabasePasswordValid(_db, _crypto.get(), valid);
        if (checked != SQLITE_OK)
            return fail(checked);
        if (!valid)
            return fail(VaultDatabaseResultWrongPassword);

        // Version 0 sends an existing vault through table creation once more, and only after its
        // password has been accepted.
        std::int64_t version = 0;
        const int versioned =
            QueryDatabaseInteger(_db, "SELECT db_version FROM tessaloom_general WHERE id='1'", version);
        if (versioned != SQLITE_OK)
            return fail(versioned);
        if (version != 0)
            return VaultDatabaseResultOK;
        const int completed = CreateTablesIfNotExist(_db, _crypto.get());
        return completed == SQLITE_OK ? int(VaultDatabaseResultOK) : fail(completed);
    } catch (const std::exception &) {
        // Any exception, whatever its cause, is reported as SQLITE_NOMEM.
        return fail(SQLITE_NOMEM);
    }
}

bool VaultDatabase::isPasswordCorrectForOpenDatabase(const QString &password) const
{
    if (!_db || password.isEmpty())
        return false;
    try {
        const Utf8Password utf8(password);
        // A separate cipher object is tested, so the open vault's own stays in place whatever the
        // outcome.
        const auto candidate = NewCryptoObjectWithPassword(utf8.get());
        bool valid = false;
        return candidate && IsDatabasePasswordValid(_db, candidate.get(), valid) == SQLITE_OK && valid;
    } catch (const std::exception &) {
        return false;
    }
}
