// Unpacking stored categories and items of every type from outside bytes: a row that loads
// is saved and loaded again, and the second load is the first one.

#include "FuzzCheck.h"

#include "vault/VaultCategory.h"
#include "vault/VaultCipherInfo.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordLayout.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

VaultCrypto &crypto()
{
    static const std::uint8_t key[32] = {3, 1, 4, 1, 5, 9, 2, 6};
    static VaultCrypto instance(VaultCipherAES256, key, sizeof key);
    return instance;
}

// The objects need a connection; nothing here reaches it.
sqlite3 *connection()
{
    static sqlite3 *db = [] {
        sqlite3 *opened = nullptr;
        sqlite3_open(":memory:", &opened);
        return opened;
    }();
    return db;
}

// The encrypted stream of `plain`, as the vault stores it.
std::vector<std::uint8_t> streamOf(const std::uint8_t *plain, std::size_t size)
{
    if (crypto().packAndEncryptStream(plain, size) != 0)
        return {};
    return {crypto().outputStream().begin(), crypto().outputStream().end()};
}

// Saves `row` (marked dirty) and answers the stream it would store.
template <typename Row>
std::vector<std::uint8_t> savedStream(Row &row)
{
    std::vector<std::uint8_t> saved;
    row.setDirty(true);
    row.flushTo([&](const VaultBytes &stream) {
        saved.assign(stream.begin(), stream.end());
        return true;
    });
    return saved;
}

// Dates compare by their bits: a stored NaN must come back as the same NaN.
bool sameDate(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameRecord(const VaultRecord &a, const VaultRecord &b)
{
    if (a.recordType() != b.recordType() || a.color() != b.color() || a.title() != b.title()
        || a.note() != b.note() || !sameDate(a.creationDate(), b.creationDate())
        || a.categoryRowID() != b.categoryRowID())
        return false;
    for (int field = 0; field < VaultRecordFieldCount; ++field)
        if (a.stringField(VaultRecordField(field)) != b.stringField(VaultRecordField(field)))
            return false;
    return a.creditCardType() == b.creditCardType()
        && a.creditCardExpiryMonth() == b.creditCardExpiryMonth()
        && a.creditCardExpiryYear() == b.creditCardExpiryYear();
}

void checkRecord(const VaultStoredRow::StoredRow &row)
{
    std::unique_ptr<VaultRecord> first;
    try {
        first = std::make_unique<VaultRecord>(connection(), &crypto(), &crypto(), row);
    } catch (const std::runtime_error &) {
        return; // refused as damaged: what the callers expect
    }
    const std::vector<std::uint8_t> saved = savedStream(*first);
    FUZZ_CHECK(!saved.empty());
    const VaultStoredRow::StoredRow again{row.rowID, row.categoryRowID, saved.data(), saved.size()};
    VaultRecord second(connection(), &crypto(), &crypto(), again);
    FUZZ_CHECK(sameRecord(*first, second));
}

void checkCategory(const VaultStoredRow::StoredRow &row)
{
    std::unique_ptr<VaultCategory> first;
    try {
        first = std::make_unique<VaultCategory>(connection(), &crypto(), &crypto(), row);
    } catch (const std::runtime_error &) {
        return;
    }
    const std::vector<std::uint8_t> saved = savedStream(*first);
    FUZZ_CHECK(!saved.empty());
    const VaultStoredRow::StoredRow again{row.rowID, 0, saved.data(), saved.size()};
    VaultCategory second(connection(), &crypto(), &crypto(), again);
    FUZZ_CHECK(second.name() == first->name() && second.color() == first->color());
}

} // namespace

// The first byte picks a category (even) or an item (odd); the rest is the packed row.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::vector<std::uint8_t> stream = streamOf(data + 1, size - 1);
    if (stream.empty())
        return 0;
    const VaultStoredRow::StoredRow row{1, 5, stream.data(), stream.size()};
    if (data[0] & 1)
        checkRecord(row);
    else
        checkCategory(row);
    return 0;
}
