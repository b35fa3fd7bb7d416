#pragma once

// The shell's process-wide services as a fresh run finds them, over an empty profile. Every
// test function of the shell starts from here, so that it passes alone and in any order.

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLAppTerminationController.h"
#include "app/TLPreloadedObjects.h"
#include "app/TLResourceHelper.h"

#include <QFile>

inline void resetShellSingletons()
{
    // The old store writes what it holds as it goes; the profile is emptied after that, and
    // the new store reads the empty one.
    TLAppPrefs::resetSharedInstance();
    QFile::remove(TLAppPrefs::settingsFilePath());
    TLAppPrefs::resetSharedInstance();
    TLAppTerminationController::resetSharedInstance();
    TLResourceHelper::resetSharedInstance();
    TLPreloadedObjects::resetSharedInstance();
    TLAppController::resetSharedInstance();
}
