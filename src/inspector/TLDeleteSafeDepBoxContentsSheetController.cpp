/*
 * Asks a yes/no question in a sheet with a "don't show again" box and passes the button and the
 * box's state to the delegate.
 */
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"

#include "app/TLSheetWindow.h"
#include "inspector/TLSafeDepositBoxSheetDelegates.h"

#include "ui_DeleteSafeDepositBoxContents.h"

#include <QAbstractButton>

TLDeleteSafeDepBoxContentsSheetController *
TLDeleteSafeDepBoxContentsSheetController::sheetControllerWithModalWindow(QWidget *modalWindow)
{
    return new TLDeleteSafeDepBoxContentsSheetController(modalWindow);
}

TLDeleteSafeDepBoxContentsSheetController::TLDeleteSafeDepBoxContentsSheetController(QWidget *modalWindow)
    : TLSheetController(modalWindow)
{
}

void TLDeleteSafeDepBoxContentsSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::DeleteSafeDepositBoxContents form;
    loadInterface(form, window);
    _sheetDontShowAgainButton = form.sheetDontShowAgainButton;
    _noButton = form.noButton;
    connect(form.yesButton, &QAbstractButton::clicked, this, [this] { yesButtonClick(); });
    connect(form.noButton, &QAbstractButton::clicked, this, [this] { noButtonClick(); });
}

// The keys start on No, so a key pressed at once does not land on Yes.
QWidget *TLDeleteSafeDepBoxContentsSheetController::initialFirstResponder() const { return _noButton; }

void TLDeleteSafeDepBoxContentsSheetController::closeSheetWithButton(int button)
{
    // A second call after the sheet has closed does nothing, so one opening gives one answer.
    if (!isSheetOpen())
        return;
    // Read before endSheet, so the answer does not depend on the sheet's widgets outliving it. The
    // delegate is told last, with the sheet already ended.
    const bool dontShowAgain = _sheetDontShowAgainButton->isChecked();
    endSheet(button);
    if (_delegate)
        _delegate->deleteSafeDepBoxContentsSheetDidEnd(*this, button, dontShowAgain);
}
