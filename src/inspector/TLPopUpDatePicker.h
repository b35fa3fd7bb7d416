#pragma once

#include <QDate>
#include <QObject>
#include <QLineEdit>
#include <QPointer>

#include <memory>

class QCalendarWidget;
class QLineEdit;
class TLControllerWindow;
class TLPopUpDatePicker;
class TLWindowFader;

class TLPopUpDatePickerDelegate
{
public:
    virtual ~TLPopUpDatePickerDelegate() = default;
    // The bound field's text was replaced by the chosen date.
    virtual void popUpDatePickerDidModifyTextFieldString(TLPopUpDatePicker *picker) = 0;
};

// A calendar in a small frameless window, bound to a date field: choosing a day writes it
// into the field in the short date form and fades the pop-up out. Leaving the pop-up (a click
// anywhere else) or Escape fades it out without touching the field. Main thread only.
class TLPopUpDatePicker : public QObject
{
    Q_OBJECT
public:
    // Raises std::runtime_error "Error loading PopUpDatePicker NIB" when its interface file
    // does not load.
    TLPopUpDatePicker();
    ~TLPopUpDatePicker() override;

    void setDelegate(TLPopUpDatePickerDelegate *delegate) { _delegate = delegate; }
    QWidget *window() const;
    QCalendarWidget *calendar() const { return _datePicker; }

    // Binds the field (unbinding any other) and shows the date of its text.
    void attachToTextField(QLineEdit *field);
    void detachFromTextField();
    QLineEdit *textField() const { return _textField; }

    void setDate(const QDate &date);
    // Text that does not read as a date shows today.
    void setDateString(const QString &text);

    void show();
    void hide();

    // The calendar's choice: writes the date into the bound field, tells the delegate, hides.
    void selectDate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<TLControllerWindow> _window;
    QCalendarWidget *_datePicker = nullptr;
    TLPopUpDatePickerDelegate *_delegate = nullptr;
    QPointer<QLineEdit> _textField;
    TLWindowFader *_fader = nullptr;
};
