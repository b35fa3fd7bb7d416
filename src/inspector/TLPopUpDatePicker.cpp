/*
 * Loads a calendar window, colours it for the dark look and ties it to one text field at a time.
 * Attaching a field turns its text into the calendar's selection; picking a day sends it back
 * through selectDate, which updates the field, then the delegate, then starts the fade. Close
 * requests and loss of activation both end in hide, so the one window is reused until the picker
 * is destroyed.
 */
#include "inspector/TLPopUpDatePicker.h"

#include "app/TLBundle.h"
#include "app/TLControllerWindow.h"
#include "inspector/TLShortDateFormat.h"
#include "inspector/TLWindowFader.h"

#include "ui_PopUpDatePicker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>

namespace {
const QString kNibName = QStringLiteral("PopUpDatePicker");

// The calendar's month arrows in the dark look's white (Qt's own are green).
QIcon whiteArrow(bool left)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    // The two triangles mirror each other across the 16-pixel width: x becomes 16 - x, so the left
    // tip at 4 becomes the right tip at 12 and the base moves from 11 to 5.
    const QPolygonF arrow = left ? QPolygonF({QPointF(11, 3), QPointF(4, 8), QPointF(11, 13)})
                                 : QPolygonF({QPointF(5, 3), QPointF(12, 8), QPointF(5, 13)});
    painter.drawPolygon(arrow);
    return QIcon(pixmap);
}

void darkenCalendar(QCalendarWidget *calendar)
{
    // These object names belong to Qt's own calendar, not to the interface file. If one is not
    // found, that arrow just keeps its default icon.
    if (auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setIcon(whiteArrow(true));
    if (auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(whiteArrow(false));
    QTextCharFormat weekend;
    weekend.setForeground(QColor(255, 150, 140));
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
}
} // namespace

TLPopUpDatePicker::TLPopUpDatePicker()
{
    TLBundle::ensureUiNib<Ui::PopUpDatePicker, TLControllerWindow>(kNibName);
    std::unique_ptr<QWidget> top = TLBundle::loadWithTopLevelObjectsNibNamed(kNibName, this);
    auto *window = qobject_cast<TLControllerWindow *>(top.get());
    _datePicker = window ? window->findChild<QCalendarWidget *>(QStringLiteral("datePicker")) : nullptr;
    // This one test covers both a top-level widget of another class and a missing calendar. The
    // widget still belongs to top here, so the throw frees it.
    if (!_datePicker)
        throw std::runtime_error(TLBundle::loadErrorReason(kNibName).toStdString());
    // top and window point to the same object, so top must let go before _window takes it, or it
    // would be deleted twice.
    top.release();
    _window.reset(window);
    darkenCalendar(_datePicker);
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
    // The fader was given the window and is a child of this object. Left to the QObject
    // destructor, it would go only after the _window member had been destroyed.
    delete _fader;
    _fader = nullptr;
}

QWidget *TLPopUpDatePicker::window() const { return _window.get(); }

void TLPopUpDatePicker::attachToTextField(QLineEdit *field)
{
    detachFromTextField();
    _textField = field;
    // Attaching null only unbinds; the calendar keeps the date it had.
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
    // The field is held by a QPointer, which turns null if the field is destroyed while the pop-up
    // is open. The delegate is told even then.
    if (_textField)
        _textField->setText(TLShortDateFormat::stringFromDate(_datePicker->selectedDate()));
    if (_delegate)
        _delegate->popUpDatePickerDidModifyTextFieldString(this);
    hide();
}

bool TLPopUpDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // The visibility test keeps a window that is already hidden from starting another fade.
    if (watched == _window.get() && event->type() == QEvent::WindowDeactivate && _window->isVisible())
        hide();
    return QObject::eventFilter(watched, event);
}
