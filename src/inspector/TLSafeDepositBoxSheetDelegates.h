#pragma once

// What the four box sheets tell their opener, the box controller. Every message is optional:
// the defaults do nothing. Each arrives on the main thread after the sheet has been ended.
class TLSafeDepBoxProgressSheetController;
class TLDeleteSafeDepBoxContentsSheetController;
class TLSafeDepBoxErrorSheetController;
class TLSafeDepBoxFileConflictSheetController;

class TLSafeDepBoxProgressSheetDelegate
{
public:
    virtual ~TLSafeDepBoxProgressSheetDelegate() = default;
    // The Cancel button (button 0); the sheet stays open.
    virtual void safeDepBoxProgressSheetButtonClicked(TLSafeDepBoxProgressSheetController &, int) {}
    // closeSheet has hidden the sheet for good.
    virtual void safeDepBoxProgressSheetDidClose(TLSafeDepBoxProgressSheetController &) {}
};

class TLDeleteSafeDepBoxContentsSheetDelegate
{
public:
    virtual ~TLDeleteSafeDepBoxContentsSheetDelegate() = default;
    // Button 1 Yes, 0 No; whether the don't-show-again box was ticked.
    virtual void deleteSafeDepBoxContentsSheetDidEnd(TLDeleteSafeDepBoxContentsSheetController &,
                                                     int, bool) {}
};

class TLSafeDepBoxErrorSheetDelegate
{
public:
    virtual ~TLSafeDepBoxErrorSheetDelegate() = default;
    virtual void safeDepBoxErrorSheetDidEnd(TLSafeDepBoxErrorSheetController &, int) {}
};

class TLSafeDepBoxFileConflictSheetDelegate
{
public:
    virtual ~TLSafeDepBoxFileConflictSheetDelegate() = default;
    // Button 0 Cancel, 1 No, 2 Replace; whether the remember box was ticked.
    virtual void safeDepBoxFileConflictSheetDidClose(TLSafeDepBoxFileConflictSheetController &, int,
                                                     bool) {}
};
