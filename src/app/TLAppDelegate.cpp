#include "app/TLAppDelegate.h"

#include "app/BHProblemHelper.h"
#include "app/TLAboutWindowController.h"
#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLEditRecordControllerInterface.h"
#include "app/TLMainWindowControllerInterface.h"
#include "app/TLMakerPages.h"
#include "vault/TLPlainPassword.h"
#include "app/TLPreloadedObjects.h"
#include "app/TLSingleInstance.h"
#include "app/UpdateChecker.h"
#include "platform/core/L10n.h"
#include "platform/core/UrlOpener.h"
#include "platform/gui/Alert.h"
#include "platform/gui/WindowPlacement.h"
#include "vault/VaultDatabase.h"
#include "widgets/MenuItemText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

// Only stores what it is given; nothing is registered until awakeFromNib. Both controllers must
// outlive this object, since the destructor still calls them.
TLAppDelegate::TLAppDelegate(TLMainWindowControllerInterface &mainWindowController,
                             TLEditRecordControllerInterface &editRecordController, UpdateChecker *updater)
    : _updater(updater), _mainWindowController(mainWindowController), _editRecordController(editRecordController)
{
}

// Undoes the wiring of awakeFromNib, but just where the links still point here, so a delegate that
// has taken over in the meantime keeps its own.
TLAppDelegate::~TLAppDelegate()
{
    TLAppController &app = TLAppController::getInstance();
    if (_editRecordController.delegate() == &app)
        _editRecordController.setDelegate(nullptr);
    if (app.delegate() == this) {
        app.setMainWindowController(nullptr);
        app.setEditRecordController(nullptr);
        app.setDelegate(nullptr);
    }
    // This pointer and _menuBar are QPointers: they turn null when Qt deletes the object
    // elsewhere, for example a menu bar that goes with its parent window, so nothing is deleted
    // twice.
    if (_setPasswordWindowController)
        delete _setPasswordWindowController.data();
    // The bar is taken off the main window before it is deleted. The comparison with the bar's
    // parent leaves the window alone when the bar now sits somewhere else.
    if (_menuBar && _mainWindowController.window() == _menuBar->parentWidget())
        _mainWindowController.setMenuBar(nullptr);
    delete _menuBar.data();
}

// The request goes to the coordinator, whose willTerminate signal awakeFromNib connects to the
// controller's appWillTerminate; leaving the event loop directly would bypass that.
void TLAppDelegate::quit() { QuitCoordinator::instance().requestQuit(); }

// --- Wiring and start-up ---

std::optional<int> TLAppDelegate::claimVaultFolder(TLSingleInstance &instance)
{
    const QString folder = VaultDatabase::pathForDatabase();
    switch (instance.claim()) {
    case TLSingleInstance::Claim::First:
        return std::nullopt;
    case TLSingleInstance::Claim::OtherReopened:
        return 0;
    case TLSingleInstance::Claim::Blocked: {
        AlertSpec alert;
        alert.style = AlertSpec::Style::Warning;
        alert.message = L10n::localized(QStringLiteral("Tessaloom Is Already Running"));
        alert.informativeText = L10n::localized(QStringLiteral(
            "Another Tessaloom is using the vault but does not answer. Quit it and try again."));
        alert.buttons = {L10n::localized(QStringLiteral("OK"))};
        Alerts::runModal(alert);
        return 1;
    }
    case TLSingleInstance::Claim::NoFolder:
        BHProblemHelper::getInstance().showDatabaseFolderAlert(instance.folderResult(), folder);
        return 1;
    case TLSingleInstance::Claim::CannotWrite:
        BHProblemHelper::getInstance().showDatabaseFolderWriteAlert(instance.diskFull(), folder);
        return 1;
    }
    return 1;
}

