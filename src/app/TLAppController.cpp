#include "app/TLAppController.h"

#include "app/TLAppControllerDelegate.h"
#include "app/TLAppPrefs.h"
#include "app/TLAppTerminationController.h"
#include "app/TLEditRecordController.h"
#include "app/TLMainWindowController.h"
#include "app/TLPreferencesSheetController.h"
#include "platform/core/Clock.h"

#include <stdexcept>

TLAppController::TLAppController()
    : _prefsSheetController(TLPreferencesSheetController::sheetControllerForParent(nullptr))
{
    _prefsSheetController->setDelegate(this);
}

TLAppController::~TLAppController() = default;

void TLAppController::setMainWindowController(TLMainWindowController *controller)
{
    _mainWindowController = controller;
    _prefsSheetController->setParent(controller ? controller->window() : nullptr);
}

// --- Lock state ---

void TLAppController::lockVault()
{
    if (inModalMode()) {
        resetAutolockTimer();
        return;
    }
    stopAutolockTimer();
    TLEditRecordController &inspector = TLEditRecordController::defaultController();
    inspector.saveRecord();
    inspector.hideHUDWindow();
    if (_mainWindowController)
        _mainWindowController->hideWindow();
    if (_mainWindowController)
        _mainWindowController->loadContentsFromDatabase();
    emit lockStateChanged();
}

void TLAppController::appWasReopened()
{
    if (_mainWindowController)
        _mainWindowController->showWindow();
}

QuitCoordinator::TerminateReply TLAppController::appShouldTerminate()
{
    TLAppTerminationController &termination = TLAppTerminationController::defaultController();
    termination.setAppNeedsToTerminate(true);
    return termination.applicationShouldTerminateReply();
}

// --- Lock timer ---

void TLAppController::startAutolockTimer()
{
    if (_autolockTimer)
        return;
    const unsigned minutes = TLAppPrefs::defaultPrefs().autolockTimeoutInMinutes();
    if (minutes == 0)
        return;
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
    // The timer is spent; lockVault stops and drops it (or restarts it).
    lockVault();
}

// --- Modal mode ---

void TLAppController::enterModalMode()
{
    if (_modalModeCounter++ == 0)
        emit didEnterModalMode();
}

void TLAppController::leaveModalMode()
{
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

void TLAppController::preferencesSheetDidClose(TLPreferencesSheetController &, int button)
{
    if (_mainWindowController) {
        _mainWindowController->redrawAllWindowSubviews();
        _mainWindowController->updateListViewShimmerForSelectedItem();
    }
    resetAutolockTimer();
    if (button == 1) {
        // The change-password sheet opens here.
    }
}
