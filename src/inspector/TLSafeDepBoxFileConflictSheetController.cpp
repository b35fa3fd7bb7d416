/*
 * Asks about one name conflict in a sheet and hands the delegate the button and the state of the
 * remember box. The message format is taken from the label when the interface is loaded, then
 * filled in at each opening. All three buttons end in closeSheetWithButton, which acts only while
 * the sheet is open.
 */
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"

#include "app/TLSheetWindow.h"
#include "inspector/TLSafeDepositBoxSheetDelegates.h"
#include "platform/core/L10n.h"

#include "ui_SafeDepositBoxFileConflict.h"

#include <QAbstractButton>
#include <QLabel>

TLSafeDepBoxFileConflictSheetController *
TLSafeDepBoxFileConflictSheetController::sheetControllerWithModalWindow(QWidget *modalWindow)
{
    return new TLSafeDepBoxFileConflictSheetController(modalWindow);
}

TLSafeDepBoxFileConflictSheetController::TLSafeDepBoxFileConflictSheetController(QWidget *modalWindow)
    : TLSheetController(modalWindow)
{
}

QString TLSafeDepBoxFileConflictSheetController::fallbackMessageTemplate()
{
    return L10n::localized(
        QStringLiteral("An item named \u201c%@\u201d already exists in \u201c%@\u201d. Do you want to replace it?"));
}

void TLSafeDepBoxFileConflictSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::SafeDepositBoxFileConflict form;
    loadInterface(form, window);
    _messageLabel = form.messageLabel;
    _rememberForFutureConflictsCheckbox = form.rememberForFutureConflictsCheckbox;
    _replaceButton = form.replaceButton;
    // Kept apart because openSheet overwrites the label: read later, it would be the last finished
    // message, without its placeholders.
    _messageTemplate = _messageLabel->text();
    if (_messageTemplate.isEmpty())
        _messageTemplate = fallbackMessageTemplate();
    connect(form.cancelButton, &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(form.noButton, &QAbstractButton::clicked, this, [this] { no(); });
    connect(form.replaceButton, &QAbstractButton::clicked, this, [this] { replace(); });
}

QString TLSafeDepBoxFileConflictSheetController::messageTemplate()
{
    // The template is empty until setUpWindow has run, so the window is asked for first.
    sheetWindow();
    return _messageTemplate;
}

QWidget *TLSafeDepBoxFileConflictSheetController::initialFirstResponder() const { return _replaceButton; }

void TLSafeDepBoxFileConflictSheetController::openSheet()
{
    const QString format = messageTemplate();
    if (format.isEmpty())
        return;
    // With the built-in text, the name a.txt and the folder Box give: An item named “a.txt”
    // already exists in “Box”.
    _messageLabel->setText(L10n::format(format, _itemFilename, _itemPath));
    // A tick from an earlier conflict must not carry over to this one.
    _rememberForFutureConflictsCheckbox->setChecked(false);
    beginSheet();
}

void TLSafeDepBoxFileConflictSheetController::closeSheetWithButton(int button)
{
    if (!isSheetOpen())
        return;
    // Takes the user's choice while the sheet is still open; the delegate is called last, with the
    // sheet already ended.
    const bool remember = _rememberForFutureConflictsCheckbox->isChecked();
    endSheet(0);
    if (_delegate)
        _delegate->safeDepBoxFileConflictSheetDidClose(*this, button, remember);
}
