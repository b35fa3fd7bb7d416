/*
 * Drives the vault between locked, unlocked, locked-out and password-changing by reacting to
 * delegate reports from its windows and sheets. A password check opens the database, but the
 * unlock is completed when the password window closes; the lock timer later leads back through
 * lockVault to that window. A password change closes the vault, hands the file to a background
 * controller and reopens it at the end. Every path that opens or closes the vault while the
 * program goes on emits lockStateChanged after the state has settled. Saving the inspector comes
 * before closing the vault throughout.
 */
#include "app/TLAppController.h"

#include "app/BHProblemHelper.h"
#include "app/TLAppControllerDelegate.h"
#include "app/TLAppPrefs.h"
#include "app/TLAppTerminationController.h"
#include "app/TLChangePasswordController.h"
#include "app/TLChangePasswordSheetController.h"
#include "app/TLEditRecordControllerInterface.h"
#include "app/TLMainWindowControllerInterface.h"
#include "vault/TLPlainPassword.h"
#include "app/TLPreferencesSheetController.h"
#include "platform/core/Clock.h"
#include "platform/core/HeapScrub.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseResult.h"

#include <QApplication>
#include <QStringList>

#include <stdexcept>

namespace {
// The one openDatabase failure that counts as a wrong password. Any other non-zero result ends in
// an error alert and a quit.
constexpr int kWrongPassword = 0x5000000;
} // namespace

// The Preferences sheet starts without a parent window; setMainWindowController supplies one
// later. Both controllers live as long as this object, so their delegate is set once.
TLAppController::TLAppController()
    : _enterPasswordWindowController(std::make_unique<TLEnterPasswordWindowController>()),
      _prefsSheetController(TLPreferencesSheetController::sheetControllerForParent(nullptr))
{
    _enterPasswordWindowController->setDelegate(this);
    _prefsSheetController->setDelegate(this);
}

TLAppController::~TLAppController() = default;

void TLAppController::setMainWindowController(TLMainWindowControllerInterface *controller)
{
    _mainWindowController = controller;
    // A null controller is accepted and detaches the sheet from its window.
    _prefsSheetController->setParent(controller ? controller->window() : nullptr);
    // The locator reads the member each time it is called, so after a later call with another
    // controller, or with null, it answers with the current state.
    TLWindowController::setMainWindowLocator([this]() -> QWidget * {
        return _mainWindowController ? _mainWindowController->window() : nullptr;
    });
}

// This is a request, not an exit: appShouldTerminate may still cancel or delay it, so callers must
// return in a consistent state.
void TLAppController::quit() { QuitCoordinator::instance().requestQuit(); }

// --- Unlocking ---

void TLAppController::openEnterPasswordWindow() { _enterPasswordWindowController->showWindow(); }

// Checks a password by opening the vault with it, so a true result leaves the database open. The
// lock timer and the delegate's unlock report wait for enterPasswordWindowDidClose.
bool TLAppController::enterPasswordWindowIsPasswordCorrect(const BHSecureString &password)
{
    // A missing vault file or an empty password is refused before the database is touched.
    if (!VaultDatabase::databaseFileExists() || password.isEmpty())
        return false;
    VaultDatabase *database = VaultDatabase::getInstance();
    const int result = database->openDatabase(VaultDatabase::pathForDatabaseFile(),
                                              TLPlainPassword(password));
    if (result == 0) {
        emit lockStateChanged();
        return true;
    }
    // False without an alert: the wrong-password handling is left to
    // enterPasswordWindowHasIncorrectPassword.
    if (result == kWrongPassword)
        return false;
    // The file could not be opened for a reason that another password would not cure, so the user
    // is told and the program asks to quit.
    BHProblemHelper::getInstance().showDatabaseOpenErrorAlert(result, VaultDatabase::pathForDatabaseFile());
    quit();
    return false;
}

