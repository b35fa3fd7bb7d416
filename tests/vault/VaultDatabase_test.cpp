/*
 * Checks how a vault file is located, created, opened, refused and closed, and what is left on
 * disk after each outcome. Tests on the fixture start with a newly created vault already open,
 * while the others begin without one and build the state they need. Several tests go behind the
 * vault object with a plain SQLite connection, to look at a file or to alter it in ways the vault
 * would not. An open object refuses another open, so such tests close it before they expect any
 * other result. The last parts cover the row iterator and the helper functions for blobs, rows and
 * strings.
 */
#include "VaultFixture.h"
#include "VaultTestHelpers.h"

#include "vault/VaultCategory.h"
#include "vault/VaultMagicData.h"
#include "vault/VaultRecord.h"
#include "vault/VaultSQLIterator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <functional>

namespace {

// Returns the permission bits of `path`. If stat fails, the expectation is recorded and the zeroed
// struct yields 0, so the caller's comparison with 0600 or 0700 fails as well.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    // The mask drops the file type bits and keeps the set-id and sticky bits, so an unexpected one
    // of those shows too. A regular file with mode word 0100600 gives 0600.
    return info.st_mode & 07777;
}

// Makes an SQLite file of another kind at `path`.
void makeForeignDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    // A fatal assertion returns from this helper alone, not from the test that called it, and
    // compiles here because the function returns void.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Counts the tables through a read-only connection, so that looking can neither create the file
// nor change it. Expectations are used instead of assertions because the function returns a value.
std::int64_t countTables(const QString &path)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // No COUNT can be -1, so a query that stores nothing is not taken for a database with zero
    // tables.
    std::int64_t count = -1;
    QueryDatabaseInteger(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='table'", count);
    sqlite3_close(db);
    return count;
}

} // namespace

TEST(VaultDatabaseLocation, PathsFollowTheDataHome)
{
    TempHome home;
    // The expected paths are spelled out from the temporary home, not taken from another path
    // function, so a mistake shared by those functions would still show.
    const QString folder = home.dataHome() + "/Tessaloom";
    EXPECT_EQ(VaultDatabase::pathForDatabase(), folder);
    EXPECT_EQ(VaultDatabase::pathForDatabaseFile(), folder + "/Tessaloom.vaultdb");
    EXPECT_EQ(VaultDatabase::pathForSafeDepositBoxes(), folder + "/SafeDepositBoxes");
    EXPECT_EQ(VaultDatabase::pathForDatabaseFileV1(), home.path() + "/Documents/Tessaloom/Tessaloom.vaultdb");
    EXPECT_FALSE(VaultDatabase::databaseFileExists());
    EXPECT_FALSE(VaultDatabase::databaseFileExistsV1());

    // Making the folders must not make the vault file: databaseFileExists() is still false at the
    // end of this test.
    ASSERT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(), Paths::FolderResult::Ready);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder + "/SafeDepositBoxes"), 0700u);
    // The folder of the V1 path lies outside the one just created, so it has to be made before a
    // file can be opened there.
    QDir().mkpath(home.path() + "/Documents/Tessaloom");
    QFile v1(VaultDatabase::pathForDatabaseFileV1());
    ASSERT_TRUE(v1.open(QIODevice::WriteOnly));
    v1.close();
    // An empty file is enough for the V1 check, and it must not count as a file in the current
    // location.
    EXPECT_TRUE(VaultDatabase::databaseFileExistsV1());
    EXPECT_FALSE(VaultDatabase::databaseFileExists());
}

