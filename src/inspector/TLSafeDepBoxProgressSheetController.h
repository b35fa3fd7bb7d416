#pragma once

#include "app/TLSheetController.h"

#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class TLSafeDepBoxProgressSheetDelegate;

// The progress sheet of a box add or extract (interface file "SafeDepositBoxProgress"): a
// header, a message, a bar with its percent and a Cancel button. Cancel only tells the
// delegate; the sheet stays until the operation closes it. It can be hidden while a question
// is asked on the same window and shown again as it was.
class TLSafeDepBoxProgressSheetController : public TLSheetController
{
    Q_OBJECT
public:
    static TLSafeDepBoxProgressSheetController *sheetControllerWithModalWindow(QWidget *modalWindow);

    TLSafeDepBoxProgressSheetDelegate *delegate() const { return _delegate; }
    void setDelegate(TLSafeDepBoxProgressSheetDelegate *delegate) { _delegate = delegate; }
    void setModalWindow(QWidget *modalWindow) { setParent(modalWindow); }

    // Set before the sheet opens.
    void setHeaderLabelString(const QString &text) { _headerLabelString = text; }
    void setMessageLabelString(const QString &text) { _messageLabelString = text; }

    unsigned percent() const { return _percent; }
    // Each refreshes the sheet only when the value changes.
    void setPercent(unsigned percent);
    bool isInCancelMode() const { return _inCancelMode; }
    void setIsInCancelMode(bool inCancelMode);

    void openSheet() { showSheet(); }
    void showSheet();
    // Orders the sheet out (modal mode is left); nothing is reset.
    void hideSheet();
    // hideSheet, then the delegate hears that the sheet closed.
    void closeSheet();

    // The Cancel button.
    void cancel();

    // How often the sheet's controls have been refreshed.
    int statusUpdateCount() const { return _statusUpdates; }

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override;
    void closeRequested() override
    {
        if (!_inCancelMode)
            cancel();
    }

private:
    explicit TLSafeDepBoxProgressSheetController(QWidget *modalWindow);
    void updateStatus();

    TLSafeDepBoxProgressSheetDelegate *_delegate = nullptr;
    bool _inCancelMode = false;
    unsigned _percent = 0;
    QString _headerLabelString;
    QString _messageLabelString;
    int _statusUpdates = 0;

    QLabel *_headerLabel = nullptr;
    QLabel *_messageLabel = nullptr;
    QProgressBar *_progressIndicator = nullptr;
    QLabel *_statusLabel = nullptr;
    QPushButton *_cancelButton = nullptr;
};
