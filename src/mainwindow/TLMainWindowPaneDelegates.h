#pragma once

#include <QString>

#include <cstdint>

// Told by the category pane what the user did in it. The item pane answers it.
class TLMainWindowCategoryViewDelegate
{
public:
    virtual ~TLMainWindowCategoryViewDelegate() = default;
    virtual void mainWindowCategoryViewAddCategoryButtonClicked() = 0;
    virtual void mainWindowCategoryViewRemoveCategoryButtonClicked() = 0;
    // Another row was selected: the category the list should show, and its shown name.
    virtual void mainWindowCategoryViewDidChangeCategoryToFlags(std::uint32_t flags, std::int64_t rowID,
                                                                const QString &name) = 0;
};

// Told by the item pane that it deleted items. The category pane answers it by recounting.
class TLMainWindowListContainerViewDelegate
{
public:
    virtual ~TLMainWindowListContainerViewDelegate() = default;
    virtual void mainWindowListContainerViewDidDeleteItems() = 0;
};

class QWidget;

// Told by the item pane of every user action in either pane (clicks, keys, search, scrolling),
// so that the lock timer starts over. The main window's content view answers it.
class TLMainWindowListContainerViewActivityDelegate
{
public:
    virtual ~TLMainWindowListContainerViewActivityDelegate() = default;
    virtual void mainWindowListContainerViewDidPerformAnAction(QWidget *pane) = 0;
};