bool TLAppController::enterPasswordWindowHasIncorrectPassword(const BHSecureString &, quint32 numPriorFailedAttempts,
                                                              TLEnterPasswordWindowController *)
{
    // The count excludes the present failure: with 0 or 1 prior failures the sum is 1 or 2 and the
    // user may try again, with 2 it is 3 and the lock-out begins. Widening to 64 bits first keeps
    // the largest 32-bit count from wrapping to 0.
    const bool lockOut = quint64(numPriorFailedAttempts) + 1 > 2;
    if (lockOut) {
        // Recorded at once, so that quitting while the alert is up does not escape it.
        TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(Clock::current().now() + kLockoutSeconds);
    }
    return lockOut;
}

// Carries on according to why the window closed. Reason 1 starts the lock-out; reason 0 is an
// ordinary close, where result 0 quits and result 1 finishes the unlock. Other values do nothing.
void TLAppController::enterPasswordWindowDidClose(TLEnterPasswordWindowController *, EnterPasswordWindowCloseInfo info,
                                                  bool)
{
    if (info.reason == 1) {
        // Written again so that the full 300 seconds count from the closing of the window, and
        // before the countdown opens, which reads its remaining time from this setting.
        TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(Clock::current().now() + kLockoutSeconds);
        openVaultLockoutWindow();
        return;
    }
    if (info.reason != 0)
        return;
    if (info.result == 0) {
        quit();
        return;
    }
    if (info.result == 1) {
        // Nothing can write a box while the vault was locked: what lies there is left over.
        VaultDatabase::removeStaleSafeDepositBoxTemporaries();
        // True for the first unlock since the program started and false for each later one. The
        // flag is cleared after the delegate has been told.
        const bool firstTime = _firstTimeForUnlock;
        if (_delegate)
            _delegate->appControllerDidUnlock(*this, firstTime);
        _firstTimeForUnlock = false;
        startAutolockTimer();
    }
}

// --- Lock-out ---

bool TLAppController::isVaultInLockoutMode()
{
    TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
    double end = prefs.vaultLockoutEndTime();
    const double now = Clock::current().now();
    // Caps the wait at 300 seconds. With now = 1000, a stored end of 5000 becomes 1300 and is
    // written back, so later calls count down to 1300; without storing it, the end would move
    // along with the clock.
    if (end > now + kLockoutSeconds) {
        end = now + kLockoutSeconds;
        prefs.setVaultLockoutEndTime(end);
    }
    // A stored 0 means that no lock-out is set; the small tolerance avoids comparing doubles for
    // exact equality.
    const bool none = end >= 0 && end <= 0.0001;
    return !none && end > now;
}

void TLAppController::openVaultLockoutWindow()
{
    if (!isVaultInLockoutMode())
        return;
    // Read after isVaultInLockoutMode has capped and stored the end time, so the countdown gets a
    // capped value.
    const double remaining = TLAppPrefs::defaultPrefs().vaultLockoutEndTime() - Clock::current().now();
    // A countdown left from before is released so that two never report to this object for long.
    if (_lockoutWindowController)
        _lockoutWindowController->deleteLater();
    _lockoutWindowController = new TLVaultLockoutWindowController(remaining);
    _lockoutWindowController->setDelegate(this);
    _lockoutWindowController->showWindow();
}

void TLAppController::vaultLockoutWindowTimeoutDidExpire(TLVaultLockoutWindowController *controller)
{
    // Closing is all that happens here. Clearing the end time and asking for the password again
    // belong to vaultLockoutWindowDidClose.
    if (controller)
        controller->closeWindow();
}

void TLAppController::vaultLockoutWindowDidClose(TLVaultLockoutWindowController *controller, bool timeoutExpired)
{
    // The report comes from inside the countdown: let it go once it has returned.
    if (controller) {
        // Detached first, so that nothing the controller does until its deferred deletion is
        // reported here again.
        controller->setDelegate(nullptr);
        controller->deleteLater();
    }
    // A controller waiting for deleteLater still exists, so the QPointer would not be null yet.
    // The comparison keeps a newer countdown from being forgotten when an older one reports.
    if (controller == _lockoutWindowController)
        _lockoutWindowController = nullptr;
    if (!timeoutExpired) {
        quit(); // the stored end time stays
        return;
    }
    // Clears the lock-out before the password window opens, so isVaultInLockoutMode no longer
    // reports one.
    TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(0);
    openEnterPasswordWindow();
}

