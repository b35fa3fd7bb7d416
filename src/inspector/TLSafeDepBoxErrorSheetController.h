/*
 * Declares a one-button message sheet. The message is only stored when set and reaches the label
 * in openSheet, so a change made while the sheet is open shows at the next opening. The button and
 * a close request take the same path through ok.
 */
#pragma once

#include "app/TLSheetController.h"

#include <QString>

class QLabel;
class QPushButton;
class TLSafeDepBoxErrorSheetDelegate;

// Tells why a box operation failed (interface file "SafeDepositBoxError"), with one OK button.
class TLSafeDepBoxErrorSheetController : public TLSheetController
{
    Q_OBJECT
public:
    static TLSafeDepBoxErrorSheetController *sheetControllerWithModalWindow(QWidget *modalWindow);

    TLSafeDepBoxErrorSheetDelegate *delegate() const { return _delegate; }
    // The delegate is not owned; it must outlive the sheet or be reset to null.
    void setDelegate(TLSafeDepBoxErrorSheetDelegate *delegate) { _delegate = delegate; }
    // Reparenting also hands ownership to the new window, by Qt's parent rule.
    void setModalWindow(QWidget *modalWindow) { setParent(modalWindow); }

    QString messageString() const { return _messageString; }
    void setMessageString(const QString &message) { _messageString = message; }

    // Shows the message ("" when none) and opens the sheet.
    void openSheet();
    void ok() { closeSheetWithButton(0); }

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override;
    void closeRequested() override { ok(); }

private:
    explicit TLSafeDepBoxErrorSheetController(QWidget *modalWindow);
    void closeSheetWithButton(int button);

    TLSafeDepBoxErrorSheetDelegate *_delegate = nullptr;
    QString _messageString;
    QLabel *_messageLabel = nullptr;
    QPushButton *_okButton = nullptr;
};
