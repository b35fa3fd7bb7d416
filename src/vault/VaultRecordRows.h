#pragma once

#include "vault/VaultStoredRow.h"

#include <string>

struct sqlite3;
struct sqlite3_stmt;
class VaultDatabase;

// The stored rows of the table `record` under an optional clause ("WHERE category_id='%lld'"),
// read by one statement in row-id order: what a whole category's load needs, without one
// query per item. Each row's bytes are lent until the next call to next().
class VaultRecordRows
{
public:
    // Rows of the open database; none when it is closed or the query cannot be prepared.
    VaultRecordRows(const VaultDatabase *database, const std::string &extra = {});
    ~VaultRecordRows();
    VaultRecordRows(const VaultRecordRows &) = delete;
    VaultRecordRows &operator=(const VaultRecordRows &) = delete;

    // The next row; false after the last one or on a failed step.
    bool next(VaultStoredRow::StoredRow &row);

private:
    sqlite3_stmt *_select = nullptr;
};
