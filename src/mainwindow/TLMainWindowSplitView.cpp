/*
 * Lets the user drag a divider from inside a pane, not just from its thin handle. Widgets added to
 * a pane come under this object's event filter, which catches a left press on them, asks which
 * divider the point belongs to and then steers that divider until the release. A divider is
 * numbered after the pane before it, so divider 0 lies between panes 0 and 1 and is Qt's handle 1.
 * Each move makes the splitter signal, and that signal writes the state to the preferences under
 * the autosave name.
 */
#include "mainwindow/TLMainWindowSplitView.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/TLGripView.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "widgets/HUDColors.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

class DividerHandle final : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), TLMainWindowSplitView::dividerColor());
    }
};

} // namespace

TLMainWindowSplitView::TLMainWindowSplitView(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("MainWindowSplitView"));
    setHandleWidth(1);
    setChildrenCollapsible(false);
    // Drags run by the event filter are saved too, since moveSplitter() emits this signal.
    connect(this, &QSplitter::splitterMoved, this, [this] { saveState(); });
}

// The preference is read on each call, so a handle takes on a new theme's colour at its next
// repaint.
QColor TLMainWindowSplitView::dividerColor()
{
    if (TLAppPrefs::defaultPrefs().vaultTheme() != 0)
        return QColor::fromRgbF(0.35f, 0.35f, 0.35f, 1.0f);
    return HUDColors::darkGray();
}

QSplitterHandle *TLMainWindowSplitView::createHandle() { return new DividerHandle(orientation(), this); }

void TLMainWindowSplitView::setAutosaveName(const QString &name)
{
    _autosaveName = name;
    // The state applies to the panes already present, so the panes must be added before the name
    // is set.
    const QByteArray saved = TLAppPrefs::defaultPrefs().savedWindowFrame(name);
    if (!saved.isEmpty())
        restoreState(saved);
}

void TLMainWindowSplitView::saveState() const
{
    // Without a name nothing is stored. The qualified call is needed because this method hides the
    // base class's function of the same name.
    if (!_autosaveName.isEmpty())
        TLAppPrefs::defaultPrefs().setSavedWindowFrame(_autosaveName, QSplitter::saveState());
}

// The grip is tested first, then the leading strip, then the trailing one. With pane 0 at x 0 to
// 159 and pane 1 starting at 161, x 155 to 159 and x 161 to 165 both give divider 0. The outer
// edges of the first and last pane have no divider and give -1.
int TLMainWindowSplitView::dividerIndexForPoint(const QPoint &point, int paneIndex) const
{
    QWidget *pane = widget(paneIndex);
    if (!pane)
        return -1;
    const QRect frame = pane->geometry();
    const bool sideBySide = orientation() == Qt::Horizontal;
    const QRect leading = sideBySide ? QRect(frame.left(), frame.top(), kEdgeStrip, frame.height())
                                     : QRect(frame.left(), frame.top(), frame.width(), kEdgeStrip);
    // QRect::right() is the last pixel inside, hence the + 1: for a right of 159 the strip starts
    // at 155.
    const QRect trailing = sideBySide
                               ? QRect(frame.right() - kEdgeStrip + 1, frame.top(), kEdgeStrip, frame.height())
                               : QRect(frame.left(), frame.bottom() - kEdgeStrip + 1, frame.width(), kEdgeStrip);
    if (paneIndex == 0) {
        if (auto *categories = qobject_cast<TLMainWindowCategoryView *>(pane)) {
            QWidget *grip = categories->gripView();
            const QRect gripRect(grip->mapTo(this, QPoint(0, 0)), grip->size());
            if (gripRect.contains(point))
                return paneIndex;
        }
    }
    if (leading.contains(point) && paneIndex > 0)
        return paneIndex - 1;
    if (trailing.contains(point) && paneIndex < count() - 1)
        return paneIndex;
    return -1;
}

// A press goes to the innermost widget under the pointer, so the whole tree below a pane needs the
// filter, not just the pane.
void TLMainWindowSplitView::watchTree(QObject *object)
{
    if (!object->isWidgetType() || qobject_cast<QSplitterHandle *>(object))
        return;
    object->removeEventFilter(this);
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watchTree(child);
}

// Climbs to the ancestor that is a direct child of the splitter; an object outside the splitter
// runs out of parents and gives -1.
int TLMainWindowSplitView::paneIndexOf(QObject *object) const
{
    while (object && object->parent() != this)
        object = object->parent();
    return object && object->isWidgetType() ? indexOf(static_cast<QWidget *>(object)) : -1;
}

void TLMainWindowSplitView::childEvent(QChildEvent *event)
{
    QSplitter::childEvent(event);
    // Mouse-downs anywhere in a pane, inside its controls too, may start a divider drag.
    if (event->added())
        watchTree(event->child());
}

bool TLMainWindowSplitView::eventFilter(QObject *watched, QEvent *event)
{
    // Controls created after their pane was added are picked up here.
    if (event->type() == QEvent::ChildAdded)
        watchTree(static_cast<QChildEvent *>(event)->child());
    const int paneIndex = paneIndexOf(watched);
    if (paneIndex < 0)
        return QSplitter::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The event's own position is relative to the watched widget, so it goes through global
        // coordinates to reach the splitter's.
        const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
        _draggedDivider = dividerIndexForPoint(at, paneIndex);
        if (_draggedDivider < 0)
            break;
        // The divider's handle sits right of the pane before it.
        _dragOffset = at.x() - handle(_draggedDivider + 1)->geometry().left();
        // Consuming the press keeps the control under the pointer from reacting to a divider drag.
        return true;
    }
    case QEvent::MouseMove: {
        if (_draggedDivider < 0)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
        moveSplitter(at.x() - _dragOffset, _draggedDivider + 1);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (_draggedDivider < 0)
            break;
        _draggedDivider = -1;
        return true;
    default:
        break;
    }
    return QSplitter::eventFilter(watched, event);
}
