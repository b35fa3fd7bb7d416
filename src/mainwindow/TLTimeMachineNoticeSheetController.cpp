/*
 * Runs a sheet that suggests backing up the vault. Both buttons, and a close request on the
 * window, end in closeSheet(), which ends the sheet and then tells the delegate. The settings
 * button first tries to start the backup tool, and a failed start leads to an alert once the sheet
 * is gone.
 */
#include "mainwindow/TLTimeMachineNoticeSheetController.h"

#include "app/TLSheetWindow.h"
#include "platform/core/BackupSettings.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "vault/VaultDatabase.h"

#include "ui_TimeMachineNotice.h"

#include <QDir>
#include <QPushButton>

TLTimeMachineNoticeSheetController *
TLTimeMachineNoticeSheetController::sheetControllerWithModalWindow(QWidget *modalWindow)
{
    return new TLTimeMachineNoticeSheetController(modalWindow);
}

TLTimeMachineNoticeSheetController::TLTimeMachineNoticeSheetController(QWidget *modalWindow)
    : TLSheetController(modalWindow)
{
}

void TLTimeMachineNoticeSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::TimeMachineNotice form;
    loadInterface(form, window);
    // Kept beyond this call because initialFirstResponder() reads it; the QPointer turns null if
    // the button is destroyed.
    _openPrefsButton = form.openPrefsButton;
    connect(form.openPrefsButton, &QPushButton::clicked, this, [this] { openPrefs(); });
    connect(form.skipButton, &QPushButton::clicked, this, [this] { skip(); });
}

void TLTimeMachineNoticeSheetController::openSheet() { beginSheet(); }

void TLTimeMachineNoticeSheetController::closeSheet()
{
    // A repeated call stops here, so the delegate hears of each closing once.
    if (!isSheetOpen())
        return;
    endSheet(0);
    if (_delegate)
        _delegate->timeMachineNoticeSheetDidClose(*this);
}

void TLTimeMachineNoticeSheetController::openPrefs()
{
    // The sheet closes either way. Without a backup tool to open, the user is told which
    // folder to keep in whatever backups they make: the notice does not come back.
    const bool opened = BackupSettings::open();
    // Taken before closeSheet(), whose delegate call may delete this controller. After it only
    // locals and the static noBackupToolAlert() are used, and the QPointer turns null if the
    // window goes too.
    QPointer<QWidget> window = parent();
    closeSheet();
    if (!opened && window)
        Alerts::beginSheet(noBackupToolAlert(), window, [](int) {});
}

AlertSpec TLTimeMachineNoticeSheetController::noBackupToolAlert()
{
    AlertSpec alert;
    alert.style = AlertSpec::Style::Informational;
    alert.message = L10n::localized(QStringLiteral("No Backup Tool Found"));
    alert.informativeText = L10n::localizedFormat(
        QStringLiteral("No backup tool could be opened. To keep a copy of your vault, include "
                       "this folder in your backups:\n\n%@"),
        QDir::toNativeSeparators(VaultDatabase::pathForDatabase()));
    alert.buttons = {L10n::localized(QStringLiteral("OK"))};
    return alert;
}

void TLTimeMachineNoticeSheetController::skip() { closeSheet(); }
