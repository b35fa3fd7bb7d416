/*
 * Shows the progress of a long operation in a sheet. The setters store the percent and the cancel
 * mode, and updateStatus copies the whole state to the controls, so hiding the sheet and showing
 * it again loses nothing. Cancel is passed to the delegate only; the look changes when
 * setIsInCancelMode is called.
 */
#include "inspector/TLSafeDepBoxProgressSheetController.h"

#include "app/TLSheetWindow.h"
#include "inspector/TLSafeDepositBoxSheetDelegates.h"
#include "platform/core/L10n.h"

#include "ui_SafeDepositBoxProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TLSafeDepBoxProgressSheetController *
TLSafeDepBoxProgressSheetController::sheetControllerWithModalWindow(QWidget *modalWindow)
{
    return new TLSafeDepBoxProgressSheetController(modalWindow);
}

TLSafeDepBoxProgressSheetController::TLSafeDepBoxProgressSheetController(QWidget *modalWindow)
    : TLSheetController(modalWindow)
{
}

void TLSafeDepBoxProgressSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::SafeDepositBoxProgress form;
    loadInterface(form, window);
    _headerLabel = form.headerLabel;
    _messageLabel = form.messageLabel;
    _progressIndicator = form.progressIndicator;
    _statusLabel = form.statusLabel;
    _cancelButton = form.cancelButton;
    connect(_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

QWidget *TLSafeDepBoxProgressSheetController::initialFirstResponder() const { return _cancelButton; }

void TLSafeDepBoxProgressSheetController::setPercent(unsigned percent)
{
    // Repeated values cost nothing: from 0, the calls 10, 10, 11 refresh the controls twice.
    if (percent == _percent)
        return;
    _percent = percent;
    updateStatus();
}

void TLSafeDepBoxProgressSheetController::setIsInCancelMode(bool inCancelMode)
{
    if (inCancelMode == _inCancelMode)
        return;
    _inCancelMode = inCancelMode;
    updateStatus();
}

void TLSafeDepBoxProgressSheetController::updateStatus()
{
    // A percent can be set before the sheet was ever shown, so the window is asked for before its
    // controls are used.
    sheetWindow();
    ++_statusUpdates;
    const QString status = _inCancelMode ? L10n::localized(QStringLiteral("Canceling..."))
                                         : L10n::localizedFormat(QStringLiteral("%u%% Completed"), _percent);
    _headerLabel->setText(_headerLabelString);
    _messageLabel->setText(_messageLabelString);
    // The bar's value is capped at 100, which also keeps the cast to int in range; the status text
    // takes the percent as given.
    _progressIndicator->setValue(int(std::min(_percent, 100u)));
    _statusLabel->setText(status);
    // Once cancelling, the button is off, so the delegate isn't asked again through it.
    _cancelButton->setEnabled(!_inCancelMode);
}

void TLSafeDepBoxProgressSheetController::showSheet()
{
    // The header and message texts reach their labels only through this refresh, so it comes
    // before the sheet opens.
    updateStatus();
    beginSheet();
}

void TLSafeDepBoxProgressSheetController::hideSheet() { endSheet(0); }

void TLSafeDepBoxProgressSheetController::closeSheet()
{
    hideSheet();
    if (_delegate)
        _delegate->safeDepBoxProgressSheetDidClose(*this);
}

void TLSafeDepBoxProgressSheetController::cancel()
{
    // A hidden sheet sends no cancel, so a late click cannot reach the delegate.
    if (_delegate && isSheetOpen())
        _delegate->safeDepBoxProgressSheetButtonClicked(*this, 0);
}
