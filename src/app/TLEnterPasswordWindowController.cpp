/*
 * Takes a typed password, lets the delegate judge it and acts on the answer. unlock() either
 * closes the window as unlocked or counts the failure and raises an alert; a lock-out the delegate
 * asks for waits in a flag until that alert is dismissed. Unlocking, cancelling and lock-out all
 * finish in closeWindowWithInfo(). Delegate calls may start a quit, so quitRequested() is tested
 * after them and stops the remaining steps.
 */
#include "app/TLEnterPasswordWindowController.h"

#include "app/TLBundle.h"
#include "app/TLSecureFieldText.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "platform/gui/QuitCoordinator.h"

#include "ui_EnterPassword.h"

#include <QLineEdit>
#include <QPushButton>


namespace {

const QString kNibName = QStringLiteral("EnterPassword");

bool quitRequested() { return QuitCoordinator::instance().isQuitting(); }

} // namespace

TLEnterPasswordWindowController::TLEnterPasswordWindowController(QObject *parent)
    : TLWindowController(kNibName, parent)
{
    TLBundle::ensureUiNib<Ui::EnterPassword, TLControllerWindow>(kNibName);
}

TLEnterPasswordWindowController::~TLEnterPasswordWindowController()
{
    // Clears text that was typed but never submitted when the controller goes away.
    if (_passwordTextField)
        TLSecureFieldText::wipe(_passwordTextField);
}

void TLEnterPasswordWindowController::windowDidLoad()
{
    TLControllerWindow *w = window();
    _passwordTextField = w->findChild<QLineEdit *>(QStringLiteral("passwordTextField"));
    _unlockButton = w->findChild<QPushButton *>(QStringLiteral("unlockButton"));
    auto *cancelButton = w->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    if (_passwordTextField) {
        _passwordTextField->setEchoMode(QLineEdit::Password);
        connect(_passwordTextField, &QLineEdit::textChanged, this,
                &TLEnterPasswordWindowController::updateUnlockButton);
    }
    if (_unlockButton)
        connect(_unlockButton, &QPushButton::clicked, this, &TLEnterPasswordWindowController::unlock);
    if (cancelButton)
        connect(cancelButton, &QPushButton::clicked, this, &TLEnterPasswordWindowController::cancel);
}

void TLEnterPasswordWindowController::updateUnlockButton()
{
    if (_unlockButton)
        _unlockButton->setEnabled(_passwordTextField && !_passwordTextField->text().isEmpty());
}

void TLEnterPasswordWindowController::unlock()
{
    // An empty field is not an attempt: nothing is asked and nothing is counted.
    if (!_passwordTextField || _passwordTextField->text().isEmpty())
        return;
    const BHSecureString password = TLSecureFieldText::take(_passwordTextField);
    // Taking the password emptied the field, so Unlock is disabled until something is typed again.
    updateUnlockButton();

    // Without a delegate every password counts as wrong.
    const bool correct = _delegate && _delegate->enterPasswordWindowIsPasswordCorrect(password);
    if (quitRequested())
        return; // the delegate told the program to quit: nothing more of this window runs
    if (correct) {
        if (_delegate)
            _delegate->enterPasswordWindowHasCorrectPassword(password, this);
        if (quitRequested())
            return;
        closeWindowWithInfo({0, 1}, true);
        return;
    }
    // The count passed excludes this failure, as it is raised further down: the first wrong
    // password reports 0, the third reports 2. A delegate that allows three tries therefore
    // answers true at 2.
    if (_delegate
        && _delegate->enterPasswordWindowHasIncorrectPassword(password, _numFailedAttempts, this))
        _windowNeedsToCloseDueToFailedAttempts = true;
    if (quitRequested())
        return;
    ++_numFailedAttempts;
    // The field was emptied when it was read; the user types the password anew.
    _passwordTextField->selectAll();
    _passwordTextField->setFocus();
    showInvalidPasswordAlert();
}

void TLEnterPasswordWindowController::cancel() { closeWindowWithInfo({0, 0}, false); }

bool TLEnterPasswordWindowController::windowShouldClose()
{
    // cancel() hides the window and reports the close itself, so the answer is false and the
    // default close does not run as well.
    cancel();
    return false;
}

void TLEnterPasswordWindowController::showInvalidPasswordAlert()
{
    if (!isWindowLoaded())
        return;
    AlertSpec alert;
    alert.style = AlertSpec::Style::Informational;
    alert.message = L10n::localized(QStringLiteral("Incorrect Password"));
    alert.informativeText = L10n::localized(QStringLiteral(
        "The password you entered is not correct. Please verify the password and try again."));
    alert.buttons = {L10n::localized(QStringLiteral("OK"))};
    // The alert's callback can come after this controller is destroyed; the QPointer is null by
    // then and the callback does nothing.
    QPointer<TLEnterPasswordWindowController> self(this);
    Alerts::beginSheet(alert, window(), [self](int returnCode) {
        if (self)
            self->invalidPasswordAlertDidEnd(returnCode);
    });
}

void TLEnterPasswordWindowController::invalidPasswordAlertDidEnd(int)
{
    // The flag is cleared before closing so that a later showing does not start out locked.
    if (_windowNeedsToCloseDueToFailedAttempts) {
        _windowNeedsToCloseDueToFailedAttempts = false;
        closeWindowWithInfo({1, 0}, false);
        return;
    }
    if (_passwordTextField)
        _passwordTextField->setFocus();
}

void TLEnterPasswordWindowController::closeWindowWithInfo(EnterPasswordWindowCloseInfo info,
                                                          bool passwordCorrect)
{
    // The window is hidden and its field wiped before the delegate hears of the close, so no typed
    // text remains while the delegate runs.
    hideWindow();
    if (_passwordTextField)
        TLSecureFieldText::wipe(_passwordTextField);
    if (_delegate)
        _delegate->enterPasswordWindowDidClose(this, info, passwordCorrect);
    if (quitRequested())
        return;
    // The reset follows the report, so the delegate can still read numFailedAttempts() during it,
    // and the next showing counts from 0.
    resetNumFailedAttempts();
}