// --- Locking ---

void TLAppController::lockVault()
{
    // A sheet is open, or the worker is rewriting the vault file: the vault stays as it is
    // and the timer starts over.
    if (inModalMode() || isChangingPassword()) {
        // After the timer has fired there is none left, so this is what gives the vault another
        // chance to lock once the sheet or the password change is over.
        resetAutolockTimer();
        return;
    }
    VaultDatabase *database = VaultDatabase::getInstance();
    if (!database->isDatabaseOpen())
        return;
    stopAutolockTimer();
    // Must come before closeDatabase, because the inspector writes its item into the open vault.
    saveAndHideInspector();
    if (_mainWindowController)
        _mainWindowController->hideWindow();
    database->closeDatabase();
    // Reloading after the close empties the window of the items it still held.
    if (_mainWindowController)
        _mainWindowController->loadContentsFromDatabase();
    // The inspector is told after the close and before lockStateChanged, so listeners find the
    // vault closed and the inspector informed.
    if (_editRecordController)
        _editRecordController->vaultDidLock();
    emit lockStateChanged();
    openEnterPasswordWindow();
    // What was freed of the items above, by us and by Qt, is overwritten and handed back.
    HeapScrub::scrubFreeMemory();
}

// Leaves the remembered item-inspector setting alone, unlike showHideItemInspector, so hiding for
// a lock does not count as the user's choice.
void TLAppController::saveAndHideInspector()
{
    if (!_editRecordController)
        return;
    _editRecordController->saveRecord();
    _editRecordController->hideHUDWindow();
}

// Brings forward the window that fits the lock state. With the vault closed and the password
// window not visible, as during a lock-out or a password change, nothing happens.
void TLAppController::appWasReopened()
{
    if (VaultDatabase::getInstance()->isDatabaseOpen()) {
        if (_mainWindowController)
            _mainWindowController->showWindow();
    } else if (_enterPasswordWindowController->isWindowVisible()) {
        _enterPasswordWindowController->showWindow();
    }
}

// Saves before closing, since the record cannot be written to a closed vault.
void TLAppController::appWillTerminate()
{
    if (_editRecordController)
        _editRecordController->saveRecord();
    VaultDatabase::getInstance()->closeDatabase();
}

bool TLAppController::inspectorEditAllowsQuit()
{
    // Without an inspector, or once its edit is written, quitting goes on with no question. The
    // save is tried here, so the alert appears just for an edit that really failed.
    if (!_editRecordController || _editRecordController->saveRecordQuietly())
        return true;
    AlertSpec alert;
    alert.style = AlertSpec::Style::Warning;
    alert.message = L10n::localized(QStringLiteral("The item in the inspector could not be saved."));
    alert.informativeText = L10n::localized(
        QStringLiteral("If you quit now, your changes to it are lost."));
    alert.buttons = {L10n::localized(QStringLiteral("Cancel")), L10n::localized(QStringLiteral("Quit Anyway"))};
    // Cancel is both the default and the escape choice, so dismissing the alert keeps the edit.
    // Button 1, Quit Anyway, is the one answer that returns true.
    alert.defaultButton = 0;
    alert.cancelButton = 0;
    return Alerts::runModal(alert, QApplication::activeWindow()) == 1;
}

QuitCoordinator::TerminateReply TLAppController::appShouldTerminate()
{
    // Asked before the quit is recorded: a cancelled quit must leave no trace.
    if (!inspectorEditAllowsQuit())
        return QuitCoordinator::TerminateReply::Cancel;
    TLAppTerminationController &termination = TLAppTerminationController::defaultController();
    termination.setAppNeedsToTerminate(true);
    return termination.applicationShouldTerminateReply();
}

