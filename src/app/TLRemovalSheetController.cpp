/*
 * Turns a click on Yes or No, or a close request, into one path that ends the sheet and then hands
 * the answer to the subclass's hook.
 */
#include "app/TLRemovalSheetController.h"

#include <QAbstractButton>
#include <QLabel>

void TLRemovalSheetController::bindControls(QLabel *message, QAbstractButton *dontShowAgain,
                                            QAbstractButton *yes, QAbstractButton *no)
{
    _sheetMessageTextField = message;
    _sheetDontShowAgainButton = dontShowAgain;
    _yesButton = yes;
    connect(yes, &QAbstractButton::clicked, this, [this] { yesButtonClick(); });
    connect(no, &QAbstractButton::clicked, this, [this] { noButtonClick(); });
}

QWidget *TLRemovalSheetController::initialFirstResponder() const { return _yesButton; }

void TLRemovalSheetController::closeWithButton(int button)
{
    // Read first: endSheet emits sheetDidEnd, so connected code runs before the hook does.
    const bool dontShowAgain = _sheetDontShowAgainButton->isChecked();
    endSheet(button);
    removalSheetDidEnd(button, dontShowAgain);
}
