#include "inspector/TLSafeDepositBoxController.h"

#include "app/TLAppPrefs.h"
#include "app/TLAppTerminationController.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLSafeDepBoxErrorSheetController.h"
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"
#include "inspector/TLSafeDepBoxProgressSheetController.h"
#include "inspector/TLSafeDepositBoxArchive.h"
#include "inspector/TLSafeDepositBoxControllerDelegate.h"
#include "inspector/TLSafeDepositBoxFolderName.h"
#include "platform/core/L10n.h"
#include "platform/core/MainThread.h"
#include "platform/gui/FileBrowserReveal.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"
#include "vault/VaultZIPFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const QLatin1String kPlainArchiveSuffix(".tmp");
const QLatin1String kNewContainerSuffix(".tmp2");

void removeFile(const QString &path) { ::unlink(QFile::encodeName(path).constData()); }

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Lets go of a sheet controller that may be inside its own callback.
template <typename Sheet> void releaseSheet(QPointer<Sheet> &sheet)
{
    if (sheet)
        sheet->deleteLater();
    sheet = nullptr;
}

} // namespace

// --- Making and state ---

std::shared_ptr<TLSafeDepositBoxController> TLSafeDepositBoxController::create()
{
    std::shared_ptr<TLSafeDepositBoxController> controller(new TLSafeDepositBoxController);
    std::weak_ptr<TLSafeDepositBoxController> weak = controller;
    controller->_terminationObservation = QObject::connect(
        &TLAppTerminationController::defaultController(), &TLAppTerminationController::delayedTermination,
        [weak] {
            if (auto self = weak.lock())
                self->applicationDelayedTermination();
        });
    return controller;
}

TLSafeDepositBoxController::TLSafeDepositBoxController() = default;

TLSafeDepositBoxController::~TLSafeDepositBoxController()
{
    QObject::disconnect(_terminationObservation);
    releaseSheet(_progressSheetController);
    releaseSheet(_conflictSheet);
    releaseSheet(_errorSheet);
    releaseSheet(_deleteSheet);
}

bool TLSafeDepositBoxController::displaysErrorOnFailure() const
{
    QMutexLocker guard(&_lock);
    return _displaysErrorOnFailure;
}

void TLSafeDepositBoxController::setDisplaysErrorOnFailure(bool displays)
{
    QMutexLocker guard(&_lock);
    _displaysErrorOnFailure = displays;
}

QObject *TLSafeDepositBoxController::userParam() const
{
    QMutexLocker guard(&_lock);
    return _userParam.data();
}

void TLSafeDepositBoxController::setUserParam(QObject *userParam)
{
    QMutexLocker guard(&_lock);
    _userParam = userParam;
}

bool TLSafeDepositBoxController::isRunning() const
{
    QMutexLocker guard(&_lock);
    return _isRunning;
}

int TLSafeDepositBoxController::resultCode() const
{
    QMutexLocker guard(&_lock);
    return _resultCode;
}

VaultDatabase *TLSafeDepositBoxController::database() const
{
    QMutexLocker guard(&_lock);
    return _database;
}

int64_t TLSafeDepositBoxController::recordRowID() const
{
    QMutexLocker guard(&_lock);
    return _recordRowID;
}

QWidget *TLSafeDepositBoxController::modalWindow() const
{
    QMutexLocker guard(&_lock);
    return _modalWindow.data();
}

QString TLSafeDepositBoxController::safeDepositBoxFilename() const
{
    QMutexLocker guard(&_lock);
    return _safeDepositBoxFilename;
}

QString TLSafeDepositBoxController::destinationDirectory() const
{
    QMutexLocker guard(&_lock);
    return _destDirectory;
}

TLSafeDepBoxProgressSheetController *TLSafeDepositBoxController::progressSheetController() const
{
    return _progressSheetController.data();
}

TLSafeDepBoxFileConflictSheetController *TLSafeDepositBoxController::fileConflictSheetController() const
{
    return _conflictSheet.data();
}

