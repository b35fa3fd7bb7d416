/*
 * Declares a yes-or-no sheet whose outcome goes to a delegate. The static function is the way to
 * get one, as the constructor is private; the caller then sets the delegate and calls openSheet.
 */
#pragma once

#include "app/TLSheetController.h"

class QAbstractButton;
class TLDeleteSafeDepBoxContentsSheetDelegate;

// Asks before a box's contents are deleted (interface file "DeleteSafeDepositBoxContents"):
// Yes, No and a don't-show-again box, which is reported with either answer.
class TLDeleteSafeDepBoxContentsSheetController : public TLSheetController
{
    Q_OBJECT
public:
    static TLDeleteSafeDepBoxContentsSheetController *sheetControllerWithModalWindow(QWidget *modalWindow);

    TLDeleteSafeDepBoxContentsSheetDelegate *delegate() const { return _delegate; }
    void setDelegate(TLDeleteSafeDepBoxContentsSheetDelegate *delegate) { _delegate = delegate; }
    // The modal window is the QObject parent, so this also moves ownership: the new window deletes
    // the controller along with itself.
    void setModalWindow(QWidget *modalWindow) { setParent(modalWindow); }

    void openSheet() { beginSheet(); }
    void yesButtonClick() { closeSheetWithButton(1); }
    void noButtonClick() { closeSheetWithButton(0); }

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override;
    // Closing the sheet without an answer counts as No and is reported as 0.
    void closeRequested() override { noButtonClick(); }

private:
    explicit TLDeleteSafeDepBoxContentsSheetController(QWidget *modalWindow);
    void closeSheetWithButton(int button);

    // Not owned; while it is null, an answer closes the sheet and goes nowhere else.
    TLDeleteSafeDepBoxContentsSheetDelegate *_delegate = nullptr;
    QAbstractButton *_sheetDontShowAgainButton = nullptr;
    QAbstractButton *_noButton = nullptr;
};