void TLAppDelegate::awakeFromNib()
{
    TLPreloadedObjects::getInstance().loadObjects();
    TLAppController &app = TLAppController::getInstance();
    app.setDelegate(this);
    app.setMainWindowController(&_mainWindowController);
    app.setEditRecordController(&_editRecordController);
    _editRecordController.setDelegate(&app);

    // _menuBar is null until this has run, so it must come before the bar is handed to the main
    // window.
    buildMainMenu();
    _mainWindowController.setMenuBar(_menuBar);
    // The menu lives in the main window, which is hidden while the vault is locked. Quit's
    // shortcut goes along to whichever window becomes active (password, lock-out, sheets).
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        // Null while no window of the program is active. The same window can become active many
        // times, hence the contains test before the action is added.
        QWidget *window = QApplication::activeWindow();
        QAction *quit = action(MenuAction::Terminate);
        if (window && quit && !window->actions().contains(quit))
            window->addAction(quit);
    });
    // Naming the controller as the context object ends the connection when the controller is
    // destroyed, so the captured reference is not used after that.
    connect(&QuitCoordinator::instance(), &QuitCoordinator::willTerminate, &app,
            [&app] { app.appWillTerminate(); });
    // Shortcuts fire without a menu being opened, so the enabled states have to follow these
    // signals and cannot wait for aboutToShow.
    connect(&app, &TLAppController::didEnterModalMode, this, &TLAppDelegate::validateMenuItems);
    connect(&app, &TLAppController::didLeaveModalMode, this, &TLAppDelegate::validateMenuItems);
    connect(&app, &TLAppController::lockStateChanged, this, &TLAppDelegate::validateMenuItems);
    connect(&app, &TLAppController::inspectorVisibilityChanged, this, &TLAppDelegate::validateMenuItems);
    validateMenuItems();
}

// A vault at the current location wins: with both files present nothing is moved or overwritten.
// The result is false when there is nothing to move as well as when a step fails, so
// startApplication ignores it and looks for the file again.
bool TLAppDelegate::moveFirstVersionDatabaseIfNeeded()
{
    if (!VaultDatabase::databaseFileExistsV1() || VaultDatabase::databaseFileExists())
        return false;
    // Without its folder the file cannot move: the old one stays, and the Set Password window
    // that opens then tells what is in the way.
    if (VaultDatabase::createDirectoryForDatabaseIfNotExist() != Paths::FolderResult::Ready)
        return false;
    const QString from = VaultDatabase::pathForDatabaseFileV1();
    const QString to = VaultDatabase::pathForDatabaseFile();
    // Across file systems this copies and then removes the original.
    if (!QFile::rename(from, to))
        return false;
    // A move keeps the mode the file had before, so it is narrowed here to reading and writing by
    // the owner (0600).
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Only an empty folder goes: anything else the user kept there stays.
    const QString folder = QFileInfo(from).path();
    if (!folder.isEmpty())
        QDir().rmdir(folder);
    return true;
}

void TLAppDelegate::startApplication()
{
    // A master-password change cut off by a crash or a kill is finished first, before
    // anything looks at the vault file; then what a killed box write left goes (a stale
    // ".tmp" would block every later change).
    VaultDatabase::recoverInterruptedPasswordChange();
    VaultDatabase::removeStaleSafeDepositBoxTemporaries();
    // Has to come before the existence test below: a vault moved here then leads to the Enter
    // Password window and not to the creation of a new, empty one.
    moveFirstVersionDatabaseIfNeeded();
    TLAppController &app = TLAppController::getInstance();
    if (VaultDatabase::databaseFileExists()) {
        if (app.isVaultInLockoutMode()) {
            app.openVaultLockoutWindow();
        } else {
            // No lock-out is in force here, so a stored end time is set back to 0, its registered
            // default, before the password window opens.
            TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(0);
            app.openEnterPasswordWindow();
        }
        return;
    }
    // A second call while the window still exists shows that one again and does not make another.
    if (!_setPasswordWindowController)
        _setPasswordWindowController = new TLSetPasswordWindowController;
    _setPasswordWindowController->setDelegate(this);
    _setPasswordWindowController->showWindow();
}

