#pragma once

class TLAppController;

// Told by the application controller when the vault has been unlocked.
class TLAppControllerDelegate
{
public:
    virtual ~TLAppControllerDelegate() = default;
    // `firstTime` is true only for the first unlock of the run through the Enter Password
    // window.
    virtual void appControllerDidUnlock(TLAppController &controller, bool firstTime) = 0;
};
