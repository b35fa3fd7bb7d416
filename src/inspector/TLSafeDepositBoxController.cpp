/*
 * Starts adding to and extracting from a record's box, and empties the box itself on the calling
 * thread. A start checks its arguments, settles the paths, fills the shared state in one locked
 * step, and only then calls startWorker. The state is guarded by _lock, and operationSettings()
 * hands it out as one copy. Stopping is a request: stop() sets a flag that stopRequested()
 * reports. Shared ownership matters, because the controller holds a reference to itself while the
 * question about deleting is open.
 */
#include "inspector/TLSafeDepositBoxController.h"

#include "app/TLAppPrefs.h"
#include "app/TLAppTerminationController.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLSafeDepBoxErrorSheetController.h"
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"
#include "inspector/TLSafeDepBoxProgressSheetController.h"
#include "inspector/TLSafeDepositBoxControllerDelegate.h"
#include "inspector/TLSafeDepositBoxControllerSupport.h"
#include "inspector/TLSafeDepositBoxFolderName.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// The controller's state and its entry points; the worker is in
// TLSafeDepositBoxControllerWorker.cpp, the sheets and answers in
// TLSafeDepositBoxControllerSheets.cpp.

using TLSafeDepositBoxControllerSupport::releaseSheet;

// --- Making and state ---

