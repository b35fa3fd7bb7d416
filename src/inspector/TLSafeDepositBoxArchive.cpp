/*
 * Supplies the archive object that a box operation works on. make() asks the factory that was set,
 * if there is one, and otherwise wraps a VaultZIPFile, so callers depend on the interface alone.
 */
#include "inspector/TLSafeDepositBoxArchive.h"

#include "vault/VaultZIPFile.h"

namespace {

// Passes each call to the one VaultZIPFile it owns and returns the answer unchanged; the zip
// object lives exactly as long as this wrapper.
class ZIPFileArchive final : public TLSafeDepositBoxArchive
{
public:
    void setDelegate(VaultZIPFileDelegate *delegate) override { _zip.setDelegate(delegate); }
    void setNotifyDelegateOfArchivalProgress(bool notify) override
    {
        _zip.setNotifyDelegateOfArchivalProgress(notify);
    }
    VaultFileResult openExisting(const QString &path) override { return _zip.openExisting(path); }
    VaultFileResult addFile(const QString &filePath, const QString &directoryPath, uint32_t flags) override
    {
        return _zip.addFile(filePath, directoryPath, flags);
    }
    VaultFileResult addFolder(const QString &folderPath, const QString &directoryPath, uint32_t flags) override
    {
        return _zip.addFolder(folderPath, directoryPath, flags);
    }
    VaultFileResult extractAllFilesTo(const QString &destination, uint32_t flags) override
    {
        return _zip.extractAllFilesTo(destination, flags);
    }
    VaultFileResult closeWithResult() override { return _zip.closeWithResult(); }
    void discard() override { _zip.discard(); }
    VaultFileFailure lastFailure() const override { return _zip.lastFailure(); }

private:
    VaultZIPFile _zip;
};

TLSafeDepositBoxArchive::Factory &currentFactory()
{
    // Built on first use, so the order in which source files are initialised doesn't matter. It is
    // shared by the whole process and starts empty.
    static TLSafeDepositBoxArchive::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<TLSafeDepositBoxArchive> TLSafeDepositBoxArchive::make()
{
    // An empty std::function tests false and leads to the default below. The answer of a factory
    // that was set is passed on as it is.
    if (currentFactory())
        return currentFactory()();
    return std::make_unique<ZIPFileArchive>();
}

void TLSafeDepositBoxArchive::setFactory(Factory factory) { currentFactory() = std::move(factory); }