TEST(VaultDatabaseLocation, FolderCreationSaysWhatIsInTheWay)
{
    struct Case {
        const char *what;
        // "Tessaloom/SafeDepositBoxes" puts the obstacle one level down, so the outer folder
        // succeeds and the inner one is the one reported.
        const char *plainFile; // made below the data home before the call, or nullptr
        Paths::FolderResult result;
        const char *failed; // the folder reported, below the data home
    };
    const Case cases[] = {
        {"nothing there yet", nullptr, Paths::FolderResult::Ready, ""},
        {"a file in the way of the vault folder", "Tessaloom", Paths::FolderResult::NotAFolder, "/Tessaloom"},
        {"a file in the way of the box folder", "Tessaloom/SafeDepositBoxes", Paths::FolderResult::NotAFolder,
         "/Tessaloom/SafeDepositBoxes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop, so each case gets its own home and no obstacle from the case
        // before.
        TempHome home;
        if (c.plainFile) {
            const QString path = home.dataHome() + "/" + c.plainFile;
            // Makes the obstacle's parent a real folder. For "Tessaloom/SafeDepositBoxes" that is
            // the vault folder itself, for "Tessaloom" it is the data home.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QString failed;
        EXPECT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(&failed), c.result);
        // An empty `c.failed` stands for "nothing reported". Without the choice, the success case
        // would expect the data home itself.
        EXPECT_EQ(failed, *c.failed ? home.dataHome() + c.failed : QString());
        const bool ready = c.result == Paths::FolderResult::Ready;
        // False in both obstructed cases: the box path is then either a plain file or lies below
        // one.
        EXPECT_EQ(QFileInfo(VaultDatabase::pathForSafeDepositBoxes()).isDir(), ready);
        // Asked again, the answer is the same: nothing was moved out of the way.
        EXPECT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(), c.result);
    }
}

// Holds as long as no test in the same process opens the shared object. The tests here open
// objects of their own.
TEST(VaultDatabaseLocation, SharedInstanceStartsClosed)
{
    VaultDatabase *shared = VaultDatabase::getInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, VaultDatabase::getInstance());
    EXPECT_FALSE(shared->isDatabaseOpen());
    EXPECT_EQ(shared->crypto(), nullptr);
}

using VaultDatabaseTest = VaultFixture;

TEST_F(VaultDatabaseTest, NewVaultHasExactlyTheSchema)
{
    EXPECT_TRUE(database.isDatabaseOpen());
    EXPECT_TRUE(VaultDatabase::databaseFileExists());
    EXPECT_EQ(modeOf(path), 0600u);

    // SQLite keeps each CREATE statement without its IF NOT EXISTS.
    const struct
    {
        const char *name, *sql;
    } tables[] = {
        {"tessaloom_general", "CREATE TABLE tessaloom_general(id INTEGER PRIMARY KEY, db_version "
                              "INTEGER, magic_encrypted BLOB, last_category_id INTEGER)"},
        {"category", "CREATE TABLE category(id INTEGER PRIMARY KEY, packed_data BLOB)"},
        {"record", "CREATE TABLE record(id INTEGER PRIMARY KEY, category_id INTEGER, packed_data BLOB)"},
    };
    // Counts every schema object, not just tables, so an added index, view or trigger fails here
    // as well. An INTEGER PRIMARY KEY is the rowid itself and brings no index entry of its own.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM sqlite_master"), 3);
    for (const auto &table : tables) {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db(), "SELECT sql FROM sqlite_master WHERE name=?", -1,
                                     &statement, nullptr),
                  SQLITE_OK);
        // SQLITE_STATIC tells SQLite not to copy the text. That is valid because the names are
        // string literals and outlive the statement.
        sqlite3_bind_text(statement, 1, table.name, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW) << table.name;
        // The column text belongs to the statement and is gone after sqlite3_finalize, so it is
        // compared first.
        EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), table.sql);
        sqlite3_finalize(statement);
    }

    EXPECT_EQ(integer("SELECT COUNT(*) FROM tessaloom_general"), 1);
    EXPECT_EQ(integer("SELECT id FROM tessaloom_general"), 1);
    EXPECT_EQ(integer("SELECT db_version FROM tessaloom_general"), 0);
    EXPECT_EQ(integer("SELECT last_category_id FROM tessaloom_general"), 0);
    VaultBytes magic;
    ASSERT_EQ(ReadDatabaseBlob(db(), "magic_encrypted", "tessaloom_general", "id = '1'", magic), 0);
    ASSERT_EQ(magic.size(), 256u);
    // The key check value is worked out again from the password alone and must match the stored
    // one byte for byte. Anything random mixed into its generation would break this test.
    // Comparing as hex makes a mismatch readable.
    VaultMagicData expected;
    ASSERT_TRUE(expected.generateUsingCryptoObject(NewCryptoObjectWithPassword(kPassword).get()));
    EXPECT_EQ(hexOf(magic), hexOf(expected.data(), 256));

    EXPECT_EQ(integer("SELECT COUNT(*) FROM record"), 0);
    const auto categories = VaultSQLIterator::iteratorWithQueryForDatabase(&database, "category");
    // Fatal, because the loop below reads two rows and would otherwise go on with row IDs that do
    // not exist.
    ASSERT_EQ(categories.rowCount(), 2u);
    const char *names[] = {"Personal", "Work"};
    for (std::uint32_t i = 0; i < 2; ++i) {
        VaultCategory category(&database, categories.rowIDAtIndex(i));
        EXPECT_EQ(category.name(), names[i]);
        EXPECT_EQ(category.color(), 0u);
    }
}

