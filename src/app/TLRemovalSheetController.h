#pragma once

#include "app/TLSheetController.h"

class QAbstractButton;
class QLabel;

// What the sheets that ask before something is removed share: a message, a "don't show this
// again" box and Yes and No buttons. Yes takes the focus; Escape and the close box are No.
// Each sheet tells its own delegate how it ended.
class TLRemovalSheetController : public TLSheetController
{
    Q_OBJECT
public:
    void yesButtonClick() { closeWithButton(1); }
    void noButtonClick() { closeWithButton(0); }

    QLabel *messageField() const { return _sheetMessageTextField; }
    QAbstractButton *dontShowAgainButton() const { return _sheetDontShowAgainButton; }

protected:
    using TLSheetController::TLSheetController;

    // Takes the interface file's controls once it is set up, and connects the buttons.
    void bindControls(QLabel *message, QAbstractButton *dontShowAgain, QAbstractButton *yes,
                      QAbstractButton *no);
    QWidget *initialFirstResponder() const override;
    void closeRequested() override { noButtonClick(); }
    // The sheet has ended with `button` (1 Yes, 0 No); modal mode has been left.
    virtual void removalSheetDidEnd(int button, bool dontShowAgain) = 0;

private:
    void closeWithButton(int button);

    QLabel *_sheetMessageTextField = nullptr;
    QAbstractButton *_sheetDontShowAgainButton = nullptr;
    QAbstractButton *_yesButton = nullptr;
};
