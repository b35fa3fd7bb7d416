#pragma once

#include "app/TLSheetController.h"
#include "platform/gui/Alert.h"

#include <QPointer>
#include <QPushButton>

class QPushButton;
class TLTimeMachineNoticeSheetController;

class TLTimeMachineNoticeSheetDelegate
{
public:
    virtual ~TLTimeMachineNoticeSheetDelegate() = default;
    // The sheet has closed and modal mode has been left.
    virtual void timeMachineNoticeSheetDidClose(TLTimeMachineNoticeSheetController &sheet) = 0;
};

// The once-per-user suggestion to back the vault up, as a sheet on the main window: one
// button opens the backup tool's settings, the other only closes the sheet. Interface file
// "TimeMachineNotice".
class TLTimeMachineNoticeSheetController : public TLSheetController
{
    Q_OBJECT
public:
    // A new controller for a sheet on `modalWindow`; the caller owns it.
    static TLTimeMachineNoticeSheetController *sheetControllerWithModalWindow(QWidget *modalWindow);

    void setDelegate(TLTimeMachineNoticeSheetDelegate *delegate) { _delegate = delegate; }
    void setModalWindow(QWidget *modalWindow) { setParent(modalWindow); }

    void openSheet();
    void closeSheet();

    // The buttons' actions. Open Backup Settings starts the backup tool; when none can be
    // started, an alert on the modal window names the folder to back up instead.
    void openPrefs();
    void skip();

    // What that alert says.
    static AlertSpec noBackupToolAlert();

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override { return _openPrefsButton.data(); }
    void closeRequested() override { skip(); }

private:
    explicit TLTimeMachineNoticeSheetController(QWidget *modalWindow);

    TLTimeMachineNoticeSheetDelegate *_delegate = nullptr;
    QPointer<QPushButton> _openPrefsButton;
};
