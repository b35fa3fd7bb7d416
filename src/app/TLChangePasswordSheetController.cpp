/*
 * Runs the sheet in which the user types the current password once and its replacement twice. Each
 * edit in a field reruns the check that enables OK. Both buttons end in closeSheetWithButton(),
 * which for OK first moves the passwords out of the fields, then wipes all three, ends the sheet
 * and calls the delegate last.
 */
#include "app/TLChangePasswordSheetController.h"

#include "app/TLChangePasswordSheetDelegate.h"
#include "app/TLSecureFieldText.h"
#include "app/TLSheetWindow.h"
#include "vault/VaultDatabase.h"

#include "ui_ChangePassword.h"

#include <QLineEdit>
#include <QPushButton>

TLChangePasswordSheetController *TLChangePasswordSheetController::sheetControllerForParent(QWidget *parent)
{
    return new TLChangePasswordSheetController(parent);
}

TLChangePasswordSheetController::TLChangePasswordSheetController(QWidget *parent)
    : TLSheetController(parent)
{
}

TLChangePasswordSheetController::~TLChangePasswordSheetController()
{
    for (QLineEdit *field : {_currPasswordTextField, _newPasswordTextField, _verifyNewPasswordTextField})
        TLSecureFieldText::wipe(field);
}

void TLChangePasswordSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::ChangePassword form;
    loadInterface(form, window);
    _currPasswordTextField = form.currPasswordTextField;
    _newPasswordTextField = form.newPasswordTextField;
    _verifyNewPasswordTextField = form.verifyNewPasswordTextField;
    _okButton = form.okButton;
    for (QLineEdit *field : {_currPasswordTextField, _newPasswordTextField, _verifyNewPasswordTextField})
        connect(field, &QLineEdit::textChanged, this, [this] { updateOKButton(); });
    connect(form.okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    connect(form.cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
}

QWidget *TLChangePasswordSheetController::initialFirstResponder() const { return _currPasswordTextField; }

void TLChangePasswordSheetController::openSheet()
{
    // Fetched first so that setUpWindow() has filled in the control pointers; while `_okButton` is
    // null, updateOKButton() returns without doing anything.
    sheetWindow();
    updateOKButton();
    beginSheet();
}

void TLChangePasswordSheetController::updateOKButton()
{
    if (!_okButton)
        return;
    const QString replacement = _newPasswordTextField->text();
    // The vault's password test stands last in the && chain: with "abc" and "ab" in the two new
    // fields it is not run at all.
    const bool enabled = !replacement.isEmpty() && replacement == _verifyNewPasswordTextField->text()
                         && VaultDatabase::getInstance()->isPasswordCorrectForOpenDatabase(
                             _currPasswordTextField->text());
    _okButton->setEnabled(enabled);
}

void TLChangePasswordSheetController::okButtonClick()
{
    // Checked again because the method is public and can be called without a click on the button.
    if (_okButton && _okButton->isEnabled())
        closeSheetWithButton(1);
}

void TLChangePasswordSheetController::cancelButtonClick() { closeSheetWithButton(0); }

void TLChangePasswordSheetController::closeSheetWithButton(int button)
{
    if (!isSheetOpen())
        return;
    BHSecureString current;
    BHSecureString replacement;
    if (button == 1) {
        // Has to come before the wipe below, which empties the fields. The verify field is not
        // taken, as OK required it to equal the new one.
        current = TLSecureFieldText::take(_currPasswordTextField);
        replacement = TLSecureFieldText::take(_newPasswordTextField);
    }
    for (QLineEdit *field : {_currPasswordTextField, _newPasswordTextField, _verifyNewPasswordTextField})
        TLSecureFieldText::wipe(field);
    endSheet(1);
    if (_delegate)
        _delegate->changePasswordSheetDidClose(*this, button, current, replacement);
}
