/*
 * Runs the password generator window: its controls choose a length and option flags, the generator
 * function turns those into a password, and the text field holds the result. The field is the only
 * store, so an edit by the user is what gets handed over. usePassword passes the text to the
 * delegate and fades the window out; cancelling or closing only fades it.
 */
#include "inspector/TLPopUpPasswordGenController.h"

#include "app/TLBundle.h"
#include "app/TLControllerWindow.h"
#include "app/TLSecureFieldText.h"
#include "inspector/TLEditRecordFormController.h"
#include "inspector/TLWindowFader.h"
#include "vault/TLPasswordGen.h"

#include "ui_PopUpPasswordGenerator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kNibName = QStringLiteral("PopUpPasswordGenerator");
} // namespace

TLPopUpPasswordGenController::TLPopUpPasswordGenController()
    : _generator([](quint32 length, quint32 options) {
          return TLPasswordGen::passwordWithLength(length, options);
      })
{
    TLBundle::ensureUiNib<Ui::PopUpPasswordGenerator, TLControllerWindow>(kNibName);
    std::unique_ptr<QWidget> top = TLBundle::loadWithTopLevelObjectsNibNamed(kNibName, this);
    auto *window = qobject_cast<TLControllerWindow *>(top.get());
    // top keeps ownership until every control has been looked up, so an exception on the way still
    // frees the window.
    _strengthPopUpButton = TLBundle::outlet<QComboBox>(window, "strengthPopUpButton", kNibName);
    _pronouncableButton = TLBundle::outlet<QCheckBox>(window, "pronouncableButton", kNibName);
    _includeDigitsButton = TLBundle::outlet<QCheckBox>(window, "includeDigitsButton", kNibName);
    _passwordTextField = TLBundle::outlet<QLineEdit>(window, "passwordTextField", kNibName);
    _usePasswordButton = TLBundle::outlet<QPushButton>(window, "usePasswordButton", kNibName);
    auto *cancelButton = TLBundle::outlet<QPushButton>(window, "cancelButton", kNibName);
    top.release();
    _window.reset(window);
    TLEditRecordFormController::fitLabels(_window.get());
    _window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowCloseButtonHint);
    _window->setWindowOpacity(0.0);
    // The close box fades the window out; it is never closed.
    _window->shouldClose = [this] {
        hideWindow();
        return false;
    };
    _fader = new TLWindowFader(_window.get(), this);

    // activated and clicked come from the user's actions, not from setting the index or the check
    // state in code, so doing that does not replace the password.
    connect(_strengthPopUpButton, &QComboBox::activated, this, [this] { generateNewPassword(); });
    connect(_pronouncableButton, &QCheckBox::clicked, this, [this] { generateNewPassword(); });
    connect(_includeDigitsButton, &QCheckBox::clicked, this, [this] { generateNewPassword(); });
    // textChanged fires for typing and for setText alike, so the button also follows the user's
    // own edits.
    connect(_passwordTextField, &QLineEdit::textChanged, this, [this] { updateUsePasswordButton(); });
    connect(_usePasswordButton, &QPushButton::clicked, this, [this] { usePassword(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    updateUsePasswordButton();
}

TLPopUpPasswordGenController::~TLPopUpPasswordGenController()
{
    // This has to happen in the destructor body, while _window and the field inside it still
    // exist.
    TLSecureFieldText::wipe(_passwordTextField);
    // Deleted by hand so that it goes before the window it fades; as a child object it would
    // outlive the _window member.
    delete _fader;
    _fader = nullptr;
}

QWidget *TLPopUpPasswordGenController::window() const { return _window.get(); }

quint32 TLPopUpPasswordGenController::lengthForStrengthIndex(int index)
{
    // A combo box with no selection has index -1, which falls to the default and asks for length
    // 0.
    switch (index) {
    case 0: return 25;
    case 1: return 15;
    case 2: return 8;
    default: return 0;
    }
}

quint32 TLPopUpPasswordGenController::options() const
{
    // The flags are separate bits: both boxes ticked give 3, digits alone give 2, neither gives 0.
    return (_pronouncableButton->isChecked() ? Pronounceable : 0u)
           | (_includeDigitsButton->isChecked() ? IncludeDigits : 0u);
}

void TLPopUpPasswordGenController::generateNewPassword()
{
    // With strength item 1 and both boxes ticked this calls _generator(15, 3).
    const std::optional<BHSecureString> password =
        _generator(lengthForStrengthIndex(_strengthPopUpButton->currentIndex()), options());
    // The old password goes even when the generator returns nothing; the field then stays empty
    // and the use button is disabled.
    TLSecureFieldText::wipe(_passwordTextField);
    if (password)
        _passwordTextField->setText(password->toQString());
    updateUsePasswordButton();
}

void TLPopUpPasswordGenController::showWindow()
{
    // A password left from the last showing, including one the user typed, is kept as it is.
    if (_passwordTextField->text().isEmpty())
        generateNewPassword();
    _fader->fadeIn();
}

void TLPopUpPasswordGenController::hideWindow() { _fader->fadeOut(); }

void TLPopUpPasswordGenController::usePassword()
{
    // The delegate gets a pointer to this local, valid only during the call, so it must copy what
    // it wants to keep.
    const BHSecureString password = BHSecureString::secureStringWithString(_passwordTextField->text());
    if (_delegate)
        _delegate->popUpPasswordGenUsePassword(this, &password);
    hideWindow();
}

void TLPopUpPasswordGenController::updateUsePasswordButton()
{
    _usePasswordButton->setEnabled(!_passwordTextField->text().isEmpty());
}
