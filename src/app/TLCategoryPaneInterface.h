#pragma once

#include <QString>

#include <cstdint>

// What the application controller needs of the category pane of the main window. Rows are
// indexes in display order; -1 means none. Main thread only.
class TLCategoryPaneInterface
{
public:
    virtual ~TLCategoryPaneInterface() = default;

    virtual int indexOfSelectedCategoryItem() const = 0;
    virtual int indexOfAllCategoryItem() const = 0;
    // The first row with that row id; with non-zero flags, the first row sharing a flag.
    virtual int indexOfCategoryItemWithFlags(std::uint32_t flags, std::int64_t rowID) const = 0;
    virtual int indexOfCategoryItemWithRowID(std::int64_t rowID) const = 0;
    // The row's category row id (0 for All, Unfiled and past the end).
    virtual std::int64_t rowIDForCategoryItem(int index) const = 0;
    // The row's display name; "" past the end.
    virtual QString nameOfCategoryItem(int index) const = 0;
    // Whether `name` is exactly the shown name of All or of Unfiled.
    virtual bool isDefaultCategoryName(const QString &name) const = 0;
    // -1 deselects.
    virtual void selectCategoryItemAtIndex(int index) = 0;

    virtual void loadAllCategoriesFromDatabase() = 0;
    virtual void updateCategoryTableItemCounters() = 0;
    // Deletes the category of the selected row (its items go to Unfiled) and selects the row
    // above it; All, Unfiled and no selection are refused.
    virtual void removeSelectedCategory() = 0;
    // Deletes the category `rowID` the same way, whatever is selected now.
    virtual void removeCategoryWithRowID(std::int64_t rowID) = 0;

    // The remote's Plus and Minus: the row above and the row below.
    virtual void remoteControlScrollUp() = 0;
    virtual void remoteControlScrollDown() = 0;
};
