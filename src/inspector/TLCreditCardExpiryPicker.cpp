/*
 * Draws the month and year boxes and turns clicks, keys and typed digits into a choice. Every user
 * path ends in chooseMonth() or chooseYear(), which store the value and report it through
 * didChange(); setMonth() and setYear() only store and repaint, so loading a card does not call
 * the delegate. Lists are rebuilt from the current state when needed, with the empty item at index
 * 0, which makes a month's index its number. _focusedPart decides which box the keys act on, and
 * _typedDigits holds a number being typed until the focus, the part or a step ends it.
 */
#include "inspector/TLCreditCardExpiryPicker.h"

#include "platform/core/L10n.h"
#include "platform/gui/Image.h"
#include "vault/VaultDatabase.h"
#include "widgets/HUDColors.h"
#include "widgets/HUDSliceDrawing.h"
#include "widgets/MenuItemText.h"

#include <QDate>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QString kLeft = QStringLiteral("ccExpiryPickerLeft.png");
const QString kMid = QStringLiteral("ccExpiryPickerMid.png");
const QString kRight = QStringLiteral("ccExpiryPickerRight.png");
const QString kJoin = QStringLiteral("ccExpiryPickerJoin.png");
} // namespace

TLCreditCardExpiryPicker::TLCreditCardExpiryPicker(QWidget *parent)
    : QWidget(parent), _defaultMinYear(unsigned(QDate::currentDate().year())), _minYear(_defaultMinYear)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TLCreditCardExpiryPicker::setMonth(unsigned month)
{
    if (month > 12 || month == _month)
        return;
    _month = month;
    update();
}

void TLCreditCardExpiryPicker::setYear(unsigned year)
{
    if (year == _year)
        return;
    _year = year;
    // If this year is 2025, setYear(2021) makes 2021 the first year and the list runs 2021 to
    // 2030; a following setYear(2028) puts the first year back to 2025.
    setMinYear(year != 0 && year < _minYear ? year : _defaultMinYear);
    update();
}

QStringList TLCreditCardExpiryPicker::monthTitles() const
{
    QStringList titles{QString()};
    for (unsigned m = 1; m <= 12; ++m)
        titles << VaultDatabase::localizedNameOfCreditCardExpiryMonth(m);
    return titles;
}

// The run is stretched backwards for a year before _minYear without losing its end: with _minYear
// 2025, ten years and _year 2023, it starts at 2023 and counts 12, still ending at 2034. A year of
// 2040 lies past that end and is added as a single last item.
QStringList TLCreditCardExpiryPicker::yearTitles() const
{
    unsigned first = _minYear;
    unsigned count = _numAdvanceYears;
    if (_year != 0 && _year < _minYear) {
        first = _year;
        count += _minYear - _year;
    }
    QStringList titles{QString()};
    for (unsigned i = 0; i < count; ++i)
        titles << QString::number(first + i);
    // A stored year past the run stays choosable.
    if (_year != 0 && _year >= first + count)
        titles << QString::number(_year);
    return titles;
}

void TLCreditCardExpiryPicker::resizeEvent(QResizeEvent *) { layOutBoxes(); }

// Whole-pixel widths with a gap of 2 between the boxes: at width 210 the month gets floor(121.8) =
// 121, and the year starts at 123 and gets 87.
void TLCreditCardExpiryPicker::layOutBoxes()
{
    const QRectF b = rect();
    const qreal monthWidth = std::floor(0.58 * b.width());
    _monthRect = QRectF(b.x(), b.y(), monthWidth, b.height());
    _yearRect = QRectF(_monthRect.right() + 2, b.y(), std::floor(b.width() - (monthWidth + 2)), b.height());
}

