#pragma once

#include "vault/VaultBytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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

    // A row that the caller has read itself, for code that goes through a whole table with
    // one statement (the master-password change): the row id, the category column (items
    // only) and the stored packed_data. The bytes are lent and need only last until the
    // object is made from them.
    struct StoredRow
    {
        std::int64_t rowID = 0;
        std::int64_t categoryRowID = 0;
        const std::uint8_t *packedData = nullptr;
        std::size_t size = 0;
    };
    // Stores a row's encrypted pack stream; true when it was written.
    using SaveFunction = std::function<bool(const VaultBytes &stream)>;

    std::int64_t rowID() const { return _rowID; }
    bool isDirty() const { return _isDirty; }
    void setDirty(bool dirty) { _isDirty = dirty; }

    // When dirty, packs, encrypts and saves the row; the dirty flag is cleared whether the
    // save succeeded or not, and a failure writes nothing. The answer tells code that must
    // know (the master-password change) whether the row now holds the object's values: true
    // when nothing needed saving or the save succeeded. Other callers may ignore it.
    bool flush();
    // The same with the encrypted stream handed to `save` in place of the row's own
    // statements (the master-password change saves every row with one prepared UPDATE).
    bool flushTo(const SaveFunction &save);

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

    // Reads the row's stored packed_data into `stream`; false when it cannot be read. A
    // missing row or value gives no bytes, which do not decrypt.
    bool readPackedRow(VaultBytes &stream) const;
    // Decrypts a stored packed_data into `plain` (wiped by the caller's burnAndRelease).
    // False when it is missing, made with another key or damaged.
    bool decryptPackedRow(const std::uint8_t *stream, std::size_t size, VaultBytes &plain) const;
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
    // The packed and encrypted row (the saving cipher object's output), or null when it
    // cannot be made.
    const VaultBytes *packAndEncryptRow();
    // The row's own statements: an UPDATE when the row exists, else an INSERT.
    bool saveRow(const VaultBytes &stream);
};
