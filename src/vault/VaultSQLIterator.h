#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
class VaultDatabase;

// The row ids of a table, under an optional clause ("WHERE category_id='%lld'"), in table
// order (ascending row id). Filled once by its query, read by index afterwards.
class VaultSQLIterator
{
public:
    // An iterator filled by "SELECT id FROM <table> <extra>"; empty when the database is
    // closed or the query fails.
    static VaultSQLIterator iteratorWithQueryForDatabase(const VaultDatabase *database,
                                                         const char *table,
                                                         const std::string &extra = {});
    static VaultSQLIterator iteratorWithQueryForSQLite(sqlite3 *db, const char *table,
                                                       const std::string &extra = {});

    // Refills the iterator: 0, 1 for a missing connection or table (or a closed database),
    // or the SQLite code of a failed prepare.
    int execQueryWithDatabase(const VaultDatabase *database, const char *table,
                              const std::string &extra = {});
    int execQueryWithSQLite(sqlite3 *db, const char *table, const std::string &extra = {});

    std::uint32_t rowCount() const { return std::uint32_t(_rowIDs.size()); }
    // The id at `index`, 0 when out of range.
    std::int64_t rowIDAtIndex(std::uint32_t index) const
    {
        return index < _rowIDs.size() ? _rowIDs[index] : 0;
    }
    void freeResources() { std::vector<std::int64_t>().swap(_rowIDs); }

private:
    std::vector<std::int64_t> _rowIDs;
};
