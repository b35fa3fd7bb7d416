#pragma once

#include "vault/VaultFileResult.h"

#include <QString>

// What a failed archive operation met, for words on screen: the item it was at (the file being
// added, the file or folder being extracted, or the box's working copy in the data folder), the system's error number, and the item's
// type when it is not a regular file. Empty when the failure has nothing to name.
struct VaultFileFailure {
    VaultFileResult result = VaultFileOK;
    QString path;
    int systemError = 0;
    unsigned fileType = 0;   // the S_IFMT bits of an item that is not a regular file
    bool extracting = false; // the item was being written by an extraction
    bool workingCopy = false; // the item is the box's own working file beside its container

    bool namesAnItem() const { return !path.isEmpty(); }
};
