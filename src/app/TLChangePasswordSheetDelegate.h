#pragma once

#include "vault/BHSecureString.h"

class TLChangePasswordSheetController;

class TLChangePasswordSheetDelegate
{
public:
    virtual ~TLChangePasswordSheetDelegate() = default;
    // Sent once the sheet has closed: button 1 OK with both passwords, 0 Cancel with none.
    virtual void changePasswordSheetDidClose(TLChangePasswordSheetController &sheet, int button,
                                             const BHSecureString &currentPassword,
                                             const BHSecureString &newPassword) = 0;
};
