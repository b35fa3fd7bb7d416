// Selection and snapshots of the item list.
#include "mainwindow/TLMainWindowListView.h"

#include "mainwindow/TLMainWindowListViewDelegate.h"
#include "vault/OutOfMemoryError.h"

#include <new>
#include <unordered_set>
#include <stdexcept>

// Keeps the selection as one bit in each item's flags and changes it by index, row ID, point,
// rectangle or snapshot. Methods that change it finish in the same order: repaint, notify, then
// update the shimmer. Snapshots store row IDs instead of indexes, so a selection can be restored
// after items have changed places. Whether hidden items take part differs between methods.
void TLMainWindowListView::selectAllItems()
{
    // Hidden items keep the state they had, so one that was already selected stays so.
    for (ListViewItem &item : _items)
        if (ListViewItemIsVisible(item))
            item.flags |= ListViewItemSelected;
    update();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
}

void TLMainWindowListView::deselectAllItems()
{
    // Hidden items are cleared too. The notification follows even if nothing was selected.
    for (ListViewItem &item : _items)
        item.flags &= ~ListViewItemSelected;
    update();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
}

void TLMainWindowListView::deselectItemAtIndex(std::uint32_t index)
{
    if (index >= _items.size() || !(_items[index].flags & ListViewItemSelected))
        return;
    _items[index].flags &= ~ListViewItemSelected;
    update();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
}

// Deselects the snapshot's items and leaves the rest of the selection alone. Without an actual
// change there is no repaint or notification.
void TLMainWindowListView::deselectItemsWithSnapshot(const ListViewSnapshot *snapshot)
{
    if (snapshot == nullptr)
        return;
    std::unordered_set<std::int64_t> wanted(snapshot->rowIDs.begin(), snapshot->rowIDs.end());
    bool changed = false;
    for (ListViewItem &item : _items) {
        // erase succeeds only the first time an ID is met, so when items share a row ID just the
        // first is considered, whether or not it was selected.
        if (wanted.erase(item.rowID) && (item.flags & ListViewItemSelected)) {
            item.flags &= ~ListViewItemSelected;
            changed = true;
        }
    }
    if (!changed)
        return;
    update();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
}

void TLMainWindowListView::deselectItemWithRowID(std::int64_t rowID)
{
    const int index = indexOfItemWithRowID(rowID);
    if (index >= 0)
        deselectItemAtIndex(std::uint32_t(index));
}

// Does not check visibility, so callers such as moveSelection test it first. With
// deselectAllOthers, selecting the sole selected item again still notifies.
void TLMainWindowListView::selectItemAtIndex(std::uint32_t index, bool deselectAllOthers)
{
    if (index >= _items.size())
        return;
    if (deselectAllOthers) {
        for (ListViewItem &item : _items)
            item.flags &= ~ListViewItemSelected;
    } else if (_items[index].flags & ListViewItemSelected) {
        return;
    }
    _items[index].flags |= ListViewItemSelected;
    update();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
}

// Selects every item with this ID and clears the others, so an ID that matches nothing leaves the
// selection empty.
void TLMainWindowListView::selectItemWithRowID(std::int64_t rowID)
{
    for (ListViewItem &item : _items) {
        if (item.rowID == rowID)
            item.flags |= ListViewItemSelected;
        else
            item.flags &= ~ListViewItemSelected;
    }
    update();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
}

// Returns how many items lie under the rectangle, including those selected before. It notifies on
// each call, which during a drag means on each mouse move.
std::uint32_t TLMainWindowListView::selectItemsInRect(const QRectF &rect, bool deselectAllOthers)
{
    std::uint32_t count = 0;
    for (ListViewItem &item : _items) {
        // Visibility is tested first because the layout leaves old rectangles on hidden items.
        const bool under = ListViewItemIsVisible(item)
                           && (item.iconHitRect.intersects(rect) || item.labelRect.intersects(rect));
        if (under) {
            item.flags |= ListViewItemSelected;
            ++count;
        } else if (deselectAllOthers) {
            item.flags &= ~ListViewItemSelected;
        }
    }
    update();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
    return count;
}

// Selects the first visible item in list order that is hit and returns true. A hit on a selected
// item leaves it selected; there is no toggling.
bool TLMainWindowListView::selectItemAtPoint(const QPointF &point, bool deselectAllOthers)
{
    // Clearing comes before the search, so a miss leaves nothing selected.
    if (deselectAllOthers)
        for (ListViewItem &item : _items)
            item.flags &= ~ListViewItemSelected;
    for (ListViewItem &item : _items) {
        if (!ListViewItemIsVisible(item))
            continue;
        const bool inLabel = item.labelRect.contains(point);
        // A label hits anywhere in its rectangle, an icon only on its opaque pixels. The cheap
        // frame test keeps the pixel lookup to items under the point.
        const bool hit = inLabel
                         || (item.frame.contains(point)
                             && isPointInItemIcon(point - item.frame.topLeft(), item.iconID));
        if (hit) {
            item.flags |= ListViewItemSelected;
            update();
            notifySelectionDidChange();
            updateShimmerForSelectedItem();
            return true;
        }
    }
    update();
    notifySelectionDidChange();
    updateShimmerForSelectedItem();
    return false;
}

// An item qualifies if it has at least one of the mask's bits, hidden or not. The caller owns the
// result.
std::unique_ptr<ListViewSnapshot> TLMainWindowListView::createSnapshotWithItemsHavingFlags(std::uint32_t mask) const
{
    try {
        auto snapshot = std::make_unique<ListViewSnapshot>();
        snapshot->count = numItemsHavingFlags(mask);
        snapshot->rowIDs.reserve(snapshot->count);
        for (const ListViewItem &item : _items)
            if (item.flags & mask)
                snapshot->rowIDs.push_back(item.rowID);
        return snapshot;
    } catch (const std::bad_alloc &) {
        // Running out of memory is reported as the program's own error type instead of
        // std::bad_alloc.
        throw OutOfMemoryError("Failed to allocate ListView selection snapshot");
    }
}

std::unique_ptr<ListViewSnapshot> TLMainWindowListView::createVisibleSelectionSnapshot() const
{
    auto snapshot = std::make_unique<ListViewSnapshot>();
    for (const ListViewItem &item : _items)
        if ((item.flags & ListViewItemSelected) && ListViewItemIsVisible(item))
            snapshot->rowIDs.push_back(item.rowID);
    // Taken from the collected IDs, since selected items that are hidden are left out.
    snapshot->count = std::uint32_t(snapshot->rowIDs.size());
    return snapshot;
}

// Replaces the selection with the snapshot's. A null snapshot changes nothing, while an empty one
// clears the selection. IDs that no longer match an item are ignored.
void TLMainWindowListView::selectItemsWithSnapshot(const ListViewSnapshot *snapshot, bool notifyDelegate)
{
    if (snapshot == nullptr)
        return;
    for (ListViewItem &item : _items)
        item.flags &= ~ListViewItemSelected;
    // The first item of each row id, found in one pass.
    std::unordered_set<std::int64_t> wanted(snapshot->rowIDs.begin(), snapshot->rowIDs.end());
    for (ListViewItem &item : _items)
        if (wanted.erase(item.rowID))
            item.flags |= ListViewItemSelected;
    update();
    // A caller can restore a selection without a notification; the repaint and the shimmer update
    // still happen.
    if (notifyDelegate)
        notifySelectionDidChange();
    updateShimmerForSelectedItem();
}