// --- Lock timer ---

void TLAppController::startAutolockTimer()
{
    // An armed timer keeps its original deadline; calling this again does not extend it. Use
    // resetAutolockTimer to start over.
    if (_autolockTimer)
        return;
    const unsigned minutes = TLAppPrefs::defaultPrefs().autolockTimeoutInMinutes();
    if (minutes == 0)
        return;
    // The setting is in minutes and the timer takes seconds: 5 becomes 300.0.
    const double interval = double(quint32(minutes * 60u));
    _autolockTimer = Clock::current().makeTimer();
    _autolockTimer->start(interval, false, [this] { autolockTimerFired(); });
}

void TLAppController::stopAutolockTimer()
{
    if (!_autolockTimer)
        return;
    _autolockTimer->stop();
    _autolockTimer.reset();
}

void TLAppController::resetAutolockTimer()
{
    stopAutolockTimer();
    startAutolockTimer();
}

void TLAppController::autolockTimerFired()
{
    // The timer is spent: drop it, so that only lockVault decides whether a new one runs.
    std::unique_ptr<Timer> spent = std::move(_autolockTimer);
    // Where lockVault locks the vault, or finds it closed already, no timer is left; the next
    // unlock arms one. Where it must put the lock off, it arms a new one itself.
    lockVault();
}

// --- Modal mode ---

void TLAppController::enterModalMode()
{
    // Sheets may nest, so the signal goes out just on the step from 0 to 1. Two enters followed by
    // two leaves emit one didEnterModalMode and one didLeaveModalMode.
    if (_modalModeCounter++ == 0)
        emit didEnterModalMode();
}

void TLAppController::leaveModalMode()
{
    // An unmatched leave throws without emitting a signal. Each enterModalMode needs exactly one
    // leaveModalMode, or the vault would never lock while the counter stays above 0.
    if (_modalModeCounter <= 0) {
        _modalModeCounter = 0;
        throw std::invalid_argument("Modal mode counter underflow");
    }
    if (--_modalModeCounter == 0)
        emit didLeaveModalMode();
}

// --- Preferences ---

void TLAppController::openPreferencesSheet() { _prefsSheetController->openSheet(); }

void TLAppController::toggleDisplayOfPreferencesSheet()
{
    if (_prefsSheetController->isSheetOpen())
        _prefsSheetController->closeButtonClick();
    else
        _prefsSheetController->openSheet();
}

// Refreshes the main window and restarts the lock timer, since the sheet may have changed the
// settings behind both. Button 1 goes on to the master-password sheet.
void TLAppController::preferencesSheetDidClose(TLPreferencesSheetController &, int button)
{
    if (_mainWindowController) {
        _mainWindowController->redrawAllWindowSubviews();
        _mainWindowController->updateListViewShimmerForSelectedItem();
    }
    resetAutolockTimer();
    if (button != 1)
        return;
    // An earlier sheet that still exists is released before its pointer is replaced.
    if (_changePasswordSheet)
        _changePasswordSheet->deleteLater();
    _changePasswordSheet = TLChangePasswordSheetController::sheetControllerForParent(
        _mainWindowController ? _mainWindowController->window() : nullptr);
    _changePasswordSheet->setDelegate(this);
    _changePasswordSheet->openSheet();
}

// --- The master-password change ---