TEST_F(VaultDatabaseTest, ReopenChecksThePassword)
{
    // Kept to show at the end that reopening a vault does not rewrite its key check value.
    VaultBytes magicBefore;
    ReadDatabaseBlob(db(), "magic_encrypted", "tessaloom_general", "id = '1'", magicBefore);
    // Gives the later reopen something to repair. The two categories stay, so a reopen that filled
    // in defaults again would show as more than two.
    exec("DROP TABLE record");
    database.closeDatabase();
    EXPECT_FALSE(database.isDatabaseOpen());
    EXPECT_EQ(database.crypto(), nullptr);

    // One wrong password is the right one less its last character. Null and empty passwords are
    // refused alike, as is a null path. The last password has 17 characters and so is not empty,
    // but it starts with a NUL, which ends it at once when read as a C string; that yields its own
    // result.
    const struct
    {
        QString path, password;
        int result;
    } refused[] = {
        {path, "another password", VaultDatabaseResultWrongPassword},
        {path, "fixture passwor", VaultDatabaseResultWrongPassword},
        {path, "", VaultDatabaseResultBadArgument},
        {path, QString(), VaultDatabaseResultBadArgument},
        {QString(), kPassword, VaultDatabaseResultBadArgument},
        {path, QString(QChar(0)) + "fixture password", VaultDatabaseResultNoCipher},
    };
    for (const auto &c : refused) {
        // The same object takes all the refusals in turn. If one left it half open, the next would
        // return VaultDatabaseResultAlreadyOpen instead of its own code.
        EXPECT_EQ(database.openDatabase(c.path, c.password), c.result) << c.password.toStdString();
        EXPECT_FALSE(database.isDatabaseOpen());
        EXPECT_EQ(database.crypto(), nullptr);
    }

    // The creating open of an existing vault only opens it, and its failures keep the file.
    const qint64 size = QFileInfo(path).size();
    EXPECT_EQ(database.openDatabase(path, "another password", VaultDatabase::OpenMode::CreateIfMissing),
              VaultDatabaseResultWrongPassword);
    EXPECT_EQ(QFileInfo(path).size(), size);

    ASSERT_EQ(database.openDatabase(path, kPassword), 0);
    EXPECT_TRUE(database.isDatabaseOpen());
    // The reopen put back the missing table and added no categories.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM sqlite_master WHERE name='record'"), 1);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM category"), 2);
    VaultBytes magicAfter;
    ReadDatabaseBlob(db(), "magic_encrypted", "tessaloom_general", "id = '1'", magicAfter);
    EXPECT_EQ(magicAfter, magicBefore);
}

TEST_F(VaultDatabaseTest, SecondOpenIsRefusedAndTheFirstStays)
{
    // Both pointers are noted before the refused opens, since equal pointers afterwards show that
    // neither the crypto object nor the connection was replaced.
    VaultCrypto *crypto = database.crypto();
    sqlite3 *connection = db();
    for (auto mode : {VaultDatabase::OpenMode::OpenExisting, VaultDatabase::OpenMode::CreateIfMissing})
        EXPECT_EQ(database.openDatabase(path, kPassword, mode), VaultDatabaseResultAlreadyOpen);
    // A wrong password gives the same answer, so being open is decided before the password
    // matters.
    EXPECT_EQ(database.openDatabase(path, "other"), VaultDatabaseResultAlreadyOpen);
    EXPECT_TRUE(database.isDatabaseOpen());
    EXPECT_EQ(database.crypto(), crypto);
    EXPECT_EQ(db(), connection);
}

