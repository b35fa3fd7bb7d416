#include "inspector/TLPopUpDatePicker.h"

#include "app/TLBundle.h"
#include "app/TLControllerWindow.h"
#include "inspector/TLShortDateFormat.h"
#include "inspector/TLWindowFader.h"

#include "ui_PopUpDatePicker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>

namespace {
const QString kNibName = QStringLiteral("PopUpDatePicker");
}

TLPopUpDatePicker::TLPopUpDatePicker()
{
    TLBundle::ensureUiNib<Ui::PopUpDatePicker, TLControllerWindow>(kNibName);
    std::unique_ptr<QWidget> top = TLBundle::loadWithTopLevelObjectsNibNamed(kNibName, this);
    auto *window = qobject_cast<TLControllerWindow *>(top.get());
    _datePicker = window ? window->findChild<QCalendarWidget *>(QStringLiteral("datePicker")) : nullptr;
    if (!_datePicker)
        throw std::runtime_error(TLBundle::loadErrorReason(kNibName).toStdString());
    top.release();
    _window.reset(window);
    _window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    _window->setWindowOpacity(0.0);
    _window->shouldClose = [this] {
        hide();
        return false;
    };
    _window->installEventFilter(this);
    _fader = new TLWindowFader(_window.get(), this);
    connect(_datePicker, &QCalendarWidget::clicked, this, [this] { selectDate(); });
    connect(_datePicker, &QCalendarWidget::activated, this, [this] { selectDate(); });
}

TLPopUpDatePicker::~TLPopUpDatePicker()
{
    // The window deactivates as it goes; that must not reach a half-destroyed picker.
    _window->removeEventFilter(this);
    detachFromTextField();
    delete _fader;
    _fader = nullptr;
}

QWidget *TLPopUpDatePicker::window() const { return _window.get(); }

void TLPopUpDatePicker::attachToTextField(QLineEdit *field)
{
    detachFromTextField();
    _textField = field;
    if (field)
        setDateString(field->text());
}

void TLPopUpDatePicker::detachFromTextField() { _textField = nullptr; }

void TLPopUpDatePicker::setDate(const QDate &date) { _datePicker->setSelectedDate(date); }

void TLPopUpDatePicker::setDateString(const QString &text)
{
    const QDate date = TLShortDateFormat::dateFromString(text);
    setDate(date.isValid() ? date : QDate::currentDate());
}

void TLPopUpDatePicker::show()
{
    _fader->fadeIn();
    _datePicker->setFocus();
}

void TLPopUpDatePicker::hide() { _fader->fadeOut(); }

void TLPopUpDatePicker::selectDate()
{
    if (_textField)
        _textField->setText(TLShortDateFormat::stringFromDate(_datePicker->selectedDate()));
    if (_delegate)
        _delegate->popUpDatePickerDidModifyTextFieldString(this);
    hide();
}

bool TLPopUpDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window.get() && event->type() == QEvent::WindowDeactivate && _window->isVisible())
        hide();
    return QObject::eventFilter(watched, event);
}
