#pragma once

#include "vault/VaultStoredRow.h"

#include <QString>

#include <cstdint>
#include <memory>

class VaultDatabase;

// One user category, bound to a row of the table `category`: a name and a colour
// (CategoryColorIndex 0..6), kept encrypted in the row's packed_data as
//   flags u32 (0x1 = name present), colour u32, [name UTF-8 + zero byte].
class VaultCategory : public VaultStoredRow
{
public:
    static constexpr std::uint32_t FlagNamePresent = 0x1;
    static constexpr std::uint32_t MaxColor = 6;

    // Binds to `rowID` and loads it when it is not 0. Raises std::invalid_argument("nil
    // values not allowed") for a missing argument and std::runtime_error("Error loading &
    // unpacking database category.") when the row cannot be read, decrypted or parsed.
    VaultCategory(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                  std::int64_t rowID);
    // The same on the open database's connection and cipher object.
    VaultCategory(const VaultDatabase *database, std::int64_t rowID);
    // Made from a row that the caller has read; raises like the first form.
    VaultCategory(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                  const StoredRow &row);
    // A new category (row id 0, dirty): its first flush inserts it.
    static std::unique_ptr<VaultCategory> initNewCategoryWithSQLite(sqlite3 *db,
                                                                    VaultCrypto *decryptCrypto,
                                                                    VaultCrypto *encryptCrypto);
    static std::unique_ptr<VaultCategory> initNewCategoryWithDatabase(const VaultDatabase *database);
    // Saves itself first when dirty.
    ~VaultCategory() override;

    // The name, or the empty string when there is none.
    QString name() const { return _name.isNull() ? QStringLiteral("") : _name; }
    // Stores the name (none for an empty one) and sets the dirty flag always.
    void setName(const QString &name);
    std::uint32_t color() const { return _color; }
    // Raises std::invalid_argument("Category color passed to setColor: is not valid") above
    // 6; stores and sets the dirty flag only when the colour changes.
    void setColor(std::uint32_t color);

protected:
    bool packRow(VaultBytes &packed) override;
    std::string updateStatement() const override;
    std::string insertStatement() const override;
    const char *tableName() const override { return "category"; }

private:
    void loadAndUnpackRow();
    void unpackRow(const std::uint8_t *stream, std::size_t size);

    std::uint32_t _color = 0;
    QString _name;
};
