#pragma once

#include "app/TLSheetController.h"

class QLineEdit;
class QPushButton;
class TLChangePasswordSheetDelegate;

// The sheet that asks for the current master password and the new one twice (interface
// file "ChangePassword"). OK is enabled exactly while the current password opens the vault
// that is open and the two new ones are equal and not empty; the current password is tested
// again on every keystroke. The typed passwords leave the fields when the sheet closes.
class TLChangePasswordSheetController : public TLSheetController
{
    Q_OBJECT
public:
    static TLChangePasswordSheetController *sheetControllerForParent(QWidget *parent);
    ~TLChangePasswordSheetController() override;

    TLChangePasswordSheetDelegate *delegate() const { return _delegate; }
    void setDelegate(TLChangePasswordSheetDelegate *delegate) { _delegate = delegate; }

    void openSheet();
    void updateOKButton();

    void okButtonClick();
    void cancelButtonClick();

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override;
    void closeRequested() override { cancelButtonClick(); }

private:
    explicit TLChangePasswordSheetController(QWidget *parent);
    void closeSheetWithButton(int button);

    TLChangePasswordSheetDelegate *_delegate = nullptr;
    QLineEdit *_currPasswordTextField = nullptr;
    QLineEdit *_newPasswordTextField = nullptr;
    QLineEdit *_verifyNewPasswordTextField = nullptr;
    QPushButton *_okButton = nullptr;
};
