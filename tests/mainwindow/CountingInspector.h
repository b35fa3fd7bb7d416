/*
 * Replaces the inspector with public fields that a test reads directly; no window opens and no
 * record is read.
 */
#pragma once

#include "app/TLEditRecordControllerInterface.h"

// An inspector that only counts what the window and the application ask of it.
struct CountingInspector final : TLEditRecordControllerInterface
{
    TLEditRecordDelegate *delegate() const override { return nullptr; }
    void setDelegate(TLEditRecordDelegate *) override {}
    bool isWindowVisible() const override { return visible; }
    void showHUDWindow() override { visible = true; }
    void hideHUDWindow() override { visible = false; }
    void bringFocusToWindow() override { ++focusRequests; }
    // The plain save reports failure and the quiet one success, so callers get a different result
    // from each.
    bool saveRecord() override { return false; }
    bool saveRecordQuietly() override { return true; }
    void categoriesDidChange() override { ++categoryChanges; }
    void loadRecordWithDatabase(VaultDatabase *, qint64 rowID) override { shownRowID = rowID; }
    void loadNoRecord() override { shownRowID = 0; }
    void notifySafeDepositBoxContentsChanged() override { ++contentsChanges; }
    void vaultDidLock() override {}
    bool visible = false;
    int categoryChanges = 0;
    int focusRequests = 0;
    // 0 means no record, both before the first load and after loadNoRecord().
    qint64 shownRowID = 0;
    int contentsChanges = 0;
};
