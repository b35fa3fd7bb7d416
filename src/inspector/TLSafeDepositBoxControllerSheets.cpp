/*
 * Carries an add or extract through its sheets on the main thread, from opening the progress sheet
 * to cleaning up after the last result. operationBegin comes first and operationEnd last, since
 * they enter and leave the delayed terminate mode as a pair. Between them, progress reports move
 * the sheet, and a name conflict swaps it for a question whose answer goes back through a flag and
 * a wait condition under the lock. Refused starts use the same error sheet without passing through
 * this sequence.
 */
#include "inspector/TLSafeDepositBoxController.h"

#include "app/TLAppTerminationController.h"
#include "app/TLSafeDepositBoxTexts.h"
#include "inspector/TLSafeDepBoxErrorSheetController.h"
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"
#include "inspector/TLSafeDepBoxProgressSheetController.h"
#include "inspector/TLSafeDepositBoxControllerDelegate.h"
#include "inspector/TLSafeDepositBoxControllerSupport.h"
#include "platform/core/HeapScrub.h"
#include "platform/core/L10n.h"
#include "platform/gui/FileBrowserReveal.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultZIPFile.h"

#include <QDir>

#include <algorithm>
#include <cstring>

// The box controller's main-thread side of an add or extract: the progress, conflict and
// error sheets, their answers, and the end of the operation.

using TLSafeDepositBoxControllerSupport::releaseSheet;
using TLSafeDepositBoxControllerSupport::removeFile;

// --- Main thread ---

void TLSafeDepositBoxController::operationBegin()
{
    TLAppTerminationController::defaultController().enterDelayedTerminateMode();
    // The operation is read in a lambda so that the lock is released before the sheet and the
    // delegate are called.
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
    // Clamped before the cast, because converting an out-of-range float to unsigned is undefined.
    // The fraction is dropped: 99.9 shows as 99, 130 as 100, and a negative value or NaN as 0.
    const unsigned whole = percent > 0.0f ? unsigned(std::min(percent, 100.0f)) : 0u;
    if (_progressSheetController) {
        _progressSheetController->setPercent(whole);
        // While the sheet is in cancel mode, each report that gets here repeats the stop request
        // made by the button.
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
        // Cleared before the question opens: a leftover answer must not count for this conflict,
        // and clearing later could wipe out the new one.
        QMutexLocker guard(&_lock);
        _haveFileConflictAlertResponse = false;
    }
    // Hidden, not closed: the same progress sheet comes back once the conflict is answered.
    if (_progressSheetController)
        _progressSheetController->hideSheet();
    // Splits at the last slash: "/a/b.txt" gives "b.txt" in "/a". For "/b.txt" the folder part is
    // empty and for "b.txt" there is no slash, so both show "/" as the folder.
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
    // The action and the flag change under one lock, so a waiter that sees the flag set also sees
    // the action that belongs to it.
    QMutexLocker guard(&_lock);
    _fileOverwriteAction = action;
    _haveFileConflictAlertResponse = true;
    _conflictAnswered.wakeAll();
}

void TLSafeDepositBoxController::safeDepBoxFileConflictSheetDidClose(TLSafeDepBoxFileConflictSheetController &,
                                                                     int button, bool rememberForFutureConflicts)
{
    // Button 1 skips, button 2 replaces, and every other value cancels, so an unexpected button
    // never overwrites a file. The remember choice is an extra bit on top: button 2 with it set
    // answers Replace | Remember.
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

QString TLSafeDepositBoxController::errorMessageForResult(int result, const VaultFileFailure &failure)
{
    // These three results have texts of their own and ignore the failure details; every other code
    // falls through to the shared texts, which do receive them.
    switch (result) {
    case VaultFileArchiveTooLarge:
        return L10n::localized(QStringLiteral(
            "The Safe Deposit Box has reached its maximum capacity (2GB), and as a result, the operation cannot be "
            "completed. Add fewer files, or create additional Safe Deposit Boxes to store the content."));
    case VaultFileUnstorableName:
        return L10n::localized(QStringLiteral(
            "An item could not be added because of its name: it would hold \".\" or \"..\" as a part, or end in "
            "\"/\". Rename the item and add it again."));
    case VaultFileSourceHoldsVault:
        return L10n::localizedFormat(
            QStringLiteral("A Safe Deposit Box cannot hold Tessaloom's own data folder, %@, where the vault and the "
                           "Safe Deposit Boxes are kept. One of the items added is that folder, lies inside it, or "
                           "holds it. Choose other files or folders."),
            QDir::toNativeSeparators(VaultDatabase::pathForDatabase()));
    default:
        break;
    }
    return TLSafeDepositBoxTexts::failureMessage(result, failure);
}

QString TLSafeDepositBoxController::destinationHoldsVaultMessage()
{
    return L10n::localizedFormat(
        QStringLiteral("A Safe Deposit Box cannot be extracted into Tessaloom's own data folder, %@, where the vault "
                       "and the Safe Deposit Boxes are kept, nor into a folder inside it or holding it. Choose another "
                       "folder."),
        QDir::toNativeSeparators(VaultDatabase::pathForDatabase()));
}

QString TLSafeDepositBoxController::folderNotMadeMessage(const QString &folder, int error)
{
    // The caller has to save errno right after the failed attempt, as later calls may change it.
    // strerror answers in the locale's encoding, hence fromLocal8Bit.
    return L10n::localizedFormat(
        QStringLiteral("The Safe Deposit Box could not be extracted: Tessaloom could not make the folder %@ to hold "
                       "its contents (%@). Choose another folder."),
        QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error)));
}