TEST_F(VaultDatabaseTest, PasswordCheckOnTheOpenVault)
{
    EXPECT_TRUE(database.isPasswordCorrectForOpenDatabase(kPassword));
    // Covers a difference in case alone, an empty and a null string, and a short one. Here all of
    // them are plain "no" answers, whereas openDatabase has separate codes for an empty or null
    // password.
    for (const QString &wrong : {QString("Fixture password"), QString(""), QString(), QString("x")})
        EXPECT_FALSE(database.isPasswordCorrectForOpenDatabase(wrong)) << wrong.toStdString();
    EXPECT_TRUE(database.isDatabaseOpen());
    database.closeDatabase();
    // On a closed vault there is nothing to check against, so even the right password gives false.
    EXPECT_FALSE(database.isPasswordCorrectForOpenDatabase(kPassword));
}

TEST_F(VaultDatabaseTest, KeyCheckValueOfAnotherLengthRejectsEveryPassword)
{
    VaultBytes magic;
    ReadDatabaseBlob(db(), "magic_encrypted", "tessaloom_general", "id = '1'", magic);
    // Each round starts and ends with the vault open and its right value stored. Only the length
    // is wrong: 255 drops the last byte, 257 adds a zero after 256 correct bytes, and 0 leaves
    // nothing. A comparison of just the first 256 bytes would accept the 257-byte value.
    for (std::size_t length : {255u, 257u, 0u}) {
        VaultBytes changed = magic;
        changed.resize(length, 0);
        ASSERT_EQ(ExecuteDatabaseStatementWithBlob(
                      db(), "UPDATE tessaloom_general SET magic_encrypted=? WHERE id='1'",
                      changed.data(), changed.size()),
                  SQLITE_OK);
        // The connection is still open here, so this check has to notice the value changed
        // underneath it.
        EXPECT_FALSE(database.isPasswordCorrectForOpenDatabase(kPassword));
        database.closeDatabase();
        EXPECT_EQ(database.openDatabase(path, kPassword), VaultDatabaseResultKeyCheckDamaged) << length;
        // The vault now refuses to open, so the right value is put back through a plain
        // connection, which is closed before the vault is opened again.
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        ExecuteDatabaseStatementWithBlob(raw, "UPDATE tessaloom_general SET magic_encrypted=? WHERE id='1'",
                                         magic.data(), magic.size());
        sqlite3_close(raw);
        ASSERT_EQ(database.openDatabase(path, kPassword), 0);
    }
}

TEST_F(VaultDatabaseTest, JournalIsPrivate)
{
    // A write transaction that has touched a page keeps its rollback journal open.
    exec("BEGIN");
    // BEGIN alone takes no lock and writes nothing; the insert is what makes SQLite create the
    // journal.
    exec("INSERT INTO record(category_id, packed_data) VALUES('0', x'00')");
    ASSERT_TRUE(QFileInfo::exists(path + "-journal"));
    EXPECT_EQ(modeOf(path + "-journal"), 0600u);
    // Ends the transaction without keeping the row, so the fixture closes a vault with no write
    // pending.
    exec("ROLLBACK");
}