void TLAppController::changePasswordSheetDidClose(TLChangePasswordSheetController &sheet, int button,
                                                  const BHSecureString &currentPassword,
                                                  const BHSecureString &newPassword)
{
    // The sheet is let go whatever the button was. Deletion is deferred because the sheet is the
    // one reporting.
    sheet.setDelegate(nullptr);
    sheet.deleteLater();
    if (&sheet == _changePasswordSheet.data())
        _changePasswordSheet = nullptr;
    // Button 1 confirms. A second change is ignored while one is running, as the vault file is
    // then in use.
    if (button != 1 || isChangingPassword())
        return;
    // The change would stop at an item or category it cannot read: the user removes those first.
    const VaultDatabase *database = VaultDatabase::getInstance();
    const std::uint32_t unreadableItems = database->numUnreadableRecords();
    const std::uint32_t unreadableCategories = database->numUnreadableCategories();
    if (unreadableItems != 0 || unreadableCategories != 0) {
        reportUnreadableRows(unreadableItems, unreadableCategories, mainWindow());
        return;
    }
    // The item the inspector shows is saved and the inspector hidden while the vault is
    // still open, as a lock does; the main window brings it back after the change.
    saveAndHideInspector();
    const QString path = VaultDatabase::pathForDatabaseFile();
    // The lock timer is not stopped here. If it runs out during the change, lockVault sees
    // isChangingPassword and starts it over.
    VaultDatabase::getInstance()->closeDatabase();
    // Created before the signal, so that listeners to lockStateChanged already see
    // isChangingPassword as true and do not take the closed vault for an ordinary lock.
    _changePasswordController = std::make_shared<TLChangePasswordController>();
    _changePasswordController->setDelegate(this);
    emit lockStateChanged();
    if (!_changePasswordController->startWithDatabase(path, currentPassword, newPassword)) {
        // Nothing was started: the vault opens again as it was.
        _changePasswordController.reset();
        VaultDatabase::getInstance()->openDatabase(path, TLPlainPassword(currentPassword));
        emit lockStateChanged();
    }
}

// Puts the progress window in place of the main window, whose vault is closed.
void TLAppController::changePasswordControllerDidBeginOperation(TLChangePasswordController &controller, QObject *)
{
    if (_mainWindowController)
        _mainWindowController->hideWindow();
    if (_progressWindowController)
        _progressWindowController->deleteLater();
    _progressWindowController = new TLChangePasswordProgressWindowController;
    _progressWindowController->setDelegate(this);
    _progressWindowController->showWindow();
    // The window travels with the operation as its user parameter, and the progress and end
    // reports hand it back.
    controller.setUserParam(_progressWindowController.data());
}

void TLAppController::changePasswordController(TLChangePasswordController &controller, unsigned madeProgress,
                                               QObject *userParam)
{
    // qobject_cast gives null for a null or foreign object, and the report is then ignored.
    auto *window = qobject_cast<TLChangePasswordProgressWindowController *>(userParam);
    if (!window)
        return;
    window->setPercent(madeProgress);
    // Cancelling is polled: the button merely sets a flag in changePasswordProgressWindow, and the
    // change is told to stop at its next progress report.
    if (window->isInCancelMode())
        controller.stop();
}

void TLAppController::changePasswordProgressWindow(TLChangePasswordProgressWindowController &window,
                                                   int buttonClicked)
{
    if (buttonClicked == 0)
        window.setIsInCancelMode(true);
}

// Ends the change in a fixed order: remove the progress window, drop the controller, reopen the
// vault, announce the new state, show the fitting window and last report a failure on it.
void TLAppController::changePasswordControllerWillEndOperation(TLChangePasswordController &controller,
                                                               const BHSecureString &newPassword,
                                                               QObject *userParam)
{
    if (auto *window = qobject_cast<TLChangePasswordProgressWindowController *>(userParam)) {
        window->closeWindow();
        window->setDelegate(nullptr);
        window->deleteLater();
    }
    _progressWindowController = nullptr;
    // Copied before the member releases its share of the controller; the alert below needs it.
    const int changeResult = controller.result();
    // The worker holds the controller until it has finished.
    _changePasswordController.reset();

    const int reopened = VaultDatabase::getInstance()->openDatabase(VaultDatabase::pathForDatabaseFile(),
                                                                    TLPlainPassword(newPassword));
    // By now the controller is reset and the opening has been tried, so listeners see
    // isChangingPassword as false along with the final state of the vault.
    emit lockStateChanged();
    // The window the failure alert attaches to: the main window if the vault reopened, else the
    // password window. It stays null when the vault reopened but no main window is set.
    QWidget *shown = nullptr;
    if (reopened == 0) {
        if (_mainWindowController) {
            _mainWindowController->showWindow();
            shown = _mainWindowController->window();
        }
    } else {
        openEnterPasswordWindow();
        shown = _enterPasswordWindowController->window();
    }
    // Depends on the change's own result, not on the reopening: a change that failed is reported
    // even though the vault opened again.
    if (changeResult != 0)
        reportFailedPasswordChange(changeResult, shown);
}

