/*
 * Shows how far a master-password change has got and passes a wish to cancel on to the delegate.
 * setPercent() and setIsInCancelMode() store their value and leave the widgets to updateStatus(),
 * so both may be called before the window is loaded. The Cancel button and the close box both end
 * in cancelButtonClick(), which hides nothing: the window goes away when closeWindow() is called.
 */
#include "app/TLChangePasswordProgressWindowController.h"

#include "app/TLBundle.h"
#include "platform/core/L10n.h"

#include "ui_ChangePasswordProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <mutex>

namespace {
const QString kNibName = QStringLiteral("ChangePasswordProgress");
} // namespace

TLChangePasswordProgressWindowController::TLChangePasswordProgressWindowController(QObject *parent)
    : TLWindowController(kNibName, parent)
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        if (!TLBundle::hasNib(kNibName))
            TLBundle::registerUiNib<Ui::ChangePasswordProgress, TLControllerWindow>(kNibName);
    });
}

TLChangePasswordProgressWindowController::~TLChangePasswordProgressWindowController() = default;

void TLChangePasswordProgressWindowController::windowDidLoad()
{
    // The widgets are looked up by object name; one that is not found stays null, which is why
    // each later use tests its pointer.
    TLControllerWindow *w = window();
    _progressIndicator = w->findChild<QProgressBar *>(QStringLiteral("progressIndicator"));
    _statusTextField = w->findChild<QLabel *>(QStringLiteral("statusTextField"));
    _cancelButton = w->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    if (_progressIndicator)
        _progressIndicator->setRange(0, 100);
    if (_cancelButton)
        connect(_cancelButton, &QPushButton::clicked, this,
                &TLChangePasswordProgressWindowController::cancelButtonClick);
}

QString TLChangePasswordProgressWindowController::statusText(bool inCancelMode, unsigned percent)
{
    if (inCancelMode)
        return L10n::localized(QStringLiteral("Canceling..."));
    // The doubled percent sign prints as one: 42 gives "42% Completed" before translation.
    return L10n::localizedFormat(QStringLiteral("%u%% Completed"), percent);
}

void TLChangePasswordProgressWindowController::setIsInCancelMode(bool inCancelMode)
{
    if (_inCancelMode == inCancelMode)
        return;
    _inCancelMode = inCancelMode;
    updateStatus();
}

void TLChangePasswordProgressWindowController::setPercent(unsigned percent)
{
    if (_percent == percent)
        return;
    _percent = percent;
    updateStatus();
}

void TLChangePasswordProgressWindowController::updateStatus()
{
    // Until the window is loaded the new state is only stored; refreshWindowContents() runs this
    // method again to show it.
    if (!isWindowLoaded())
        return;
    // The bar stops at its maximum of 100 while the text keeps the raw number: 120 fills the bar
    // but reads 120.
    if (_progressIndicator)
        _progressIndicator->setValue(int(std::min(_percent, 100u)));
    if (_statusTextField)
        _statusTextField->setText(statusText(_inCancelMode, _percent));
    if (_cancelButton)
        _cancelButton->setEnabled(!_inCancelMode);
}

void TLChangePasswordProgressWindowController::closeWindow()
{
    hideWindow();
    if (_delegate)
        _delegate->changePasswordProgressWindowDidClose(*this);
}

void TLChangePasswordProgressWindowController::cancelButtonClick()
{
    // Cancel mode is not set here, so the button stays enabled until setIsInCancelMode(true) is
    // called.
    if (_delegate)
        _delegate->changePasswordProgressWindow(*this, 0);
}

bool TLChangePasswordProgressWindowController::windowShouldClose()
{
    cancelButtonClick();
    return false;
}
