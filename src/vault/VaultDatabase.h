#pragma once

#include "vault/VaultCrypto.h"
#include "vault/VaultDatabaseResult.h"

#include <QMetaObject>
#include <QString>

#include <memory>

struct sqlite3;

// The vault: one SQLite file whose rows hold a key check value and the encrypted categories
// and items. The shared instance (getInstance) serves the main thread; it holds the
// connection and the cipher object made from the master password, both only while the vault
// is open. The master-password change makes an object of its own on its worker thread.
//
// The methods are defined in several files by subject: VaultDatabase.cpp (location,
// opening, closing) and one VaultDatabase<Subject>.cpp per further group below.
class VaultDatabase
{
public:
    // Whether openDatabase may create a new vault. Only setting the first master password
    // creates one; unlocking and password checks open what is there.
    enum class OpenMode { OpenExisting, CreateIfMissing };

    // The shared instance, made on first use (thread-safe) and never freed.
    static VaultDatabase *getInstance();

    // Closed. Closes itself when the application is about to quit.
    VaultDatabase();
    ~VaultDatabase();
    VaultDatabase(const VaultDatabase &) = delete;
    VaultDatabase &operator=(const VaultDatabase &) = delete;

    // --- Location ---
    // $XDG_DATA_HOME/Tessaloom and the vault file "Tessaloom.vaultdb" in it.
    static QString pathForDatabase();
    static QString pathForDatabaseFile();
    // The first version's file: <documents>/Tessaloom/Tessaloom.vaultdb.
    static QString pathForDatabaseFileV1();
    // "SafeDepositBoxes" in the vault folder.
    static QString pathForSafeDepositBoxes();
    static bool databaseFileExists();
    static bool databaseFileExistsV1();
    // Makes the vault folder and its box folder, both 0700 (with parents). The open does not
    // make folders.
    static bool createDirectoryForDatabaseIfNotExist();

    // --- Opening and closing ---
    bool isDatabaseOpen() const { return _db != nullptr; }
    // Opens the vault at `path` with `password` (a VaultDatabaseResult). With
    // CreateIfMissing, a missing file, or one without tables, becomes a new vault (file
    // 0600) with this password; a creation that fails removes the file it made. With
    // OpenExisting a missing file gives SQLite's cannot-open code and an empty one 0x1000000.
    // Every failure leaves the object closed. Never raises.
    int openDatabase(const QString &path, const QString &password,
                     OpenMode mode = OpenMode::OpenExisting);
    // Whether `password` is the open vault's; false while closed and for an empty password.
    // Writes nothing and leaves the vault open.
    bool isPasswordCorrectForOpenDatabase(const QString &password) const;
    // Closes the connection and wipes the cipher object; harmless when closed.
    void closeDatabase();
    void applicationWillTerminate() { closeDatabase(); }

    // The open vault's cipher object and connection, lent; null while closed.
    VaultCrypto *crypto() const { return _crypto.get(); }
    sqlite3 *sqlite3_db_handle() const { return _db; }

private:
    void closeConnection();

    sqlite3 *_db = nullptr;
    std::unique_ptr<VaultCrypto> _crypto;
    QMetaObject::Connection _terminateConnection;
};
