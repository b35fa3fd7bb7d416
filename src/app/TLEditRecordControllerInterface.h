#pragma once

#include <QtGlobal>

class TLEditRecordDelegate;
class VaultDatabase;

// What the application controller and delegate need of the item inspector. The inspector
// library implements it; src/main.cpp hands the one inspector to the application delegate,
// which passes it on to the application controller and makes that controller its delegate.
// Main thread only.
class TLEditRecordControllerInterface
{
public:
    virtual ~TLEditRecordControllerInterface() = default;

    // Not owned; null for none.
    virtual TLEditRecordDelegate *delegate() const = 0;
    virtual void setDelegate(TLEditRecordDelegate *delegate) = 0;

    virtual bool isWindowVisible() const = 0;
    virtual void showHUDWindow() = 0;
    virtual void hideHUDWindow() = 0;
    // Gives the inspector's first field the keyboard focus, when its window is on screen.
    virtual void bringFocusToWindow() = 0;
    // Writes the shown item back when it was edited; true when it wrote.
    virtual bool saveRecord() = 0;
    // The same save without an alert of its own when it fails, for a caller that tells the
    // user itself; false when an edit is left that could not be written.
    virtual bool saveRecordQuietly() = 0;
    // The categories were added to or removed: the category choice is rebuilt.
    virtual void categoriesDidChange() = 0;
    // Shows the item `rowID` of `database` (the shown one written back first); no item for
    // row id 0 or an item that cannot be read.
    virtual void loadRecordWithDatabase(VaultDatabase *database, qint64 rowID) = 0;
    virtual void loadNoRecord() = 0;
    // A box operation changed what the shown box item holds.
    virtual void notifySafeDepositBoxContentsChanged() = 0;
    // The vault was locked (after saveRecord): the inspector shows no item and keeps nothing
    // of the one it showed, unless that item's changes could not be saved.
    virtual void vaultDidLock() = 0;
};
