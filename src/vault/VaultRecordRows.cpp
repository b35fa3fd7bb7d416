/*
 * Reads stored records one at a time through a single statement, prepared on construction and
 * finalized on destruction. A null statement means there are no rows, so a failed setup looks to
 * the caller like an empty result.
 */
#include "vault/VaultRecordRows.h"

#include "vault/VaultDatabase.h"

#include <sqlite3.h>

VaultRecordRows::VaultRecordRows(const VaultDatabase *database, const std::string &extra)
{
    sqlite3 *db = database ? database->sqlite3_db_handle() : nullptr;
    if (db == nullptr)
        return;
    // The clause lands before ORDER BY, so it may filter but cannot bring its own ordering.
    const std::string statement =
        "SELECT id, category_id, packed_data FROM record " + extra + " ORDER BY id";
    if (sqlite3_prepare_v2(db, statement.c_str(), -1, &_select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(_select);
        _select = nullptr;
    }
}

VaultRecordRows::~VaultRecordRows()
{
    sqlite3_finalize(_select);
}

bool VaultRecordRows::next(VaultStoredRow::StoredRow &row)
{
    if (_select == nullptr || sqlite3_step(_select) != SQLITE_ROW)
        return false;
    row.rowID = sqlite3_column_int64(_select, 0);
    row.categoryRowID = sqlite3_column_int64(_select, 1);
    // SQLite gives a null pointer for an empty blob, with size 0.
    row.packedData = static_cast<const std::uint8_t *>(sqlite3_column_blob(_select, 2));
    row.size = std::size_t(sqlite3_column_bytes(_select, 2));
    return true;
}