TEST(VaultDatabaseOpen, ForeignFilesAreNotVaults)
{
    TempHome home;
    ASSERT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(), Paths::FolderResult::Ready);
    // Two different kinds of foreign file: a valid SQLite database with another schema, and 4096
    // bytes that are no database at all. Both must get the same result, in the creating mode too.
    const QString foreign = home.path() + "/notes.sqlite";
    makeForeignDatabase(foreign);
    const QString text = home.path() + "/text.vaultdb";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    VaultDatabase database;
    for (auto mode : {VaultDatabase::OpenMode::OpenExisting, VaultDatabase::OpenMode::CreateIfMissing}) {
        EXPECT_EQ(database.openDatabase(foreign, "pw", mode), VaultDatabaseResultNotAVault);
        EXPECT_FALSE(database.isDatabaseOpen());
        EXPECT_EQ(database.openDatabase(text, "pw", mode), VaultDatabaseResultNotAVault);
        EXPECT_FALSE(database.isDatabaseOpen());
    }
    // The vault's own tables would raise this count, so 1 shows that the creating open added none
    // to somebody else's database.
    EXPECT_EQ(countTables(foreign), 1); // untouched
    EXPECT_EQ(QFileInfo(text).size(), 4096);
}

TEST(VaultDatabaseOpen, OpeningWithoutCreateNeverCreates)
{
    TempHome home;
    ASSERT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(), Paths::FolderResult::Ready);
    const QString path = VaultDatabase::pathForDatabaseFile();
    VaultDatabase database;
    // No mode is passed, so this also pins the default: a missing file is an error, not a request
    // to create one.
    EXPECT_EQ(database.openDatabase(path, "pw"), SQLITE_CANTOPEN);
    EXPECT_FALSE(database.isDatabaseOpen());
    EXPECT_FALSE(QFileInfo::exists(path));

    // An empty file is not made into a vault either.
    QFile empty(path);
    // SQLite itself accepts a file of zero bytes as a valid empty database, so its open call alone
    // would not turn this one away.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(database.openDatabase(path, "pw", VaultDatabase::OpenMode::OpenExisting),
              VaultDatabaseResultNotAVault);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // The creating open does.
    EXPECT_EQ(database.openDatabase(path, "pw", VaultDatabase::OpenMode::CreateIfMissing), 0);
    // Shows that the creating open left the object open.
    EXPECT_EQ(database.openDatabase(path, "pw"), VaultDatabaseResultAlreadyOpen);
}

TEST(VaultDatabaseOpen, FailedCreationLeavesNoFile)
{
    TempHome home;
    ASSERT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(), Paths::FolderResult::Ready);
    const QString path = VaultDatabase::pathForDatabaseFile();
    VaultDatabase database;

    // A missing folder: SQLite's cannot-open code, nothing made.
    const QString nowhere = home.path() + "/missing/Tessaloom.vaultdb";
    EXPECT_EQ(database.openDatabase(nowhere, "pw", VaultDatabase::OpenMode::CreateIfMissing),
              SQLITE_CANTOPEN);
    EXPECT_FALSE(database.isDatabaseOpen());
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A folder in the journal's place makes every write fail half-way through creation.
    ASSERT_TRUE(QDir().mkpath(path + "-journal"));
    const int result = database.openDatabase(path, "pw", VaultDatabase::OpenMode::CreateIfMissing);
    // Any failure code will do, as the one returned depends on which step runs into the blocked
    // journal. What counts is that the half-made file is gone.
    EXPECT_NE(result, 0);
    EXPECT_FALSE(database.isDatabaseOpen());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo(path + "-journal").isDir()); // not ours to remove

    // A password without bytes makes no cipher object and no file.
    QDir(path + "-journal").removeRecursively();
    EXPECT_EQ(database.openDatabase(path, QString(QChar(0)), VaultDatabase::OpenMode::CreateIfMissing),
              VaultDatabaseResultNoCipher);
    EXPECT_FALSE(QFileInfo::exists(path));
    // After three failures the same object and the same path still work, so none of them left
    // anything behind that blocks a new vault.
    EXPECT_EQ(database.openDatabase(path, "pw", VaultDatabase::OpenMode::CreateIfMissing), 0);
}

