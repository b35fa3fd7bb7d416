/*
 * Loads the vault rows of one category into _items and keeps them sorted, filtered by the search
 * text and laid out. A record becomes an item with a title, a sort key and an entry in the search
 * index; the entry number ties the two, so an item that leaves or is read again has to give its
 * entry back. A reload runs in a fixed order: items, sort, filter, layout, redraw. Positions in
 * _items can change with a sort or a removal, so selections and glows cross a reload as snapshots
 * of row ids.
 */
#include "mainwindow/TLMainWindowListView.h"

#include "app/TLPreloadedObjects.h"
#include "mainwindow/ListItemRecordInfo.h"
#include "mainwindow/ListShadowCache.h"
#include "mainwindow/TLMainWindowListViewDelegate.h"
#include "platform/core/Clock.h"
#include "platform/core/L10n.h"
#include "vault/BurnText.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordArray.h"
#include "vault/VaultRecordRows.h"

#include <QScrollArea>

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_set>

namespace {

// Stands for no entry in the search index. As the largest 32-bit value it fails the range test in
// runSearchFilter, so an item carrying it does not count as a match.
constexpr std::uint32_t kNoSearchEntry = std::numeric_limits<std::uint32_t>::max();

Image preloaded(const char *name)
{
    return TLPreloadedObjects::getInstance().copyImageByFilename(QString::fromLatin1(name));
}

} // namespace

// The timers are made once here and started or stopped later, so the other methods use them
// without a null test. No items are loaded yet.
TLMainWindowListView::TLMainWindowListView(QWidget *parent)
    : QWidget(parent), _collator(QLocale())
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    Clock &clock = Clock::current();
    _selectionRectAutoScrollTimer = clock.makeTimer();
    _resultsPlacardAutoOffTimer = clock.makeTimer();
    _resultsPlacardFadeOutTimer = clock.makeTimer();
    _shimmerAnimTimer = clock.makeTimer();
    _makeSelectionVisibleAnimTimer = clock.makeTimer();
    _shelfLeftImage = preloaded("shelfLeft.png");
    _shelfMidImage = preloaded("shelfMid.png");
    _shelfRightImage = preloaded("shelfRight.png");
    _whiteShelfLeftImage = preloaded("whiteShelfLeft.png");
    _whiteShelfMidImage = preloaded("whiteShelfMid.png");
    _whiteShelfRightImage = preloaded("whiteShelfRight.png");
    _itemSelImage = preloaded("listViewItemSel.png");
    _emptyCategoryPlacardImage = preloaded("emptyCategoryPlacard.png");
    updateFrameSize();
}

TLMainWindowListView::~TLMainWindowListView()
{
    // The timers stop as they go; the search texts are wiped by the index.
    _items.clear();
    _searchIndex.clear();
}

void TLMainWindowListView::setScrollView(QScrollArea *scrollView)
{
    _scrollView = scrollView;
}

// Null before setScrollView and again once the scroll area is destroyed, because the QPointer then
// clears itself.
QScrollArea *TLMainWindowListView::scrollView() const
{
    return _scrollView.data();
}

void TLMainWindowListView::notifySelectionDidChange()
{
    if (_delegate)
        _delegate->mainWindowListViewSelectionDidChange(*this);
}

// ---- the shown category ----------------------------------------------------------------

void TLMainWindowListView::setCategoryFlags(std::uint32_t flags, std::int64_t rowID)
{
    // The row id is zeroed before the comparison; otherwise flags 0x2 with row 5 and then with row
    // 9 would pass for two categories and reload the list twice.
    if (flags & 0x2)
        rowID = 0;
    // The members start as flags 1 and row id 0, so asking for that category first returns here
    // with nothing loaded; the first fill then comes from reloadAllItems.
    if (flags == _categoryFlags && rowID == _categoryRowID)
        return;
    _categoryFlags = flags;
    _categoryRowID = rowID;
    reloadAllItemsRetainingSelections();
    notifySelectionDidChange();
    // The reload restarts the glow of the items that had one. This call comes after it, so that
    // the first selected item keeps glowing and the others fade.
    updateShimmerForSelectedItem();
}

std::uint32_t TLMainWindowListView::categoryFlagsAndRowID(std::int64_t *rowID) const
{
    if (rowID)
        *rowID = _categoryRowID;
    return _categoryFlags;
}

// ---- loading ----------------------------------------------------------------------------

