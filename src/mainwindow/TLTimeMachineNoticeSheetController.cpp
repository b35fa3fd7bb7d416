#include "mainwindow/TLTimeMachineNoticeSheetController.h"

#include "app/TLSheetWindow.h"
#include "platform/core/BackupSettings.h"

#include "ui_TimeMachineNotice.h"

#include <QPushButton>

TLTimeMachineNoticeSheetController *
TLTimeMachineNoticeSheetController::sheetControllerWithModalWindow(QWidget *modalWindow)
{
    return new TLTimeMachineNoticeSheetController(modalWindow);
}

TLTimeMachineNoticeSheetController::TLTimeMachineNoticeSheetController(QWidget *modalWindow)
    : TLSheetController(modalWindow)
{
}

void TLTimeMachineNoticeSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::TimeMachineNotice form;
    loadInterface(form, window);
    _openPrefsButton = form.openPrefsButton;
    connect(form.openPrefsButton, &QPushButton::clicked, this, [this] { openPrefs(); });
    connect(form.skipButton, &QPushButton::clicked, this, [this] { skip(); });
}

void TLTimeMachineNoticeSheetController::openSheet() { beginSheet(); }

void TLTimeMachineNoticeSheetController::closeSheet()
{
    if (!isSheetOpen())
        return;
    endSheet(0);
    if (_delegate)
        _delegate->timeMachineNoticeSheetDidClose(*this);
}

void TLTimeMachineNoticeSheetController::openPrefs()
{
    // Whether the settings opened changes nothing: the sheet closes either way.
    BackupSettings::open();
    closeSheet();
}

void TLTimeMachineNoticeSheetController::skip() { closeSheet(); }