TEST_F(VaultDatabaseTest, IteratorListsRowIds)
{
    std::vector<std::int64_t> unfiled, filed;
    for (int i = 0; i < 5; ++i) {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSecureNote);
        // Records 0, 2 and 4 get category 0 and records 1 and 3 get category 1, which makes three
        // unfiled rows out of five.
        record->setCategoryRowID(i % 2 ? 1 : 0);
        ASSERT_TRUE(record->flush());
        (i % 2 ? filed : unfiled).push_back(record->rowID());
    }
    const auto all = VaultSQLIterator::iteratorWithQueryForDatabase(&database, "record");
    ASSERT_EQ(all.rowCount(), 5u);
    // Strictly rising IDs also rule out duplicates. The index comparison with `unfiled` further
    // down relies on this order, because that list was filled in order of creation.
    for (std::uint32_t i = 1; i < all.rowCount(); ++i)
        EXPECT_LT(all.rowIDAtIndex(i - 1), all.rowIDAtIndex(i));
    // With five rows the last valid index is 4, so 5 is the first one past the end. It gives 0
    // instead of failing, and SQLite does not hand out 0 when it numbers the rows of a new table
    // itself.
    EXPECT_EQ(all.rowIDAtIndex(5), 0);
    EXPECT_EQ(all.rowIDAtIndex(1000), 0);

    // The category is quoted as text in the condition, yet it matches because the column's INTEGER
    // affinity converts '0' to a number before comparing.
    const auto onlyUnfiled = VaultSQLIterator::iteratorWithQueryForSQLite(
        db(), "record", CreateStringWithFormat("WHERE category_id='%lld'", 0LL));
    ASSERT_EQ(onlyUnfiled.rowCount(), unfiled.size());
    for (std::uint32_t i = 0; i < onlyUnfiled.rowCount(); ++i)
        EXPECT_EQ(onlyUnfiled.rowIDAtIndex(i), unfiled[i]);

    // One iterator goes through failure, null arguments, success and release in turn, and its row
    // count must follow: 0 after the failed query, 5 after the good one, 0 again once freed.
    VaultSQLIterator iterator;
    EXPECT_NE(iterator.execQueryWithSQLite(db(), "no_such_table"), 0);
    EXPECT_EQ(iterator.rowCount(), 0u);
    EXPECT_EQ(iterator.execQueryWithSQLite(nullptr, "record"), 1);
    EXPECT_EQ(iterator.execQueryWithSQLite(db(), nullptr), 1);
    ASSERT_EQ(iterator.execQueryWithDatabase(&database, "record"), 0);
    EXPECT_EQ(iterator.rowCount(), 5u);
    iterator.freeResources();
    EXPECT_EQ(iterator.rowCount(), 0u);
    database.closeDatabase();
    EXPECT_EQ(iterator.execQueryWithDatabase(&database, "record"), 1);
    // The static form has no result code to return, so a closed vault shows up there as an
    // iterator without rows.
    EXPECT_EQ(VaultSQLIterator::iteratorWithQueryForDatabase(&database, "record").rowCount(), 0u);
}

