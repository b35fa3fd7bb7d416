#include "vault/VaultRecord.h"

#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"
#include "vault/VaultPackReader.h"
#include "vault/VaultPackWriter.h"

#include <QDateTime>

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

namespace {

const char *const kLoadFailure = "Error loading & unpacking database record.";
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kCreditCardFixedSize = 12;

double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QString storedValue(const QString &value)
{
    return value.isEmpty() ? QString() : value;
}

int index(VaultRecordField field)
{
    return int(field);
}

} // namespace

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
    flushQuietly();
}

QString VaultRecord::valueOrEmpty(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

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
    _title = storedValue(title);
    _isDirty = true;
}

void VaultRecord::setNote(const QString &note)
{
    _note = storedValue(note);
    _isDirty = true;
}

QString VaultRecord::stringField(VaultRecordField field) const
{
    if (VaultRecordLayout::typeOfField(field) != _recordType)
        return QStringLiteral("");
    return valueOrEmpty(_strings[index(field)]);
}

void VaultRecord::setStringField(VaultRecordField field, const QString &value)
{
    if (VaultRecordLayout::typeOfField(field) != _recordType)
        return;
    _strings[index(field)] = storedValue(value);
    _isDirty = true;
}

std::int32_t VaultRecord::creditCardType() const
{
    return isCreditCard() ? _creditCardType : -1;
}

void VaultRecord::setCreditCardType(std::int32_t type)
{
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
    row.packedData = stream.data();
    row.size = stream.size();
    unpackRow(row);
}

void VaultRecord::unpackRow(const StoredRow &row)
{
    VaultBytes plain;
    if (!decryptPackedRow(row.packedData, row.size, plain))
        throw std::runtime_error(kLoadFailure);
    _categoryRowID = row.categoryRowID;

    VaultPackReader reader(plain.data(), plain.size());
    std::uint32_t flags[2] = {0, 0};
    bool parsed = reader.getUInt32(flags[0])
                  && (!(flags[0] & VaultRecordFlagHasFlags2) || reader.getUInt32(flags[1]))
                  && reader.getInt32(_recordType) && reader.getInt32(_recordColor)
                  && reader.getDouble(_creationDate) && reader.getDouble(_modifiedDate)
                  && (!(flags[0] & VaultRecordFlagTitle) || reader.getString(_title))
                  && (!(flags[0] & VaultRecordFlagNote) || reader.getString(_note));
    for (const VaultRecordMember &member : VaultRecordLayout::membersOfType(_recordType)) {
        if (!parsed)
            break;
        switch (member.kind) {
        case VaultRecordMember::String:
            if (flags[member.flagWord] & member.bit)
                parsed = reader.getString(_strings[index(member.field)]);
            break;
        case VaultRecordMember::CardType: parsed = reader.getInt32(_creditCardType); break;
        case VaultRecordMember::ExpiryMonth: parsed = reader.getUInt32(_creditCardExpiryMonth); break;
        case VaultRecordMember::ExpiryYear: parsed = reader.getUInt32(_creditCardExpiryYear); break;
        }
    }
    burnAndRelease(plain);
    if (!parsed)
        throw std::runtime_error(kLoadFailure);
    // Empty stored strings and invalid UTF-8 both read as none.
    _title = storedValue(_title);
    _note = storedValue(_note);
    for (QString &value : _strings)
        value = storedValue(value);
}

bool VaultRecord::packRow(VaultBytes &packed)
{
    VaultPackWriter writer;
    std::uint32_t flags[2] = {0, 0};
    std::size_t size = kHeaderSize;
    const QByteArray &title = writer.keepString(_title);
    const QByteArray &note = writer.keepString(_note);
    if (!title.isEmpty()) {
        flags[0] |= VaultRecordFlagTitle;
        size += std::size_t(title.size()) + 1;
    }
    if (!note.isEmpty()) {
        flags[0] |= VaultRecordFlagNote;
        size += std::size_t(note.size()) + 1;
    }
    const auto members = VaultRecordLayout::membersOfType(_recordType);
    std::vector<const QByteArray *> values(members.size(), nullptr);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const VaultRecordMember &member = members[i];
        if (member.kind != VaultRecordMember::String) {
            size += 4;
            continue;
        }
        values[i] = &writer.keepString(_strings[index(member.field)]);
        if (!values[i]->isEmpty()) {
            flags[member.flagWord] |= member.bit;
            size += std::size_t(values[i]->size()) + 1;
        }
    }
    if (flags[1] != 0) {
        flags[0] |= VaultRecordFlagHasFlags2;
        size += 4;
    }
    if (!writer.reserve(size))
        return false;

    _modifiedDate = now();
    writer.putUInt32(flags[0]);
    if (flags[0] & VaultRecordFlagHasFlags2)
        writer.putUInt32(flags[1]);
    writer.putInt32(_recordType);
    writer.putInt32(_recordColor);
    writer.putDouble(_creationDate);
    writer.putDouble(_modifiedDate);
    if (flags[0] & VaultRecordFlagTitle)
        writer.putString(title);
    if (flags[0] & VaultRecordFlagNote)
        writer.putString(note);
    for (std::size_t i = 0; i < members.size(); ++i) {
        switch (members[i].kind) {
        case VaultRecordMember::String:
            if (!values[i]->isEmpty())
                writer.putString(*values[i]);
            break;
        case VaultRecordMember::CardType: writer.putInt32(_creditCardType); break;
        case VaultRecordMember::ExpiryMonth: writer.putUInt32(_creditCardExpiryMonth); break;
        case VaultRecordMember::ExpiryYear: writer.putUInt32(_creditCardExpiryYear); break;
        }
    }
    packed = writer.takeBytes();
    return true;
}

std::string VaultRecord::updateStatement() const
{
    return CreateStringWithFormat("UPDATE record SET category_id='%lld', packed_data=? WHERE id='%lld'",
                                  static_cast<long long>(_categoryRowID),
                                  static_cast<long long>(_rowID));
}

std::string VaultRecord::insertStatement() const
{
    return CreateStringWithFormat("INSERT INTO record(category_id, packed_data) VALUES('%lld', ?)",
                                  static_cast<long long>(_categoryRowID));
}
