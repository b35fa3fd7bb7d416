#pragma once

class TLPreferencesSheetController;

class TLPreferencesSheetDelegate
{
public:
    virtual ~TLPreferencesSheetDelegate() = default;
    // Sent once the sheet has closed and its values are saved: button 0 for Close, 1 for the
    // change-password button.
    virtual void preferencesSheetDidClose(TLPreferencesSheetController &sheet, int button) = 0;
};