TEST(VaultDatabaseHelpers, BlobReaderRowTestAndStrings)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, b BLOB); INSERT INTO t VALUES(1, x'0102ff');"
                     "INSERT INTO t VALUES(2, x'')",
                 nullptr, nullptr, nullptr);
    // Starts with a byte in it, so a reader that appended instead of replacing would give
    // "090102ff".
    VaultBytes bytes{9};
    EXPECT_EQ(ReadDatabaseBlob(db, "b", "t", "id='1'", bytes), 0);
    EXPECT_EQ(hexOf(bytes), "0102ff");
    // Row 2 holds an empty blob and row 3 does not exist. The reader returns 0 and no bytes for
    // both, so it cannot tell them apart; DatabaseHasRow, tested below, can.
    for (const char *empty : {"id='2'", "id='3'"}) {
        EXPECT_EQ(ReadDatabaseBlob(db, "b", "t", empty, bytes), 0);
        EXPECT_TRUE(bytes.empty()) << empty;
    }
    EXPECT_EQ(ReadDatabaseBlob(nullptr, "b", "t", "id='1'", bytes), 1);
    EXPECT_EQ(ReadDatabaseBlob(db, "b", nullptr, "id='1'", bytes), 1);
    EXPECT_NE(ReadDatabaseBlob(db, "b", "missing", "id='1'", bytes), 0);

    EXPECT_TRUE(DatabaseHasRow(db, "t", "id='2'"));
    EXPECT_FALSE(DatabaseHasRow(db, "t", "id='3'"));
    // A query that cannot run, here for want of the table, counts as "no such row", as does a null
    // connection.
    EXPECT_FALSE(DatabaseHasRow(db, "missing", "id='1'"));
    EXPECT_FALSE(DatabaseHasRow(nullptr, "t", "id='1'"));
    sqlite3_close(db);

    // The smallest 64-bit value is written as a subtraction because 9223372036854775808 does not
    // fit a long long literal. It is also the longest number that %lld can print, 20 characters
    // with its sign.
    EXPECT_EQ(CreateStringWithFormat("UPDATE record SET category_id='%lld' WHERE id='%lld'",
                                     -9223372036854775807LL - 1, 42LL),
              "UPDATE record SET category_id='-9223372036854775808' WHERE id='42'");
    // Long enough to show that the result is not cut at some small fixed buffer size.
    const std::string longText(500, 'q');
    EXPECT_EQ(CreateStringWithFormat("%s", longText.c_str()), longText);

    // Text ends at the first NUL, so 61 62 00 63 64 gives "ab", and a leading NUL gives an empty
    // string. Invalid UTF-8 gives a null string for the whole input, even after good characters: a
    // lead byte with nothing after it, a byte that UTF-8 does not use, and a three-byte sequence
    // cut to two. No bytes at all is valid and empty.
    const struct
    {
        VaultBytes bytes;
        QString text;
        bool null;
    } strings[] = {
        {bytesOf("plain"), "plain", false},
        {bytesFromHex("c3a9e282ac"), QString::fromUtf8("\xc3\xa9\xe2\x82\xac"), false},
        {bytesFromHex("6162006364"), "ab", false},
        {bytesFromHex("006162"), "", false},
        {bytesFromHex("7f41c3"), QString(), true},
        {bytesFromHex("61ff62"), QString(), true},
        {bytesFromHex("e282"), QString(), true},
        {VaultBytes(), "", false},
    };
    for (const auto &s : strings) {
        const QString decoded = NSStringFromUTF8Bytes(s.bytes.data(), s.bytes.size());
        EXPECT_EQ(decoded, s.text) << hexOf(s.bytes);
        // Checked apart from the text because QString treats null and empty as equal, so the line
        // above would let one pass for the other.
        EXPECT_EQ(decoded.isNull(), s.null) << hexOf(s.bytes);
    }
}

