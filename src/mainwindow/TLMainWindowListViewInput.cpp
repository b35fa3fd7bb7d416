// Mouse, keys, remote moves and file drops of the item list.
#include "mainwindow/TLMainWindowListView.h"

#include "mainwindow/ListViewTables.h"
#include "mainwindow/TLMainWindowListViewDelegate.h"
#include "platform/core/Clock.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

namespace {

bool extendsSelection(Qt::KeyboardModifiers modifiers)
{
    // One of these keys is enough. On macOS Qt reports the Command key as ControlModifier and the
    // Control key as MetaModifier.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
}

// The local paths of a drag, or none when it carries anything but local files.
QStringList droppedLocalFiles(const QMimeData *mime)
{
    QStringList paths;
    if (mime == nullptr || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        // A single non-local URL rejects the whole drag, so the delegate never gets just a part of
        // what was dropped.
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

// ---- mouse ------------------------------------------------------------------------------

void TLMainWindowListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    handleClick(event->position(), 1, extendsSelection(event->modifiers()));
}

void TLMainWindowListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends the second press of a double click here and not to mousePressEvent. The full click
    // handling thus runs twice, once with a count of 1 and once with 2.
    handleClick(event->position(), 2, extendsSelection(event->modifiers()));
}

void TLMainWindowListView::handleClick(const QPointF &point, int clickCount, bool extend)
{
    // The delegate hears of the click before the selection changes, and of a double click only
    // after it, so by then it finds the clicked item selected. A click that misses starts a
    // selection band, unless no item is visible.
    if (_delegate)
        _delegate->mainWindowListViewMouseDidClick(*this);
    // Kept for the whole drag: mouseMoveEvent uses the modifiers of the press, so letting go of
    // the key midway doesn't change how the band selects.
    _commandKeyPressedOnMouseDown = extend;
    const bool hit = selectItemAtPoint(point, !extend);
    if (hit) {
        if (clickCount == 2 && _delegate)
            _delegate->mainWindowListViewItemDoubleClicked(*this);
        return;
    }
    if (numVisibleItems() == 0)
        return;
    // Both corners start at the pressed point, giving an empty band. From here on the mode flag
    // decides whether moves and releases belong to the band.
    _selectionRectX0 = _selectionRectX1 = int(point.x());
    _selectionRectY0 = _selectionRectY1 = int(point.y());
    _modeFlags |= ListViewModeSelectionRect;
    update();
}

void TLMainWindowListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(_modeFlags & ListViewModeSelectionRect)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // This call sets the scroll area that the next one reads, so their order matters. A move
    // outside the view scrolls one step at once; while the pointer rests there, the timer does the
    // scrolling.
    updateSelectionRectScrollAreaForMousePoint(event->position(), _commandKeyPressedOnMouseDown);
    scrollForArea(_selectionRectScrollArea);
}

void TLMainWindowListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!(_modeFlags & ListViewModeSelectionRect)) {
        // Without a band, releases of other buttons are ignored and so go on to the parent widget.
        event->setAccepted(event->button() == Qt::LeftButton);
        return;
    }
    // Only the band ends; the items it selected stay selected. With the flag cleared and the area
    // at -1, a late timer tick would change nothing.
    _modeFlags &= ~ListViewModeSelectionRect;
    _selectionRectScrollArea = -1;
    _selectionRectAutoScrollTimer->stop();
    update();
}

QRectF TLMainWindowListView::normalizedSelectionRect() const
{
    // The second corner may lie on any side of the first: with X0 at 80 and X1 at 30, the band
    // starts at 30 and is 50 wide.
    const int left = std::min(_selectionRectX0, _selectionRectX1);
    const int top = std::min(_selectionRectY0, _selectionRectY1);
    return QRectF(left, top, std::abs(_selectionRectX1 - _selectionRectX0),
                  std::abs(_selectionRectY1 - _selectionRectY0));
}

// Moves the band's free corner to `point`, works out whether the view has to scroll, and selects
// again for the new band. Called for mouse moves and for timer ticks alike.
void TLMainWindowListView::updateSelectionRectScrollAreaForMousePoint(const QPointF &point, bool extend)
{
    if (!(_modeFlags & ListViewModeSelectionRect))
        return;
    _selectionRectX1 = int(point.x());
    _selectionRectY1 = int(point.y());
    const QRectF visible = documentVisibleRect();
    const int top = int(visible.y());
    const int h = int(visible.height());
    // Distance from the top of the visible area, where the edges count as outside. With the top at
    // 200 and a height of 300, a point at 190 gives -10 and area 0 (up), 500 gives 300 and area 1
    // (down), and 350 gives 150 and area -1 (no scrolling).
    const double d = point.y() - top;
    if (d <= 0 || d >= h) {
        _selectionRectScrollArea = d <= 0 ? 0 : 1;
        // A tick has no event to read modifiers from, so it uses this copy.
        _selectionRectAutoScrollCommandKeyDown = extend;
        // A running timer is left alone; restarting it on each mouse move would keep putting off
        // its next tick.
        if (!_selectionRectAutoScrollTimer->isActive())
            _selectionRectAutoScrollTimer->start(0.0002, true, [this] { selectionRectAutoScrollTick(); });
    } else {
        _selectionRectScrollArea = -1;
        _selectionRectAutoScrollTimer->stop();
    }
    updateItemSelectionsForSelectionRect(extend);
    update();
}

