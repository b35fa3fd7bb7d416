#pragma once

#include <cstdint>
#include <vector>

// What the application controller and the main window need of the item pane and its list.
// The item pane of the main window implements it. Row ids are the items' rows in the vault.
// Main thread only.
class TLItemListInterface
{
public:
    virtual ~TLItemListInterface() = default;

    // The category on show: its flags, with its row id stored in `rowID` (0 for All and
    // Unfiled).
    virtual std::uint32_t categoryFlagsAndRowID(std::int64_t *rowID) const = 0;
    // The selected items that the search lets through, in list order.
    virtual std::vector<std::int64_t> visibleSelectedRowIDs() const = 0;
    virtual void selectAllItems() = 0;

    // Rereads every item of the category on show (empty while the vault is closed).
    virtual void loadAllItemsFromDatabase() = 0;
    // Rereads one item after the inspector saved it.
    virtual void reloadItemWithRowID(std::int64_t rowID) = 0;
    // Shows a newly stored item: adds it, sorts and lays out the list, selects it, scrolls to
    // it and makes it glow.
    virtual void showCreatedItemWithRowID(std::int64_t rowID) = 0;
    virtual void makeSelectionVisibleAndAnimate(bool animate) = 0;
    virtual void updateShimmerForSelectedItem() = 0;

    // Deletes the items from the vault and the list; the category counters follow.
    virtual void removeListViewItemsWithRowIDs(const std::vector<std::int64_t> &rowIDs) = 0;

    // The remote's Left and Right: the previous and the next item.
    virtual void remoteControlScrollUp() = 0;
    virtual void remoteControlScrollDown() = 0;
};