QString TLSafeDepositBoxController::notAFolderMessage(const QString &path)
{
    return L10n::localizedFormat(
        QStringLiteral("The Safe Deposit Box could not be extracted: \u201C%@\u201D is already there and is not a "
                       "folder. Rename or move it, or drop the Safe Deposit Box in another folder."),
        QDir::toNativeSeparators(path));
}

void TLSafeDepositBoxController::operationEnd(int result)
{
    // The worker's buffers (the archive's, the compressor's) held the box's files in the clear
    // and are free now: overwrite them before other allocations take them over, where the
    // lock's scrub could no longer reach what they keep.
    HeapScrub::scrubFreeMemory();
    if (_progressSheetController)
        _progressSheetController->closeSheet();
    releaseSheet(_progressSheetController);

    // A copy taken under the lock, so the record, file and delegate work below runs without
    // holding it.
    const OperationSettings settings = operationSettings();
    const int32_t operation = settings.operation;
    // A successful add only marks the item as changed. A failure with a container made for this
    // run also clears the item's filename and removes that file. A failed add to an existing
    // container, and an extract from one, leave the record untouched.
    if ((result != 0 && settings.containerNewlyCreated) || (result == 0 && operation == Add)) {
        try {
            VaultRecord record(settings.database, settings.recordRowID);
            if (result != 0)
                record.setSafeDepositBoxFilename(QString());
            record.setDirty(true); // a changed box stamps the item's modified date
            record.flush();
        } catch (const std::exception &) {
            // The item went away meanwhile; its container is handled below all the same.
        }
        // Stands outside the try block, so the new container is removed even when the record could
        // not be loaded or written.
        if (result != 0)
            removeFile(settings.containerPath);
    }
    // The delegate may drop its shared pointer here, yet the lines below still use this object.
    // Whoever calls operationEnd must hold a reference until it returns.
    if (_delegate)
        _delegate->safeDepositBoxControllerWillEndOperation(*this, userParam());
    TLAppTerminationController &termination = TLAppTerminationController::defaultController();
    termination.leaveDelayedTerminateMode();

    // A cancelled operation ends without an error sheet, even when errors are displayed.
    if (result != 0 && settings.displaysErrorOnFailure && result != VaultFileCancelled)
        openErrorSheet(result);
    // The folder is not revealed when the application is about to quit.
    if (result == 0 && operation == Extract && settings.revealDestination && !termination.appNeedsToTerminate())
        revealDestination(settings.destination);
}

void TLSafeDepositBoxController::openErrorSheet(int result)
{
    const VaultFileFailure failure = [this] {
        QMutexLocker guard(&_lock);
        return _failure;
    }();
    openErrorSheet(errorMessageForResult(result, failure), modalWindow());
}

// Takes the window as an argument, so it also serves messages that do not come from a finished
// operation. The controller must be owned by a shared pointer, or shared_from_this throws.
void TLSafeDepositBoxController::openErrorSheet(const QString &message, QWidget *modalWindow)
{
    auto *sheet = TLSafeDepBoxErrorSheetController::sheetControllerWithModalWindow(modalWindow);
    sheet->setDelegate(this);
    sheet->setMessageString(message);
    _errorSheet = sheet;
    // Set before the sheet opens, so the reference is already in place whenever the sheet reports
    // its end.
    _selfWhileSheetOpen = shared_from_this();
    sheet->openSheet();
}

void TLSafeDepositBoxController::safeDepBoxErrorSheetDidEnd(TLSafeDepBoxErrorSheetController &, int)
{
    releaseSheet(_errorSheet);
    // Moving the reference into a local empties the member and delays the release to the closing
    // brace. If it is the last one, the controller is destroyed there, so no member may be used
    // after this line.
    const auto keep = std::move(_selfWhileSheetOpen); // may be the last reference
}

void TLSafeDepositBoxController::revealDestination(const QString &folder) { FileBrowserReveal::reveal(folder); }