void TLCreditCardExpiryPicker::paintEvent(QPaintEvent *)
{
    layOutBoxes();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Canvas canvas(painter, *this, true);
    const Image right = Image::named(kRight);
    const qreal rightWidth = right.size().width();
    // Each box is a pop-up whether or not it holds a choice; an empty one names what it holds
    // in the placeholder colour of the fields.
    const auto drawBox = [&](const QRectF &box, const QString &title, const QString &placeholder) {
        HUDSliceDrawing::drawThreeSlice(canvas, box, kLeft, kMid, kRight, 1.0f);
        painter.setFont([] {
            QFont f = HUDSliceDrawing::titleFont();
            f.setPixelSize(13);
            return f;
        }());
        painter.setPen(title.isEmpty() ? HUDColors::placeholderText() : QColor(Qt::white));
        // Leaves 9 at the left and the width of the right slice free, so that a long title is
        // elided before it reaches the slice.
        const QRectF textRect(box.x() + 9, box.y(), box.width() - (9 + rightWidth), box.height());
        const QString shown = painter.fontMetrics().elidedText(title.isEmpty() ? placeholder : title, Qt::ElideRight,
                                                               int(textRect.width()));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    };
    drawBox(_monthRect, _month ? VaultDatabase::localizedNameOfCreditCardExpiryMonth(_month) : QString(),
            L10n::localized(QStringLiteral("Month")));
    drawBox(_yearRect, _year ? QString::number(_year) : QString(), L10n::localized(QStringLiteral("Year")));
    Image join = Image::named(kJoin);
    join.setFlipped(true);
    // Drawn after both boxes because it overlaps the month box by 10 and covers the gap.
    join.drawAtPoint(canvas, QPointF(_monthRect.right() - 10, _monthRect.y()), 2);
    if (hasFocus()) {
        const QRectF box = _focusedPart == Part::Month ? _monthRect : _yearRect;
        HUDSliceDrawing::drawFocusRing(painter, box.adjusted(1, 1, -1, -1), 5);
    }
}

// Tab has to be caught here: QWidget::event() uses it to move the focus on before keyPressEvent()
// would see it. Returning true keeps the focus in the picker; in all other cases the base class
// moves it or passes the key on.
bool TLCreditCardExpiryPicker::event(QEvent *event)
{
    // Tab goes from the month to the year before it leaves, Shift+Tab the other way.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)
            && _focusedPart == Part::Month) {
            focusPart(Part::Year);
            return true;
        }
        if (plain && key->key() == Qt::Key_Backtab && _focusedPart == Part::Year) {
            focusPart(Part::Month);
            return true;
        }
    }
    return QWidget::event(event);
}

// Other reasons, such as a click or a closing list, leave the focused part as it was.
void TLCreditCardExpiryPicker::focusInEvent(QFocusEvent *event)
{
    // Entered backwards, the year is the part next to where the focus came from.
    if (event->reason() == Qt::BacktabFocusReason)
        _focusedPart = Part::Year;
    else if (event->reason() == Qt::TabFocusReason)
        _focusedPart = Part::Month;
    _typedDigits.clear();
    QWidget::focusInEvent(event);
    update();
}

void TLCreditCardExpiryPicker::focusOutEvent(QFocusEvent *event)
{
    _typedDigits.clear();
    QWidget::focusOutEvent(event);
    update();
}

void TLCreditCardExpiryPicker::focusPart(Part part)
{
    _focusedPart = part;
    _typedDigits.clear();
    update();
}

void TLCreditCardExpiryPicker::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        focusPart(Part::Month);
        return;
    case Qt::Key_Right:
        focusPart(Part::Year);
        return;
    case Qt::Key_Up:
        stepFocusedPart(-1);
        return;
    case Qt::Key_Down:
        // Plain Down steps; with Alt it falls through and opens the list.
        if (!alt) {
            stepFocusedPart(1);
            return;
        }
        [[fallthrough]];
    case Qt::Key_Space:
    case Qt::Key_F4:
        if (_focusedPart == Part::Month)
            popUpMonthList();
        else
            popUpYearList();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isDigit()) {
        typeDigit(text.at(0).digitValue());
        return;
    }
    QWidget::keyPressEvent(event);
}

void TLCreditCardExpiryPicker::stepFocusedPart(int steps)
{
    _typedDigits.clear();
    const QStringList titles = _focusedPart == Part::Month ? monthTitles() : yearTitles();
    const int current = _focusedPart == Part::Month ? int(_month) : yearIndex(titles);
    // Clamping stops at the ends: Down on December gives min(13, 12) = 12, which chooseMonth()
    // takes as no change. With no year set the index is 0, so Down picks the first year offered.
    chooseInFocusedPart(std::clamp(current + steps, 0, int(titles.size()) - 1));
}

