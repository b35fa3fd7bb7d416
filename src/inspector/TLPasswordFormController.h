#pragma once

#include "inspector/TLEditRecordFormController.h"
#include "inspector/TLPopUpPasswordGenController.h"

class QPushButton;

// The login form: user name, password (with the generator pop-up beside it) and web address
// (with a button that opens it in the browser and fills in the login).
class TLPasswordFormController : public TLEditRecordFormController, public TLPopUpPasswordGenDelegate
{
    Q_OBJECT
public:
    TLPasswordFormController();
    ~TLPasswordFormController() override;

    void windowWillHide() override;

    // The generator button: a new password, and the pop-up placed beside the button.
    void generatePassword();
    // The go button: opens the address with the user name and password on screen.
    void openURL();
    void popUpPasswordGenUsePassword(TLPopUpPasswordGenController *controller,
                                     const BHSecureString *password) override;

    // The address opened for a web-address text: the text itself when it starts with a
    // scheme and "://" (any case), else "http://" and the text.
    static QString addressForURLText(const QString &text);

    TLPopUpPasswordGenController &passwordGenerator() { return *_passwordGenController; }
    QPushButton *urlGotoButton() const { return _urlGotoButton; }

protected:
    void didLoadRecord(const VaultRecord &record) override;
    void controlTextDidChange(QLineEdit *field) override;
    void didAttach() override;
    void willDetach() override;

private:
    void updateGoButton();

    std::unique_ptr<TLPopUpPasswordGenController> _passwordGenController;
    QLineEdit *_usernameTextField;
    QLineEdit *_passwordTextField;
    QLineEdit *_urlTextField;
    QPushButton *_genPasswordButton;
    QPushButton *_urlGotoButton;
};
