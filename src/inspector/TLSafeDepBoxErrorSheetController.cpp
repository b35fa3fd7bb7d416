/*
 * Shows one message with an OK button in a sheet and tells a delegate when it ends. openSheet asks
 * for the window before it touches the label, because the label pointer is filled in by
 * setUpWindow.
 */
#include "inspector/TLSafeDepBoxErrorSheetController.h"

#include "app/TLSheetWindow.h"
#include "inspector/TLSafeDepositBoxSheetDelegates.h"

#include "ui_SafeDepositBoxError.h"

#include <QLabel>
#include <QPushButton>

TLSafeDepBoxErrorSheetController *TLSafeDepBoxErrorSheetController::sheetControllerWithModalWindow(QWidget *modalWindow)
{
    return new TLSafeDepBoxErrorSheetController(modalWindow);
}

TLSafeDepBoxErrorSheetController::TLSafeDepBoxErrorSheetController(QWidget *modalWindow)
    : TLSheetController(modalWindow)
{
}

void TLSafeDepBoxErrorSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::SafeDepositBoxError form;
    loadInterface(form, window);
    _messageLabel = form.messageLabel;
    _okButton = form.okButton;
    connect(_okButton, &QPushButton::clicked, this, [this] { ok(); });
}

QWidget *TLSafeDepBoxErrorSheetController::initialFirstResponder() const { return _okButton; }

void TLSafeDepBoxErrorSheetController::openSheet()
{
    sheetWindow();
    _messageLabel->setText(_messageString);
    beginSheet();
}

void TLSafeDepBoxErrorSheetController::closeSheetWithButton(int button)
{
    // A close without an open sheet does nothing, so the delegate hears of an opening at most
    // once.
    if (!isSheetOpen())
        return;
    // The sheet ends before the delegate is told, and no member is used after that call.
    endSheet(0);
    if (_delegate)
        _delegate->safeDepBoxErrorSheetDidEnd(*this, button);
}
