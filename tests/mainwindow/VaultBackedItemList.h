/*
 * Works on public state that a test can read or set directly. A category change stores the flags
 * and row id and then rebuilds the rows by a vault query, which also drops the selection. Removal
 * goes to the vault first, then to the rows and the selection, and is finally reported to the
 * category pane. The search filter never changes the rows; it only narrows which selected ones are
 * answered.
 */
#pragma once

// A plain item pane for the main-window tests: the row ids of the category on show, read from
// the vault, with a selection and a search filter the test sets. It answers the category pane
// and the application as the real item pane does, without drawing anything.

#include "app/TLAppController.h"
#include "app/TLItemListInterface.h"
#include "mainwindow/TLMainWindowPaneDelegates.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultSQLIterator.h"

#include <QWidget>

#include <algorithm>
#include <set>

class VaultBackedItemList final : public QWidget, public TLItemListInterface, public TLMainWindowCategoryViewDelegate
{
public:
    std::vector<std::int64_t> rows;      // of the category on show, in vault order
    std::set<std::int64_t> selected;
    // Survives a reload, unlike the selection, so a test that sets it must also clear it.
    std::set<std::int64_t> hiddenBySearch;
    // Bit 0x1 shows all records, bit 0x2 those with category 0; with neither, categoryRowID
    // decides.
    std::uint32_t flags = 0x1;
    std::int64_t categoryRowID = 0;
    // Not owned, and may stay null, in which case deletions go unreported.
    TLMainWindowListContainerViewDelegate *deletions = nullptr; // the category pane

    VaultBackedItemList()
    {
        // Without this a plain child widget would not paint the palette's window colour set below.
        setAutoFillBackground(true);
        QPalette dark = palette();
        dark.setColor(QPalette::Window, QColor(28, 29, 32));
        setPalette(dark);
    }

    // --- what the category pane tells the item pane ---
    void mainWindowCategoryViewAddCategoryButtonClicked() override { TLAppController::getInstance().createCategory(); }
    void mainWindowCategoryViewRemoveCategoryButtonClicked() override { TLAppController::getInstance().removeCategory(); }
    void mainWindowCategoryViewDidChangeCategoryToFlags(std::uint32_t f, std::int64_t rowID, const QString &) override
    {
        flags = f;
        categoryRowID = rowID;
        loadAllItemsFromDatabase();
    }

    // --- TLItemListInterface ---
    std::uint32_t categoryFlagsAndRowID(std::int64_t *rowID) const override
    {
        *rowID = categoryRowID;
        return flags;
    }
    // Answers in row order, not selection order. Rows {5, 7, 9} with {5, 9} selected and 9 hidden
    // give {5}.
    std::vector<std::int64_t> visibleSelectedRowIDs() const override
    {
        std::vector<std::int64_t> visible;
        for (std::int64_t row : rows)
            if (selected.count(row) && !hiddenBySearch.count(row))
                visible.push_back(row);
        return visible;
    }
    // Takes in hidden rows too; visibleSelectedRowIDs filters them out later.
    void selectAllItems() override { selected.insert(rows.begin(), rows.end()); }
    void loadAllItemsFromDatabase() override
    {
        // Cleared before the database check, so a closed vault leaves an empty list rather than
        // stale rows.
        rows.clear();
        selected.clear();
        VaultDatabase *database = VaultDatabase::getInstance();
        if (!database->isDatabaseOpen())
            return;
        // Bit 0x1 wins over 0x2. Flags 0x2 give WHERE category_id='0'; flags 0 with row id 7 give
        // WHERE category_id='7'.
        const std::string clause =
            (flags & 0x1) ? std::string()
                          : "WHERE category_id='" + std::to_string((flags & 0x2) ? 0 : categoryRowID) + "'";
        const VaultSQLIterator found = VaultSQLIterator::iteratorWithQueryForDatabase(database, "record", clause);
        for (std::uint32_t i = 0; i < found.rowCount(); ++i)
            rows.push_back(found.rowIDAtIndex(i));
    }
    void reloadItemWithRowID(std::int64_t) override {}
    void showCreatedItemWithRowID(std::int64_t rowID) override
    {
        rows.push_back(rowID);
        selected = {rowID};
    }
    void makeSelectionVisibleAndAnimate(bool) override {}
    void updateShimmerForSelectedItem() override {}
    void removeListViewItemsWithRowIDs(const std::vector<std::int64_t> &rowIDs) override
    {
        for (std::int64_t row : rowIDs) {
            // A row the vault could not delete stays listed and selected. The category pane is
            // told once after the whole batch, even if nothing was deleted.
            if (!VaultDatabase::getInstance()->deleteRecordWithRowID(row))
                continue;
            rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
            selected.erase(row);
        }
        if (deletions)
            deletions->mainWindowListContainerViewDidDeleteItems();
    }
    void remoteControlScrollUp() override {}
    void remoteControlScrollDown() override {}

    std::int32_t typeOf(std::int64_t rowID) const
    {
        return VaultRecord(VaultDatabase::getInstance(), rowID).recordType();
    }
};
