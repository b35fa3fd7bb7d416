#pragma once

#include "inspector/TLSafeDepositBoxSheetDelegates.h"
#include "vault/VaultFileCryptoDelegate.h"
#include "vault/VaultFileFailure.h"
#include "vault/VaultFileResult.h"
#include "vault/VaultZIPFileDelegate.h"

#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <cstdint>
#include <memory>

class QWidget;
class TLSafeDepositBoxArchive;
class TLSafeDepositBoxControllerDelegate;
class VaultDatabase;

// Runs one operation on the contents of one box item: adds files and folders (making the
// item's container first when it has none), extracts everything into a folder, or deletes
// the contents after a confirmation. Adds and extracts run on a worker thread while the
// main thread shows the progress sheet, the conflict question and the error sheet, and the
// application holds a quit request until the worker has ended. Deleting runs at once.
//
// A container P is worked on through two temporaries beside it: P.tmp (the plain archive,
// 0600 in the 0700 box folder) and P.tmp2 (the new container of an add, which replaces P in
// one rename). Both are gone when the operation ends; P changes only on success.
//
// Made with create(); the caller keeps the shared pointer and lets it go in
// safeDepositBoxControllerWillEndOperation (or at once when a start answers false). The
// controller keeps itself alive while its worker runs, its error sheet is open or a deletion
// is being asked. Its state is guarded by one lock, never held across a call to the main
// thread, a sheet or the delegate.
class TLSafeDepositBoxController : public std::enable_shared_from_this<TLSafeDepositBoxController>,
                                   public VaultFileEncryptionProgressDelegate,
                                   public VaultFileDecryptionProgressDelegate,
                                   public VaultZIPFileDelegate,
                                   public VaultZIPFileArchivingProgressDelegate,
                                   public VaultZIPFileArchiveOverwriteDelegate,
                                   public VaultZIPFileExtractionOverwriteDelegate,
                                   public VaultZIPFileExtractionProgressDelegate,
                                   public VaultZIPFileStopDelegate,
                                   public VaultFileCryptoDelegate,
                                   public TLSafeDepBoxProgressSheetDelegate,
                                   public TLSafeDepBoxFileConflictSheetDelegate,
                                   public TLSafeDepBoxErrorSheetDelegate,
                                   public TLDeleteSafeDepBoxContentsSheetDelegate
{
public:
    enum Operation : int32_t { None = -1, Add = 0, Extract = 1 };

    // A new controller that stops a running operation when a quit is requested.
    static std::shared_ptr<TLSafeDepositBoxController> create();
    ~TLSafeDepositBoxController() override;
    TLSafeDepositBoxController(const TLSafeDepositBoxController &) = delete;
    TLSafeDepositBoxController &operator=(const TLSafeDepositBoxController &) = delete;

    TLSafeDepositBoxControllerDelegate *delegate() const { return _delegate; }
    void setDelegate(TLSafeDepositBoxControllerDelegate *delegate) { _delegate = delegate; }
    bool displaysErrorOnFailure() const;
    void setDisplaysErrorOnFailure(bool displays);
    QObject *userParam() const;
    void setUserParam(QObject *userParam);

    // Starts adding `files` (paths; folders add their contents) at the root of the box's
    // archive. False, and nothing started, when this controller ran before, the database is
    // null or closed, the row id is 0, the item cannot be read, or a needed new container
    // cannot be made.
    bool startAddFilesOperationWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                            const QStringList &files, QWidget *modalWindow);
    // Starts extracting the box into `destination` (an existing folder), or with
    // createContainerFolder into a new folder named after the item inside it ("Title",
    // "Title 2", ...). With openDestDirectoryAfterExtraction the folder is shown in the file
    // browser after a successful extract. False, and nothing started, as for an add, and when
    // the item has no container file. A folder for the box that cannot be made, and a folder to
    // extract into that is Tessaloom's data folder, lies in it or holds it, are refused in
    // words: false, with the error sheet when errors are displayed.
    bool startExtractOperationWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                           const QString &destination, bool createContainerFolder,
                                           bool openDestDirectoryAfterExtraction, QWidget *modalWindow);
    // Starts extracting the box into `folder`, which is made (one level) when nothing is there
    // and used as it is when it is a folder: the drop of the box icon. Nothing is revealed.
    // False, and nothing started, as for startExtractOperationWithDatabase, and when something
    // other than a folder stands there.
    bool startExtractOperationIntoFolderWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                                     const QString &folder, QWidget *modalWindow);
    // Deletes the box's contents, after the confirmation sheet while that alert is enabled.
    // False when this controller ran an add or extract, the database is null or the row id 0.
    bool deleteAllInSafeDepositBoxWithDatabase(VaultDatabase *database, int64_t recordRowID,
                                               QWidget *modalWindow);

    // Asks a running add or extract to stop at its next progress report.
    void stop();
    void applicationDelayedTermination();

    bool isRunning() const;
    int resultCode() const;
    VaultDatabase *database() const;
    int64_t recordRowID() const;
    QWidget *modalWindow() const;
    QString safeDepositBoxFilename() const;
    QString destinationDirectory() const;

    // The percent of a progress report: `done` of `total` within the current step of
    // `numSteps`, in the single-precision steps the sheet has always shown.
    static float overallPercent(uint64_t done, uint64_t total, uint32_t currStep, uint32_t numSteps);

    // --- Reports of the storage layer (worker thread) ---
    bool fileEncryptionMadeProgress(VaultFileCrypto *, uint64_t currBytePos, uint64_t fileSize) override;
    bool fileDecryptionMadeProgress(VaultFileCrypto *, uint64_t currBytePos, uint64_t fileSize) override;
    bool vaultZIPFileArchivingDidMakeProgress(uint32_t entryIndex, uint32_t entryCount, VaultZIPFile *) override;
    bool vaultZIPFileExtractionDidMakeProgress(uint32_t entryIndex, uint32_t entryCount, VaultZIPFile *) override;
    uint32_t vaultZIPFileArchiveWillOverwriteDestinationFile(const QString &entryPath, VaultZIPFile *) override;
    uint32_t vaultZIPFileExtractionWillOverwriteDestinationFile(const QString &path, VaultZIPFile *) override;
    bool vaultZIPFileShouldStop(VaultZIPFile *) override;

    // --- The sheets' answers (main thread) ---
    void safeDepBoxProgressSheetButtonClicked(TLSafeDepBoxProgressSheetController &sheet, int button) override;
    void safeDepBoxFileConflictSheetDidClose(TLSafeDepBoxFileConflictSheetController &sheet, int button,
                                             bool rememberForFutureConflicts) override;
    void safeDepBoxErrorSheetDidEnd(TLSafeDepBoxErrorSheetController &sheet, int button) override;
    void deleteSafeDepBoxContentsSheetDidEnd(TLDeleteSafeDepBoxContentsSheetController &sheet, int button,
                                             bool dontShowAlertAgain) override;

    // The open sheets, for tests and screenshots; null when none is open.
    TLSafeDepBoxProgressSheetController *progressSheetController() const;
    TLSafeDepBoxFileConflictSheetController *fileConflictSheetController() const;
    TLSafeDepBoxErrorSheetController *errorSheetController() const;
    TLDeleteSafeDepBoxContentsSheetController *deleteContentsSheetController() const;

    // The texts of the error sheet for result R, naming what `failure` met when it tells.
    static QString errorMessageForResult(int result, const VaultFileFailure &failure = {});
    // The texts of the error sheet for an extraction refused before it started: a folder to
    // extract into that is, lies in or holds the data folder; a folder for the box that could
    // not be made (the errno of the attempt).
    static QString destinationHoldsVaultMessage();
    static QString folderNotMadeMessage(const QString &folder, int error);
    static QString notAFolderMessage(const QString &path);