void TLMainWindowListView::updateItemSelectionsForSelectionRect(bool extend)
{
    // The second argument is the inverse of `extend`, as with selectItemAtPoint in handleClick.
    selectItemsInRect(normalizedSelectionRect(), !extend);
}

void TLMainWindowListView::scrollDocumentTo(int y)
{
    // QScrollBar limits the value to its own range, so callers may pass a position past the end.
    if (_scrollView && _scrollView->verticalScrollBar())
        _scrollView->verticalScrollBar()->setValue(y);
}

// Scrolls one step of 40 and moves the band's free corner by the same amount, because the document
// slides under a pointer that stays put. From a top of 100, area 0 scrolls to 60. Near an edge the
// view may move less than the corner does; the next move or tick sets the corner back to the real
// pointer position. Returns false when there is nothing to scroll.
bool TLMainWindowListView::scrollForArea(int area)
{
    const int top = int(documentVisibleRect().y());
    if (area == 0) {
        _selectionRectY1 -= 40;
        scrollDocumentTo(std::max(top - 40, 0));
    } else if (area == 1) {
        _selectionRectY1 += 40;
        scrollDocumentTo(int(std::min<double>(top + 40, height())));
    } else {
        return false;
    }
    update();
    return true;
}

void TLMainWindowListView::selectionRectAutoScrollTick()
{
    // The pointer may be at rest, so its place is read from the screen. After each step the same
    // screen position maps to a new point in the document, which is how the band keeps growing.
    // Once the pointer is back inside, the update stops the timer and scrollForArea does nothing.
    const QPointF point = mapFromGlobal(QCursor::pos());
    updateSelectionRectScrollAreaForMousePoint(point, _selectionRectAutoScrollCommandKeyDown);
    scrollForArea(_selectionRectScrollArea);
}

void TLMainWindowListView::wheelEvent(QWheelEvent *event)
{
    // Reported only when the list is taller than its scroll view. The notice goes out before the
    // scroll itself, which happens once the ignored event reaches the scroll area.
    if (_scrollView && _scrollView->verticalScrollBar() && height() > _scrollView->height())
        notifyListDidScroll();
    event->ignore(); // the scroll area scrolls
}

bool TLMainWindowListView::isPointInItemIcon(const QPointF &offset, std::int32_t iconID) const
{
    const ListViewIconMapping *mapping = ListViewIconForID(iconID);
    if (mapping == nullptr)
        return false;
    const Image icon = Image::named(QString::fromLatin1(mapping->image));
    if (icon.isNull())
        return false;
    // The icon is drawn centred in the cell with its top at the cell's top.
    const QImage &pixels = icon.qImage();
    // `offset` is in points and the image in device pixels: at a ratio of 2, an x of 10.3 falls in
    // column 20.
    const qreal dpr = pixels.devicePixelRatio();
    // Takes off the margin left of the centred icon: in a cell 120 wide with an icon of 100, x is
    // reduced by 10.
    const qreal x = offset.x() - (_itemWidth / 2 - icon.size().width() / 2);
    const qreal y = offset.y();
    const int column = int(std::floor(x * dpr));
    const int row = int(std::floor(y * dpr));
    if (x < 0 || y < 0 || !pixels.valid(column, row))
        return false;
    // 0.2 * 255 is 51, so a pixel counts from an alpha of 52 up. Clicks on the clear or nearly
    // clear parts of an icon don't count as hits on it.
    return qAlpha(pixels.pixel(column, row)) > 0.2 * 255;
}

// ---- keys -------------------------------------------------------------------------------

