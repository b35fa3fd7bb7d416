#pragma once

#include <QStringList>

class TLMainWindowListView;

// What the item list tells its delegate (the item pane). Every message has an empty default.
class TLMainWindowListViewDelegate
{
public:
    virtual ~TLMainWindowListViewDelegate() = default;

    // After selection operations, every click (hit or miss), every band step, a category
    // change and removals.
    virtual void mainWindowListViewSelectionDidChange(TLMainWindowListView &) {}
    // At every mouse-down in the list, before its hit test.
    virtual void mainWindowListViewMouseDidClick(TLMainWindowListView &) {}
    // A double click on an item (after the click has selected it).
    virtual void mainWindowListViewItemDoubleClicked(TLMainWindowListView &) {}
    // Return pressed while the list holds at least one item.
    virtual void mainWindowListViewEnterKeyPressed(TLMainWindowListView &) {}
    // Files dropped on the list: their local paths.
    virtual void mainWindowListViewDidReceiveDragWithFilenames(const QStringList &) {}
};

// The Delete and Command-A keys go on to the default key handling unless the delegate also
// implements these.
class TLMainWindowListViewDeleteKeyDelegate
{
public:
    virtual ~TLMainWindowListViewDeleteKeyDelegate() = default;
    virtual void mainWindowListViewDeleteKeyPressed(TLMainWindowListView &) = 0;
};

class TLMainWindowListViewCmdPlusAKeyDelegate
{
public:
    virtual ~TLMainWindowListViewCmdPlusAKeyDelegate() = default;
    virtual void mainWindowListViewCmdPlusAKeyPressed(TLMainWindowListView &) = 0;
};
