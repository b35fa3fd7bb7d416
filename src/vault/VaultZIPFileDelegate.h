#pragma once

#include <QString>

#include <cstdint>

class VaultZIPFile;

// The receiver of a VaultZIPFile's reports and questions. Every message is optional: a delegate
// takes part in a message by also deriving from that message's interface below, and the archive
// asks it with dynamic_cast. All messages arrive synchronously on the thread that uses the
// archive; the delegate may block there while it asks the user.
class VaultZIPFileDelegate
{
public:
    virtual ~VaultZIPFileDelegate() = default;
};

// Progress of the write at close: (entry index, entry count) before each entry that is written,
// then (count, count) once before the new archive replaces the old one. false stops the write:
// the archive file stays as it was and the close gives 20.
class VaultZIPFileArchivingProgressDelegate
{
public:
    virtual ~VaultZIPFileArchivingProgressDelegate() = default;
    virtual bool vaultZIPFileArchivingDidMakeProgress(uint32_t entryIndex, uint32_t entryCount,
                                                      VaultZIPFile *zipFile) = 0;
};

// An added file meets an entry of the same name (ignoring ASCII case). `entryPath` is the archive
// folder path with the file's name appended. Answers a VaultZIPFileOverwriteAction.
class VaultZIPFileArchiveOverwriteDelegate
{
public:
    virtual ~VaultZIPFileArchiveOverwriteDelegate() = default;
    virtual uint32_t vaultZIPFileArchiveWillOverwriteDestinationFile(const QString &entryPath,
                                                                     VaultZIPFile *zipFile) = 0;
};

// An extracted entry meets an existing item; `path` is its full path. Answers a
// VaultZIPFileOverwriteAction.
class VaultZIPFileExtractionOverwriteDelegate
{
public:
    virtual ~VaultZIPFileExtractionOverwriteDelegate() = default;
    virtual uint32_t vaultZIPFileExtractionWillOverwriteDestinationFile(const QString &path,
                                                                        VaultZIPFile *zipFile) = 0;
};

// Progress of an extraction: (i, count) before each entry, then (count, count). false ends the
// extraction with 20.
class VaultZIPFileExtractionProgressDelegate
{
public:
    virtual ~VaultZIPFileExtractionProgressDelegate() = default;
    virtual bool vaultZIPFileExtractionDidMakeProgress(uint32_t entryIndex, uint32_t entryCount,
                                                       VaultZIPFile *zipFile) = 0;
};

// Asked between the pieces of a long piece of work (a file being extracted, the data of an entry
// being written at close): true stops it soon, as a false progress answer would, with 20.
class VaultZIPFileStopDelegate
{
public:
    virtual ~VaultZIPFileStopDelegate() = default;
    virtual bool vaultZIPFileShouldStop(VaultZIPFile *zipFile) = 0;
};