TLSafeDepBoxErrorSheetController *TLSafeDepositBoxController::errorSheetController() const { return _errorSheet.data(); }

TLDeleteSafeDepBoxContentsSheetController *TLSafeDepositBoxController::deleteContentsSheetController() const
{
    return _deleteSheet.data();
}

// Called with the lock held.
void TLSafeDepositBoxController::releaseState()
{
    _modalWindow = nullptr;
    _database = nullptr;
    _safeDepositBoxFilename.clear();
    _filenames.clear();
    _destDirectory.clear();
}

void TLSafeDepositBoxController::stop()
{
    QMutexLocker guard(&_lock);
    if (_isRunning)
        _needToStopImmediately = true;
}

void TLSafeDepositBoxController::applicationDelayedTermination()
{
    if (isRunning())
        stop();
}

bool TLSafeDepositBoxController::stopRequested() const
{
    QMutexLocker guard(&_lock);
    return _needToStopImmediately;
}

// --- Starting ---

bool TLSafeDepositBoxController::startAddFilesOperationWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                                                    const QStringList &files, QWidget *modalWindow)
{
    if (isRunning() || !database || !database->isDatabaseOpen() || recordRowID == 0)
        return false;
    QString containerPath;
    bool newlyCreated = false;
    try {
        VaultRecord record(database, recordRowID);
        const QString existing = VaultDatabase::fullPathToSafeDepositBoxFile(record.safeDepositBoxFilename());
        if (!existing.isEmpty() && QFileInfo::exists(existing)) {
            containerPath = existing;
        } else {
            const QString name = database->createNewSafeDepositBoxFile();
            if (name.isEmpty())
                return false;
            record.setSafeDepositBoxFilename(name);
            record.flush();
            containerPath = VaultDatabase::fullPathToSafeDepositBoxFile(name);
            newlyCreated = true;
        }
    } catch (const std::exception &) {
        return false;
    }
    {
        QMutexLocker guard(&_lock);
        releaseState();
        _modalWindow = modalWindow;
        _database = database;
        _recordRowID = recordRowID;
        _operation = Add;
        _safeDepositBoxFilename = containerPath;
        _safeDepositBoxFileNewlyCreated = newlyCreated;
        _filenames = files;
        _resultCode = 0;
        _isRunning = true;
        _needToStopImmediately = false;
    }
    startWorker();
    return true;
}

bool TLSafeDepositBoxController::startExtractOperationWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                                                   const QString &destination,
                                                                   bool createContainerFolder,
                                                                   bool openDestDirectoryAfterExtraction,
                                                                   QWidget *modalWindow)
{
    if (isRunning() || !database || !database->isDatabaseOpen() || recordRowID == 0 || destination.isEmpty()
        || !QFileInfo(destination).isDir())
        return false;
    QString containerPath;
    QString title;
    try {
        VaultRecord record(database, recordRowID);
        containerPath = VaultDatabase::fullPathToSafeDepositBoxFile(record.safeDepositBoxFilename());
        title = record.title();
    } catch (const std::exception &) {
        return false;
    }
    if (containerPath.isEmpty() || !QFileInfo::exists(containerPath))
        return false;

    QString target = destination;
    if (createContainerFolder) {
        const QString name = TLSafeDepositBoxFolderName::componentForTitle(title);
        const QDir parent(destination);
        QString folder;
        for (uint64_t n = 1; n <= UINT32_MAX; ++n) {
            const QString candidate = parent.filePath(TLSafeDepositBoxFolderName::numberedName(name, uint32_t(n)));
            if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink()) {
                folder = candidate;
                break;
            }
        }
        if (folder.isEmpty() || !QDir().mkdir(folder))
            return false;
        target = folder;
    }
    {
        QMutexLocker guard(&_lock);
        releaseState();
        _modalWindow = modalWindow;
        _database = database;
        _recordRowID = recordRowID;
        _operation = Extract;
        _safeDepositBoxFilename = containerPath;
        _safeDepositBoxFileNewlyCreated = false;
        _destDirectory = target;
        _openDestDirectoryAfterExtraction = openDestDirectoryAfterExtraction;
        _resultCode = 0;
        _isRunning = true;
        _needToStopImmediately = false;
    }
    startWorker();
    return true;
}

