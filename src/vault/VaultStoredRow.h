#pragma once

#include "vault/VaultBytes.h"

#include <cstdint>
#include <string>

struct sqlite3;
class VaultCrypto;
class VaultDatabase;

// What a category and an item object share: a row of one table holding an encrypted pack
// stream, a lent connection, lent cipher objects (one for loading, one for saving), a row
// id that is 0 until the first save, and a dirty flag. The derived class's destructor
// flushes, so an object released while dirty saves itself.
class VaultStoredRow
{
public:
    VaultStoredRow(const VaultStoredRow &) = delete;
    VaultStoredRow &operator=(const VaultStoredRow &) = delete;

    std::int64_t rowID() const { return _rowID; }
    bool isDirty() const { return _isDirty; }
    void setDirty(bool dirty) { _isDirty = dirty; }

    // When dirty, packs, encrypts and saves the row; the dirty flag is cleared whether the
    // save succeeded or not, and a failure writes nothing. The answer tells code that must
    // know (the master-password change) whether the row now holds the object's values: true
    // when nothing needed saving or the save succeeded. Other callers may ignore it.
    bool flush();

protected:
    // Raises std::invalid_argument("nil values not allowed") for a missing connection or
    // cipher object.
    VaultStoredRow(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                   std::int64_t rowID);
    virtual ~VaultStoredRow() = default;

    // The object's packed plaintext, or false when it cannot be made.
    virtual bool packRow(VaultBytes &packed) = 0;
    // The statements that store `packed` encrypted: an UPDATE for an existing row and an
    // INSERT for a new one, each with one blob parameter.
    virtual std::string updateStatement() const = 0;
    virtual std::string insertStatement() const = 0;
    virtual const char *tableName() const = 0;

    // Reads and decrypts the row's packed_data into `plain` (wiped by the caller's
    // burnAndRelease). False when it is missing, made with another key or damaged.
    bool loadPackedRow(VaultBytes &plain) const;
    // The open database's connection and cipher object; null for no database or a closed one.
    static sqlite3 *connectionOf(const VaultDatabase *database);
    static VaultCrypto *cryptoOf(const VaultDatabase *database);
    // The destructor's flush: never raises.
    void flushQuietly() noexcept;

    sqlite3 *_db;
    VaultCrypto *_decryptCrypto;
    VaultCrypto *_encryptCrypto;
    std::int64_t _rowID;
    bool _isDirty = false;

private:
    bool packAndSaveRow();
};
