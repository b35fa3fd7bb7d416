#pragma once

// What the application-controller tests share: a clock and timers driven by hand, alerts
// answered by the test, a quit coordinator that records instead of leaving, and a clean
// vault folder, lock state and fresh services for each test function.

#include "ShellSingletons.h"

#include "app/TLAppController.h"
#include "app/TLAppControllerDelegate.h"
#include "app/TLAppPrefs.h"
#include "app/TLAppTerminationController.h"
#include "FakeWindows.h"
#include "platform/core/Clock.h"
#include "support/ScriptedAlerts.h"
#include "platform/gui/QuitCoordinator.h"
#include "support/AppQuitDelegate.h"
#include "vault/VaultDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// Shows the main window on every unlock, as the application delegate does, and records the
// first-time flags. Installed with the main window for each test function, after the
// world has made the controller anew.
class UnlockDelegate final : public TLAppControllerDelegate
{
public:
    FakeMainWindowController main;
    QList<bool> unlocks;

    void install()
    {
        TLAppController::getInstance().setDelegate(this);
        TLAppController::getInstance().setMainWindowController(&main);
        TLAppController::getInstance().setEditRecordController(&fakeInspector());
    }
    void appControllerDidUnlock(TLAppController &, bool firstTime) override
    {
        unlocks << firstTime;
        main.showWindow();
    }
};

struct AppTestWorld
{
    ManualClock clock;
    Clock *previousClock;
    ScriptedAlerts alerts;
    QuitCoordinator coordinator;
    AppQuitDelegate quitDelegate;
    QuitCoordinator *previousCoordinator;
    int exits = 0;

    AppTestWorld()
        : previousClock(Clock::setCurrent(&clock)),
          previousCoordinator(QuitCoordinator::setInstance(&coordinator))
    {
        VaultDatabase::getInstance()->closeDatabase();
        resetShellSingletons();
        coordinator.setDelegate(&quitDelegate);
        coordinator.setExitFunction([this] { ++exits; });
        QDir(VaultDatabase::pathForDatabase()).removeRecursively();
        QDir(QFileInfo(VaultDatabase::pathForDatabaseFileV1()).path()).removeRecursively();
        TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
        prefs.setVaultLockoutEndTime(0);
        prefs.setAutolockTimeoutInMinutes(15);
        prefs.setNotifyOnNewVersion(true);
        prefs.setTimeMachineNoticeAlreadyDisplayed(false);
    }

    ~AppTestWorld()
    {
        // Leave the controller as a fresh run finds it: locked, no timer, no windows.
        TLAppController &app = TLAppController::getInstance();
        while (alerts.answerSheet(0)) {
        }
        app.stopAutolockTimer();
        VaultDatabase::getInstance()->closeDatabase();
        app.enterPasswordWindowController().hideWindow();
        app.enterPasswordWindowController().resetNumFailedAttempts();
        if (auto *lockout = app.vaultLockoutWindowController()) {
            lockout->stopUpdateTimer(); // its timer belongs to this world's clock
            lockout->hideWindow();
        }
        fakeInspector().hideHUDWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QuitCoordinator::setInstance(previousCoordinator);
        Clock::setCurrent(previousClock);
    }

    // Makes a vault with `password` and leaves it closed.
    static bool makeVault(const QString &password)
    {
        VaultDatabase::createDirectoryForDatabaseIfNotExist();
        VaultDatabase database;
        const int result = database.openDatabase(VaultDatabase::pathForDatabaseFile(), password,
                                                 VaultDatabase::OpenMode::CreateIfMissing);
        database.closeDatabase();
        return result == 0;
    }

    // Whether the vault file opens with `password` (on an object of its own).
    static bool vaultOpensWith(const QString &password)
    {
        VaultDatabase database;
        const bool opened = database.openDatabase(VaultDatabase::pathForDatabaseFile(), password) == 0;
        database.closeDatabase();
        return opened;
    }
};

// Types `text` into the window's password field and clicks its button.
inline void typeAndClick(QWidget *window, const char *field, const QString &text, const char *button)
{
    auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(field));
    auto *push = window->findChild<QPushButton *>(QString::fromLatin1(button));
    if (!edit || !push)
        qFatal("missing %s or %s", field, button);
    edit->setText(text);
    push->click();
}

// The top-level windows on screen, by object name.
inline QStringList visibleWindows()
{
    QStringList names;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            names << window->objectName();
    names.sort();
    return names;
}
