#pragma once

#include "vault/BHSecureString.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TLControllerWindow;
class TLPopUpPasswordGenController;
class TLWindowFader;

class TLPopUpPasswordGenDelegate
{
public:
    virtual ~TLPopUpPasswordGenDelegate() = default;
    // The user chose to use `password` (null: none).
    virtual void popUpPasswordGenUsePassword(TLPopUpPasswordGenController *controller,
                                             const BHSecureString *password) = 0;
};

// A small window that generates passwords: a strength (25, 15 or 8 characters), whether
// they are pronounceable and whether they hold digits, the generated password (which the user
// may edit) and a button that hands it over. It keeps its last password while hidden; the
// field is wiped when the controller goes. Main thread only.
class TLPopUpPasswordGenController : public QObject
{
    Q_OBJECT
public:
    enum Options : quint32 { Pronounceable = 1, IncludeDigits = 2 };
    using Generator = std::function<std::optional<BHSecureString>(quint32 length, quint32 options)>;

    // Raises std::runtime_error "Error loading PopUpPasswordGenerator NIB" when its interface
    // file does not load.
    TLPopUpPasswordGenController();
    ~TLPopUpPasswordGenController() override;

    void setDelegate(TLPopUpPasswordGenDelegate *delegate) { _delegate = delegate; }
    TLPopUpPasswordGenDelegate *delegate() const { return _delegate; }
    QWidget *window() const;

    // Generates first when the field is empty; then fades in and comes to the front.
    void showWindow();
    void hideWindow();
    void generateNewPassword();
    void usePassword();
    void cancel() { hideWindow(); }

    // 25, 15 and 8 characters for the strength items 0, 1 and 2; 0 for anything else.
    static quint32 lengthForStrengthIndex(int index);
    quint32 options() const;

    // Where passwords come from (the password generator unless a test set one).
    void setGenerator(Generator generator) { _generator = std::move(generator); }

private:
    void updateUsePasswordButton();

    std::unique_ptr<TLControllerWindow> _window;
    QComboBox *_strengthPopUpButton = nullptr;
    QCheckBox *_pronouncableButton = nullptr;
    QCheckBox *_includeDigitsButton = nullptr;
    QLineEdit *_passwordTextField = nullptr;
    QPushButton *_usePasswordButton = nullptr;
    TLPopUpPasswordGenDelegate *_delegate = nullptr;
    TLWindowFader *_fader = nullptr;
    Generator _generator;
};
