#pragma once

#include "app/TLWindowController.h"
#include "vault/BHSecureString.h"

class QLineEdit;
class QPushButton;
class TLSetPasswordWindowController;

class TLSetPasswordWindowDelegate
{
public:
    virtual ~TLSetPasswordWindowDelegate() = default;
    // button 1 OK, 0 Cancel or the close box; the password goes with Cancel too.
    virtual void setPasswordWindowDidClose(TLSetPasswordWindowController *controller, int button,
                                           const BHSecureString &password)
    {
        Q_UNUSED(controller);
        Q_UNUSED(button);
        Q_UNUSED(password);
    }
};

// The first run's window (interface file "SetPassword"): the new master password typed
// twice. OK is enabled exactly while both fields hold the same, non-empty text. Both fields
// are emptied when the window closes; the password travels as a BHSecureString. The window
// remembers its frame under "SetPasswordWindowFrame".
class TLSetPasswordWindowController : public TLWindowController
{
    Q_OBJECT
public:
    static constexpr const char *kFrameAutosaveName = "SetPasswordWindowFrame";

    explicit TLSetPasswordWindowController(QObject *parent = nullptr);
    ~TLSetPasswordWindowController() override;

    TLSetPasswordWindowDelegate *delegate() const { return _delegate; }
    void setDelegate(TLSetPasswordWindowDelegate *delegate) { _delegate = delegate; }

    void updateOKButton();

    void ok() { closeWindowWithButton(1); }
    void cancel() { closeWindowWithButton(0); }
    void closeWindowWithButton(int button);

protected:
    void windowDidLoad() override;
    void refreshWindowContents() override { updateOKButton(); }
    void placeWindow() override;
    bool windowShouldClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLSetPasswordWindowDelegate *_delegate = nullptr;
    QLineEdit *_passwordTextField = nullptr;
    QLineEdit *_verifyPasswordTextField = nullptr;
    QPushButton *_okButton = nullptr;
    bool _frameAutosave = false;
};
