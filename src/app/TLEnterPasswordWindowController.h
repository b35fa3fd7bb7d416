#pragma once

#include "app/TLWindowController.h"
#include "vault/BHSecureString.h"

#include <QtGlobal>

class QLineEdit;
class QPushButton;
class TLEnterPasswordWindowController;

// Why the Enter Password window closed: {0, 1} unlocked, {0, 0} cancelled, {1, 0} too many
// wrong passwords (lock-out).
struct EnterPasswordWindowCloseInfo
{
    qint32 reason = 0; // 0 closed, 1 too many wrong passwords
    qint32 result = 0; // 0 cancelled, 1 unlocked (for reason 0)
    bool operator==(const EnterPasswordWindowCloseInfo &) const = default;
};

// The Enter Password window's questions and reports, in the order the window sends them.
// A delegate that leaves a question unanswered gets the default: every password is wrong,
// and wrong passwords never close the window.
class TLEnterPasswordWindowDelegate
{
public:
    virtual ~TLEnterPasswordWindowDelegate() = default;
    virtual bool enterPasswordWindowIsPasswordCorrect(const BHSecureString &password)
    {
        Q_UNUSED(password);
        return false;
    }
    virtual void enterPasswordWindowHasCorrectPassword(const BHSecureString &password,
                                                       TLEnterPasswordWindowController *controller)
    {
        Q_UNUSED(password);
        Q_UNUSED(controller);
    }
    // true: close the window for a lock-out once the alert is dismissed.
    virtual bool enterPasswordWindowHasIncorrectPassword(const BHSecureString &password,
                                                         quint32 numPriorFailedAttempts,
                                                         TLEnterPasswordWindowController *controller)
    {
        Q_UNUSED(password);
        Q_UNUSED(numPriorFailedAttempts);
        Q_UNUSED(controller);
        return false;
    }
    virtual void enterPasswordWindowDidClose(TLEnterPasswordWindowController *controller,
                                             EnterPasswordWindowCloseInfo info, bool passwordCorrect)
    {
        Q_UNUSED(controller);
        Q_UNUSED(info);
        Q_UNUSED(passwordCorrect);
    }
};

// The window of every unlock (interface file "EnterPassword"). It asks its delegate whether
// a password is right, counts wrong ones in the current showing, shows "Incorrect Password"
// and closes with the record of why. The typed password leaves the field as soon as it is
// read and travels as a BHSecureString.
class TLEnterPasswordWindowController : public TLWindowController
{
    Q_OBJECT
public:
    explicit TLEnterPasswordWindowController(QObject *parent = nullptr);
    ~TLEnterPasswordWindowController() override;

    TLEnterPasswordWindowDelegate *delegate() const { return _delegate; }
    void setDelegate(TLEnterPasswordWindowDelegate *delegate) { _delegate = delegate; }

    quint32 numFailedAttempts() const { return _numFailedAttempts; }
    void resetNumFailedAttempts() { _numFailedAttempts = 0; }

    // Unlock is enabled exactly while the password field holds text.
    void updateUnlockButton();

    void unlock();
    void cancel();

    void showInvalidPasswordAlert();
    void invalidPasswordAlertDidEnd(int returnCode);
    void closeWindowWithInfo(EnterPasswordWindowCloseInfo info, bool passwordCorrect);

protected:
    void windowDidLoad() override;
    void refreshWindowContents() override { updateUnlockButton(); }
    bool windowShouldClose() override;

private:
    TLEnterPasswordWindowDelegate *_delegate = nullptr;
    quint32 _numFailedAttempts = 0;
    bool _windowNeedsToCloseDueToFailedAttempts = false;
    QLineEdit *_passwordTextField = nullptr;
    QPushButton *_unlockButton = nullptr;
};
