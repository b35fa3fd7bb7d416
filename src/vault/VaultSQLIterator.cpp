/*
 * Runs a query for ids and copies the results into memory. The statement is finalized before the
 * call returns, so reading by index needs no connection and does not see later changes to the
 * table. Both factories and the database variant end in the same SQLite routine.
 */
#include "vault/VaultSQLIterator.h"

#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"

#include <sqlite3.h>

#include <new>

VaultSQLIterator VaultSQLIterator::iteratorWithQueryForDatabase(const VaultDatabase *database,
                                                                const char *table,
                                                                const std::string &extra)
{
    VaultSQLIterator iterator;
    // The result code is dropped here, so a failed query and one without matches both give an
    // empty iterator; calling this method directly tells them apart.
    iterator.execQueryWithDatabase(database, table, extra);
    return iterator;
}

VaultSQLIterator VaultSQLIterator::iteratorWithQueryForSQLite(sqlite3 *db, const char *table,
                                                              const std::string &extra)
{
    VaultSQLIterator iterator;
    iterator.execQueryWithSQLite(db, table, extra);
    return iterator;
}

int VaultSQLIterator::execQueryWithDatabase(const VaultDatabase *database, const char *table,
                                            const std::string &extra)
{
    if (!database || !database->isDatabaseOpen()) {
        // Without this, a refused refill would leave the ids of the previous query readable.
        freeResources();
        return 1;
    }
    return execQueryWithSQLite(database->sqlite3_db_handle(), table, extra);
}

int VaultSQLIterator::execQueryWithSQLite(sqlite3 *db, const char *table, const std::string &extra)
{
    freeResources();
    if (!db || !table)
        return 1;
    const std::string sql = CreateStringWithFormat("SELECT id FROM %s %s", table, extra.c_str());
    sqlite3_stmt *statement = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(statement);
        return prepared;
    }
    // Catching the exception inside the function lets control reach the finalize below, which
    // would otherwise be skipped and leak the statement.
    try {
        while (sqlite3_step(statement) == SQLITE_ROW)
            _rowIDs.push_back(sqlite3_column_int64(statement, 0));
    } catch (const std::bad_alloc &) {
        // Keep the ids read so far.
    }
    sqlite3_finalize(statement);
    return 0;
}
