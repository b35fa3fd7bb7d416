/*
 * Builds, runs and reads the SQL that creates a vault's tables and checks its key, on a connection
 * the caller passes in. Query text is assembled by the printf-style formatter, prepared by a guard
 * object that finalises it, and stepped once by whichever helper needs it. Table creation and the
 * key check sit on top of these helpers and pass SQLite's codes through beside the vault's own.
 * The tables must exist before the key check, which reads the value stored when the general row
 * was inserted.
 */
#include "vault/VaultDatabaseHelpers.h"

#include "vault/ExactUtf8Decoder.h"
#include "vault/VaultCategory.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultDatabaseResult.h"
#include "vault/VaultKeyCheck.h"
#include "vault/VaultMagicData.h"

#include <sqlite3.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// One prepared statement, finalised on every way out.
class Statement
{
public:
    Statement(sqlite3 *db, const std::string &sql)
        : m_result(sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &m_statement, nullptr))
    {
    }
    // A failed prepare leaves the pointer null, and finalising null does nothing, so no check is
    // needed here.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int prepareResult() const { return m_result; }
    sqlite3_stmt *get() const { return m_statement; }

private:
    // Must stay declared before m_result: members are initialised in this order, and the prepare
    // call that sets m_result also writes this pointer. Swapped, the nullptr initialiser would run
    // last and erase the statement.
    sqlite3_stmt *m_statement = nullptr;
    int m_result;
};

} // namespace

std::string CreateStringWithFormat(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The measuring pass uses up its argument list, so the writing pass needs a copy taken
    // beforehand.
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text;
    if (length > 0) {
        text.resize(std::size_t(length));
        // The extra byte is for the terminator, which lands on the string's own closing zero. A
        // length of zero or a formatting error skips this and gives an empty string.
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

int ReadDatabaseBlob(sqlite3 *db, const char *column, const char *table, const char *condition,
                     VaultBytes &bytes)
{
    // Cleared before any check, so a failure never leaves the caller with bytes from an earlier
    // read.
    bytes.clear();
    if (!db || !column || !table || !condition)
        return 1;
    Statement statement(db, CreateStringWithFormat("SELECT %s FROM %s WHERE %s", column, table,
                                                   condition));
    if (statement.prepareResult() != SQLITE_OK)
        return statement.prepareResult();
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_DONE)
        return SQLITE_OK;
    if (step != SQLITE_ROW)
        return step;
    // The pointer belongs to the statement and dies with it on return, which is why the bytes are
    // copied out below.
    const void *blob = sqlite3_column_blob(statement.get(), 0);
    const int size = sqlite3_column_bytes(statement.get(), 0);
    if (!blob || size <= 0)
        return SQLITE_OK;
    try {
        const auto *first = static_cast<const std::uint8_t *>(blob);
        bytes.assign(first, first + size);
    } catch (const std::bad_alloc &) {
        return SQLITE_NOMEM;
    }
    return SQLITE_OK;
}

int QueryDatabaseInteger(sqlite3 *db, const std::string &sql, std::int64_t &value)
{
    value = 0;
    if (!db)
        return 1;
    Statement statement(db, sql);
    if (statement.prepareResult() != SQLITE_OK)
        return statement.prepareResult();
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_ROW) {
        // SQL NULL converts to 0 here, so it looks the same as a missing row.
        value = sqlite3_column_int64(statement.get(), 0);
        return SQLITE_OK;
    }
    return step == SQLITE_DONE ? SQLITE_OK : step;
}

// COUNT(*) yields a row even when nothing matches, so the answer rests on the count, not on
// whether a row came back. A missing table also reads as false.
bool DatabaseHasRow(sqlite3 *db, const char *table, const char *condition)
{
    if (!table || !condition)
        return false;
    std::int64_t count = 0;
    return QueryDatabaseInteger(db, CreateStringWithFormat("SELECT COUNT(*) FROM %s WHERE %s",
                                                           table, condition),
                                count)
               == SQLITE_OK
           && count > 0;
}

int ExecuteDatabaseStatementWithBlob(sqlite3 *db, const std::string &sql, const std::uint8_t *blob,
                                     std::size_t size)
{
    if (!db)
        return 1;
    Statement statement(db, sql);
    if (statement.prepareResult() != SQLITE_OK)
        return statement.prepareResult();
    // SQLITE_STATIC makes SQLite use the caller's memory without copying it. The blob must stay
    // unchanged until the statement is finalised at the end of this function. Parameter numbers
    // start at 1.
    const int bound = sqlite3_bind_blob64(statement.get(), 1, blob, sqlite3_uint64(size),
                                          SQLITE_STATIC);
    if (bound != SQLITE_OK)
        return bound;
    const int step = sqlite3_step(statement.get());
    return step == SQLITE_DONE || step == SQLITE_ROW ? SQLITE_OK : step;
}

