/*
 * Converts a category between its fields in memory and the encrypted blob of its row. Loading runs
 * the stored bytes through decryption into a VaultPackReader; saving packs the same fields in the
 * same order with VaultPackWriter, as overrides for VaultStoredRow. Setters only change fields and
 * mark the object dirty, and the write comes with a flush, at the latest in the destructor.
 */
#include "vault/VaultCategory.h"

#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"
#include "vault/VaultPackReader.h"
#include "vault/VaultPackWriter.h"

#include <stdexcept>

namespace {
const char *const kLoadFailure = "Error loading & unpacking database category.";
} // namespace

VaultCategory::VaultCategory(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                             std::int64_t rowID)
    : VaultStoredRow(db, decryptCrypto, encryptCrypto, rowID)
{
    // Row id 0 stands for a category not stored yet, so there is nothing to load.
    if (_rowID != 0)
        loadAndUnpackRow();
}

VaultCategory::VaultCategory(const VaultDatabase *database, std::int64_t rowID)
    : VaultCategory(connectionOf(database), cryptoOf(database), cryptoOf(database), rowID)
{
}

VaultCategory::VaultCategory(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                             const StoredRow &row)
    : VaultStoredRow(db, decryptCrypto, encryptCrypto, row.rowID)
{
    unpackRow(row.packedData, row.size);
}

std::unique_ptr<VaultCategory> VaultCategory::initNewCategoryWithSQLite(sqlite3 *db,
                                                                        VaultCrypto *decryptCrypto,
                                                                        VaultCrypto *encryptCrypto)
{
    auto category = std::make_unique<VaultCategory>(db, decryptCrypto, encryptCrypto, 0);
    // Set by hand because no setter has run: without it a category left at its defaults would
    // never be inserted.
    category->setDirty(true);
    return category;
}

std::unique_ptr<VaultCategory> VaultCategory::initNewCategoryWithDatabase(const VaultDatabase *database)
{
    return initNewCategoryWithSQLite(connectionOf(database), cryptoOf(database), cryptoOf(database));
}

VaultCategory::~VaultCategory()
{
    // Must happen here and not in the base destructor: by then the overrides of packRow and the
    // two statements can no longer be reached.
    flushQuietly();
}

void VaultCategory::setName(const QString &name)
{
    // A null QString is the one stored form of "no name"; name() turns it back into an empty
    // string.
    _name = name.isEmpty() ? QString() : name;
    _isDirty = true;
}

void VaultCategory::setColor(std::uint32_t color)
{
    if (color > MaxColor)
        throw std::invalid_argument("Category color passed to setColor: is not valid");
    if (color == _color)
        return;
    _color = color;
    _isDirty = true;
}

void VaultCategory::loadAndUnpackRow()
{
    VaultBytes stream;
    if (!readPackedRow(stream))
        throw std::runtime_error(kLoadFailure);
    unpackRow(stream.data(), stream.size());
}

void VaultCategory::unpackRow(const std::uint8_t *stream, std::size_t size)
{
    VaultBytes plain;
    if (!decryptPackedRow(stream, size, plain))
        throw std::runtime_error(kLoadFailure);
    VaultPackReader reader(plain.data(), plain.size());
    std::uint32_t flags = 0;
    QString name;
    // The reads follow packRow's order. The name is read only when its flag is set, so a category
    // without one still parses.
    const bool parsed = reader.getUInt32(flags) && reader.getUInt32(_color)
                        && (!(flags & FlagNamePresent) || reader.getString(name));
    // Wiped before the check below, so that a failed parse leaves no plaintext behind either.
    burnAndRelease(plain);
    if (!parsed)
        throw std::runtime_error(kLoadFailure);
    _name = name.isEmpty() ? QString() : name;
}

bool VaultCategory::packRow(VaultBytes &packed)
{
    VaultPackWriter writer;
    const QByteArray &name = writer.keepString(_name);
    const bool hasName = !name.isEmpty();
    // Two 32-bit words, then the name and its zero byte: "Work" needs 8 + 4 + 1 = 13 bytes, no
    // name just 8.
    if (!writer.reserve(8 + (hasName ? std::size_t(name.size()) + 1 : 0)))
        return false;
    writer.putUInt32(hasName ? FlagNamePresent : 0);
    writer.putUInt32(_color);
    if (hasName)
        writer.putString(name);
    packed = writer.takeBytes();
    return true;
}

std::string VaultCategory::updateStatement() const
{
    return CreateStringWithFormat("UPDATE category SET packed_data=? WHERE id='%lld'",
                                  static_cast<long long>(_rowID));
}

std::string VaultCategory::insertStatement() const
{
    return "INSERT INTO category(packed_data) VALUES(?)";
}
