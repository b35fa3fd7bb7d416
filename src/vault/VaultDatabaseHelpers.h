#pragma once

#include "vault/VaultBytes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;
class VaultCrypto;

// The SQL helpers of the storage layer. Statements are formatted printf-style (row ids as
// quoted 64-bit decimals, '%lld'); blobs are always bound as parameters. Every statement runs
// on its own, without transactions.

// A formatted statement. Table names, columns and clauses come from the program itself, never
// from input.
std::string CreateStringWithFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Reads `column` of the first row of `table` matching `condition` into `bytes`. 0 or an SQLite
// code; 1 for a missing argument. No matching row, or an empty value, gives no bytes and 0.
int ReadDatabaseBlob(sqlite3 *db, const char *column, const char *table, const char *condition,
                     VaultBytes &bytes);

// Whether at least one row of `table` matches `condition`; false on any failure.
bool DatabaseHasRow(sqlite3 *db, const char *table, const char *condition);

// Runs one statement that yields a single integer (a count, a version, an id) into `value`:
// 0 or an SQLite code. No row gives 0 and `value` 0.
int QueryDatabaseInteger(sqlite3 *db, const std::string &statement, std::int64_t &value);

// Runs one statement with `blob` bound to its single parameter: 0 or an SQLite code.
int ExecuteDatabaseStatementWithBlob(sqlite3 *db, const std::string &statement,
                                     const std::uint8_t *blob, std::size_t size);

// A string from `count` UTF-8 bytes, ending at the first zero byte among them. Invalid UTF-8
// gives a null QString; no bytes give the empty string. The bytes are decoded where they are: no copy of them is made.
QString NSStringFromUTF8Bytes(const std::uint8_t *bytes, std::size_t count);

// Creates whatever of the vault's tables is missing: tessaloom_general with its one row and
// key check value made with `crypto`, category with the two default categories "Personal"
// and "Work", and record. A VaultDatabaseResult or SQLite code.
int CreateTablesIfNotExist(sqlite3 *db, VaultCrypto *crypto);

// Whether `crypto` opens the vault on `db`: `valid` is true when the key turns the stored key
// check value back into MagicData. 0, an SQLite code, or VaultDatabaseResultKeyCheckDamaged
// (and `valid` false) when the stored value is not exactly 256 bytes long.
int IsDatabasePasswordValid(sqlite3 *db, const VaultCrypto *crypto, bool &valid);