std::shared_ptr<TLSafeDepositBoxController> TLSafeDepositBoxController::create()
{
    std::shared_ptr<TLSafeDepositBoxController> controller(new TLSafeDepositBoxController);
    // The connection holds only a weak pointer, so it doesn't keep the controller alive; once the
    // last owner is gone, lock() gives null and the signal is ignored.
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
    // The sender is an application-wide object, so the connection would otherwise stay behind
    // after the controller.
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

TLSafeDepositBoxController::OperationSettings TLSafeDepositBoxController::operationSettings() const
{
    // All fields are copied under one lock, so the caller gets settings that belong together and
    // can go on without holding it.
    QMutexLocker guard(&_lock);
    OperationSettings settings;
    settings.operation = _operation;
    settings.database = _database;
    settings.recordRowID = _recordRowID;
    settings.containerPath = _safeDepositBoxFilename;
    settings.containerNewlyCreated = _safeDepositBoxFileNewlyCreated;
    settings.files = _filenames;
    settings.destination = _destDirectory;
    settings.revealDestination = _openDestDirectoryAfterExtraction;
    settings.displaysErrorOnFailure = _displaysErrorOnFailure;
    return settings;
}

// Called with the lock held.
void TLSafeDepositBoxController::releaseState()
{
    // Forgets what belonged to the last operation. The row ID, the result code and the running and
    // stop flags stay, so resultCode() can still be read afterwards.
    _modalWindow = nullptr;
    _database = nullptr;
    _safeDepositBoxFilename.clear();
    _filenames.clear();
    _destDirectory.clear();
    _failure = {};
}

void TLSafeDepositBoxController::stop()
{
    QMutexLocker guard(&_lock);
    // With nothing running no request is kept. Each start also resets the flag, so an old request
    // cannot stop a new operation.
    if (_isRunning)
        _needToStopImmediately = true;
}

void TLSafeDepositBoxController::applicationDelayedTermination()
{
    // stop() tests again under the lock, so an operation that ends between the two tests leaves no
    // request behind.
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
    // These refusals come before anything is created or written, so false here leaves the item and
    // the state as they were.
    if (isRunning() || !database || !database->isDatabaseOpen() || recordRowID == 0)
        return false;
    QString containerPath;
    bool newlyCreated = false;
    try {
        VaultRecord record(database, recordRowID);
        const QString existing = VaultDatabase::fullPathToSafeDepositBoxFile(record.safeDepositBoxFilename());
        // A stored name is not enough: when its file is gone, the item gets a new box just as if
        // it had none.
        if (!existing.isEmpty() && QFileInfo::exists(existing)) {
            containerPath = existing;
        } else {
            const QString name = database->createNewSafeDepositBoxFile();
            if (name.isEmpty())
                return false;
            // The item is pointed at the new box and flushed before the worker starts, so the
            // stored record already names the file that will be filled.
            record.setSafeDepositBoxFilename(name);
            record.flush();
            containerPath = VaultDatabase::fullPathToSafeDepositBoxFile(name);
            newlyCreated = true;
        }
    } catch (const std::exception &) {
        // A failure of the vault is reported as a start that didn't happen; the running flag has
        // not been set yet.
        return false;
    }
    {
        QMutexLocker guard(&_lock);
        // Clearing comes first because the next lines fill the same fields. The running flag is
        // set under the same lock, so no reader sees a running operation with the settings of the
        // previous one.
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
    // Called after the lock is released, since operationSettings() and stopRequested() take it
    // themselves.
    startWorker();
    return true;
}

bool TLSafeDepositBoxController::startExtractOperationWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                                                   const QString &destination,
                                                                   bool createContainerFolder,
                                                                   bool openDestDirectoryAfterExtraction,
                                                                   QWidget *modalWindow)
{
    // True extracts into a new folder inside the destination, false straight into the destination
    // itself.
    return startExtractOperation(database, recordRowID, destination,
                                 createContainerFolder ? ExtractionFolder::NewNamedAfterItem : ExtractionFolder::Given,
                                 openDestDirectoryAfterExtraction, modalWindow);
}

bool TLSafeDepositBoxController::startExtractOperationIntoFolderWithDatabase(VaultDatabase *database,
                                                                             int64_t recordRowID, const QString &folder,
                                                                             QWidget *modalWindow)
{
    // The folder given is the target itself, not the parent of a new one, and it is not opened
    // afterwards.
    return startExtractOperation(database, recordRowID, folder, ExtractionFolder::MadeWhenMissing, false, modalWindow);
}

bool TLSafeDepositBoxController::refuseStart(const QString &message, QWidget *modalWindow)
{
    // The answer is false with or without a sheet, so a caller can explain and refuse in one
    // return statement.
    if (displaysErrorOnFailure())
        openErrorSheet(message, modalWindow);
    return false;
}

bool TLSafeDepositBoxController::startExtractOperation(VaultDatabase *database, int64_t recordRowID,
                                                       const QString &destination, ExtractionFolder folderKind,
                                                       bool openDestDirectoryAfterExtraction, QWidget *modalWindow)
{
    // The folder that must already be there.
    const QString existing =
        folderKind == ExtractionFolder::MadeWhenMissing ? QFileInfo(destination).path() : destination;
    // When the folder may be made, only its parent has to exist: for /a/b that is /a. These
    // refusals show no message, unlike those that go through refuseStart.
    if (isRunning() || !database || !database->isDatabaseOpen() || recordRowID == 0 || destination.isEmpty()
        || !QFileInfo(existing).isDir())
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
    // Extraction needs a box that is there. This is tested before any folder is made, so a missing
    // box leaves nothing on disk.
    if (containerPath.isEmpty() || !QFileInfo::exists(containerPath))
        return false;

    QString target = destination;
    if (folderKind == ExtractionFolder::NewNamedAfterItem) {
        const QString name = TLSafeDepositBoxFolderName::componentForTitle(title);
        const QDir parent(destination);
        target.clear();
        // Takes the first free name: with numbers 1 and 2 in use it settles on 3. The counter has
        // 64 bits because a 32-bit one would wrap to 0 after UINT32_MAX and the loop would never
        // end.
        for (uint64_t n = 1; n <= UINT32_MAX; ++n) {
            const QString candidate = parent.filePath(TLSafeDepositBoxFolderName::numberedName(name, uint32_t(n)));
            // exists() follows links, so a link whose target is gone looks like a free name;
            // isSymLink() catches it.
            if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink()) {
                target = candidate;
                break;
            }
        }
        // Still empty only when every number was taken.
        if (target.isEmpty())
            return false;
    }
    // Remembers whether this call made the folder, so that a later refusal removes only its own
    // and never one that was there before.
    bool made = false;
    if (folderKind != ExtractionFolder::Given && !QFileInfo(target).exists() && !QFileInfo(target).isSymLink()) {
        // The user's alone, as everything the extraction makes in it.
        if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0)
            return refuseStart(folderNotMadeMessage(target, errno), modalWindow);
        made = true;
    }
    // Stops a target that is a file or a broken link. A link to a folder passes, because isDir()
    // follows it.
    if (!QFileInfo(target).isDir())
        return refuseStart(notAFolderMessage(target), modalWindow);
    // What the box holds must never land on the vault or the boxes, whatever its names.
    if (VaultDatabase::pathOverlapsDatabaseFolder(target)) {
        // Nothing has been extracted yet, so the new folder is still empty, and rmdir removes
        // nothing but an empty folder.
        if (made)
            ::rmdir(QFile::encodeName(target).constData());
        return refuseStart(destinationHoldsVaultMessage(), modalWindow);
    }
    {
        QMutexLocker guard(&_lock);
        // As for adding, the old state is cleared, the new one filled and the running flag set in
        // one locked step.
        releaseState();
        _modalWindow = modalWindow;
        _database = database;
        _recordRowID = recordRowID;
        _operation = Extract;
        _safeDepositBoxFilename = containerPath;
        // An extraction works on a box that already exists, so a flag left by an earlier add must
        // not survive.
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

// --- Deleting the contents ---

bool TLSafeDepositBoxController::deleteAllInSafeDepositBoxWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                                                       QWidget *modalWindow)
{
    {
        QMutexLocker guard(&_lock);
        // Whether the database is open is not asked here but at the deletion itself, since it may
        // be closed while the question is on screen.
        if (_isRunning || !database || recordRowID == 0)
            return false;
        releaseState();
        _modalWindow = modalWindow;
        _database = database;
        _recordRowID = recordRowID;
    }
    // Holds the controller until the end of the method, even if a delegate drops the last other
    // reference. It needs an owning shared_ptr, as create() gives.
    const auto keep = shared_from_this();
    if (TLAppPrefs::defaultPrefs().alertEnabled(AppAlertDeleteSafeDepositBoxContents)) {
        auto *sheet = TLDeleteSafeDepBoxContentsSheetController::sheetControllerWithModalWindow(modalWindow);
        sheet->setDelegate(this);
        _deleteSheet = sheet;
        // Keeps the controller alive while the sheet waits for an answer. The reference is a
        // cycle, which deleteSafeDepBoxContentsSheetDidEnd breaks.
        _selfWhileSheetOpen = keep;
        sheet->openSheet();
        // True here means that the question was asked; nothing has been deleted yet.
        return true;
    }
    deleteAllInSafeDepositBox();
    // Locked only now, because the deletion reads the state through getters that take the lock.
    QMutexLocker guard(&_lock);
    releaseState();
    return true;
}