void TLMainWindowListView::keyPressEvent(QKeyEvent *event)
{
    // Decides at the end between accepting the key and passing it to QWidget, which lets a parent
    // have it. Return on an empty list is passed on in this way.
    bool consumed = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!_items.empty()) {
            if (_delegate)
                _delegate->mainWindowListViewEnterKeyPressed(*this);
            consumed = true;
        }
        break;
    case Qt::Key_A:
        if (event->modifiers() & Qt::ControlModifier) {
            // A dynamic_cast of a null pointer gives null, so a missing delegate needs no test of
            // its own. The cast succeeds only if the delegate object also derives from the key
            // interface.
            if (auto *receiver = dynamic_cast<TLMainWindowListViewCmdPlusAKeyDelegate *>(_delegate)) {
                receiver->mainWindowListViewCmdPlusAKeyPressed(*this);
                consumed = true;
            }
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (auto *receiver = dynamic_cast<TLMainWindowListViewDeleteKeyDelegate *>(_delegate)) {
            receiver->mainWindowListViewDeleteKeyPressed(*this);
            consumed = true;
        }
        break;
    case Qt::Key_Up:
        // False only for an empty list, so an arrow key is consumed even when the selection is
        // already at the edge.
        consumed = moveSelection(Move::Up);
        break;
    case Qt::Key_Down:
        consumed = moveSelection(Move::Down);
        break;
    case Qt::Key_Left:
        consumed = moveSelection(Move::Left);
        break;
    case Qt::Key_Right:
        consumed = moveSelection(Move::Right);
        break;
    default:
        break;
    }
    if (consumed)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TLMainWindowListView::remoteControlScrollDown()
{
    moveSelection(Move::RemoteDown);
}

void TLMainWindowListView::remoteControlScrollUp()
{
    moveSelection(Move::RemoteUp);
}

// Finds a target index for the move, selects it and scrolls it into view. Right, Left and the
// remote moves follow the order of the items across row ends; Up and Down change the row and keep
// the column. Arrows on an empty list return false, while remote moves still send the scroll
// notice.
bool TLMainWindowListView::moveSelection(Move move)
{
    const bool arrow = move != Move::RemoteDown && move != Move::RemoteUp;
    if (arrow && _items.empty())
        return false;
    int target = -1;
    const int selected = indexOfSelectedItem();
    // With nothing selected, any move picks the first item of the row at the top of the view,
    // whatever its direction.
    if (selected < 0) {
        const int row = rowAtPoint(QPointF(0, std::floor(documentVisibleRect().y())));
        if (row >= 0)
            target = itemIndexForRow(std::uint32_t(row), 0);
    } else {
        const auto s = std::size_t(selected);
        switch (move) {
        case Move::Right:
        case Move::RemoteDown:
            // Starts at the selected item, so at the end of the list that item is selected again
            // and scrolled back into view. Up and Down instead leave the target at -1 at the edges
            // and select nothing.
            target = selected;
            for (std::size_t i = s + 1; i < _items.size(); ++i)
                if (ListViewItemIsVisible(_items[i])) {
                    target = int(i);
                    break;
                }
            break;
        case Move::Left:
        case Move::RemoteUp:
            target = selected;
            // The index is tested and then lowered, so from 3 the loop visits 2, 1 and 0, and from
            // 0 it doesn't run. A plain countdown would wrap around, since the index is unsigned.
            for (std::size_t i = s; i-- > 0;)
                if (ListViewItemIsVisible(_items[i])) {
                    target = int(i);
                    break;
                }
            break;
        case Move::Down: {
            const int row = indexOfRowContainingItemAtIndex(std::uint32_t(selected));
            if (row >= 0 && std::size_t(row) + 1 < _rows.size()) {
                const int offset = offsetInRow(std::uint32_t(row), std::uint32_t(selected));
                const std::uint32_t count = _rows[std::size_t(row) + 1].itemCount;
                // The next row may be shorter: from column 4 into a row of 2 items, the target is
                // its last item, at column 1.
                target = itemIndexForRow(std::uint32_t(row + 1), std::min(std::uint32_t(offset), count - 1));
            }
            break;
        }
        case Move::Up: {
            const int row = indexOfRowContainingItemAtIndex(std::uint32_t(selected));
            if (row > 0) {
                const int offset = offsetInRow(std::uint32_t(row), std::uint32_t(selected));
                target = itemIndexForRow(std::uint32_t(row - 1), std::uint32_t(offset));
            }
            break;
        }
        }
    }
    // A hidden item is never the target, even when it is the selected one.
    if (target >= 0 && ListViewItemIsVisible(_items[std::size_t(target)])) {
        selectItemAtIndex(std::uint32_t(target), true);
        makeSelectionVisibleAndAnimate(true);
    }
    notifyListDidScroll();
    return true;
}

// ---- drops ------------------------------------------------------------------------------

void TLMainWindowListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedLocalFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Dropped files are always copied; a source that offers only Move still gets its drop
    // accepted (its files are copied and left where they are).
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TLMainWindowListView::dragMoveEvent(QDragMoveEvent *event)
{
    // Qt asks again as the drag moves, so the same test and answer are repeated here.
    if (droppedLocalFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TLMainWindowListView::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedLocalFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    // Copy when the source allows it; otherwise tell it that nothing moved, so that it keeps
    // its files.
    event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction);
    // The answer to the source is settled before the delegate starts to work on the files.
    event->accept();
    if (_delegate)
        _delegate->mainWindowListViewDidReceiveDragWithFilenames(files);
}
