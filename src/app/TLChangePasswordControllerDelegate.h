#pragma once

#include "vault/BHSecureString.h"

class QObject;
class TLChangePasswordController;

// The reports of a master-password change, each on the main thread while the worker waits
// for it to return.
class TLChangePasswordControllerDelegate
{
public:
    virtual ~TLChangePasswordControllerDelegate() = default;
    virtual void changePasswordControllerDidBeginOperation(TLChangePasswordController &controller,
                                                           QObject *userParam) = 0;
    // `madeProgress`: the percent done, the fraction cut off.
    virtual void changePasswordController(TLChangePasswordController &controller,
                                          unsigned madeProgress, QObject *userParam) = 0;
    // `newPassword`: the password the vault file has now, the new one when the change
    // completed and the current one otherwise.
    virtual void changePasswordControllerWillEndOperation(TLChangePasswordController &controller,
                                                          const BHSecureString &newPassword,
                                                          QObject *userParam) = 0;
};
