#pragma once

// Results of the box archive (VaultZIPFile) and of the container files (VaultFileCrypto).
// The numbers are reported to the user and passed between the box operations: keep them.
enum VaultFileResult : int {
    VaultFileOK = 0,
    VaultFileBadArgument = 1,          // also a library error without a code of its own
    VaultFileNoMemory = 2,
    VaultFileNotFound = 3,
    VaultFileArchiveNotOpen = 4,
    VaultFileCannotCreateOutput = 5,
    VaultFileCannotCreateFolder = 6,
    VaultFileUnstorableName = 7,       // a name that could never be extracted
    VaultFileDestinationExists = 8,
    VaultFileReadError = 9,
    VaultFileWriteError = 10,
    VaultFileNotZIPArchive = 11,
    VaultFileArchiveInconsistent = 12,
    VaultFileArchiveTooLarge = 13,     // the archive would grow past 2 GB
    VaultFileSourceHoldsVault = 14,    // an item to add is, holds or lies in the data folder
    VaultFileEntryExists = 15,         // an entry, or the archive file, already exists
    VaultFileNotRegularFile = 16,      // an item to add is a pipe, socket or device
    VaultFileDestinationFolderMissing = 18, // or a path element on the way is not a folder
    VaultFileSourceNotFolder = 19,
    VaultFileCancelled = 20,
    VaultFileNotEncryptedContainer = 21,
};