QString NSStringFromUTF8Bytes(const std::uint8_t *bytes, std::size_t count)
{
    if (!bytes || count == 0)
        return QStringLiteral("");
    // The bytes 41 42 00 43 with a count of 4 give length 2 and the text "AB".
    const void *zero = std::memchr(bytes, 0, count);
    const std::size_t length =
        zero ? std::size_t(static_cast<const std::uint8_t *>(zero) - bytes) : count;
    // ASCII, the usual case, is its own UTF-8 and always valid.
    std::uint8_t high = 0;
    // Any byte of 0x80 or more leaves the top bit set in the combined value, so one comparison
    // afterwards covers the whole text: C3 A9 combines to EB and goes to the decoder.
    for (std::size_t i = 0; i < length; ++i)
        high |= bytes[i];
    if (length == 0)
        return QStringLiteral("");
    if (high < 0x80)
        return QString::fromLatin1(reinterpret_cast<const char *>(bytes), qsizetype(length));
    QStringDecoder decoder = exactUtf8Decoder();
    QString text = decoder.decode(
        QByteArrayView(reinterpret_cast<const char *>(bytes), qsizetype(length)));
    if (decoder.hasError())
        return QString();
    // Null is reserved for invalid input, so a valid but null result becomes an empty string.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

// Each step commits by itself, so a failure leaves the earlier tables in place. The cipher object
// is needed only when the general row or the category table is missing; otherwise null is
// accepted.
int CreateTablesIfNotExist(sqlite3 *db, VaultCrypto *crypto)
{
    if (!db)
        return VaultDatabaseResultBadArgument;
    int result = sqlite3_exec(db,
                              "CREATE TABLE IF NOT EXISTS tessaloom_general(id INTEGER PRIMARY KEY, "
                              "db_version INTEGER, magic_encrypted BLOB, last_category_id INTEGER)",
                              nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        return result;

    std::int64_t rows = 0;
    result = QueryDatabaseInteger(db, CreateStringWithFormat("SELECT COUNT(*) FROM %s",
                                                             "tessaloom_general"),
                                  rows);
    if (result != SQLITE_OK)
        return result;
    if (rows == 0) {
        if (!crypto)
            return VaultDatabaseResultBadArgument;
        VaultMagicData magic;
        if (!magic.generateUsingCryptoObject(crypto))
            return VaultDatabaseResultNoKeyCheck;
        // The quoted numbers are stored as integers through the columns' INTEGER affinity. The
        // magic object outlives this call, as the uncopied blob binding requires.
        result = ExecuteDatabaseStatementWithBlob(
            db,
            CreateStringWithFormat("INSERT INTO tessaloom_general(id, db_version, magic_encrypted, "
                                   "last_category_id) VALUES('%d', '%d', ?, '%d')",
                                   1, 0, 0),
            magic.data(), MagicDataSize);
        if (result != SQLITE_OK)
            return result;
    }

    // Has to be asked before the CREATE below, after which the table exists either way and a new
    // vault could not be told from an old one.
    std::int64_t categoryTables = 0;
    const bool categoryExisted =
        QueryDatabaseInteger(db,
                             CreateStringWithFormat("SELECT COUNT(*) FROM sqlite_master WHERE "
                                                    "type='table' AND name='%s'",
                                                    "category"),
                             categoryTables)
            == SQLITE_OK
        && categoryTables > 0;
    result = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS category(id INTEGER PRIMARY KEY, packed_data BLOB)",
                          nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        return result;
    if (!categoryExisted) {
        if (!crypto)
            return VaultDatabaseResultBadArgument;
        for (const char *name : {"Personal", "Work"}) {
            auto category = VaultCategory::initNewCategoryWithSQLite(db, crypto, crypto);
            category->setName(QString::fromLatin1(name));
            // A vault without its default categories is a failed creation.
            if (!category->flush())
                return SQLITE_ERROR;
        }
    }

    return sqlite3_exec(db,
                        "CREATE TABLE IF NOT EXISTS record(id INTEGER PRIMARY KEY, category_id "
                        "INTEGER, packed_data BLOB)",
                        nullptr, nullptr, nullptr);
}

// A wrong key is not an error: the result is SQLITE_OK with valid false, so callers must look at
// both.
int IsDatabasePasswordValid(sqlite3 *db, const VaultCrypto *crypto, bool &valid)
{
    valid = false;
    if (!db || !crypto)
        return VaultDatabaseResultBadArgument;
    VaultBytes stored;
    // A missing row also succeeds, with no bytes, and then fails the length test below as a
    // damaged key check.
    const int result = ReadDatabaseBlob(db, "magic_encrypted", "tessaloom_general", "id = '1'", stored);
    if (result != SQLITE_OK)
        return result;
    // A value of another length was not written by this program: no key can match it.
    if (stored.size() != MagicDataSize)
        return VaultDatabaseResultKeyCheckDamaged;
    // Only a pointer is passed, without a length, so the size test above has to come first.
    valid = VaultKeyCheck::verifyCryptoObject(crypto, stored.data());
    return SQLITE_OK;
}
