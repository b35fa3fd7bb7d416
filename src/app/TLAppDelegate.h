#pragma once

#include "app/TLAppControllerDelegate.h"
#include "app/TLSetPasswordWindowController.h"
#include "platform/gui/QuitCoordinator.h"

#include <QObject>
#include <QHash>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class TLEditRecordControllerInterface;
class TLMainWindowControllerInterface;
class TLSingleInstance;
class UpdateChecker;

// The application delegate: it wires the process-wide controllers together, decides at
// start-up which one window opens first (Set Password, the lock-out countdown or Enter
// Password), creates the vault on the first run, shows the main window after every unlock,
// answers the quit and reopen questions, and owns the main menu with its validation.
// Main thread only.
class TLAppDelegate : public QObject,
                      public TLAppControllerDelegate,
                      public TLSetPasswordWindowDelegate,
                      public QuitCoordinator::Delegate
{
    Q_OBJECT
public:
    // The main menu's actions.
    enum class MenuAction {
        About,
        Preferences,
        LockVault,
        Terminate,
        CreateCategory,
        CreateItem,
        Print,
        ShowHideItemInspector,
        CustomerSupport,
        SendFeedback,
        VisitWebsite,
        VisitForum,
    };

    // None is owned. The main window and the inspector are the ones the program made; without
    // an updater no update check runs.
    TLAppDelegate(TLMainWindowControllerInterface &mainWindowController,
                  TLEditRecordControllerInterface &editRecordController, UpdateChecker *updater = nullptr);
    ~TLAppDelegate() override;

    // Takes the vault folder for this run before anything else starts. Nothing when the
    // program goes on; otherwise the exit status, once any window that says why the program
    // cannot start (another one holds the folder but does not answer, the folder cannot be
    // made or written) has been dismissed. A second launch that had the first one reopen
    // ends with 0 and no window.
    static std::optional<int> claimVaultFolder(TLSingleInstance &instance);

    // The wiring, before any window exists: preloaded images, this object as the application
    // controller's delegate, the main window and the inspector handed to it, the application
    // controller as the inspector's delegate; the main menu.
    void awakeFromNib();
    void applicationDidFinishLaunching() { startApplication(); }
    // Moves a first-version vault into place and opens exactly one window.
    void startApplication();

    // true when the vault file exists only at the first-version location and was moved to
    // the current one. The old folder is removed only when the move left it empty.
    static bool moveFirstVersionDatabaseIfNeeded();

    // A second launch asked to reopen. Answers false, as the platform's reopen question; with
    // no visible window the application controller brings back what belongs in front.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // A second launch: the reopen question with whether any window shows; visible windows
    // come to the front.
    void reopenRequested();
    QuitCoordinator::TerminateReply applicationShouldTerminate() override;

    void setPasswordWindowDidClose(TLSetPasswordWindowController *controller, int button,
                                   const BHSecureString &password) override;
    void appControllerDidUnlock(TLAppController &controller, bool firstTime) override;
    void showMainWindowAndCheckForUpdates(bool firstTime);

    TLMainWindowControllerInterface *mainWindowController() const { return &_mainWindowController; }
    TLSetPasswordWindowController *setPasswordWindowController() const { return _setPasswordWindowController.data(); }
    QMenuBar *menuBar() const { return _menuBar.data(); }
    QAction *action(MenuAction which) const;
    // Brings every menu item's title and enabled state up to date (shortcuts follow).
    void validateMenuItems();

private:
    void buildMainMenu();
    QAction *addAction(QMenu *menu, MenuAction which, const QString &title, const QKeySequence &shortcut);
    void quit();

    UpdateChecker *_updater = nullptr;
    TLMainWindowControllerInterface &_mainWindowController;
    TLEditRecordControllerInterface &_editRecordController;
    QPointer<TLSetPasswordWindowController> _setPasswordWindowController;
    QPointer<QMenuBar> _menuBar;
    QHash<int, QAction *> _actions;
};
