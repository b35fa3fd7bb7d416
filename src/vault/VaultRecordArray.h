#pragma once

#include <cstdint>
#include <vector>

class VaultDatabase;
class VaultSQLIterator;

// The sort methods of VaultRecordArray::sortWithMethod.
enum VaultRecordArraySortMethod : std::int32_t {
    VaultRecordArraySortByTitle = 0, // the user's language rules; no title sorts first
};

// A growable, copyable array of item row ids (records are loaded only to sort). Copies are
// independent.
class VaultRecordArray
{
public:
    VaultRecordArray() = default;
    // The iterator's row ids in iterator order.
    static VaultRecordArray vaultRecordArrayWithSQLIterator(const VaultSQLIterator &iterator);

    std::uint32_t count() const { return std::uint32_t(_rowIDs.size()); }
    void addRecordWithRowID(std::int64_t rowID);
    // Inserts at `index`; an index beyond the count appends. Out of memory leaves the array
    // unchanged (and raises std::bad_alloc).
    void insertRecordWithRowID(std::int64_t rowID, std::uint32_t index);
    // The id at `index`, or 0 when out of range.
    std::int64_t rowIDOfRecordAtIndex(std::uint32_t index) const;
    // Removes the id at `index`; an out-of-range index does nothing.
    void removeRecordAtIndex(std::uint32_t index);
    void removeAllRecords() { _rowIDs.clear(); }
    VaultRecordArray copy() const { return *this; }

    // Sorts in place by the items' titles (method 0), loading each item once from `database`
    // (the shared open vault unless given). The sort is stable and compares with the default
    // locale's collation. Any other method leaves the order as it is. An item that cannot be
    // loaded raises the record load exception before anything is reordered. Arrays of fewer
    // than two ids are left alone.
    void sortWithMethod(std::int32_t method, const VaultDatabase *database = nullptr);

private:
    std::vector<std::int64_t> _rowIDs;
};
