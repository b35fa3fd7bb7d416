// Shelf rows of the item list: frame size, item positions and row queries.
#include "mainwindow/TLMainWindowListView.h"

#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

// Places the visible items in centred rows and answers questions about them. repositionAllItems
// rebuilds _rows from _items and gives the items their frames; updateFrameSize then derives the
// widget's size from the number of rows. The row queries walk _items from a row's first index and
// skip hidden items, so they hold only while _rows matches the current items and their visibility.
// Positions are in the list's own coordinates, and documentVisibleRect gives the part now scrolled
// into view.
std::uint32_t TLMainWindowListView::numberOfItemsPerRow() const
{
    const float width = _scrollView ? float(_scrollView->width()) : 0.0f;
    // The fraction is cut off: a width of 500 with 120 per cell and gap gives 4.17, so 4 items.
    const auto perRow = std::uint32_t(std::max(0.0f, width / (_itemWidth + kColumnGap)));
    // At least one per row, even with no width; with 0 the layout would stop before placing
    // anything.
    return std::max<std::uint32_t>(perRow, 1);
}

float TLMainWindowListView::contentHeight() const
{
    return shelfHeight() * float(_rows.size()) + 15;
}

bool TLMainWindowListView::willScrollBarBeDisplayedForContentHeight(float height) const
{
    return _scrollView && height > float(_scrollView->height());
}

// Uses the size hint, so the answer does not depend on the bar being shown at the moment.
float TLMainWindowListView::vertScrollBarWidth() const
{
    if (!_scrollView || !_scrollView->verticalScrollBar())
        return 0;
    return float(_scrollView->verticalScrollBar()->sizeHint().width());
}

void TLMainWindowListView::updateFrameSize()
{
    if (!_scrollView)
        return;
    const float scrollHeight = float(_scrollView->height());
    // Never shorter than the scroll area, so clicks and drops below the last row still land on the
    // list.
    const float height = std::max(scrollHeight, contentHeight());
    float width = float(_scrollView->width());
    if (_scrollView->verticalScrollBar() && height > scrollHeight)
        width -= vertScrollBarWidth();
    // The scroll area places the list; only its size is ours.
    resize(int(width), int(std::ceil(height)));
}

// Rebuilds all rows in one pass over the items. Hidden items are skipped and keep their old
// rectangles, so other code must test visibility before using those.
void TLMainWindowListView::repositionAllItems()
{
    if (!_scrollView)
        return;
    const std::size_t rowsBefore = _rows.size();
    _rows.clear();
    const float W = float(_scrollView->width());
    const auto centre = std::uint32_t(W / 2);
    const std::uint32_t perRow = numberOfItemsPerRow();
    const std::uint32_t visible = numVisibleItems();
    const auto pitch = std::uint32_t(_itemWidth + kColumnGap);

    std::uint32_t placed = 0, left = 0;
    float x = 0, y = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        ListViewItem &item = _items[i];
        if (!ListViewItemIsVisible(item))
            continue;
        if (left == 0) {
            // The last row takes what remains: 10 visible items at 4 per row give rows of 4, 4 and
            // 2.
            left = std::min(perRow, visible - placed);
            if (left == 0)
                break;
            // A window narrower than one cell starts its rows at the left edge.
            const std::uint32_t rowWidth = (pitch * left - std::uint32_t(kColumnGap)) / 2;
            // rowWidth holds half the row's width. With a pitch of 120, a gap of 20 and 4 items it
            // is 230; in a width of 500 the row starts at 250 - 230 = 20.
            x = rowWidth > centre ? 0.0f : float(centre - rowWidth);
            y = float(std::uint32_t(float(_rows.size()) * shelfHeight() + kRowTopMargin));
            // The row's rectangle spans the full width and begins above the items by the top
            // margin, so a point beside or between items still finds its row.
            _rows.push_back({std::uint32_t(i), left,
                             QRectF(0, y - kRowTopMargin, W, shelfHeight())});
        }
        item.frame = QRectF(x, y, _itemWidth, _itemHeight);
        // The area a selection rectangle must touch: 4 in from each side, 20 from the top and 15
        // from the bottom.
        item.iconHitRect = QRectF(x + 4, y + 20, _itemWidth - 8, _itemHeight - 35);
        --left;
        ++placed;
        x = std::trunc(x + _itemWidth + kColumnGap);
    }
    if (willScrollBarBeDisplayedForContentHeight(contentHeight())) {
        // Rows were centred on the full width. The scroll bar takes its space on the right, so
        // items move left by half of it: 7 for a bar 15 wide. The row rectangles stay as they are.
        const float shift = std::floor(vertScrollBarWidth() / 2);
        for (ListViewItem &item : _items) {
            if (!ListViewItemIsVisible(item))
                continue;
            item.frame.translate(-shift, 0);
            item.iconHitRect.translate(-shift, 0);
        }
    }
    // The content height depends on the row count, so the widget is resized only when that
    // changes.
    if (_rows.size() != rowsBefore)
        updateFrameSize();
}

int TLMainWindowListView::rowAtPoint(const QPointF &point) const
{
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const QRectF &r = _rows[i].rect;
        // Right and bottom edges are excluded, so a point on the border of two rows belongs to the
        // lower one.
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top()
            && point.y() < r.bottom())
            return int(i);
    }
    return -1;
}

QRectF TLMainWindowListView::rectOfRowAtIndex(std::uint32_t index) const
{
    return index < _rows.size() ? _rows[index].rect : QRectF();
}

int TLMainWindowListView::indexOfRowContainingItemAtIndex(std::uint32_t index) const
{
    if (index >= _items.size() || !ListViewItemIsVisible(_items[index]))
        return -1;
    for (std::size_t r = 0; r < _rows.size(); ++r)
        if (offsetInRow(std::uint32_t(r), index) >= 0)
            return int(r);
    return -1;
}

// Counts visible items only. In a row of three starting at index 4, with item 5 hidden, index 7
// has offset 2. Returns -1 for an item that is hidden or in another row.
int TLMainWindowListView::offsetInRow(std::uint32_t row, std::uint32_t itemIndex) const
{
    if (row >= _rows.size())
        return -1;
    const ListViewRow &r = _rows[row];
    std::uint32_t seen = 0;
    for (std::size_t i = r.firstItemIndex; i < _items.size() && seen < r.itemCount; ++i) {
        if (!ListViewItemIsVisible(_items[i]))
            continue;
        if (i == itemIndex)
            return int(seen);
        ++seen;
    }
    return -1;
}

int TLMainWindowListView::itemIndexForRow(std::uint32_t row, std::uint32_t offset) const
{
    // The inverse of offsetInRow. Checking the offset against itemCount keeps the walk from
    // running on into the next row.
    if (row >= _rows.size() || offset >= _rows[row].itemCount)
        return -1;
    std::uint32_t seen = 0;
    for (std::size_t i = _rows[row].firstItemIndex; i < _items.size(); ++i) {
        if (!ListViewItemIsVisible(_items[i]))
            continue;
        if (seen == offset)
            return int(i);
        ++seen;
    }
    return -1;
}

QRectF TLMainWindowListView::documentVisibleRect() const
{
    // Without a scroll area the whole widget counts as visible.
    if (!_scrollView || !_scrollView->viewport())
        return QRectF(rect());
    const QWidget *viewport = _scrollView->viewport();
    const int top = _scrollView->verticalScrollBar() ? _scrollView->verticalScrollBar()->value() : 0;
    return QRectF(0, top, viewport->width(), viewport->height()).intersected(QRectF(rect()));
}
