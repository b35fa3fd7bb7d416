/*
 * Works out where the arrows, groove, knob and page areas of a vertical HUDBlkScroller lie.
 * subControlRect() derives them all from the option in one pass and returns the one asked for, so
 * they fit together without gaps. Other widgets and controls, and scrollers not narrower than
 * high, go to QProxyStyle.
 */
#include "widgets/HUDBlkScrollerStyle.h"

#include "platform/gui/Image.h"
#include "widgets/HUDBlkScroller.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOptionSlider>

HUDBlkScrollerStyle::HUDBlkScrollerStyle() : QProxyStyle() {}

HUDBlkScrollerStyle *HUDBlkScrollerStyle::shared()
{
    // The application owns the style and deletes it as its child. The guarded pointer then turns
    // null, so a later call makes a new style instead of returning a dead one.
    static QPointer<HUDBlkScrollerStyle> style;
    if (!style) {
        style = new HUDBlkScrollerStyle;
        style->setParent(qApp);
    }
    return style;
}

int HUDBlkScrollerStyle::trackWidth()
{
    const qreal w = Image::named(QStringLiteral("blkScrollerVertBk.png")).size().width();
    // Any fraction is cut off. An image less than one wide, such as an empty one, gives the
    // default width.
    return w >= 1 ? int(w) : kDefaultWidth;
}

int HUDBlkScrollerStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                     const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // A missing option counts as vertical; the widget's type and shape still have to match. A null
    // widget fails the cast and goes to the base class.
    const bool vertical = !slider || slider->orientation == Qt::Vertical;
    if (vertical && qobject_cast<const HUDBlkScroller *>(widget)
        && widget->width() < widget->height()) {
        if (metric == PM_ScrollBarExtent)
            return trackWidth();
        if (metric == PM_ScrollBarSliderMin)
            return kMinimumKnobLength;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect HUDBlkScrollerStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                          SubControl subControl, const QWidget *widget) const
{
    const auto *scroller = qobject_cast<const HUDBlkScroller *>(widget);
    const auto *opt = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !scroller || !opt || opt->orientation != Qt::Vertical
        || !(opt->rect.width() < opt->rect.height()))
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    const QRect r = opt->rect;
    const int w = r.width(), h = r.height();
    // In a short scroller the arrows share the height: 20 high gives two arrows of 10 and an empty
    // groove.
    const int a = std::min(kArrowHeight, h / 2);
    QRect decrement, increment, groove;
    if (scroller->arrowsTogether()) {
        increment = QRect(r.x(), r.y() + h - a, w, a);
        decrement = QRect(r.x(), r.y() + h - 2 * a, w, a);
        groove = QRect(r.x(), r.y(), w, h - 2 * a);
    } else {
        decrement = QRect(r.x(), r.y(), w, a);
        increment = QRect(r.x(), r.y() + h - a, w, a);
        groove = QRect(r.x(), r.y() + a, w, h - 2 * a);
    }
    const int grooveLength = std::max(0, groove.height());
    // Widened to 64 bits, because the span between two int limits can exceed an int.
    const qint64 range = qint64(opt->maximum) - opt->minimum;
    int knobLength = grooveLength;
    if (range > 0) {
        // The knob takes the page's share of the whole. With a groove of 168, a range of 0 to 300
        // and a page of 100, it is 168 * 100 / 400 = 42 long. With a maximum of 3000 the result is
        // 5, which is raised to 22.
        knobLength = int(qint64(grooveLength) * opt->pageStep / (range + opt->pageStep));
        // The lower bound is itself held to the groove's length, since std::clamp() needs its low
        // bound no greater than its high one. With no range the knob fills the groove.
        knobLength = std::clamp(knobLength, std::min(kMinimumKnobLength, grooveLength), grooveLength);
    }
    // The knob can travel the groove less its own length: 168 - 42 = 126, so position 150 of 300
    // puts it 63 down.
    const int knobTop = groove.top()
                        + sliderPositionFromValue(opt->minimum, opt->maximum, opt->sliderPosition,
                                                  grooveLength - knobLength, opt->upsideDown);
    const QRect knob(r.x(), knobTop, w, knobLength);
    switch (subControl) {
    case SC_ScrollBarSubLine:
        return decrement;
    case SC_ScrollBarAddLine:
        return increment;
    case SC_ScrollBarGroove:
        return groove;
    case SC_ScrollBarSlider:
        return knob;
    case SC_ScrollBarSubPage:
        return QRect(r.x(), groove.top(), w, knob.top() - groove.top());
    case SC_ScrollBarAddPage:
        // QRect::bottom() is the last row inside, hence the + 1. A knob on rows 63 to 104 in a
        // groove ending at row 167 leaves an area from 105 that is 63 high.
        return QRect(r.x(), knob.bottom() + 1, w, groove.bottom() - knob.bottom());
    default:
        return QRect();
    }
}
