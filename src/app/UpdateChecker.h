#pragma once

// The background check for a newer version. On Linux the distribution's package manager
// updates programs, so the check does nothing: nothing is ever downloaded or run.
class UpdateChecker
{
public:
    virtual ~UpdateChecker() = default;
    virtual void checkForUpdatesInBackground() {}
};