// Each digit takes effect at once, so one typed number can report several changes. For the month,
// 1 picks January, a following 2 makes 12 and picks December, and a 3 after that starts afresh
// with March. For years 2025 to 2034, typing 2, 0, 3, 1 picks 2025, 2025, 2030 and 2031.
void TLCreditCardExpiryPicker::typeDigit(int digit)
{
    // The digits typed so far and this one, when they still name an item; else this one alone.
    const QStringList titles = _focusedPart == Part::Month ? monthTitles() : yearTitles();
    const auto indexFor = [&](const QString &digits) -> int {
        if (_focusedPart == Part::Month) {
            const int month = digits.toInt();
            return month >= 1 && month <= 12 ? month : -1;
        }
        for (int i = 1; i < titles.size(); ++i)
            if (titles.at(i).startsWith(digits))
                return i;
        return -1;
    };
    QString digits = _typedDigits + QString::number(digit);
    int index = indexFor(digits);
    if (index < 0) {
        digits = QString::number(digit);
        index = indexFor(digits);
    }
    // A digit that names nothing even alone, such as 0 for the month, clears the buffer and leaves
    // the choice unchanged.
    _typedDigits = index < 0 ? QString() : digits;
    if (index >= 0)
        chooseInFocusedPart(index);
}

void TLCreditCardExpiryPicker::chooseInFocusedPart(int index)
{
    if (_focusedPart == Part::Month)
        chooseMonth(unsigned(index));
    else
        chooseYear(yearTitles().value(index).toUInt()); // 0 for the empty item
}

int TLCreditCardExpiryPicker::yearIndex(const QStringList &titles) const
{
    // indexOf() gives -1 for a year that is not in the list; max() turns that into the empty item.
    return _year ? std::max(0, int(titles.indexOf(QString::number(_year)))) : 0;
}

void TLCreditCardExpiryPicker::chooseMonth(unsigned month)
{
    if (month == _month)
        return;
    _month = month;
    didChange();
}

// Leaves _minYear alone, unlike setYear(): if a stored 2021 is the first year, it stays in the
// list after 2026 is chosen.
void TLCreditCardExpiryPicker::chooseYear(unsigned year)
{
    if (year == _year)
        return;
    _year = year;
    didChange();
}

// The part is focused before its list opens, so the keys act on the clicked box once the list
// closes. A press in the gap does nothing.
void TLCreditCardExpiryPicker::mousePressEvent(QMouseEvent *event)
{
    layOutBoxes();
    const QPointF at = event->position();
    if (_monthRect.contains(at)) {
        focusPart(Part::Month);
        popUpMonthList();
    } else if (_yearRect.contains(at)) {
        focusPart(Part::Year);
        popUpYearList();
    }
}

void TLCreditCardExpiryPicker::popUpMonthList()
{
    layOutBoxes();
    // -1 means the list was dismissed and the month stays; 0 is the empty item and clears it.
    const int chosen = popUpList(monthTitles(), int(_month), _monthRect);
    if (chosen >= 0)
        chooseMonth(unsigned(chosen));
}

void TLCreditCardExpiryPicker::popUpYearList()
{
    layOutBoxes();
    // One copy of the titles serves both the menu and the lookup below, so the chosen index still
    // fits if the year changes while the list is open.
    const QStringList titles = yearTitles();
    const int chosen = popUpList(titles, yearIndex(titles), _yearRect);
    if (chosen >= 0)
        chooseYear(titles.at(chosen).toUInt()); // 0 for the empty item
}

int TLCreditCardExpiryPicker::popUpList(const QStringList &titles, int selected, const QRectF &box)
{
    QMenu menu(this);
    QList<QAction *> actions;
    for (const QString &title : titles) {
        QAction *action = MenuItemText::addItem(menu, title.isEmpty() ? QStringLiteral(" ") : title);
        action->setCheckable(true);
        // The action is not in the list yet, so the list's size is this item's index.
        action->setChecked(actions.size() == selected);
        actions << action;
    }
    QAction *current = selected >= 0 && selected < actions.size() ? actions.at(selected) : nullptr;
    menu.setMinimumWidth(int(box.width()));
    // exec() blocks until the list closes. Passing the current action places that item, not the
    // top of the menu, over the box.
    QAction *chosen = menu.exec(mapToGlobal(box.topLeft().toPoint()), current);
    return chosen ? int(actions.indexOf(chosen)) : -1;
}

// Called after the new value is stored, so the delegate can read it through month() and year().
void TLCreditCardExpiryPicker::didChange()
{
    update();
    if (_delegate)
        _delegate->creditCardExpiryPickerDidChange(this);
}
