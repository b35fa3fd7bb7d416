#pragma once

class TLAddItemSheetController;
class TLRemoveItemSheetController;

class TLAddItemSheetDelegate
{
public:
    virtual ~TLAddItemSheetDelegate() = default;
    // The chosen record type, -1 for none; sent for Cancel (0) as for OK (1).
    virtual void addItemSheetDidClose(TLAddItemSheetController &sheet, int button, int recordType) = 0;
};

class TLRemoveItemSheetDelegate
{
public:
    virtual ~TLRemoveItemSheetDelegate() = default;
    // button 1 Yes, 0 No; whether "don't ask again" was ticked.
    virtual void removeItemSheetDidEnd(TLRemoveItemSheetController &sheet, int button, bool dontShowAlertAgain) = 0;
};