bool TLMainWindowListView::itemFromRecord(const VaultRecord &record, ListViewItem &item)
{
    item.title = record.title();
    item.color = record.color();
    item.iconID = GetItemIconForRecord(&record);
    item.sortKey = _collator.sortKey(item.title);
    // The item now holds this entry, and whoever drops or replaces the item must hand the number
    // to removeEntry.
    item.searchEntry = _searchIndex.addEntry(ListItemSearchFields(record));
    item.frame = item.iconHitRect = item.labelRect = QRectF();
    item.titleFontSize = 0;
    item.titleSize = QSizeF();
    return true;
}

void TLMainWindowListView::itemForUnreadableRow(ListViewItem &item)
{
    // Starts again from a blank item, as itemFromRecord may have filled part of it before it
    // threw. The empty title still needs a sort key, because sortAllItems dereferences the keys
    // without a test.
    item = ListViewItem();
    item.iconID = kUnreadableRowIconID;
    item.sortKey = _collator.sortKey(item.title);
    item.searchEntry = _searchIndex.addEntry({});
}

void TLMainWindowListView::appendItem(ListViewItem &&item)
{
    // The number rises with each added item and a reload does not reset it, so no two items share
    // one and it can settle a tie in sortAllItems.
    item.sequence = _nextSequence++;
    try {
        _items.push_back(std::move(item));
    } catch (const std::bad_alloc &) {
        // The list stays as it was.
        _searchIndex.removeEntry(item.searchEntry);
    }
}

void TLMainWindowListView::reloadAllItems()
{
    VaultDatabase *database = VaultDatabase::getInstance();
    if (database == nullptr)
        return;
    removeAllItemsWithoutNeedingDisplay();
    if (!database->isDatabaseOpen()) {
        // Locked: nothing drawn of the items stays either.
        clearResultsPlacard();
        ListShadowCache::shared().clear();
    }
    const std::string extra = VaultDatabase::recordClauseForCategory({_categoryFlags, _categoryRowID});

    if (database->isDatabaseOpen()) {
        // One time serves the whole load: rows with equal titles then have equal times too, and
        // fall back to the order in which they were read.
        const double now = Clock::current().now();
        VaultRecordRows rows(database, extra);
        VaultStoredRow::StoredRow row;
        while (rows.next(row)) {
            ListViewItem item;
            try {
                const VaultRecord record(database->sqlite3_db_handle(), database->crypto(),
                                         database->crypto(), row);
                itemFromRecord(record, item);
            } catch (const std::exception &) {
                // A row whose data cannot be read still shows, so that it can be deleted.
                itemForUnreadableRow(item);
            }
            // These are set after both paths, since itemForUnreadableRow replaces the whole item
            // and would wipe them. The row id is what later calls use to find the item, readable
            // or not.
            item.insertionTime = now;
            item.rowID = row.rowID;
            appendItem(std::move(item));
        }
    }
    sortAllItems();
    // The new items carry no result of the last search, so the filter runs again. It has to come
    // before the layout, whose rows hold visible items only.
    if (_modeFlags & ListViewModeSearch)
        runSearchFilter();
    repositionAllItems();
    update();
}

void TLMainWindowListView::reloadAllItemsRetainingSelections()
{
    // Both snapshots must be taken before the reload, which destroys the items together with their
    // flags. A glowing row that is no longer listed is passed over afterwards; the others start
    // their glow again.
    const auto selection = createSelectionSnapshot();
    const auto glowing = createSnapshotWithItemsHavingFlags(ListViewItemShimmering);
    reloadAllItems();
    selectItemsWithSnapshot(selection.get(), false);
    startShimmerWithSnapshot(glowing.get());
}

void TLMainWindowListView::addItemFromDatabaseRowID(std::int64_t rowID)
{
    VaultDatabase *database = VaultDatabase::getInstance();
    if (database == nullptr || rowID == 0)
        return;
    // The list is not searched for the same row id, so adding a row twice lists it twice.
    ListViewItem item;
    try {
        const VaultRecord record(database, rowID);
        itemFromRecord(record, item);
    } catch (const std::exception &) {
        // An unreadable row is left out here, whereas reloadAllItems shows it as a blank item.
        return;
    }
    item.insertionTime = Clock::current().now();
    item.rowID = rowID;
    appendItem(std::move(item));
}

void TLMainWindowListView::reloadItemWithRowID(std::int64_t rowID)
{
    const int index = indexOfItemWithRowID(rowID);
    if (index >= 0)
        reloadItemAtIndex(std::uint32_t(index));
}