void TLAppController::reportFailedPasswordChange(int result, QWidget *window)
{
    AlertSpec alert;
    alert.style = AlertSpec::Style::Informational;
    alert.message = L10n::localized(QStringLiteral("Master Password Not Changed"));
    alert.informativeText = L10n::localizedFormat(
        QStringLiteral("The master password could not be changed. The vault still opens with "
                       "its current password.\n\n(Error: %d)"),
        result);
    alert.buttons = {L10n::localized(QStringLiteral("OK"))};
    // OK is the sole button and leads to nothing further, hence the empty callback.
    Alerts::beginSheet(alert, window, [](int) {});
}

// Builds one message from up to two reasons, each with its own singular and plural text so that
// both can be translated. For 2 items and 1 category it joins the plural item text and the
// singular category text with a space. A count of 0 adds nothing; the caller makes sure that at
// least one is above 0.
void TLAppController::reportUnreadableRows(std::uint32_t items, std::uint32_t categories, QWidget *window)
{
    QStringList reasons;
    if (items == 1)
        reasons << L10n::localized(QStringLiteral("1 item in the vault cannot be read and must be deleted first. "
                                                  "It shows in the list as an untitled item."));
    else if (items > 1)
        reasons << L10n::localizedFormat(QStringLiteral("%u items in the vault cannot be read and must be deleted "
                                                        "first. They show in the list as untitled items."),
                                         items);
    if (categories == 1)
        reasons << L10n::localized(QStringLiteral("1 category in the vault cannot be read and must be removed "
                                                  "first. It shows in the category list as an untitled category; "
                                                  "removing it moves its items to Unfiled."));
    else if (categories > 1)
        reasons << L10n::localizedFormat(QStringLiteral("%u categories in the vault cannot be read and must be "
                                                        "removed first. They show in the category list as untitled "
                                                        "categories; removing them moves their items to Unfiled."),
                                         categories);
    AlertSpec alert;
    alert.style = AlertSpec::Style::Informational;
    alert.message = L10n::localized(QStringLiteral("Master Password Not Changed"));
    alert.informativeText =
        reasons.join(QLatin1Char(' ')) + QStringLiteral("\n\n")
        + L10n::localized(QStringLiteral("Nothing was changed: the vault still opens with its current password."));
    alert.buttons = {L10n::localized(QStringLiteral("OK"))};
    Alerts::beginSheet(alert, window, [](int) {});
}

// --- Commands ---

void TLAppController::showItemInspector()
{
    // With the vault closed neither the window nor the remembered setting changes.
    if (!VaultDatabase::getInstance()->isDatabaseOpen() || !_editRecordController)
        return;
    TLAppPrefs::defaultPrefs().setItemInspectorShown(true);
    _editRecordController->showHUDWindow();
}

void TLAppController::showHideItemInspector()
{
    if (!VaultDatabase::getInstance()->isDatabaseOpen() || !_editRecordController)
        return;
    // Taken once from what is on screen, not from the stored setting, and then used for both.
    // After a lock has hidden the inspector, the two can differ.
    const bool show = !_editRecordController->isWindowVisible();
    TLAppPrefs::defaultPrefs().setItemInspectorShown(show);
    if (show)
        _editRecordController->showHUDWindow();
    else
        _editRecordController->hideHUDWindow();
}

// --- The inspector's reports ---

void TLAppController::editRecordPrintItemWithRowID(qint64)
{
    // The main window prints the list's selection, which holds the inspector's item.
    print();
}
