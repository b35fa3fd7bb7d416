#pragma once

#include <QtGlobal>

// Told by the item inspector what happened to the item it shows. The application controller
// answers it. Main thread only.
class TLEditRecordDelegate
{
public:
    virtual ~TLEditRecordDelegate() = default;
    // A save wrote the item; `makeVisible` when it came from a change the list shows.
    virtual void editRecordItemSavedWithRowID(qint64 rowID, bool makeVisible) = 0;
    // The item was moved to another category (0 = Unfiled).
    virtual void editRecordItemCategoryDidChangeToRowID(qint64 categoryRowID) = 0;
    // The inspector's trash and print buttons.
    virtual void editRecordDeleteItemWithRowID(qint64 rowID) = 0;
    virtual void editRecordPrintItemWithRowID(qint64 rowID) = 0;
    // The inspector's window was shown or hidden, so the menu can say Show or Hide.
    virtual void editRecordWindowVisibilityDidChange(bool visible) = 0;
};
