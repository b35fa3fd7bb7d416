/*
 * Rebuilds a window's Tab chain from the geometry of its controls. One pass collects the controls
 * that take Tab with their frames in window coordinates, sorts them by top edge, cuts them into
 * rows, sorts each row by left edge and links neighbours. An event filter owned by the window can
 * repeat this on each show event.
 */
#include "platform/gui/TabOrder.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

struct Stop
{
    QWidget *control;
    QRect frame; // the part of the control that shows, in the window's coordinates
};

QRect shownFrame(QWidget *control, QWidget *window)
{
    // A control with no visible region, such as one scrolled out of view, still needs a position,
    // so its whole rectangle stands in.
    QRect visible = control->visibleRegion().boundingRect();
    if (visible.isEmpty())
        visible = control->rect();
    return visible.translated(control->mapTo(window, QPoint(0, 0)));
}

bool takesTab(const QWidget *control, const QWidget *window)
{
    // findChildren also descends into nested top-level windows, which the first test leaves out.
    // isVisibleTo holds even while the window itself is still hidden.
    return control->window() == window && (control->focusPolicy() & Qt::TabFocus)
           && !control->focusProxy() && control->isVisibleTo(window);
}

class ShowWatcher : public QObject
{
public:
    static constexpr const char *kName = "TabOrderShowWatcher";

    explicit ShowWatcher(QWidget *window) : QObject(window)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Show)
            TabOrder::orderAsShown(static_cast<QWidget *>(watched));
        // False lets the window handle its show event as usual.
        return false;
    }
};

} // namespace

namespace TabOrder {

void orderAsShown(QWidget *window)
{
    if (!window)
        return;
    QList<Stop> stops;
    for (QWidget *control : window->findChildren<QWidget *>())
        if (takesTab(control, window))
            stops.append({control, shownFrame(control, window)});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop &a, const Stop &b) { return a.frame.top() < b.frame.top(); });

    // Rows: a control joins the row of the topmost control whose height it overlaps.
    QList<QList<Stop>> rows;
    for (const Stop &stop : stops) {
        // Only the row's first control sets its extent, so overlaps cannot chain: after a first
        // frame with top 10 and height 24, bottom() is 33, so top 33 joins and top 34 starts a new
        // row.
        if (!rows.isEmpty() && stop.frame.top() <= rows.last().first().frame.bottom())
            rows.last().append(stop);
        else
            rows.append({stop});
    }
    QWidget *previous = nullptr;
    for (QList<Stop> &row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](const Stop &a, const Stop &b) { return a.frame.left() < b.frame.left(); });
        for (const Stop &stop : row) {
            if (previous)
                QWidget::setTabOrder(previous, stop.control);
            previous = stop.control;
        }
    }
}

void orderAsShownWhenShown(QWidget *window)
{
    // By name: without a meta-object of its own, findChild<ShowWatcher *> would take any child.
    if (window && !window->findChild<QObject *>(QLatin1String(ShowWatcher::kName), Qt::FindDirectChildrenOnly))
        new ShowWatcher(window);
}

} // namespace TabOrder