void TLMainWindowListView::reloadItemAtIndex(std::uint32_t index)
{
    VaultDatabase *database = VaultDatabase::getInstance();
    if (index >= _items.size() || database == nullptr)
        return;
    ListViewItem &item = _items[index];
    ListViewItem fresh;
    try {
        const VaultRecord record(database, item.rowID);
        itemFromRecord(record, fresh);
    } catch (const std::exception &) {
        return; // an unreadable row keeps what the list had
    }
    // The old entry goes before its number is overwritten below, or it would stay in the index
    // with no item. Row id, flags, insertion time and sequence are kept, so the item stays
    // selected and keeps its rank among equal titles.
    _searchIndex.removeEntry(item.searchEntry);
    burnAndRelease(item.title);
    item.title = std::move(fresh.title);
    item.color = fresh.color;
    item.iconID = fresh.iconID;
    item.sortKey = std::move(fresh.sortKey);
    item.searchEntry = fresh.searchEntry;
    item.frame = item.iconHitRect = item.labelRect = QRectF();
    item.titleFontSize = 0;
    item.titleSize = QSizeF();
    // This replaces the contents of _items, so the reference taken above no longer names the same
    // item afterwards.
    sortAllItems();
    repositionAllItems();
    update();
}

bool TLMainWindowListView::sortAllItems()
{
    if (_items.empty())
        return false;
    // Sort positions, then move each item once.
    std::vector<std::uint32_t> order(_items.size());
    std::iota(order.begin(), order.end(), 0u);
    // Titles b, a, a loaded together with sequences 0, 1, 2 give the order 1, 2, 0: the title puts
    // both a items first, their times are equal and the sequence decides. As sequences differ, it
    // does not matter that std::sort is not stable.
    std::sort(order.begin(), order.end(), [this](std::uint32_t i, std::uint32_t j) {
        const ListViewItem &a = _items[i];
        const ListViewItem &b = _items[j];
        if (const int byTitle = a.sortKey->compare(*b.sortKey); byTitle != 0)
            return byTitle < 0;
        if (a.insertionTime != b.insertionTime)
            return a.insertionTime < b.insertionTime;
        return a.sequence < b.sequence;
    });
    std::vector<ListViewItem> sorted;
    sorted.reserve(_items.size());
    for (std::uint32_t i : order)
        sorted.push_back(std::move(_items[i]));
    _items.swap(sorted);
    return true;
}

// ---- removal ----------------------------------------------------------------------------

void TLMainWindowListView::forgetItemData(ListViewItem &item)
{
    // Keeps the count of glowing items right; when the last one goes, this also stops the glow
    // timer.
    if (item.flags & ListViewItemShimmering)
        removeItemFromShimmerMode(item);
    _searchIndex.removeEntry(item.searchEntry);
    item.searchEntry = kNoSearchEntry;
    burnAndRelease(item.title);
    item.sortKey.reset();
}

// Needs the rectangles of the last layout, so it runs before repositionAllItems. The emptied item
// is still in _items, and the caller has to take it out.
void TLMainWindowListView::forgetRemovedItem(ListViewItem &item)
{
    // Whatever was drawn of it goes, selected or not, its glow and tag included.
    update(glowRepaintRect(item, item.shimmerLevel).toAlignedRect());
    forgetItemData(item);
}

// The index must be below the size; it is not checked here, and layout and messages are left to
// the caller.
void TLMainWindowListView::removeItemAt(std::uint32_t index)
{
    forgetRemovedItem(_items[index]);
    _items.erase(_items.begin() + index);
}

void TLMainWindowListView::removeItemAtIndex(std::uint32_t index)
{
    if (index >= _items.size())
        return;
    // Later items move down one place, so an index held from before may now name another item. If
    // the removed item was the glowing one, the glow passes below to the first item still
    // selected.
    removeItemAt(index);
    repositionAllItems();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
}

void TLMainWindowListView::removeItemWithRowID(std::int64_t rowID)
{
    const int index = indexOfItemWithRowID(rowID);
    if (index >= 0)
        removeItemAtIndex(std::uint32_t(index));
}

void TLMainWindowListView::removeItemsWithSnapshot(const ListViewSnapshot *snapshot)
{
    if (snapshot == nullptr)
        return;
    // The first item of each row id, found in one pass; one layout and one message for all.
    std::unordered_set<std::int64_t> wanted(snapshot->rowIDs.begin(), snapshot->rowIDs.end());
    std::vector<ListViewItem> kept;
    kept.reserve(_items.size());
    for (ListViewItem &item : _items) {
        // The erase gives 1 when an id is first met and 0 after that, so a row listed twice loses
        // just its first item: id 7 on the items 7, 9, 7 keeps 9, 7.
        if (wanted.erase(item.rowID))
            forgetRemovedItem(item);
        else
            kept.push_back(std::move(item));
    }
    _items.swap(kept);
    repositionAllItems();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
}