// --- The worker ---

void TLSafeDepositBoxController::startWorker()
{
    QThread *worker = QThread::create([self = shared_from_this()]() mutable {
        self->workerThread();
        // The last reference may be this one: let it go where the sheets live.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done = std::move(self)] {}, Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void TLSafeDepositBoxController::workerThread()
{
    int32_t operation;
    QString containerPath;
    QStringList files;
    QString destination;
    {
        QMutexLocker guard(&_lock);
        operation = _operation;
        containerPath = _safeDepositBoxFilename;
        files = _filenames;
        destination = _destDirectory;
    }
    runOnMainAndWait([this] { operationBegin(); });
    VaultFileResult result;
    try {
        result = operation == Add ? addFilesOperation(containerPath, files)
                                  : extractFilesOperation(containerPath, destination);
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
        archive.reset();
    }
    if (result == VaultFileOK) {
        setCurrentStep(2);
        encrypting = true;
        result = fileCrypto.encryptFile(plainArchive, newContainer,
                                        VaultFileCryptoOverwrite | VaultFileCryptoReportProgress);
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
    if (archive)
        archive->discard();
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
    if (result == VaultFileOK) {
        setCurrentStep(1);
        std::unique_ptr<TLSafeDepositBoxArchive> archive = TLSafeDepositBoxArchive::make();
        archive->setDelegate(this);
        result = archive->openExisting(plainArchive);
        if (result == VaultFileOK)
            result = archive->extractAllFilesTo(destination, VaultZIPFileAsk | VaultZIPFileReportProgress);
        archive->discard(); // nothing to write: it was only read
        if (result == VaultFileOK)
            setCurrentStep(2);
    }
    removeFile(plainArchive);
    return result;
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

uint32_t TLSafeDepositBoxController::askAboutConflict(const QString &path)
{
    runOnMainAndWait([this, &path] { showZIPFileConflictAlertWithPathToFile(path); });
    QMutexLocker guard(&_lock);
    while (!_haveFileConflictAlertResponse)
        _conflictAnswered.wait(&_lock);
    return _fileOverwriteAction;
}

// --- Main thread ---

void TLSafeDepositBoxController::operationBegin()
{
    TLAppTerminationController::defaultController().enterDelayedTerminateMode();
    const bool adding = [this] {
        QMutexLocker guard(&_lock);
        return _operation == Add;
    }();
    auto *sheet = TLSafeDepBoxProgressSheetController::sheetControllerWithModalWindow(modalWindow());
    sheet->setDelegate(this);
    sheet->setHeaderLabelString(L10n::localized(adding ? QStringLiteral("Adding Files/Folders...")
                                                       : QStringLiteral("Extracting...")));
    sheet->setMessageLabelString(L10n::localized(
        adding ? QStringLiteral("Tessaloom is applying changes made to the Safe Deposit Box.")
               : QStringLiteral("Tessaloom is extracting and decrypting the Safe Deposit Box.")));
    sheet->openSheet();
    _progressSheetController = sheet;
    if (_delegate)
        _delegate->safeDepositBoxControllerDidBeginOperation(*this, userParam());
}

void TLSafeDepositBoxController::operationMadeProgress(float percent)
{
    const unsigned whole = percent > 0.0f ? unsigned(std::min(percent, 100.0f)) : 0u;
    if (_progressSheetController) {
        _progressSheetController->setPercent(whole);
        if (_progressSheetController->isInCancelMode())
            stop();
    }
    if (_delegate)
        _delegate->safeDepositBoxControllerMadeProgress(*this, whole, userParam());
}

void TLSafeDepositBoxController::safeDepBoxProgressSheetButtonClicked(TLSafeDepBoxProgressSheetController &sheet, int)
{
    sheet.setIsInCancelMode(true);
    stop();
}

void TLSafeDepositBoxController::showZIPFileConflictAlertWithPathToFile(const QString &path)
{
    {
        QMutexLocker guard(&_lock);
        _haveFileConflictAlertResponse = false;
    }
    if (_progressSheetController)
        _progressSheetController->hideSheet();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    QString folder = slash < 0 ? QString() : path.left(slash);
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    auto *sheet = TLSafeDepBoxFileConflictSheetController::sheetControllerWithModalWindow(modalWindow());
    sheet->setDelegate(this);
    sheet->setItemFilename(name);
    sheet->setItemPath(folder);
    _conflictSheet = sheet;
    sheet->openSheet();
    if (!sheet->isSheetOpen()) {
        // Nobody can answer: the worker must not wait for ever.
        releaseSheet(_conflictSheet);
        answerConflict(VaultZIPFileOverwriteCancel);
        if (_progressSheetController)
            _progressSheetController->showSheet();
    }
}

void TLSafeDepositBoxController::answerConflict(uint32_t action)
{
    QMutexLocker guard(&_lock);
    _fileOverwriteAction = action;
    _haveFileConflictAlertResponse = true;
    _conflictAnswered.wakeAll();
}

void TLSafeDepositBoxController::safeDepBoxFileConflictSheetDidClose(TLSafeDepBoxFileConflictSheetController &,
                                                                     int button, bool rememberForFutureConflicts)
{
    uint32_t action = button == 1   ? VaultZIPFileOverwriteSkip
                      : button == 2 ? VaultZIPFileOverwriteReplace
                                    : VaultZIPFileOverwriteCancel;
    if (rememberForFutureConflicts)
        action |= VaultZIPFileOverwriteRemember;
    releaseSheet(_conflictSheet);
    answerConflict(action);
    if (_progressSheetController)
        _progressSheetController->showSheet();
}

QString TLSafeDepositBoxController::errorMessageForResult(int result)
{
    switch (result) {
    case VaultFileArchiveTooLarge:
        return L10n::localized(QStringLiteral(
            "The Safe Deposit Box has reached its maximum capacity (2GB), and as a result, the operation cannot be "
            "completed. Add fewer files, or create additional Safe Deposit Boxes to store the content."));
    case VaultFileUnstorableName:
        return L10n::localized(QStringLiteral(
            "An item could not be added because of its name: read with each \"\\\" as a folder separator, it "
            "would hold \".\" or \"..\" as a part, or end in a separator. Rename the item and add it again."));
    case VaultFileSourceHoldsVault:
        return L10n::localizedFormat(
            QStringLiteral("A Safe Deposit Box cannot hold Tessaloom's own data folder, %@, where the vault and the "
                           "Safe Deposit Boxes are kept. One of the items added is that folder, lies inside it, or "
                           "holds it. Choose other files or folders."),
            QDir::toNativeSeparators(VaultDatabase::pathForDatabase()));
    default:
        break;
    }
    return L10n::localizedFormat(
        QStringLiteral("Tessaloom has encountered a problem with the Safe Deposit Box file. Error code: %d"), result);
}

void TLSafeDepositBoxController::operationEnd(int result)
{
    if (_progressSheetController)
        _progressSheetController->closeSheet();
    releaseSheet(_progressSheetController);

    int32_t operation;
    bool newlyCreated;
    bool reveal;
    bool displaysError;
    QString containerPath;
    QString destination;
    VaultDatabase *database;
    int64_t rowID;
    {
        QMutexLocker guard(&_lock);
        operation = _operation;
        newlyCreated = _safeDepositBoxFileNewlyCreated;
        reveal = _openDestDirectoryAfterExtraction;
        displaysError = _displaysErrorOnFailure;
        containerPath = _safeDepositBoxFilename;
        destination = _destDirectory;
        database = _database;
        rowID = _recordRowID;
    }
    if ((result != 0 && newlyCreated) || (result == 0 && operation == Add)) {
        try {
            VaultRecord record(database, rowID);
            if (result != 0)
                record.setSafeDepositBoxFilename(QString());
            record.setDirty(true); // a changed box stamps the item's modified date
            record.flush();
        } catch (const std::exception &) {
            // The item went away meanwhile; its container is handled below all the same.
        }
        if (result != 0)
            removeFile(containerPath);
    }
    if (_delegate)
        _delegate->safeDepositBoxControllerWillEndOperation(*this, userParam());
    TLAppTerminationController &termination = TLAppTerminationController::defaultController();
    termination.leaveDelayedTerminateMode();

    if (result != 0 && displaysError && result != VaultFileCancelled)
        openErrorSheet(result);
    if (result == 0 && operation == Extract && reveal && !termination.appNeedsToTerminate())
        revealDestination(destination);
}

void TLSafeDepositBoxController::openErrorSheet(int result)
{
    auto *sheet = TLSafeDepBoxErrorSheetController::sheetControllerWithModalWindow(modalWindow());
    sheet->setDelegate(this);
    sheet->setMessageString(errorMessageForResult(result));
    _errorSheet = sheet;
    _selfWhileSheetOpen = shared_from_this();
    sheet->openSheet();
}

void TLSafeDepositBoxController::safeDepBoxErrorSheetDidEnd(TLSafeDepBoxErrorSheetController &, int)
{
    releaseSheet(_errorSheet);
    const auto keep = std::move(_selfWhileSheetOpen); // may be the last reference
}

void TLSafeDepositBoxController::revealDestination(const QString &folder) { FileBrowserReveal::reveal(folder); }

// --- Deleting the contents ---

bool TLSafeDepositBoxController::deleteAllInSafeDepositBoxWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                                                       QWidget *modalWindow)
{
    {
        QMutexLocker guard(&_lock);
        if (_isRunning || !database || recordRowID == 0)
            return false;
        releaseState();
        _modalWindow = modalWindow;
        _database = database;
        _recordRowID = recordRowID;
    }
    const auto keep = shared_from_this();
    if (TLAppPrefs::defaultPrefs().alertEnabled(AppAlertDeleteSafeDepositBoxContents)) {
        auto *sheet = TLDeleteSafeDepBoxContentsSheetController::sheetControllerWithModalWindow(modalWindow);
        sheet->setDelegate(this);
        _deleteSheet = sheet;
        _selfWhileSheetOpen = keep;
        sheet->openSheet();
        return true;
    }
    deleteAllInSafeDepositBox();
    QMutexLocker guard(&_lock);
    releaseState();
    return true;
}

void TLSafeDepositBoxController::deleteSafeDepBoxContentsSheetDidEnd(TLDeleteSafeDepBoxContentsSheetController &,
                                                                     int button, bool dontShowAlertAgain)
{
    const auto keep = std::move(_selfWhileSheetOpen);
    releaseSheet(_deleteSheet);
    TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertDeleteSafeDepositBoxContents, !dontShowAlertAgain);
    if (button == 1)
        deleteAllInSafeDepositBox();
    else if (_delegate)
        _delegate->safeDepositBoxControllerWillEndOperation(*this, userParam()); // nothing was deleted
    QMutexLocker guard(&_lock);
    releaseState();
}

void TLSafeDepositBoxController::deleteAllInSafeDepositBox()
{
    if (_delegate)
        _delegate->safeDepositBoxControllerDidBeginOperation(*this, userParam());
    VaultDatabase *db = database();
    const int64_t rowID = recordRowID();
    if (db && db->isDatabaseOpen()) {
        try {
            VaultRecord record(db, rowID);
            const QString name = record.safeDepositBoxFilename();
            if (!name.isEmpty()) {
                record.setSafeDepositBoxFilename(QString());
                VaultDatabase::deleteSafeDepositBoxFile(name);
            }
            record.setDirty(true);
            record.flush();
        } catch (const std::exception &) {
            // An item that cannot be read keeps what it has.
        }
    }
    if (_delegate)
        _delegate->safeDepositBoxControllerWillEndOperation(*this, userParam());
}
