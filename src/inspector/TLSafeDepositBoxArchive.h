#pragma once

#include "vault/VaultFileFailure.h"
#include "vault/VaultFileResult.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class VaultZIPFileDelegate;

// The plain archive a box operation works on, as the operation sees it: the storage layer's
// VaultZIPFile by default. Tests put a fake in its place (a full archive, a failing write).
class TLSafeDepositBoxArchive
{
public:
    using Factory = std::function<std::unique_ptr<TLSafeDepositBoxArchive>()>;

    virtual ~TLSafeDepositBoxArchive() = default;

    virtual void setDelegate(VaultZIPFileDelegate *delegate) = 0;
    virtual void setNotifyDelegateOfArchivalProgress(bool notify) = 0;
    virtual VaultFileResult openExisting(const QString &path) = 0;
    virtual VaultFileResult addFile(const QString &filePath, const QString &directoryPath, uint32_t flags) = 0;
    virtual VaultFileResult addFolder(const QString &folderPath, const QString &directoryPath, uint32_t flags) = 0;
    virtual VaultFileResult extractAllFilesTo(const QString &destination, uint32_t flags) = 0;
    // Writes the archive; after a failure the file is as it was.
    virtual VaultFileResult closeWithResult() = 0;
    // Forgets the changes without writing them.
    virtual void discard() = 0;
    // What the last failed call met (the item and why); empty when it named nothing.
    virtual VaultFileFailure lastFailure() const { return {}; }

    // A new archive object of the current kind.
    static std::unique_ptr<TLSafeDepositBoxArchive> make();
    // Replaces the kind that make() answers; empty puts VaultZIPFile back. Main thread, while
    // no operation runs.
    static void setFactory(Factory factory);
};
