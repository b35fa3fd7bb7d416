/*
 * Moves an object's values between packed plaintext and an encrypted table row. A save gets the
 * plaintext from the derived class, encrypts it and hands the stream to the row's own statements
 * or to a caller's function; a load reads the stored bytes and decrypts them. The connection and
 * cipher objects are lent and must outlive the object, since its release may still save.
 */
#include "vault/VaultStoredRow.h"

#include "vault/VaultCrypto.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"

#include <sqlite3.h>

#include <exception>
#include <new>
#include <stdexcept>

VaultStoredRow::VaultStoredRow(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                               std::int64_t rowID)
    : _db(db), _decryptCrypto(decryptCrypto), _encryptCrypto(encryptCrypto), _rowID(rowID)
{
    // Checked once here, so the other methods use these pointers without testing them.
    if (!db || !decryptCrypto || !encryptCrypto)
        throw std::invalid_argument("nil values not allowed");
}

sqlite3 *VaultStoredRow::connectionOf(const VaultDatabase *database)
{
    return database ? database->sqlite3_db_handle() : nullptr;
}

VaultCrypto *VaultStoredRow::cryptoOf(const VaultDatabase *database)
{
    return database ? database->crypto() : nullptr;
}

bool VaultStoredRow::flush()
{
    return flushTo([this](const VaultBytes &stream) { return saveRow(stream); });
}

bool VaultStoredRow::flushTo(const SaveFunction &save)
{
    if (!_isDirty)
        return true;
    // Cleared before any work, so after a failure or an exception the flush on release does not
    // try again.
    _isDirty = false;
    const VaultBytes *stream = packAndEncryptRow();
    // The stream is the cipher object's own output buffer, so the save must finish with it before
    // that cipher is used again.
    return stream && save(*stream);
}

void VaultStoredRow::flushQuietly() noexcept
{
    // An exception leaving a noexcept function would end the program.
    try {
        flush();
    } catch (const std::exception &) {
        // A save that fails on release is dropped, like any failed save.
    }
}

const VaultBytes *VaultStoredRow::packAndEncryptRow()
{
    // Declared outside the try block so that plaintext packed before memory ran out still reaches
    // the burn below.
    VaultBytes packed;
    bool made = false;
    try {
        made = packRow(packed);
    } catch (const std::bad_alloc &) {
        made = false;
    }
    const int encrypted = made ? _encryptCrypto->packAndEncryptStream(packed.data(), packed.size())
                               : VaultCryptoResultBadArguments;
    burnAndRelease(packed);
    return encrypted == VaultCryptoResultDone ? &_encryptCrypto->outputStream() : nullptr;
}

bool VaultStoredRow::saveRow(const VaultBytes &stream)
{
    const std::string condition = CreateStringWithFormat("id='%lld'", static_cast<long long>(_rowID));
    // An id of 0 has never been saved. A nonzero id whose row has since been deleted also falls
    // through to the INSERT, and the object then takes the new row's id.
    if (_rowID != 0 && DatabaseHasRow(_db, tableName(), condition.c_str()))
        return ExecuteDatabaseStatementWithBlob(_db, updateStatement(), stream.data(), stream.size())
               == SQLITE_OK;
    if (ExecuteDatabaseStatementWithBlob(_db, insertStatement(), stream.data(), stream.size())
        != SQLITE_OK)
        return false;
    // Must be read before another insert on this connection, which would change the answer.
    _rowID = sqlite3_last_insert_rowid(_db);
    return true;
}

bool VaultStoredRow::readPackedRow(VaultBytes &stream) const
{
    const std::string condition = CreateStringWithFormat("id='%lld'", static_cast<long long>(_rowID));
    return ReadDatabaseBlob(_db, "packed_data", tableName(), condition.c_str(), stream) == SQLITE_OK;
}

bool VaultStoredRow::decryptPackedRow(const std::uint8_t *stream, std::size_t size, VaultBytes &plain) const
{
    if (_decryptCrypto->decryptAndUnpackStream(stream, size) != VaultCryptoResultDone) {
        // Drops whatever the failed attempt left in the lent cipher object; the caller's buffer is
        // not touched.
        _decryptCrypto->clearOutputStream();
        return false;
    }
    plain = _decryptCrypto->takeOutputStream();
    return true;
}