void TLSafeDepositBoxController::deleteSafeDepBoxContentsSheetDidEnd(TLDeleteSafeDepBoxContentsSheetController &,
                                                                     int button, bool dontShowAlertAgain)
{
    // Moves the self-reference out, which ends the cycle. As it is declared before the guard
    // below, it is destroyed after it: the mutex is unlocked before the controller can go.
    const auto keep = std::move(_selfWhileSheetOpen);
    releaseSheet(_deleteSheet);
    // Saved whichever button ended the sheet, so a tick counts even when the user decides against
    // deleting.
    TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertDeleteSafeDepositBoxContents, !dontShowAlertAgain);
    // Button 1 deletes and sends both the begin and the end message; any other answer sends the
    // end message alone.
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
    // Taken through the locking getters before the work, so the lock is not held while the record
    // is changed or the delegate is called.
    VaultDatabase *db = database();
    const int64_t rowID = recordRowID();
    if (db && db->isDatabaseOpen()) {
        try {
            VaultRecord record(db, rowID);
            // The name is copied first, because the record's own is cleared before the file is
            // deleted by that name.
            const QString name = record.safeDepositBoxFilename();
            if (!name.isEmpty()) {
                record.setSafeDepositBoxFilename(QString());
                VaultDatabase::deleteSafeDepositBoxFile(name);
            }
            // Done for an item without a box too: it is marked as changed and flushed although no
            // file was deleted.
            record.setDirty(true);
            record.flush();
        } catch (const std::exception &) {
            // An item that cannot be read keeps what it has.
        }
    }
    // Sent as well when the database was closed or the item could not be read, so a delegate that
    // was told of the beginning also hears the end. It is not told whether anything was deleted.
    if (_delegate)
        _delegate->safeDepositBoxControllerWillEndOperation(*this, userParam());
}
