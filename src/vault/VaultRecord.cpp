/*
 * Keeps one row of the record table as plain fields in memory and turns it to and from its
 * encrypted form. Construction with a row decrypts and parses it through unpackRow; setters change
 * fields and mark the record dirty; packRow and the two SQL statements supply what a save needs.
 * Changing the key takes a separate path, reencryptStoredRow, which carries a row from one cipher
 * object to another without building a record. Load failures are thrown, while failures to pack
 * are returned.
 */
#include "vault/VaultRecord.h"

#include "vault/BurnText.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultPackWriter.h"
#include "vault/VaultPackedRecord.h"

#include <QDateTime>

#include <sqlite3.h>

#include <new>
#include <stdexcept>

namespace {

// Shared by the failed query, read, decryption and parse, so the message does not tell them apart.
const char *const kLoadFailure = "Error loading & unpacking database record.";

double now()
{
    // Seconds since 1970 with the milliseconds as a fraction: 1500 ms gives 1.5.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Gives "no value" a single form in the fields, the null string; valueOrEmpty turns it back into
// an empty one for readers.
QString storedValue(const QString &value)
{
    return value.isEmpty() ? QString() : value;
}

int index(VaultRecordField field)
{
    return int(field);
}

} // namespace

// Row id 0 means a record not stored yet, so nothing is loaded. The modified date copies the
// creation date, which makes both equal in a new record and requires _creationDate to be declared
// first.
VaultRecord::VaultRecord(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                         std::int64_t rowID)
    : VaultStoredRow(db, decryptCrypto, encryptCrypto, rowID), _creationDate(now()),
      _modifiedDate(_creationDate)
{
    if (_rowID != 0)
        loadAndUnpackRow();
}

VaultRecord::VaultRecord(const VaultDatabase *database, std::int64_t rowID)
    : VaultRecord(connectionOf(database), cryptoOf(database), cryptoOf(database), rowID)
{
}

// For a caller that has already fetched the row: no query is run, and the row's bytes are needed
// only during the call. Throws when they cannot be decrypted or parsed.
VaultRecord::VaultRecord(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                         const StoredRow &row)
    : VaultStoredRow(db, decryptCrypto, encryptCrypto, row.rowID), _creationDate(now()),
      _modifiedDate(_creationDate)
{
    unpackRow(row);
}

std::unique_ptr<VaultRecord> VaultRecord::initNewRecordWithSQLite(sqlite3 *db,
                                                                  VaultCrypto *decryptCrypto,
                                                                  VaultCrypto *encryptCrypto,
                                                                  std::int32_t recordType)
{
    auto record = std::make_unique<VaultRecord>(db, decryptCrypto, encryptCrypto, 0);
    record->setRecordType(recordType);
    // A new record counts as changed even if no setter is called afterwards.
    record->setDirty(true);
    return record;
}

std::unique_ptr<VaultRecord> VaultRecord::initNewRecordWithDatabase(const VaultDatabase *database,
                                                                    std::int32_t recordType)
{
    return initNewRecordWithSQLite(connectionOf(database), cryptoOf(database), cryptoOf(database),
                                   recordType);
}

VaultRecord::~VaultRecord()
{
    // Has to come before the texts are wiped, since packRow builds the stored row from them.
    flushQuietly();
    // The texts go with the object; whoever still shares one wipes it when it lets it go.
    burnAndRelease(_title);
    burnAndRelease(_note);
    for (QString &value : _strings)
        burnAndRelease(value);
}

QString VaultRecord::valueOrEmpty(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// Like the colour and text setters, marks the record dirty even when the value is the same; the
// credit card setters skip an unchanged value.
void VaultRecord::setCategoryRowID(std::int64_t rowID)
{
    _categoryRowID = rowID;
    _isDirty = true;
}

void VaultRecord::setColor(std::int32_t color)
{
    _recordColor = color;
    _isDirty = true;
}

void VaultRecord::setTitle(const QString &title)
{
    burnAndReplace(_title, storedValue(title));
    _isDirty = true;
}

void VaultRecord::setNote(const QString &note)
{
    burnAndReplace(_note, storedValue(note));
    _isDirty = true;
}

QString VaultRecord::stringField(VaultRecordField field) const
{
    // A field of another record type reads as empty, whatever its slot holds.
    if (VaultRecordLayout::typeOfField(field) != _recordType)
        return QStringLiteral("");
    return valueOrEmpty(_strings[index(field)]);
}

void VaultRecord::setStringField(VaultRecordField field, const QString &value)
{
    // Writing a field of another type is ignored and does not make the record dirty.
    if (VaultRecordLayout::typeOfField(field) != _recordType)
        return;
    burnAndReplace(_strings[index(field)], storedValue(value));
    _isDirty = true;
}

std::int32_t VaultRecord::creditCardType() const
{
    // -1 stands for "not a credit card", because 0 is a valid card type.
    return isCreditCard() ? _creditCardType : -1;
}

void VaultRecord::setCreditCardType(std::int32_t type)
{
    // Only 0 to 4 are accepted; 5, for example, is dropped silently and the old type stays.
    if (!isCreditCard() || type < 0 || type > 4 || type == _creditCardType)
        return;
    _creditCardType = type;
    _isDirty = true;
}

std::uint32_t VaultRecord::creditCardExpiryMonth() const
{
    return isCreditCard() ? _creditCardExpiryMonth : 0;
}

void VaultRecord::setCreditCardExpiryMonth(std::uint32_t month)
{
    if (!isCreditCard() || month == _creditCardExpiryMonth)
        return;
    _creditCardExpiryMonth = month;
    _isDirty = true;
}

std::uint32_t VaultRecord::creditCardExpiryYear() const
{
    return isCreditCard() ? _creditCardExpiryYear : 0;
}

void VaultRecord::setCreditCardExpiryYear(std::uint32_t year)
{
    if (!isCreditCard() || year == _creditCardExpiryYear)
        return;
    _creditCardExpiryYear = year;
    _isDirty = true;
}

void VaultRecord::loadAndUnpackRow()
{
    StoredRow row;
    row.rowID = _rowID;
    if (QueryDatabaseInteger(_db,
                             CreateStringWithFormat("SELECT category_id FROM record WHERE id='%lld'",
                                                    static_cast<long long>(_rowID)),
                             row.categoryRowID)
        != SQLITE_OK)
        throw std::runtime_error(kLoadFailure);
    VaultBytes stream;
    if (!readPackedRow(stream))
        throw std::runtime_error(kLoadFailure);
    // Only a pointer into stream, which therefore has to live until unpackRow returns.
    row.packedData = stream.data();
    row.size = stream.size();
    unpackRow(row);
}

// The text of a stored string: none for an empty one and for invalid UTF-8.
QString VaultRecord::textOf(std::string_view bytes)
{
    return storedValue(NSStringFromUTF8Bytes(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

void VaultRecord::unpackRow(const StoredRow &row)
{
    VaultBytes plain;
    if (!decryptPackedRow(row.packedData, row.size, plain))
        throw std::runtime_error(kLoadFailure);
    _categoryRowID = row.categoryRowID;
    // Its strings are views into plain, so they must be turned into texts before plain is released
    // below.
    VaultPackedRecord fields;
    const bool parsed = fields.unpack(plain.data(), plain.size());
    if (parsed) {
        _recordType = fields.recordType;
        _recordColor = fields.color;
        _creationDate = fields.creationDate;
        _modifiedDate = fields.modifiedDate;
        _title = textOf(fields.title);
        _note = textOf(fields.note);
        for (std::size_t i = 0; i < _strings.size(); ++i)
            _strings[i] = textOf(fields.strings[i]);
        _creditCardType = fields.creditCardType;
        _creditCardExpiryMonth = fields.creditCardExpiryMonth;
        _creditCardExpiryYear = fields.creditCardExpiryYear;
    }
    // Released ahead of the check, so that the decrypted bytes are wiped on a failed parse too.
    burnAndRelease(plain);
    if (!parsed)
        throw std::runtime_error(kLoadFailure);
}

bool VaultRecord::packRow(VaultBytes &packed)
{
    VaultPackWriter utf8; // the strings' stored forms, wiped when it goes
    // The returned view points into a string owned by utf8, so utf8 must stay alive until pack is
    // done. Its deque keeps earlier strings in place as more are added.
    const auto keep = [&utf8](const QString &value) {
        const QByteArray &bytes = utf8.keepString(value);
        return std::string_view(bytes.constData(), std::size_t(bytes.size()));
    };
    VaultPackedRecord fields;
    fields.recordType = _recordType;
    fields.color = _recordColor;
    fields.creationDate = _creationDate;
    // Goes into the object only after packing has succeeded, so a failed pack leaves the old
    // modified date.
    fields.modifiedDate = now();
    fields.title = keep(_title);
    fields.note = keep(_note);
    // Only strings belonging to the current type are written; values left in other slots are not
    // stored.
    for (const VaultRecordMember &member : VaultRecordLayout::membersOfType(_recordType)) {
        if (member.kind == VaultRecordMember::String)
            fields.strings[std::size_t(member.field)] = keep(_strings[index(member.field)]);
    }
    fields.creditCardType = _creditCardType;
    fields.creditCardExpiryMonth = _creditCardExpiryMonth;
    fields.creditCardExpiryYear = _creditCardExpiryYear;
    if (!fields.pack(packed))
        return false;
    _modifiedDate = fields.modifiedDate;
    return true;
}

// Throws when the row cannot be decrypted or parsed, but returns null when packing or encrypting
// fails. The result belongs to encryptCrypto and must be used before its output stream changes.
const VaultBytes *VaultRecord::reencryptStoredRow(const StoredRow &row, VaultCrypto &decryptCrypto,
                                                  VaultCrypto &encryptCrypto, QString *safeDepositBoxFilename)
{
    if (decryptCrypto.decryptAndUnpackStream(row.packedData, row.size) != VaultCryptoResultDone) {
        decryptCrypto.clearOutputStream();
        throw std::runtime_error(kLoadFailure);
    }
    // A reference to the cipher object's own buffer, with the views in fields pointing into it: it
    // must not be cleared before the file name is read and the fields are packed.
    const VaultBytes &plain = decryptCrypto.outputStream();
    VaultPackedRecord fields;
    if (!fields.unpack(plain.data(), plain.size())) {
        decryptCrypto.clearOutputStream();
        throw std::runtime_error(kLoadFailure);
    }
    // Matches what loading and saving the record would store, since textOf makes no text of such
    // strings.
    fields.dropInvalidStrings();
    fields.modifiedDate = now();
    // For other record types the caller's string is left untouched.
    if (safeDepositBoxFilename && fields.recordType == VaultRecordTypeSafeDepositBox)
        *safeDepositBoxFilename = textOf(fields.strings[index(VaultRecordField::SafeDepositBoxFilename)]);
    VaultBytes packed;
    bool made = false;
    // Running out of memory becomes an ordinary failure here, so the clean-up of the plaintext
    // below still runs.
    try {
        made = fields.pack(packed);
    } catch (const std::bad_alloc &) {
        made = false;
    }
    decryptCrypto.clearOutputStream();
    // The error code for a failed pack serves only to reach the null return.
    const int encrypted = made ? encryptCrypto.packAndEncryptStream(packed.data(), packed.size())
                               : VaultCryptoResultBadArguments;
    burnAndRelease(packed);
    return encrypted == VaultCryptoResultDone ? &encryptCrypto.outputStream() : nullptr;
}

// The encrypted bytes are bound to the one placeholder; the ids are formatted as integers.
// Category 3 and row 12 give category_id='3' and id='12'.
std::string VaultRecord::updateStatement() const
{
    return CreateStringWithFormat("UPDATE record SET category_id='%lld', packed_data=? WHERE id='%lld'",
                                  static_cast<long long>(_categoryRowID),
                                  static_cast<long long>(_rowID));
}

// Names no id, so SQLite assigns it. The record type has no column here, as it lies inside the
// packed data.
std::string VaultRecord::insertStatement() const
{
    return CreateStringWithFormat("INSERT INTO record(category_id, packed_data) VALUES('%lld', ?)",
                                  static_cast<long long>(_categoryRowID));
}
