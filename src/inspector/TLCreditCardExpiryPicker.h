#pragma once

#include <QRectF>
#include <QWidget>

class TLCreditCardExpiryPicker;

class TLCreditCardExpiryPickerDelegate
{
public:
    virtual ~TLCreditCardExpiryPickerDelegate() = default;
    // The user changed the month or the year.
    virtual void creditCardExpiryPickerDidChange(TLCreditCardExpiryPicker *picker) = 0;
};

// The card's expiry: a month box and a year box drawn from slices as pop-ups, each opening a
// list to choose from; an empty box names what it holds, dimmed. From the keyboard it is one
// stop of the Tab order with two parts: Tab and Shift+Tab (or Left and Right) move between the
// month and the year, Up and Down step the part with the focus through its list, typed digits
// pick a month or a year, and Space or Alt+Down opens the list. Month 1..12 and the year as a
// plain number; 0 means none for both. The year list offers a run of years from the first year
// (this year, or an older stored year), and a stored year past the run as well.
class TLCreditCardExpiryPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int controlHeight() { return 23; }

    explicit TLCreditCardExpiryPicker(QWidget *parent = nullptr);

    unsigned month() const { return _month; }
    // Ignores values above 12.
    void setMonth(unsigned month);
    unsigned year() const { return _year; }
    // A year older than the first year offered becomes the first; any other resets the first
    // year to this year.
    void setYear(unsigned year);
    unsigned minYear() const { return _minYear; }
    void setMinYear(unsigned year) { _minYear = year; }
    unsigned numberOfAdvanceYearsInPicker() const { return _numAdvanceYears; }
    void setNumberOfAdvanceYearsInPicker(unsigned count) { _numAdvanceYears = count; }
    unsigned defaultMinYear() const { return _defaultMinYear; }

    void setDelegate(TLCreditCardExpiryPickerDelegate *delegate) { _delegate = delegate; }

    // The titles the lists offer, the empty item first.
    QStringList monthTitles() const;
    QStringList yearTitles() const;

    QRectF monthRect() const { return _monthRect; }
    QRectF yearRect() const { return _yearRect; }

    // Opens the month or year list over its box, as a click does.
    void popUpMonthList();
    void popUpYearList();

    // Which box takes the keys while the picker has the focus.
    enum class Part { Month, Year };
    Part focusedPart() const { return _focusedPart; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void layOutBoxes();
    // Pops up `titles` over `box` with item `selected` current; the chosen index or -1.
    int popUpList(const QStringList &titles, int selected, const QRectF &box);
    void didChange();
    void focusPart(Part part);
    // Moves the focused part `steps` items along its list, stopping at the ends.
    void stepFocusedPart(int steps);
    void typeDigit(int digit);
    // Sets the focused part to the item of its list at `index`; reports a change.
    void chooseInFocusedPart(int index);
    // The year's index in the year list `titles` (0, the empty item, for none or one not there).
    int yearIndex(const QStringList &titles) const;
    // Set the month or the year the user chose, reporting a change when it is one.
    void chooseMonth(unsigned month);
    void chooseYear(unsigned year);

    TLCreditCardExpiryPickerDelegate *_delegate = nullptr;
    unsigned _month = 0;
    unsigned _defaultMinYear;
    unsigned _minYear;
    unsigned _numAdvanceYears = 10;
    unsigned _year = 0;
    QRectF _monthRect;
    QRectF _yearRect;
    Part _focusedPart = Part::Month;
    QString _typedDigits;
};