// Creates the vault on the first run. A button value other than 1 ends the program, and so does
// each failure below once its alert has been shown, because without a vault there is nothing to
// work with.
void TLAppDelegate::setPasswordWindowDidClose(TLSetPasswordWindowController *controller, int button,
                                              const BHSecureString &password)
{
    // Released once its report has returned.
    if (controller) {
        // The delegate is cleared first, so the window cannot report here again between this call
        // and its deferred deletion.
        controller->setDelegate(nullptr);
        controller->deleteLater();
    }
    // deleteLater postpones the deletion, so the QPointer would still hold the old window for a
    // while. Clearing it now lets startApplication make a new one.
    if (controller == _setPasswordWindowController)
        _setPasswordWindowController = nullptr;
    if (button != 1) {
        quit();
        return;
    }
    QString failedFolder;
    const Paths::FolderResult folders = VaultDatabase::createDirectoryForDatabaseIfNotExist(&failedFolder);
    // A folder that cannot be used gets an alert of its own; otherwise it would surface below as a
    // bare error number from openDatabase.
    if (folders != Paths::FolderResult::Ready) {
        BHProblemHelper::getInstance().showDatabaseFolderAlert(folders, failedFolder);
        quit();
        return;
    }
    const int result = VaultDatabase::getInstance()->openDatabase(
        VaultDatabase::pathForDatabaseFile(), TLPlainPassword(password),
        VaultDatabase::OpenMode::CreateIfMissing);
    if (result != 0) {
        BHProblemHelper::getInstance().showErrorAlertWithTitle(
            L10n::localized(QStringLiteral("Error Creating Database")),
            L10n::localized(QStringLiteral("Tessaloom cannot create its database.")),
            L10n::format(QStringLiteral("%d"), result));
        quit();
        return;
    }
    // This route does not pass through appControllerDidUnlock, so the menu is refreshed directly,
    // now that the database is open.
    validateMenuItems();
    // As after a first unlock, but no lock timer runs until the first action in the main
    // window, and the next unlock still counts as the first.
    showMainWindowAndCheckForUpdates(true);
}

void TLAppDelegate::appControllerDidUnlock(TLAppController &, bool firstTime)
{
    showMainWindowAndCheckForUpdates(firstTime);
}

void TLAppDelegate::showMainWindowAndCheckForUpdates(bool firstTime)
{
    TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
    // Loading comes before showing, so the window does not first appear with its earlier contents.
    _mainWindowController.loadContentsFromDatabase();
    _mainWindowController.showWindow();
    // Three conditions have to hold: a first unlock, the preference switched on and an updater
    // present. Locking and unlocking again passes false for firstTime, so no second check starts
    // from here.
    if (firstTime && prefs.notifyOnNewVersion() && _updater)
        _updater->checkForUpdatesInBackground();
    if (!prefs.isTimeMachineNoticeAlreadyDisplayed()) {
        _mainWindowController.openTimeMachineNoticeSheet();
        // Set as soon as the sheet is opened, without waiting for it to close, so later unlocks
        // and later runs do not open it again.
        prefs.setTimeMachineNoticeAlreadyDisplayed(true);
    }
}

// --- Quit and reopen ---

QuitCoordinator::TerminateReply TLAppDelegate::applicationShouldTerminate()
{
    return TLAppController::getInstance().appShouldTerminate();
}

bool TLAppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        TLAppController::getInstance().appWasReopened();
    return false;
}

void TLAppDelegate::reopenRequested()
{
    // Qt counts a minimised window as visible, so this pass leaves those out. Example: with just a
    // minimised main window the list stays empty, the controller's appWasReopened runs, and the
    // second pass then adds the window if it is still minimised.
    QList<QWidget *> visible;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized())
            visible.append(window);
    applicationShouldHandleReopen(!visible.isEmpty());
    // A minimised window comes back too, so the user sees the reopen do something.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isMinimized() && !visible.contains(window))
            visible.append(window);
    for (QWidget *window : visible)
        WindowPlacement::bringToFront(window);
}

// --- The main menu ---

QAction *TLAppDelegate::addAction(QMenu *menu, MenuAction which, const QString &title,
                                  const QKeySequence &shortcut)
{
    QAction *action = MenuItemText::addItem(*menu, L10n::localized(title));
    action->setObjectName(title);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    _actions.insert(int(which), action);
    return action;
}

// Gives null for an action that has not been built, which is the case for all of them before
// buildMainMenu.
QAction *TLAppDelegate::action(MenuAction which) const { return _actions.value(int(which)); }

