#pragma once

#include "app/TLWindowController.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TLChangePasswordProgressWindowController;

class TLChangePasswordProgressWindowDelegate
{
public:
    virtual ~TLChangePasswordProgressWindowDelegate() = default;
    // button 0: Cancel or the close box.
    virtual void changePasswordProgressWindow(TLChangePasswordProgressWindowController &window,
                                              int buttonClicked) = 0;
    virtual void changePasswordProgressWindowDidClose(TLChangePasswordProgressWindowController &)
    {
    }
};

// The window shown while the master password changes (interface file
// "ChangePasswordProgress"): a progress bar, "<n>% Completed" or, once cancelled,
// "Canceling...", and a Cancel button that works once.
class TLChangePasswordProgressWindowController : public TLWindowController
{
    Q_OBJECT
public:
    explicit TLChangePasswordProgressWindowController(QObject *parent = nullptr);
    ~TLChangePasswordProgressWindowController() override;

    TLChangePasswordProgressWindowDelegate *delegate() const { return _delegate; }
    void setDelegate(TLChangePasswordProgressWindowDelegate *delegate) { _delegate = delegate; }

    bool isInCancelMode() const { return _inCancelMode; }
    void setIsInCancelMode(bool inCancelMode);
    unsigned percent() const { return _percent; }
    void setPercent(unsigned percent);

    void updateStatus();
    // Hides the window and tells the delegate.
    void closeWindow();
    void cancelButtonClick();

    // The status text for a state.
    static QString statusText(bool inCancelMode, unsigned percent);

protected:
    void windowDidLoad() override;
    void refreshWindowContents() override { updateStatus(); }
    bool windowShouldClose() override;

private:
    TLChangePasswordProgressWindowDelegate *_delegate = nullptr;
    bool _inCancelMode = false;
    unsigned _percent = 0;
    QProgressBar *_progressIndicator = nullptr;
    QLabel *_statusTextField = nullptr;
    QPushButton *_cancelButton = nullptr;
};
