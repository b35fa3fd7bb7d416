#include "inspector/TLSafeDepositBoxController.h"

#include "inspector/TLSafeDepositBoxArchive.h"
#include "inspector/TLSafeDepositBoxControllerSupport.h"
#include "platform/core/HeapScrub.h"
#include "platform/core/MainThread.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultZIPFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>

// The box controller's worker thread: the add and the extract, and their progress reports
// and conflict questions to the main thread.

using TLSafeDepositBoxControllerSupport::removeFile;

namespace {

const QLatin1String kPlainArchiveSuffix(".tmp");
const QLatin1String kNewContainerSuffix(".tmp2");

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// --- The worker ---

void TLSafeDepositBoxController::startWorker()
{
    QThread *worker = QThread::create([self = shared_from_this()]() mutable {
        self->workerThread();
        // What the box's files left on this stack stays with it in the C library's cache.
        HeapScrub::wipeThisThreadsStack();
        // The last reference may be this one: let it go where the sheets live.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done = std::move(self)] {}, Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void TLSafeDepositBoxController::workerThread()
{
    const OperationSettings settings = operationSettings();
    runOnMainAndWait([this] { operationBegin(); });
    VaultFileResult result;
    try {
        result = settings.operation == Add ? addFilesOperation(settings.containerPath, settings.files)
                                           : extractFilesOperation(settings.containerPath, settings.destination);
    } catch (const std::exception &) {
        // The storage layer raises only when memory runs out; the temporaries may stay until
        // the next unlock removes them.
        result = VaultFileNoMemory;
    }
    {
        QMutexLocker guard(&_lock);
        _resultCode = result;
    }
    runOnMainAndWait([this, result] { operationEnd(result); });
    QMutexLocker guard(&_lock);
    releaseState();
}

void TLSafeDepositBoxController::beginSteps(uint32_t numSteps)
{
    QMutexLocker guard(&_lock);
    _numSteps = numSteps;
    _currStep = 0;
    _lastShownPercent = UINT32_MAX;
}

void TLSafeDepositBoxController::setCurrentStep(uint32_t step)
{
    QMutexLocker guard(&_lock);
    _currStep = step;
}

VaultFileResult TLSafeDepositBoxController::addFilesOperation(const QString &containerPath, const QStringList &files)
{
    const QString plainArchive = containerPath + kPlainArchiveSuffix;
    const QString newContainer = containerPath + kNewContainerSuffix;
    beginSteps(3);
    VaultFileCrypto fileCrypto(database()->crypto());
    fileCrypto.setDelegate(this);
    std::unique_ptr<TLSafeDepositBoxArchive> archive;
    bool encrypting = false;

    // The vault and the boxes, the one being written included, never go into a box.
    if (std::any_of(files.cbegin(), files.cend(), VaultDatabase::pathOverlapsDatabaseFolder))
        return VaultFileSourceHoldsVault;
    VaultFileResult result =
        fileCrypto.decryptFile(containerPath, plainArchive, VaultFileCryptoOverwrite | VaultFileCryptoReportProgress);
    rememberWorkingCopyFailure(result, plainArchive, fileCrypto);
    if (result == VaultFileOK) {
        setCurrentStep(1);
        archive = TLSafeDepositBoxArchive::make();
        archive->setDelegate(this);
        archive->setNotifyDelegateOfArchivalProgress(true);
        result = archive->openExisting(plainArchive);
    }
    for (qsizetype i = 0; result == VaultFileOK && i < files.size(); ++i) {
        const QString &path = files[i];
        result = QFileInfo(path).isDir() ? archive->addFolder(path, QStringLiteral("/"), VaultZIPFileAsk)
                                         : archive->addFile(path, QStringLiteral("/"), VaultZIPFileAsk);
    }
    if (result == VaultFileOK) {
        // A write that fails leaves the plain archive as it was and ends the add.
        result = archive->closeWithResult();
        rememberFailure(*archive);
        archive.reset();
    }
    if (result == VaultFileOK) {
        setCurrentStep(2);
        encrypting = true;
        result = fileCrypto.encryptFile(plainArchive, newContainer,
                                        VaultFileCryptoOverwrite | VaultFileCryptoReportProgress);
        rememberWorkingCopyFailure(result, newContainer, fileCrypto);
    }
    if (result == VaultFileOK) {
        // The encrypter's count leaves out the header, so its last report falls short of the
        // whole: the step is done.
        reportProgress(1, 1);
        setCurrentStep(3);
        if (!renameOver(newContainer, containerPath)) {
            removeFile(newContainer);
            removeFile(plainArchive);
            return VaultFileWriteError;
        }
        removeFile(plainArchive);
        return VaultFileOK;
    }

    // Whatever was changed goes unwritten: the plain archive is removed right after.
    if (archive) {
        rememberFailure(*archive);
        archive->discard();
    }
    if (encrypting)
        removeFile(newContainer);
    removeFile(plainArchive);
    return stopRequested() ? VaultFileCancelled : result;
}

VaultFileResult TLSafeDepositBoxController::extractFilesOperation(const QString &containerPath,
                                                                  const QString &destination)
{
    const QString plainArchive = containerPath + kPlainArchiveSuffix;
    beginSteps(2);
    VaultFileCrypto fileCrypto(database()->crypto());
    fileCrypto.setDelegate(this);
    VaultFileResult result =
        fileCrypto.decryptFile(containerPath, plainArchive, VaultFileCryptoOverwrite | VaultFileCryptoReportProgress);
    rememberWorkingCopyFailure(result, plainArchive, fileCrypto);
    if (result == VaultFileOK) {
        setCurrentStep(1);
        std::unique_ptr<TLSafeDepositBoxArchive> archive = TLSafeDepositBoxArchive::make();
        archive->setDelegate(this);
        result = archive->openExisting(plainArchive);
        if (result == VaultFileOK)
            result = archive->extractAllFilesTo(destination, VaultZIPFileAsk | VaultZIPFileReportProgress);
        rememberFailure(*archive);
        archive->discard(); // nothing to write: it was only read
        if (result == VaultFileOK)
            setCurrentStep(2);
    }
    removeFile(plainArchive);
    return result;
}

void TLSafeDepositBoxController::rememberFailure(const TLSafeDepositBoxArchive &archive)
{
    QMutexLocker guard(&_lock);
    _failure = archive.lastFailure();
}

// The box's working copies (its plain archive and its new container) lie beside the container
// in the data folder, often on another disk than the files added or extracted: a failure to
// write them is named as such.
void TLSafeDepositBoxController::rememberWorkingCopyFailure(VaultFileResult result, const QString &path,
                                                            const VaultFileCrypto &fileCrypto)
{
    if (result != VaultFileWriteError && result != VaultFileCannotCreateOutput)
        return;
    QMutexLocker guard(&_lock);
    _failure = {result, path, fileCrypto.outputError(), 0, false, true};
}

// --- Progress and questions (worker thread) ---

float TLSafeDepositBoxController::overallPercent(uint64_t done, uint64_t total, uint32_t currStep, uint32_t numSteps)
{
    if (numSteps == 0)
        return 0.0f;
    const float fraction = total == 0 ? 0.0f : float(done) / float(total);
    const double stepShare = 100.0 / double(numSteps);
    const float withinStep = float(double(fraction) * 100.0 / double(numSteps));
    return float(double(withinStep) + stepShare * double(currStep));
}

bool TLSafeDepositBoxController::reportProgress(uint64_t done, uint64_t total)
{
    bool show;
    float percent;
    {
        QMutexLocker guard(&_lock);
        percent = overallPercent(done, total, _currStep, _numSteps);
        const uint32_t whole = percent > 0.0f ? uint32_t(std::min(percent, 100.0f)) : 0u;
        show = whole != _lastShownPercent;
        _lastShownPercent = whole;
    }
    if (show)
        runOnMainAndWait([this, percent] { operationMadeProgress(percent); });
    return !stopRequested();
}

bool TLSafeDepositBoxController::fileEncryptionMadeProgress(VaultFileCrypto *, uint64_t currBytePos, uint64_t fileSize)
{
    return reportProgress(currBytePos, fileSize);
}

bool TLSafeDepositBoxController::fileDecryptionMadeProgress(VaultFileCrypto *, uint64_t currBytePos, uint64_t fileSize)
{
    return reportProgress(currBytePos, fileSize);
}

bool TLSafeDepositBoxController::vaultZIPFileArchivingDidMakeProgress(uint32_t entryIndex, uint32_t entryCount,
                                                                      VaultZIPFile *)
{
    return reportProgress(entryIndex, entryCount);
}

bool TLSafeDepositBoxController::vaultZIPFileExtractionDidMakeProgress(uint32_t entryIndex, uint32_t entryCount,
                                                                       VaultZIPFile *)
{
    return reportProgress(entryIndex, entryCount);
}

uint32_t TLSafeDepositBoxController::vaultZIPFileArchiveWillOverwriteDestinationFile(const QString &entryPath,
                                                                                     VaultZIPFile *)
{
    return askAboutConflict(entryPath);
}

uint32_t TLSafeDepositBoxController::vaultZIPFileExtractionWillOverwriteDestinationFile(const QString &path,
                                                                                        VaultZIPFile *)
{
    return askAboutConflict(path);
}

bool TLSafeDepositBoxController::vaultZIPFileShouldStop(VaultZIPFile *) { return stopRequested(); }

uint32_t TLSafeDepositBoxController::askAboutConflict(const QString &path)
{
    runOnMainAndWait([this, &path] { showZIPFileConflictAlertWithPathToFile(path); });
    QMutexLocker guard(&_lock);
    while (!_haveFileConflictAlertResponse)
        _conflictAnswered.wait(&_lock);
    return _fileOverwriteAction;
}