void TLAppDelegate::buildMainMenu()
{
    // Made without a parent, so the destructor frees it unless a window has taken it over and
    // deleted it first.
    _menuBar = new QMenuBar;
    TLAppController &app = TLAppController::getInstance();

    QMenu *appMenu = _menuBar->addMenu(QStringLiteral("Tessaloom"));
    // validateMenuItems does not disable About, Quit or the Help entries, so they can be used
    // while the vault is locked.
    connect(addAction(appMenu, MenuAction::About, QStringLiteral("About Tessaloom"), {}),
            &QAction::triggered, this, [] { TLAboutWindowController::defaultController().showWindow(); });
    appMenu->addSeparator();
    connect(addAction(appMenu, MenuAction::Preferences, QStringLiteral("Preferences..."),
                      QKeySequence(Qt::CTRL | Qt::Key_Comma)),
            &QAction::triggered, &app, [&app] { app.openPreferencesSheet(); });
    connect(addAction(appMenu, MenuAction::LockVault, QStringLiteral("Lock"),
                      QKeySequence(Qt::CTRL | Qt::Key_L)),
            &QAction::triggered, &app, [&app] { app.lockVault(); });
    appMenu->addSeparator();
    connect(addAction(appMenu, MenuAction::Terminate, QStringLiteral("Quit Tessaloom"),
                      QKeySequence(Qt::CTRL | Qt::Key_Q)),
            &QAction::triggered, this, [this] { quit(); });

    QMenu *fileMenu = _menuBar->addMenu(L10n::localized(QStringLiteral("File")));
    connect(addAction(fileMenu, MenuAction::CreateCategory, QStringLiteral("New Category..."),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
            &QAction::triggered, &app, [&app] { app.createCategory(); });
    connect(addAction(fileMenu, MenuAction::CreateItem, QStringLiteral("New Item..."),
                      QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, &app, [&app] { app.createItem(); });
    fileMenu->addSeparator();
    connect(addAction(fileMenu, MenuAction::Print, QStringLiteral("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, &app, [&app] { app.print(); });

    QMenu *windowMenu = _menuBar->addMenu(L10n::localized(QStringLiteral("Window")));
    connect(addAction(windowMenu, MenuAction::ShowHideItemInspector, QStringLiteral("Show Item Inspector"),
                      QKeySequence(Qt::CTRL | Qt::Key_I)),
            &QAction::triggered, &app, [&app] { app.showHideItemInspector(); });

    QMenu *helpMenu = _menuBar->addMenu(L10n::localized(QStringLiteral("Help")));
    connect(addAction(helpMenu, MenuAction::CustomerSupport, QStringLiteral("Tessaloom Support"), {}),
            &QAction::triggered, this, [] { UrlOpener::open(TLMakerPages::supportPage()); });
    connect(addAction(helpMenu, MenuAction::SendFeedback, QStringLiteral("Send Feedback..."), {}),
            &QAction::triggered, this, [] { UrlOpener::open(TLMakerPages::forumPage()); });
    helpMenu->addSeparator();
    connect(addAction(helpMenu, MenuAction::VisitWebsite, QStringLiteral("Tessaloom Website"), {}),
            &QAction::triggered, this, [] { UrlOpener::open(TLMakerPages::productPage()); });
    connect(addAction(helpMenu, MenuAction::VisitForum, QStringLiteral("Tessaloom Forum"), {}),
            &QAction::triggered, this, [] { UrlOpener::open(TLMakerPages::forumPage()); });

    // Refreshing as a menu opens also covers changes that came without one of the signals
    // connected in awakeFromNib.
    for (QMenu *menu : {appMenu, fileMenu, windowMenu, helpMenu})
        connect(menu, &QMenu::aboutToShow, this, &TLAppDelegate::validateMenuItems);
}

void TLAppDelegate::validateMenuItems()
{
    if (_actions.isEmpty())
        return;
    const bool open = VaultDatabase::getInstance()->isDatabaseOpen();
    const bool commandsAllowed = open && !TLAppController::getInstance().inModalMode();
    for (MenuAction which : {MenuAction::CreateCategory, MenuAction::CreateItem, MenuAction::Print,
                             MenuAction::Preferences, MenuAction::LockVault})
        action(which)->setEnabled(commandsAllowed);

    QAction *inspector = action(MenuAction::ShowHideItemInspector);
    inspector->setText(MenuItemText::escaped(L10n::localized(_editRecordController.isWindowVisible()
                                                                 ? QStringLiteral("Hide Item Inspector")
                                                                 : QStringLiteral("Show Item Inspector"))));
    inspector->setEnabled(open);

    QAction *terminate = action(MenuAction::Terminate);
    terminate->setText(MenuItemText::escaped(L10n::localized(open ? QStringLiteral("Lock and Quit Tessaloom")
                                                                  : QStringLiteral("Quit Tessaloom"))));
    terminate->setEnabled(true);
}
