/*
 * Runs a window with two password fields and reports its closing to a delegate. Loading wires the
 * fields so that an edit in either re-evaluates the OK button. OK, Cancel and the close box all
 * meet in closeWindowWithButton, which empties the fields, hides the window and only then calls
 * the delegate. A flag shared by placeWindow and eventFilter keeps the window's initial placement
 * from being stored as if the user had moved it.
 */
#include "app/TLSetPasswordWindowController.h"

#include "app/TLAppPrefs.h"
#include "app/TLBundle.h"
#include "app/TLSecureFieldText.h"

#include "ui_SetPassword.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>


namespace {
const QString kNibName = QStringLiteral("SetPassword");
}

TLSetPasswordWindowController::TLSetPasswordWindowController(QObject *parent)
    : TLWindowController(kNibName, parent)
{
    TLBundle::ensureUiNib<Ui::SetPassword, TLControllerWindow>(kNibName);
}

TLSetPasswordWindowController::~TLSetPasswordWindowController()
{
    // wipe ignores a null field, so this also holds when the window was never loaded.
    TLSecureFieldText::wipe(_passwordTextField);
    TLSecureFieldText::wipe(_verifyPasswordTextField);
}

void TLSetPasswordWindowController::windowDidLoad()
{
    TLControllerWindow *w = window();
    _passwordTextField = w->findChild<QLineEdit *>(QStringLiteral("passwordTextField"));
    _verifyPasswordTextField = w->findChild<QLineEdit *>(QStringLiteral("verifyPasswordTextField"));
    _okButton = w->findChild<QPushButton *>(QStringLiteral("okButton"));
    auto *cancelButton = w->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    for (QLineEdit *field : {_passwordTextField, _verifyPasswordTextField}) {
        // A field missing from the interface file is skipped here, and updateOKButton then keeps
        // OK disabled.
        if (!field)
            continue;
        field->setEchoMode(QLineEdit::Password);
        connect(field, &QLineEdit::textChanged, this, &TLSetPasswordWindowController::updateOKButton);
    }
    if (_okButton)
        connect(_okButton, &QPushButton::clicked, this, &TLSetPasswordWindowController::ok);
    if (cancelButton)
        connect(cancelButton, &QPushButton::clicked, this, &TLSetPasswordWindowController::cancel);
    w->installEventFilter(this);
}

void TLSetPasswordWindowController::updateOKButton()
{
    if (!_okButton)
        return;
    const bool enabled = _passwordTextField && _verifyPasswordTextField
                         && !_passwordTextField->text().isEmpty()
                         && !_verifyPasswordTextField->text().isEmpty()
                         && _passwordTextField->text() == _verifyPasswordTextField->text();
    _okButton->setEnabled(enabled);
}

void TLSetPasswordWindowController::closeWindowWithButton(int button)
{
    // Emptying a filled field fires textChanged, so OK is disabled again before the delegate hears
    // of the close.
    const BHSecureString password = TLSecureFieldText::take(_passwordTextField);
    TLSecureFieldText::wipe(_verifyPasswordTextField);
    hideWindow();
    if (_delegate)
        _delegate->setPasswordWindowDidClose(this, button, password);
}

bool TLSetPasswordWindowController::windowShouldClose()
{
    closeWindowWithButton(0);
    // The window has already been hidden as a Cancel, so the ordinary close is declined.
    return false;
}

void TLSetPasswordWindowController::placeWindow()
{
    // Restoring or centring moves the window, and those events could overwrite the stored frame if
    // saving stayed on.
    _frameAutosave = false;
    const QByteArray saved = TLAppPrefs::defaultPrefs().savedWindowFrame(kFrameAutosaveName);
    if (saved.isEmpty() || !window()->restoreGeometry(saved))
        centreWindowOn(QGuiApplication::primaryScreen());
    // From now on moving the window saves its frame.
    _frameAutosave = true;
}

bool TLSetPasswordWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Moves and resizes are stored only while the window is visible; the event is passed on in
    // either case.
    if (_frameAutosave && isWindowLoaded() && watched == window()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && window()->isVisible())
        TLAppPrefs::defaultPrefs().setSavedWindowFrame(kFrameAutosaveName, window()->saveGeometry());
    return TLWindowController::eventFilter(watched, event);
}