void TLMainWindowListView::removeAllItemsWithoutNeedingDisplay()
{
    // Taking items from the back moves none of the others. _rows still describes the old items
    // until repositionAllItems runs.
    while (!_items.empty()) {
        forgetItemData(_items.back());
        _items.pop_back();
    }
    _searchIndex.clear();
}

// ---- queries ----------------------------------------------------------------------------

std::uint32_t TLMainWindowListView::numVisibleItems() const
{
    return std::uint32_t(std::count_if(_items.begin(), _items.end(), [](const ListViewItem &item) {
        return !(item.flags & ListViewItemHiddenBySearch);
    }));
}

std::uint32_t TLMainWindowListView::numItemsHavingFlags(std::uint32_t mask) const
{
    return std::uint32_t(std::count_if(_items.begin(), _items.end(),
                                       [mask](const ListViewItem &item) { return item.flags & mask; }));
}

std::uint32_t TLMainWindowListView::numVisibleSelectedItems() const
{
    return std::uint32_t(std::count_if(_items.begin(), _items.end(), [](const ListViewItem &item) {
        return (item.flags & (ListViewItemSelected | ListViewItemHiddenBySearch)) == ListViewItemSelected;
    }));
}

int TLMainWindowListView::indexOfSelectedItem() const
{
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].flags & ListViewItemSelected)
            return int(i);
    return -1;
}

int TLMainWindowListView::indexOfItemWithRowID(std::int64_t rowID) const
{
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].rowID == rowID)
            return int(i);
    return -1;
}

std::int64_t TLMainWindowListView::rowIDOfItemAtIndex(std::uint32_t index) const
{
    // An index out of range gives 0, the id that addItemFromDatabaseRowID refuses.
    return index < _items.size() ? _items[index].rowID : 0;
}

VaultRecordArray TLMainWindowListView::selectedRecordsArray() const
{
    VaultRecordArray array;
    for (const ListViewItem &item : _items)
        if (item.flags & ListViewItemSelected)
            array.addRecordWithRowID(item.rowID);
    return array;
}

// ---- search -----------------------------------------------------------------------------

void TLMainWindowListView::runSearchFilter()
{
    // Here the hidden flags stay as they are; clearing them at the end of a search is left to
    // performSearch.
    if (!(_modeFlags & ListViewModeSearch) || _searchString.isEmpty())
        return;
    const std::string needle = ListSearchIndex::fold(_searchString);
    std::vector<std::uint8_t> matches;
    _searchIndex.findEntries(needle, matches);
    for (ListViewItem &item : _items) {
        // The result is looked up by entry number and not by list position, so sorting the list
        // leaves the index valid.
        const bool match = item.searchEntry < matches.size() && matches[item.searchEntry];
        if (match)
            item.flags &= ~ListViewItemHiddenBySearch;
        else
            item.flags |= ListViewItemHiddenBySearch;
    }
}

void TLMainWindowListView::performSearch(const QString &text)
{
    if (_modeFlags & ListViewModeSearch) {
        if (text.isEmpty()) {
            for (ListViewItem &item : _items)
                item.flags &= ~ListViewItemHiddenBySearch;
            _searchString.clear();
            _modeFlags &= ~ListViewModeSearch;
        } else {
            _searchString = text;
            runSearchFilter();
        }
    } else if (!text.isEmpty()) {
        _modeFlags |= ListViewModeSearch;
        _searchString = text;
        runSearchFilter();
    }

    if (_modeFlags & ListViewModeSearch) {
        // The list is sorted, so the first and last visible items give the range of the results:
        // matches Bank, Mail and Work show "Bank - Work", and a single match shows its title on
        // both sides.
        const ListViewItem *first = nullptr;
        const ListViewItem *last = nullptr;
        for (const ListViewItem &item : _items) {
            if (item.flags & ListViewItemHiddenBySearch)
                continue;
            if (!first)
                first = &item;
            last = &item;
        }
        if (first == nullptr)
            hideResultsPlacard();
        else
            showResultsPlacardWithString(L10n::format(QStringLiteral("%@ - %@"), first->title, last->title));
    }
    // Reached on each call, so an empty text outside search mode still lays out and redraws.
    repositionAllItems();
    update();
}
