/*
 * Keeps a plate's direct children in proportion as it is resized, and derives its size hints from
 * its one child. _laidOutSize remembers the size the children were last placed for; resizeEvent()
 * spreads the difference from it, then runs the control's callback.
 */
#include "widgets/HUDBackgroundView.h"

#include <cmath>

HUDBackgroundView::HUDBackgroundView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    _laidOutSize = frame.size();
}

HUDBackgroundView::~HUDBackgroundView()
{
    // The callback was set by the control about to be deleted, so it is dropped first and cannot
    // run during the deletion.
    _afterResize = nullptr;
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

QRect HUDBackgroundView::autoresized(const QRect &child, const QSize &from, const QSize &to)
{
    // margin, size, margin share the change by their part of the old extent
    const auto spread = [](int position, int length, int oldExtent, int newExtent) {
        const double delta = newExtent - oldExtent;
        if (oldExtent <= 0 || delta == 0)
            return std::pair<int, int>(position, length);
        // From 100 to 200, a child at 10 with length 80 moves to 20 with length 160, leaving a
        // right margin of 20.
        const double lead = position + delta * position / oldExtent;
        const double size = length + delta * length / oldExtent;
        return std::pair<int, int>(int(std::lround(lead)), std::max(0, int(std::lround(size))));
    };
    const auto [x, w] = spread(child.x(), child.width(), from.width(), to.width());
    const auto [y, h] = spread(child.y(), child.height(), from.height(), to.height());
    return QRect(x, y, w, h);
}

void HUDBackgroundView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize from = _laidOutSize;
    // A size already noted through noteLaidOutSize() moves no child and runs no callback.
    if (from == size())
        return;
    // Recorded even with autoresizing off, so that turning it on later does not spread old
    // changes.
    _laidOutSize = size();
    if (_autoresizesChildren)
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(autoresized(child->geometry(), from, size()));
    if (_afterResize)
        _afterResize();
}

QWidget *HUDBackgroundView::onlyChild() const
{
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return children.size() == 1 ? children.front() : nullptr;
}

QSize HUDBackgroundView::sizeHint() const
{
    const QWidget *child = onlyChild();
    // The control's own minimum (an interface file's) counts as much as its hints.
    return child ? child->sizeHint().expandedTo(child->minimumSize()) + _hintMargins
                 : QWidget::sizeHint();
}

QSize HUDBackgroundView::minimumSizeHint() const
{
    const QWidget *child = onlyChild();
    return child ? child->minimumSizeHint().expandedTo(child->minimumSize()) + _hintMargins
                 : QWidget::minimumSizeHint();
}
