#pragma once

#include "platform/core/Paths.h"
#include "vault/VaultCategoryList.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultDatabaseResult.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class BHSecureString;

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
    // Makes the vault folder, then its box folder, both 0700 (with parents): 0 (Ready) when
    // both are there, 1 when a path exists but is not a folder, 2 when a folder cannot be
    // made. The first problem ends it; `failedFolder`, when given, is set to the folder that
    // could not be made. The open does not make folders.
    static Paths::FolderResult createDirectoryForDatabaseIfNotExist(QString *failedFolder = nullptr);

    // --- Opening and closing ---
    bool isDatabaseOpen() const { return _db != nullptr; }
    // Opens the vault at `path` with `password` (a VaultDatabaseResult). With
    // CreateIfMissing, a missing file, or one without tables, becomes a new vault (file
    // 0600) with this password; a creation that fails removes the file it made. With
    // OpenExisting a missing file gives SQLite's cannot-open code, and an empty one, one cut
    // short, one of another kind or a folder 0x1000000. A key check value of the wrong length
    // gives 0x8000000 (the vault is damaged), one that the password does not turn back
    // 0x5000000 (a wrong password). Nothing is written to a file that is refused.
    // Every failure leaves the object closed. Never raises.
    int openDatabase(const QString &path, const QString &password,
                     OpenMode mode = OpenMode::OpenExisting);
    // Whether `password` is the open vault's; false while closed and for an empty password.
    // Writes nothing and leaves the vault open.
    bool isPasswordCorrectForOpenDatabase(const QString &password) const;
    // Closes the connection and wipes the cipher object; harmless when closed.
    void closeDatabase();
    void applicationWillTerminate() { closeDatabase(); }

    // --- Box files (VaultDatabaseBoxFiles.cpp) ---
    // Whether `fileName` is a container name as this program makes them: one path component
    // of eight or more digits followed by ".safedepositbox". A name taken from an item is used
    // only when it is one; anything else counts as no container.
    static bool isSafeDepositBoxFilename(const QString &fileName);
    // The box folder plus `fileName`; a null string when `fileName` is not a container name.
    // Callers test isNull() before they form the ".tmp" and ".tmp2" paths beside it.
    static QString fullPathToSafeDepositBoxFile(const QString &fileName);
    // Removes the container file `fileName` (never a folder, never recursively). false for a
    // null, empty or foreign name, which touches nothing, and when the removal fails.
    static bool deleteSafeDepositBoxFile(const QString &fileName);
    // Makes a new empty container (an archive holding only the directory entry "/", encrypted
    // with the open vault's cipher object, mode 0600) under the first free number
    // "%08u.safedepositbox" and answers its file name. A null string when the vault is closed
    // or anything fails; a failure leaves no file behind.
    QString createNewSafeDepositBoxFile();
    // Whether `path`, with symbolic links and ".." resolved, is the database folder (the vault
    // and the box folder), lies inside it or holds it: what a box may never take in. False for
    // a path that does not exist.
    static bool pathOverlapsDatabaseFolder(const QString &path);
    // Removes what an interrupted box operation left in `boxFolder`: the regular files named
    // after a container with ".tmp" or ".tmp2" appended, and the archive library's own
    // temporaries beside them ("<container>.tmp.XXXXXX", "<container>.XXXXXX"). Only while no
    // box operation or master-password change runs (at start-up and at unlock). Answers how
    // many were removed.
    static int removeStaleSafeDepositBoxTemporaries(const QString &boxFolder);
    static int removeStaleSafeDepositBoxTemporaries()
    {
        return removeStaleSafeDepositBoxTemporaries(pathForSafeDepositBoxes());
    }

    // --- Categories and deletions (VaultDatabaseCategories.cpp) ---
    // The localized names of the name tables; the empty string outside their ranges.
    static QString localizedNameOfRecordType(std::int32_t recordType);
    static QString localizedNameOfCreditCardType(std::int32_t cardType);
    static QString localizedNameOfCreditCardExpiryMonth(std::uint32_t month); // 1..12
    static QString localizedNameOfAllCategory();
    static QString localizedNameOfUnfiledCategory();
    static QString unlocalizedNameOfAllCategory() { return QStringLiteral("All"); }
    static QString unlocalizedNameOfUnfiledCategory() { return QStringLiteral("Unfiled"); }
    static QString unlocalizedNameOfPersonalCategory() { return QStringLiteral("Personal"); }
    static QString unlocalizedNameOfWorkCategory() { return QStringLiteral("Work"); }

    // The sorted category list: All (unless VaultCategoryListWithoutAll), Personal and Work,
    // the user's categories by name, Unfiled; with VaultCategoryListWithCounts each entry's
    // item count. An entry without a name, as a category row that cannot be read is listed
    // (user class, colour 0, the row left as it is), sorts first of its class and is named the
    // localized "Untitled". Null when the vault is closed or memory runs out.
    std::unique_ptr<VaultCategoryList> createCategoryList(int options) const;
    // The display name of the first list entry sharing a flag bit and the row id with
    // `selector`; the empty string when none does.
    QString localizedNameOfCategory(VaultCategorySelector selector) const;
    // Whether a category row's stored name is exactly `name` (case-sensitive); false for a
    // null name or a closed vault. A row that cannot be read takes no name.
    bool categoryExistsWithName(const QString &name) const;
    // The clause that picks the items of `selector` from the table `record` (none for All).
    // Unfiled holds the items of category 0 and those whose category row does not exist.
    static std::string recordClauseForCategory(VaultCategorySelector selector);
    // Items of every category (flags 0x1), of Unfiled (0x2), or of the category `rowID`.
    std::uint32_t numRowsInCategoryWithRowID(std::int64_t rowID, std::uint32_t flags) const;
    // Every category's item count with one grouped query, Unfiled as above; all zero while the
    // vault is closed or when the query fails.
    VaultCategoryCounts recordCountsByCategory() const;
    // The items whose data cannot be read with the open vault's key; 0 while it is closed.
    std::uint32_t numUnreadableRecords() const;
    // The categories whose data cannot be read with the open vault's key; 0 while it is closed.
    std::uint32_t numUnreadableCategories() const;
    // Moves the category's items to Unfiled, then deletes its row. true when deleted.
    bool deleteCategoryWithRowID(std::int64_t rowID);
    // Deletes an item; a box item's container file goes with it. true when deleted. A row
    // whose data cannot be read is deleted all the same (the container it may name cannot be
    // known). Raises the record load exception, before anything is deleted, for a row that
    // does not exist.
    bool deleteRecordWithRowID(std::int64_t rowID);

    // The open vault's cipher object and connection, lent; null while closed.
    VaultCrypto *crypto() const { return _crypto.get(); }
    sqlite3 *sqlite3_db_handle() const { return _db; }

    // --- Master-password change (VaultDatabaseChangePassword.cpp) ---
    // Told after each category and item, on the calling thread: the vault path and the
    // percentage done (k / total * 100 after the k-th row, counting from 0). Answers true to
    // go on, false to stop.
    using PasswordChangeProgress = std::function<bool(const QString &path, float percent)>;

    // Re-encrypts the closed vault at `path` and every box container from `currentPassword`
    // to `toPassword`: the key check value, every category and item (in one transaction on a
    // connection of its own) and each container, chunk by chunk in memory. A backup of the
    // vault (`path` + ".bak") and the old state of each container (its path + ".bak") guard
    // the change; a failure or a stop puts everything back. A VaultDatabaseResult or SQLite
    // code: 0 when done and when stopped; 1 for an empty path or current password, or a
    // set-up failure; 0x6000000 for an empty new password; 0x5000000 for a wrong current
    // password; 0x7000000 when the backup cannot be made (also when a ".bak" exists);
    // 0x2000000 / 0x4000000 when a cipher object or the key check value cannot be made; 11
    // when a container cannot be re-encrypted (also a missing one); 0x1000000 when a row
    // cannot be read with the current key; an SQLite code when a statement or a row's save
    // fails. `completed`, when given, is set to whether the vault now has the new password.
    // The shared database must be closed, and no box operation may run, during the call.
    static int changeDatabaseFile(const QString &path, const BHSecureString &currentPassword,
                                  const BHSecureString &toPassword,
                                  const PasswordChangeProgress &progress = {},
                                  bool *completed = nullptr);

    // What recoverInterruptedPasswordChange found.
    enum class PasswordChangeRecovery {
        NothingToDo,   // no trace of a change
        RolledBack,    // a change was cut off before it committed: the old state is back
        CleanedUp,     // a change had committed: the old containers it kept are removed
        Failed,        // a file could not be put back; the traces stay for the next try
    };
    // Finishes a change that a crash or kill interrupted, before anything opens the vault:
    // with a ".bak" of the vault present, puts the kept containers and then the vault back
    // as the rollback would (the vault then opens with the password it had before the
    // change); without one, removes the old containers a committed change kept. Start-up
    // runs it on the standard paths.
    static PasswordChangeRecovery recoverInterruptedPasswordChange(const QString &path,
                                                                   const QString &boxFolder);
    static PasswordChangeRecovery recoverInterruptedPasswordChange();

private:
    void closeConnection();

    sqlite3 *_db = nullptr;
    std::unique_ptr<VaultCrypto> _crypto;
    QMetaObject::Connection _terminateConnection;
};