private:
    TLSafeDepositBoxController();

    // What a running add or extract works with, copied under the lock.
    struct OperationSettings {
        int32_t operation = None;
        VaultDatabase *database = nullptr;
        int64_t recordRowID = 0;
        QString containerPath;
        bool containerNewlyCreated = false;
        QStringList files;
        QString destination;
        bool revealDestination = false;
        bool displaysErrorOnFailure = false;
    };
    OperationSettings operationSettings() const;
    void releaseState();
    void startWorker();
    void workerThread();
    // Where an extraction goes: the destination as given, a new folder named after the item
    // inside it, or the destination made when missing.
    enum class ExtractionFolder { Given, NewNamedAfterItem, MadeWhenMissing };
    bool startExtractOperation(VaultDatabase *database, int64_t recordRowID, const QString &destination,
                               ExtractionFolder folder, bool openDestDirectoryAfterExtraction, QWidget *modalWindow);
    // Answers false, after showing `message` in the error sheet when errors are displayed.
    bool refuseStart(const QString &message, QWidget *modalWindow);
    VaultFileResult addFilesOperation(const QString &containerPath, const QStringList &files);
    VaultFileResult extractFilesOperation(const QString &containerPath, const QString &destination);
    void beginSteps(uint32_t numSteps);
    void setCurrentStep(uint32_t step);
    bool reportProgress(uint64_t done, uint64_t total);
    uint32_t askAboutConflict(const QString &path);
    bool stopRequested() const;
    void rememberFailure(const TLSafeDepositBoxArchive &archive);
    void rememberWorkingCopyFailure(VaultFileResult result, const QString &path, const VaultFileCrypto &fileCrypto);

    void operationBegin();
    void operationMadeProgress(float percent);
    void operationEnd(int result);
    void showZIPFileConflictAlertWithPathToFile(const QString &path);
    void answerConflict(uint32_t action);
    void openErrorSheet(int result);
    void openErrorSheet(const QString &message, QWidget *modalWindow);
    void deleteAllInSafeDepositBox();
    void revealDestination(const QString &folder);

    TLSafeDepositBoxControllerDelegate *_delegate = nullptr;
    QMetaObject::Connection _terminationObservation;

    // Main thread only.
    QPointer<TLSafeDepBoxProgressSheetController> _progressSheetController;
    QPointer<TLSafeDepBoxFileConflictSheetController> _conflictSheet;
    QPointer<TLSafeDepBoxErrorSheetController> _errorSheet;
    QPointer<TLDeleteSafeDepBoxContentsSheetController> _deleteSheet;
    // Held while the error sheet or the delete confirmation is open.
    std::shared_ptr<TLSafeDepositBoxController> _selfWhileSheetOpen;

    mutable QMutex _lock;
    QWaitCondition _conflictAnswered;
    QPointer<QWidget> _modalWindow;
    VaultDatabase *_database = nullptr;
    int64_t _recordRowID = 0;
    int32_t _operation = None;
    QString _safeDepositBoxFilename; // the container's full path
    bool _safeDepositBoxFileNewlyCreated = false;
    QStringList _filenames;
    QString _destDirectory;
    bool _openDestDirectoryAfterExtraction = false;
    int _resultCode = 0;
    VaultFileFailure _failure; // what the archive met when the operation failed
    QPointer<QObject> _userParam;
    bool _isRunning = false;
    bool _needToStopImmediately = false;
    bool _displaysErrorOnFailure = false;
    bool _haveFileConflictAlertResponse = false;
    uint32_t _fileOverwriteAction = 0;
    uint32_t _numSteps = 0;
    uint32_t _currStep = 0;
    // The whole percent last shown; reports that would show it again skip the main thread.
    uint32_t _lastShownPercent = UINT32_MAX;
};
