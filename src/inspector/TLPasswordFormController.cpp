/*
 * Adds a password generator pop-up and a button that opens the item's address to the shared form.
 * The generator reports to this form only between didAttach() and willDetach(). The address button
 * is brought up to date after a load, a user's edit and the use of a generated password.
 */
#include "inspector/TLPasswordFormController.h"

#include "app/INetIsURL.h"
#include "platform/core/L10n.h"
#include "vault/TLAutofillManager.h"

#include "ui_PasswordForm.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// The names must match the interface file, or the constructor raises an exception.
constexpr TLRecordFormField kPasswordFields[] = {
    {"usernameTextField", VaultRecordField::PasswdUsername},
    {"passwordTextField", VaultRecordField::PasswdPassword},
    {"urlTextField", VaultRecordField::PasswdURL},
};
// The first entry is also the scheme put before an address that has none of these, so the order
// matters.
const char *const kURLProtocols[] = {"http", "https", "ftp", "ssh", "telnet"};
} // namespace

TLPasswordFormController::TLPasswordFormController()
    : TLEditRecordFormController(registeredNib<Ui::PasswordForm>(QStringLiteral("PasswordForm")),
                                 kPasswordFields),
      _passwordGenController(std::make_unique<TLPopUpPasswordGenController>()),
      _usernameTextField(control<QLineEdit>("usernameTextField")),
      _passwordTextField(control<QLineEdit>("passwordTextField")),
      _urlTextField(control<QLineEdit>("urlTextField")),
      _genPasswordButton(control<QPushButton>("genPasswordButton")),
      _urlGotoButton(control<QPushButton>("urlGotoButton"))
{
    connect(_genPasswordButton, &QPushButton::clicked, this, [this] { generatePassword(); });
    connect(_urlGotoButton, &QPushButton::clicked, this, [this] { openURL(); });
    updateGoButton();
}

// Covers a form destroyed while still attached, when willDetach() has not run.
TLPasswordFormController::~TLPasswordFormController() { _passwordGenController->setDelegate(nullptr); }

void TLPasswordFormController::windowWillHide() { _passwordGenController->hideWindow(); }

void TLPasswordFormController::didAttach() { _passwordGenController->setDelegate(this); }

void TLPasswordFormController::willDetach()
{
    _passwordGenController->hideWindow();
    _passwordGenController->setDelegate(nullptr);
}

void TLPasswordFormController::didLoadRecord(const VaultRecord &) { updateGoButton(); }

void TLPasswordFormController::controlTextDidChange(QLineEdit *) { updateGoButton(); }

void TLPasswordFormController::updateGoButton() { _urlGotoButton->setEnabled(INetIsURL(_urlTextField->text())); }

void TLPasswordFormController::generatePassword()
{
    // Placed before it is shown, so it does not appear elsewhere first and then jump.
    placePopUpBelowButton(_passwordGenController->window(), _genPasswordButton);
    _passwordGenController->generateNewPassword();
    _passwordGenController->showWindow();
}

void TLPasswordFormController::popUpPasswordGenUsePassword(TLPopUpPasswordGenController *,
                                                           const BHSecureString *password)
{
    // setText() emits no textEdited, so the edit is noted and the button updated by hand below. A
    // null password empties the field.
    _passwordTextField->setText(password ? password->toQString() : QString());
    noteEdit(false);
    updateGoButton();
}

QString TLPasswordFormController::addressForURLText(const QString &text)
{
    for (const char *scheme : kURLProtocols) {
        const QString prefix = QString::fromLatin1(scheme) + QStringLiteral("://");
        if (text.startsWith(prefix, Qt::CaseInsensitive))
            return text;
    }
    return L10n::format(QStringLiteral("%@://%@"), QString::fromLatin1(kURLProtocols[0]), text);
}

void TLPasswordFormController::openURL()
{
    // The values come from the controls, not from the stored item, so edits not yet saved are
    // used.
    TLAutofillManager::defaultManager().openURL(addressForURLText(_urlTextField->text()),
                                                _usernameTextField->text(),
                                                _passwordTextField->text(), 0);
}
