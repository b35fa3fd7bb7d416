/*
 * Keeps a list of item row ids and can order it by the titles of the records they name. The ids
 * arrive from an already filled iterator or one at a time, and are addressed by position, so an
 * insert or removal shifts the later indexes. Only the sort needs a database.
 */
#include "vault/VaultRecordArray.h"

#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultSQLIterator.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>

VaultRecordArray VaultRecordArray::vaultRecordArrayWithSQLIterator(const VaultSQLIterator &iterator)
{
    VaultRecordArray array;
    array._rowIDs.reserve(iterator.rowCount());
    for (std::uint32_t i = 0; i < iterator.rowCount(); ++i)
        array._rowIDs.push_back(iterator.rowIDAtIndex(i));
    return array;
}

void VaultRecordArray::addRecordWithRowID(std::int64_t rowID)
{
    _rowIDs.push_back(rowID);
}

void VaultRecordArray::insertRecordWithRowID(std::int64_t rowID, std::uint32_t index)
{
    // With three ids, index 1 inserts before the second one, while index 3 or 9 selects end() and
    // appends; begin() + 9 would be undefined.
    const auto at = index < _rowIDs.size() ? _rowIDs.begin() + index : _rowIDs.end();
    _rowIDs.insert(at, rowID);
}

std::int64_t VaultRecordArray::rowIDOfRecordAtIndex(std::uint32_t index) const
{
    return index < _rowIDs.size() ? _rowIDs[index] : 0;
}

void VaultRecordArray::removeRecordAtIndex(std::uint32_t index)
{
    if (index < _rowIDs.size())
        _rowIDs.erase(_rowIDs.begin() + index);
}

void VaultRecordArray::sortWithMethod(std::int32_t method, const VaultDatabase *database)
{
    if (_rowIDs.size() < 2)
        return;
    if (database == nullptr)
        database = VaultDatabase::getInstance();
    // Every title is loaded before anything moves, so a failed load leaves the order intact.
    std::vector<QString> titles;
    titles.reserve(_rowIDs.size());
    for (std::int64_t rowID : _rowIDs)
        titles.push_back(VaultRecord(database, rowID).title());
    if (method != VaultRecordArraySortByTitle)
        return;
    // Positions are sorted instead of ids, so titles[i] still belongs to _rowIDs[i] during every
    // comparison. Ids 7, 8, 9 titled C, A, B give the order 1, 2, 0 and the result 8, 9, 7.
    std::vector<size_t> order(_rowIDs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const QCollator collator{QLocale()};
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return collator.compare(titles[a], titles[b]) < 0;
    });
    std::vector<std::int64_t> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(_rowIDs[i]);
    _rowIDs.swap(sorted);
}
