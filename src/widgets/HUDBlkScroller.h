#pragma once

#include <QRect>
#include <QScrollBar>

// A dark vertical scroller drawn from its images: the track, the two arrows (together at the
// bottom below a cap at the top end, or one at each end) and a three-part knob. A horizontal
// or square scroller keeps the platform's look. Its parts' geometry comes from
// HUDBlkScrollerStyle, so that clicks and drags follow what is drawn.
class HUDBlkScroller : public QScrollBar {
    Q_OBJECT
public:
    // The parts of a scroller, numbered as our drawing names them.
    enum Part { NoPart = 0, KnobPart = 2, DecrementLinePart = 4, IncrementLinePart = 5 };

    explicit HUDBlkScroller(QWidget *parent = nullptr);
    explicit HUDBlkScroller(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Both arrows together at the bottom (the default), or the up arrow at the top end.
    bool arrowsTogether() const { return _arrowsTogether; }
    void setArrowsTogether(bool together);

    // The rectangle of a part in the scroller's coordinates (empty for other numbers).
    QRect rectForPart(Part part) const;
    // The part being pressed, NoPart when none (or while the pointer is off the pressed arrow).
    Part hitPart() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setUp();
    Part partAt(const QPoint &point) const;
    bool _arrowsTogether = true;
    Part _pressedPart = NoPart;
    bool _pointerOutsidePressedPart = false;
};