// The unlock's open of a vault file that is damaged, or of no vault file at all, is refused
// with a result that says which, and leaves the file byte for byte as it was.
TEST_F(VaultDatabaseTest, DamagedVaultFilesAreRefusedAndLeftAsTheyWere)
{
    // Each note is 33 characters repeated 20 times, 660 in all, so 40 records hold over 26,000
    // characters. That makes the file long enough for the cuts below to lose whole pages.
    for (int i = 0; i < 40; ++i) {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
        record->setTitle(QString("Login %1").arg(i));
        record->setNote(QString("a note long enough to fill pages ").repeated(20));
        ASSERT_TRUE(record->flush());
    }
    // Closed before the file is read, so that the bytes are those of a vault at rest and the later
    // opens are not refused as already open.
    database.closeDatabase();
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray vault = original.readAll();
    original.close();
    // Above 12288 bytes, half the file is more than 6144, so "cut in half" keeps more than the
    // 4096 bytes of "cut after its first page" and the two cases stay different.
    ASSERT_GT(vault.size(), 3 * 4096);

    // The same vault with its key check value replaced by `magic`.
    const auto withKeyCheck = [&](const QString &copy, const QByteArray &magic) {
        // QFile::copy does not overwrite, so a file left at the target would make it fail.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy));
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(copy).constData(), &raw), SQLITE_OK);
        ASSERT_EQ(ExecuteDatabaseStatementWithBlob(
                      raw, "UPDATE tessaloom_general SET magic_encrypted=? WHERE id='1'",
                      reinterpret_cast<const std::uint8_t *>(magic.constData()), std::size_t(magic.size())),
                  SQLITE_OK);
        sqlite3_close(raw);
    };
    // Read through a plain connection, as the vault is closed by now.
    VaultBytes storedMagic;
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        ASSERT_EQ(ReadDatabaseBlob(raw, "magic_encrypted", "tessaloom_general", "id = '1'", storedMagic), 0);
        sqlite3_close(raw);
    }
    const QByteArray magic(reinterpret_cast<const char *>(storedMagic.data()), qsizetype(storedMagic.size()));
    QByteArray flipped = magic;
    // Flips one bit and keeps the length at 256, so the value passes the length check and fails
    // when compared. The result is the one for a wrong password, since the two cannot be told
    // apart from there.
    flipped[100] = char(flipped[100] ^ 0x01);
    QByteArray randomBytes(8192, 0);
    // A fixed formula, so every run tests the same bytes. The cast keeps the low eight bits: index
    // 0 gives 0x0d and index 1 gives 7932, cut to 0xfc, which is not how an SQLite file begins.
    for (qsizetype i = 0; i < randomBytes.size(); ++i)
        randomBytes[i] = char((i * 7919 + 13) ^ (i >> 3));

    // Lies in the vault's own folder under a different name, so the name filter used below does
    // not match the real vault.
    const QString copy = QFileInfo(path).path() + "/damaged.vaultdb";
    const struct
    {
        const char *name;
        // Run inside the loop, not when the table is built, because all the cases write to the
        // same path. The lambdas capture by reference, so what they use has to outlive the table.
        std::function<void()> make;
        int result;
    } cases[] = {
        {"empty", [&] { QFile f(copy); f.open(QIODevice::WriteOnly); }, VaultDatabaseResultNotAVault},
        {"cut in its header", [&] { QFile f(copy); f.open(QIODevice::WriteOnly); f.write(vault.left(60)); },
         VaultDatabaseResultNotAVault},
        {"cut after its first page", [&] { QFile f(copy); f.open(QIODevice::WriteOnly); f.write(vault.left(4096)); },
         VaultDatabaseResultNotAVault},
        {"cut in half", [&] { QFile f(copy); f.open(QIODevice::WriteOnly); f.write(vault.left(vault.size() / 2)); },
         VaultDatabaseResultNotAVault},
        {"random bytes", [&] { QFile f(copy); f.open(QIODevice::WriteOnly); f.write(randomBytes); },
         VaultDatabaseResultNotAVault},
        {"a folder", [&] { QDir().mkpath(copy); }, VaultDatabaseResultNotAVault},
        {"check block one byte short", [&] { withKeyCheck(copy, magic.left(255)); },
         VaultDatabaseResultKeyCheckDamaged},
        {"check block one byte long", [&] { withKeyCheck(copy, magic + 'x'); },
         VaultDatabaseResultKeyCheckDamaged},
        {"check block empty", [&] { withKeyCheck(copy, QByteArray()); }, VaultDatabaseResultKeyCheckDamaged},
        {"check block that decrypts wrong", [&] { withKeyCheck(copy, flipped); },
         VaultDatabaseResultWrongPassword},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a folder or a file, and each needs its own call to remove
        // it.
        QDir(copy).removeRecursively();
        QFile::remove(copy);
        c.make();
        const QFileInfo before(copy);
        QFile made(copy);
        // A folder cannot be opened for reading and gives no bytes here or after the open; the
        // isDir comparison covers that case.
        const QByteArray bytes = made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
        made.close();
        EXPECT_EQ(database.openDatabase(copy, kPassword), c.result);
        EXPECT_FALSE(database.isDatabaseOpen());
        QFile after(copy);
        EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), bytes);
        EXPECT_EQ(QFileInfo(copy).isDir(), before.isDir());
        // The trailing star also matches names such as "damaged.vaultdb-journal", so a refused
        // open that left a side file behind fails here.
        const QStringList beside = QDir(QFileInfo(copy).path()).entryList({"damaged.vaultdb*"}, QDir::AllEntries);
        EXPECT_EQ(beside, QStringList{"damaged.vaultdb"});
    }
    // After ten refusals the same object still opens the original, so neither the object nor the
    // real vault was affected.
    EXPECT_EQ(database.openDatabase(path, kPassword), 0);
}
