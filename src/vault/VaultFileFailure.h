#pragma once

#include "vault/VaultFileResult.h"

#include <QString>

// What a failed archive operation met, for words on screen: the item it was at (the file being
// added, or the file or folder being extracted), the system's error number, and the item's
// type when it is not a regular file. Empty when the failure has nothing to name.
struct VaultFileFailure {
    VaultFileResult result = VaultFileOK;
    QString path;
    int systemError = 0;
    unsigned fileType = 0;   // the S_IFMT bits of an item that is not a regular file
    bool extracting = false; // the item was being written by an extraction

    bool namesAnItem() const { return !path.isEmpty(); }
};
