#pragma once

#include "app/TLCategorySheetDelegates.h"
#include "app/TLChangePasswordControllerDelegate.h"
#include "app/TLItemSheetDelegates.h"
#include "app/TLChangePasswordProgressWindowController.h"
#include "app/TLChangePasswordSheetController.h"
#include "app/TLChangePasswordSheetDelegate.h"
#include "app/TLEditRecordDelegate.h"
#include "app/TLEnterPasswordWindowController.h"
#include "app/TLPreferencesSheetDelegate.h"
#include "app/TLVaultLockoutWindowController.h"
#include "platform/core/Singleton.h"
#include "platform/gui/QuitCoordinator.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class Timer;
class TLAppControllerDelegate;
class QAction;
class QMenu;
class TLChangePasswordController;
class TLCategoryPaneInterface;
class TLItemListInterface;
class TLEditRecordControllerInterface;
class TLMainWindowControllerInterface;
class TLPreferencesSheetController;

// The application controller: it owns the vault's lock state. It unlocks the vault through
// the Enter Password window, turns three wrong passwords in a row into a lock-out of 300
// seconds that outlives a restart ("le"), locks the vault on command or when the one-shot
// lock timer runs out, keeps the modal-mode counter (a sheet is open while it is above 0)
// and runs the application's side of the Preferences sheet and of a master-password change.
// Main thread only.
class TLAppController : public QObject,
                        public Singleton<TLAppController>,
                        public TLEnterPasswordWindowDelegate,
                        public TLVaultLockoutWindowDelegate,
                        public TLPreferencesSheetDelegate,
                        public TLChangePasswordSheetDelegate,
                        public TLChangePasswordControllerDelegate,
                        public TLChangePasswordProgressWindowDelegate,
                        public TLEditRecordDelegate,
                        public TLAddCategorySheetDelegate,
                        public TLRemoveCategorySheetDelegate,
                        public TLAddItemSheetDelegate,
                        public TLRemoveItemSheetDelegate
{
    Q_OBJECT
    friend Singleton<TLAppController>;

public:
    static constexpr double kLockoutSeconds = 300.0;

    static TLAppController &getInstance() { return sharedInstance(); }

    TLAppControllerDelegate *delegate() const { return _delegate; }
    void setDelegate(TLAppControllerDelegate *delegate) { _delegate = delegate; }
    TLMainWindowControllerInterface *mainWindowController() const { return _mainWindowController; }
    // Not owned. Also attaches the Preferences sheet to the main window, and centres the
    // password windows on its screen.
    void setMainWindowController(TLMainWindowControllerInterface *controller);
    // The item inspector; not owned.
    TLEditRecordControllerInterface *editRecordController() const { return _editRecordController; }
    void setEditRecordController(TLEditRecordControllerInterface *controller) { _editRecordController = controller; }

    // --- Lock state ---
    TLEnterPasswordWindowController &enterPasswordWindowController() { return *_enterPasswordWindowController; }
    void openEnterPasswordWindow();
    // Whether a lock-out end time lies in the future. An end time more than 300 seconds
    // ahead (a clock set back, a stray value) is taken as now + 300 and stored back.
    bool isVaultInLockoutMode();
    // Opens the countdown for the time left; nothing without a lock-out.
    void openVaultLockoutWindow();
    TLVaultLockoutWindowController *vaultLockoutWindowController() const { return _lockoutWindowController.data(); }
    // Locks the vault: in modal mode, or while a master-password change runs, only restarts
    // the lock timer. Otherwise stops the timer, has the inspector save its item and hide,
    // hides the main window, closes the vault, reloads the main window's (now empty)
    // contents and opens the Enter Password window.
    void lockVault();
    // The program was reopened (a second launch) with no visible window.
    void appWasReopened();
    // The one shutdown sequence: the inspector writes its item back, then the vault closes.
    void appWillTerminate();
    // The answer to a quit request: now, or later while background work runs. When the
    // inspector holds an edit that cannot be written, the user is asked first and may cancel.
    QuitCoordinator::TerminateReply appShouldTerminate();

    // --- Lock timer ---
    // Arms the one-shot timer for "autolockTimeout" minutes; nothing when one is armed or
    // the setting is 0 (never).
    void startAutolockTimer();
    void stopAutolockTimer();
    // Stop, then start: a changed setting takes effect here.
    void resetAutolockTimer();
    bool isAutolockTimerArmed() const { return _autolockTimer != nullptr; }

    // --- Modal mode ---
    void enterModalMode();
    // Raises std::invalid_argument "Modal mode counter underflow" without a matching enter;
    // the counter then stays at 0.
    void leaveModalMode();
    bool inModalMode() const { return _modalModeCounter > 0; }
    int modalModeCounter() const { return _modalModeCounter; }

    // --- Preferences and the master-password change ---
    TLPreferencesSheetController &preferencesSheetController() const { return *_prefsSheetController; }
    void openPreferencesSheet();
    void applicationPreferences() { openPreferencesSheet(); }
    // Opens the sheet when it is closed, else closes it as its Close button does.
    void toggleDisplayOfPreferencesSheet();
    // Whether a master-password change runs; the vault is closed meanwhile.
    bool isChangingPassword() const { return bool(_changePasswordController); }
    TLChangePasswordSheetController *changePasswordSheetController() const { return _changePasswordSheet.data(); }
    TLChangePasswordProgressWindowController *changePasswordProgressWindowController() const
    {
        return _progressWindowController.data();
    }

    // --- Commands ---
    // The Add Category sheet on the main window.
    void createCategory();
    // Removes the selected category, asking first unless the confirmation is off.
    void removeCategory();
    // The Add Item sheet on the main window.
    void createItem();
    // Deletes the list's selected items that the search shows, asking first unless the
    // confirmation is off. The sheet acts on the items selected when it opened.
    void removeSelectedListViewItems();
    void deleteListViewItems() { removeSelectedListViewItems(); }
    void selectAllListViewItems();
    void print();
    // Deletes one item, asking first unless the confirmation is off.
    void removeListViewItemWithRowID(std::int64_t rowID);
    // Stores a new item of `type` in the category the list shows (Unfiled for All), shows it
    // in the list and, with `showItemInspector`, in the inspector. Its row id; 0 when nothing
    // was stored.
    std::int64_t createNewRecordWithType(std::int32_t type, bool showItemInspector);
    // When the vault is open: the inspector shows (and is remembered as shown).
    void showItemInspector();
    // When the vault is open: the inspector hides when it shows, and shows otherwise.
    void showHideItemInspector();

    // --- The windows' and sheets' reports ---
    bool enterPasswordWindowIsPasswordCorrect(const BHSecureString &password) override;
    bool enterPasswordWindowHasIncorrectPassword(const BHSecureString &password,
                                                 quint32 numPriorFailedAttempts,
                                                 TLEnterPasswordWindowController *controller) override;
    void enterPasswordWindowDidClose(TLEnterPasswordWindowController *controller,
                                     EnterPasswordWindowCloseInfo info, bool passwordCorrect) override;
    void vaultLockoutWindowTimeoutDidExpire(TLVaultLockoutWindowController *controller) override;
    void vaultLockoutWindowDidClose(TLVaultLockoutWindowController *controller, bool timeoutExpired) override;
    void preferencesSheetDidClose(TLPreferencesSheetController &sheet, int button) override;
    void changePasswordSheetDidClose(TLChangePasswordSheetController &sheet, int button,
                                     const BHSecureString &currentPassword,
                                     const BHSecureString &newPassword) override;
    void changePasswordControllerDidBeginOperation(TLChangePasswordController &controller,
                                                   QObject *userParam) override;
    void changePasswordController(TLChangePasswordController &controller, unsigned madeProgress,
                                  QObject *userParam) override;
    void changePasswordControllerWillEndOperation(TLChangePasswordController &controller,
                                                  const BHSecureString &newPassword,
                                                  QObject *userParam) override;
    void changePasswordProgressWindow(TLChangePasswordProgressWindowController &window,
                                      int buttonClicked) override;

    // --- The item pane's options menu ---
    // A new menu (the caller owns it): Delete, Select All, Print, Preferences, Show/Hide
    // Item Inspector. Each showing validates it first.
    static QMenu *createListViewOptionsMenu();
    // Sets the action's title and visibility; whether it is enabled.
    bool validateMenuItem(QAction *action) const;

    // --- The sheets' reports ---
    bool addCategorySheetWillClose(TLAddCategorySheetController &sheet, int button,
                                   const AddCategorySheetValues &values) override;
    void addCategorySheetDidClose(TLAddCategorySheetController &sheet, int button,
                                  const AddCategorySheetValues &values) override;
    void removeCategorySheetDidEnd(TLRemoveCategorySheetController &sheet, int button,
                                   bool dontShowAlertAgain) override;
    void addItemSheetDidClose(TLAddItemSheetController &sheet, int button, int recordType) override;
    void removeItemSheetDidEnd(TLRemoveItemSheetController &sheet, int button, bool dontShowAlertAgain) override;

    // --- The inspector's reports ---
    void editRecordItemSavedWithRowID(qint64 rowID, bool makeVisible) override;
    void editRecordItemCategoryDidChangeToRowID(qint64 categoryRowID) override;
    void editRecordDeleteItemWithRowID(qint64 rowID) override { removeListViewItemWithRowID(rowID); }
    void editRecordPrintItemWithRowID(qint64 rowID) override;
    void editRecordWindowVisibilityDidChange(bool) override { emit inspectorVisibilityChanged(); }

signals:
    // The modal-mode notifications: the counter left 0, and came back to 0.
    void didEnterModalMode();
    void didLeaveModalMode();
    // The vault was opened or closed, or a master-password change began or ended.
    void lockStateChanged();
    // The inspector's window was shown or hidden.
    void inspectorVisibilityChanged();

private:
    TLAppController();
    ~TLAppController() override;

    void autolockTimerFired();
    // Before the vault closes: the inspector writes its item back and goes.
    void saveAndHideInspector();
    // Whether quitting may go on: the inspector's edit is written, or the user lets it go.
    bool inspectorEditAllowsQuit();
    TLCategoryPaneInterface *categoryPane() const;
    TLItemListInterface *itemList() const;
    QWidget *mainWindow() const;
    void openRemoveItemSheet(std::vector<std::int64_t> rowIDs);
    void quit();
    void reportFailedPasswordChange(int result, QWidget *window);
    // Why a change was refused: `items` items and `categories` categories cannot be read.
    void reportUnreadableRows(std::uint32_t items, std::uint32_t categories, QWidget *window);

    TLAppControllerDelegate *_delegate = nullptr;
    bool _firstTimeForUnlock = true;
    TLMainWindowControllerInterface *_mainWindowController = nullptr;
    TLEditRecordControllerInterface *_editRecordController = nullptr;
    std::unique_ptr<TLEnterPasswordWindowController> _enterPasswordWindowController;
    std::unique_ptr<TLPreferencesSheetController> _prefsSheetController;
    std::unique_ptr<Timer> _autolockTimer;
    qint32 _modalModeCounter = 0;

    QPointer<TLVaultLockoutWindowController> _lockoutWindowController;
    QPointer<TLChangePasswordSheetController> _changePasswordSheet;
    std::shared_ptr<TLChangePasswordController> _changePasswordController;
    QPointer<TLChangePasswordProgressWindowController> _progressWindowController;
};
