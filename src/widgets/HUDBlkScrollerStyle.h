#pragma once

#include <QProxyStyle>

// The geometry of HUDBlkScroller's parts for vertical scrollers (narrower than high): the
// scroller is as wide as its track image; the arrows are kArrowHeight points high, both at the
// bottom (decrement above increment) or one at each end; the knob runs in the rest. Every
// other control and every other scroller keeps the application style's geometry.
class HUDBlkScrollerStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kArrowHeight = 16;
    static constexpr int kMinimumKnobLength = 22;
    static constexpr int kDefaultWidth = 15;

    // The one instance all scrollers share (owned by the application).
    static HUDBlkScrollerStyle *shared();
    // The width of a vertical scroller: its track image's.
    static int trackWidth();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;

private:
    HUDBlkScrollerStyle();
};
