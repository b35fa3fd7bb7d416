/*
 * Keeps a vector of items, gives each a cell frame, paints them and turns clicks and keys into
 * changes of one selection index. Adding, removing and sorting touch only the vector.
 * repositionAllItems() then computes the frames and calls sizeToFit(), which resizes the grid and
 * lays out again if its size changed. Hit testing, scrolling and painting all read the stored
 * frames, so a layout has to follow each change to the items. Mouse and key handlers end in
 * selectItemAtIndex(), which notifies the delegate.
 */
#include "widgets/BHGridView.h"

#include "widgets/BHGridViewDelegate.h"

#include "platform/gui/BezierPath.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Image.h"
#include "platform/gui/StyledText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Clamp at 0, then drop the fraction, as an unsigned 32-bit count.
quint32 truncated(double value)
{
    // Written as a negated test so that NaN, which fails every comparison, gives 0 too.
    if (!(value > 0))
        return 0;
    // Converting a double outside the range of the target type is undefined in C++, so large
    // values stop at the maximum first.
    if (value >= double(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    return quint32(value);
}

} // namespace

BHGridView::BHGridView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

BHGridView::~BHGridView()
{
    removeAllItems();
}

void BHGridView::setDrawsBackground(bool draws)
{
    if (draws == _drawsBackground)
        return;
    _drawsBackground = draws;
    update();
}

void BHGridView::setScrollView(QScrollArea *scrollView)
{
    _scrollView = scrollView;
}

void BHGridView::addItemWithIcon(const QImage &icon, const QString &title, quint32 key)
{
    GridViewItem item;
    item.key = key;
    item.icon = icon;
    item.title = title;
    insertItem(&item, std::numeric_limits<quint32>::max());
}

// Any index past the end appends; addItemWithIcon() relies on this by passing the largest quint32.
// The new item keeps the frame it came with, empty by default, until the next
// repositionAllItems().
void BHGridView::insertItem(const GridViewItem *item, quint32 index)
{
    if (!item)
        return;
    const std::size_t at = std::min<std::size_t>(index, _items.size());
    _items.insert(_items.begin() + std::ptrdiff_t(at), *item);
}

void BHGridView::removeItemAtIndex(quint32 index)
{
    if (index >= _items.size())
        return;
    _items.erase(_items.begin() + std::ptrdiff_t(index));
    update();
}

void BHGridView::removeAllItems()
{
    // Removing from the back means no erase has to move the items that remain.
    while (!_items.empty())
        removeItemAtIndex(quint32(_items.size() - 1));
}

bool BHGridView::sortAllItems()
{
    if (_items.empty())
        return false;
    // The order follows the user's locale. std::sort is not stable, so items with equal titles can
    // end up in either order. Each frame moves along with its item, so the cells change places
    // only at the next repositionAllItems().
    std::sort(_items.begin(), _items.end(), [](const GridViewItem &a, const GridViewItem &b) {
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    return true;
}

quint32 BHGridView::keyOfItemAtIndex(quint32 index) const
{
    // 0 stands for "no such item" here, but it is also the default key, so use itemAtIndex() to
    // tell the two apart.
    return index < _items.size() ? _items[index].key : 0;
}

const GridViewItem *BHGridView::itemAtIndex(quint32 index) const
{
    // The pointer leads into the vector: inserting, removing or sorting can invalidate it or put
    // another item behind it.
    return index < _items.size() ? &_items[index] : nullptr;
}

quint32 BHGridView::columnsForWidth(double width) const
{
    const double sw = _spacing.width();
    const double iw = _itemSize.width();
    // One gap is taken off for the left edge, then each column costs a cell and a gap. With the
    // default sizes a width of 400 gives (400 - 8) / 88 = 4.45, so 4 columns. The minimum of 1
    // holds even for a zero width, and rowsForItems() needs it because it divides by the result.
    return truncated(std::max(1.0, std::max(0.0, width - sw) / (sw + iw)));
}

quint32 BHGridView::rowsForWidth(double width) const
{
    return rowsForItems(numberOfItems(), width);
}

quint32 BHGridView::rowsForItems(quint32 count, double width) const
{
    const quint32 columns = columnsForWidth(width);
    return count / columns + (count % columns ? 1 : 0);
}

quint32 BHGridView::numColumns() const
{
    return columnsForWidth(width());
}

quint32 BHGridView::contentHeight() const
{
    return contentHeightForItems(numberOfItems(), width());
}

quint32 BHGridView::contentHeightForItems(quint32 count, double width) const
{
    const double sh = _spacing.height();
    // There is a gap above the first row and below each row. Ten items at width 400 take 3 rows of
    // 4 columns: 16 + 3 * (16 + 96) = 352.
    return truncated(sh + double(rowsForItems(count, width)) * (sh + _itemSize.height()));
}

double BHGridView::verticalScrollerWidth() const
{
    if (!_scrollView || _scrollView->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return 0;
    // Uses the size hint because the layout needs the width whether or not the bar is showing at
    // the moment.
    return _scrollView->verticalScrollBar()->sizeHint().width();
}

void BHGridView::repositionAllItems()
{
    if (!_scrollView)
        return;
    // Recorded before anything moves: resizeEvent() and sizeToFit() compare the current size with
    // this one to decide whether the frames are out of date.
    _sizeAtLayout = size();
    const double sw = _spacing.width(), sh = _spacing.height();
    const double iw = _itemSize.width(), ih = _itemSize.height();
    const double scrollWidth = _scrollView->width();
    const quint32 columns = numColumns();

    // The column count comes from the grid's own width, the centring from the scroll area's. At
    // 400 wide with 4 columns this is 408 / 2 - 4 * 88 / 2 = 28; the last cell then ends at 28 + 3
    // * 88 + 80 = 372, which leaves 28 on the right as well.
    const double x0 = truncated((scrollWidth + sw) / 2 - double(columns) * (sw + iw) / 2);
    double x = x0;
    double y = truncated(sh);
    quint32 inRow = 0;
    for (GridViewItem &item : _items) {
        if (inRow == columns) {
            x = x0;
            y = truncated(y + ih + sh);
            inRow = 0;
        }
        item.frame = QRectF(x, y, iw, ih);
        x = truncated(x + iw + sw);
        ++inRow;
    }
    // The same overflow test as in sizeToFit(), so the shift and the narrower width go together. A
    // scroller 15 wide moves the cells left by 7.
    if (contentHeight() > quint32(std::max(0, _scrollView->height()))) {
        // The vertical scroller shows: keep the rows centred in what is left beside it.
        const double shift = std::floor(verticalScrollerWidth() * 0.5);
        for (GridViewItem &item : _items)
            item.frame.translate(-shift, 0);
    }
    sizeToFit();
    update();
}

void BHGridView::sizeToFit()
{
    if (!_scrollView)
        return;
    double w = _scrollView->width();
    // Measured at the width the grid has now. If the resize below changes the number of columns,
    // the layout that follows measures again and corrects the height.
    const quint32 content = contentHeight();
    if (_scrollView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
        && content > quint32(std::max(0, _scrollView->height())))
        w -= verticalScrollerWidth();
    // QWIDGETSIZE_MAX is the largest size Qt allows a widget, so a taller content is cut to it.
    const QSize wanted(std::max(0, int(w)), int(std::min<quint32>(content, QWIDGETSIZE_MAX)));
    if (_scrollView->widget() == this)
        resize(wanted); // the scroll area places its widget itself
    else
        setGeometry(QRect(QPoint(0, 0), wanted));
    // Hidden widgets get their resize event only when shown: lay out now on a real change.
    if (size() != _sizeAtLayout)
        repositionAllItems();
}

// For a visible grid this runs inside the resize in sizeToFit(). The nested layout updates
// _sizeAtLayout, so the check after the resize finds nothing left to do, and the recursion ends
// once a pass leaves the size alone.
void BHGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size() != _sizeAtLayout)
        repositionAllItems();
}

bool BHGridView::hasSelection() const
{
    // The stored index is not adjusted when items go away, so its range is tested at each use; an
    // index past the end counts as no selection.
    return _selectionIndex >= 0 && std::size_t(_selectionIndex) < _items.size();
}

int BHGridView::indexOfSelectedItem() const
{
    return hasSelection() ? _selectionIndex : -1;
}

// The index is stored unchecked, and -1 clears the selection. The delegate hears only of real
// changes, and by then indexOfSelectedItem() already answers for the new index.
void BHGridView::selectItemAtIndex(int index)
{
    if (index == _selectionIndex)
        return;
    _selectionIndex = index;
    if (_delegate)
        _delegate->gridViewSelectionDidChange(this);
    update();
}

bool BHGridView::selectItemAtPoint(QPointF point)
{
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const QRectF &f = _items[i].frame;
        // Left and top edges belong to the cell, right and bottom edges do not. A point in the gap
        // between cells hits nothing and leaves the selection as it was.
        if (point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top()
            && point.y() < f.bottom()) {
            selectItemAtIndex(int(i));
            return true;
        }
    }
    return false;
}

void BHGridView::makeSelectionVisible()
{
    if (!_scrollView || _items.empty() || !hasSelection())
        return;
    const QWidget *viewport = _scrollView->viewport();
    // A scrolled grid sits at a negative position in the viewport, so negating it gives the
    // visible part in grid coordinates: at y() = -120 the view starts at 120.
    const QRectF visible(-x(), -y(), viewport->width(), viewport->height());
    const QRectF bounds = rect();
    const QRectF f = _items[std::size_t(_selectionIndex)].frame;
    const double sh = _spacing.height();
    double target;
    if (visible.y() > f.y()) {
        target = std::max(0.0, std::trunc(f.y() - sh));
    } else if (f.y() + f.height() > visible.y() + visible.height()) {
        // Scrolls just far enough to show the cell and the gap below it, but not past the end of
        // the grid. A third-row cell spans 240 to 336; in a viewport 300 high over a content of
        // 352 the target is min(336 + 16 - 300, 352 - 300) = 52.
        target = std::trunc(std::min(std::trunc(f.y() + f.height() + sh - visible.height()),
                                     bounds.y() + bounds.height() - visible.height()));
    } else {
        return;
    }
    _scrollView->horizontalScrollBar()->setValue(0);
    _scrollView->verticalScrollBar()->setValue(int(target));
}

bool BHGridView::isFocusedForDrawing() const
{
    // A window remembers its focus widget while inactive, so the grid keeps its focused look when
    // another window is in front.
    const QWidget *focus = window()->focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void BHGridView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void BHGridView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void BHGridView::mousePressEvent(QMouseEvent *event)
{
    selectItemAtPoint(event->position());
    event->accept();
}

// hasSelection() is tested again after the hit because selecting calls the delegate, which may
// have changed the items. A double click in a gap reports nothing.
void BHGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click: select, then report the double click.
    if (selectItemAtPoint(event->position()) && hasSelection() && _delegate)
        _delegate->gridViewDidSelectAndDoubleClick(this, _selectionIndex);
    event->accept();
}

void BHGridView::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    switch (event->key()) {
    case Qt::Key_Return: handled = enterKeyPressed(); break;
    case Qt::Key_Up: handled = upKeyPressed(); break;
    case Qt::Key_Down: handled = downKeyPressed(); break;
    case Qt::Key_Left: handled = leftKeyPressed(); break;
    case Qt::Key_Right: handled = rightKeyPressed(); break;
    default:
        if (event->text().isEmpty()) {
            // Modifier keys alone and dead keys carry no characters: nothing to do.
            event->accept();
            return;
        }
        break;
    }
    // The base class ignores the event, so an unhandled key, such as an arrow in an empty grid,
    // travels on to the parent widget.
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool BHGridView::enterKeyPressed()
{
    // The two delegate classes are unrelated, so this finds the second interface on an object that
    // derives from both. A null delegate casts to null.
    auto *enter = dynamic_cast<BHGridViewEnterKeyDelegate *>(_delegate);
    if (_items.empty() || !enter)
        return false;
    return enter->gridViewEnterKeyPressed(this);
}

bool BHGridView::moveSelectionTo(int index)
{
    selectItemAtIndex(index);
    makeSelectionVisible();
    // True even if the index stayed the same, so an arrow key at either end is still consumed.
    return true;
}

bool BHGridView::upKeyPressed()
{
    if (_items.empty())
        return false;
    if (!hasSelection())
        return moveSelectionTo(0);
    // A step above the first row lands on item 0, not in the same column: from index 2 with 4
    // columns, 2 - 4 becomes 0.
    return moveSelectionTo(std::max(0, _selectionIndex - int(numColumns())));
}

bool BHGridView::downKeyPressed()
{
    if (_items.empty())
        return false;
    if (!hasSelection())
        return moveSelectionTo(0);
    const qint64 last = qint64(_items.size()) - 1;
    // Computed in 64 bits because int plus quint32 would turn unsigned. With 10 items in 4
    // columns, Down from index 7 gives 11 and stops at 9, the last item.
    return moveSelectionTo(int(std::min<qint64>(qint64(_selectionIndex) + numColumns(), last)));
}

bool BHGridView::leftKeyPressed()
{
    if (_items.empty())
        return false;
    if (!hasSelection())
        return moveSelectionTo(0);
    return moveSelectionTo(std::max(0, _selectionIndex - 1));
}

bool BHGridView::rightKeyPressed()
{
    if (_items.empty())
        return false;
    if (!hasSelection())
        return moveSelectionTo(0);
    const int next = _selectionIndex + 1;
    return moveSelectionTo(std::size_t(next) < _items.size() ? next : _selectionIndex);
}

void BHGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (_drawsBackground)
        painter.fillRect(rect(), _backgroundColor);
    const bool focused = isFocusedForDrawing();
    for (std::size_t i = 0; i < _items.size(); ++i)
        drawItem(painter, _items[i], hasSelection() && std::size_t(_selectionIndex) == i, focused);
}

namespace {

// The title as laid out for the grid: the text wraps at word boundaries within the item width,
// with 5 points of padding on either side of the line as the text measures count it.
std::unique_ptr<QTextDocument> titleDocument(const QString &title, const QFont &font,
                                             const QColor &color, qreal width, bool wrap = true)
{
    // The margins set below count within the width, so a width of 90 leaves 80 for the text.
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    // After the text: setting it makes a new root frame, without these margins.
    document->setPlainText(title);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setLeftMargin(5);
    frame.setRightMargin(5);
    document->rootFrame()->setFrameFormat(frame);
    QTextCursor all(document.get());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(color);
    all.mergeCharFormat(format);
    // Centred text needs a fixed width to be centred in, even when wrapping is off.
    document->setTextWidth(width);
    return document;
}

} // namespace

void BHGridView::drawItem(QPainter &painter, const GridViewItem &item, bool selected,
                          bool focused) const
{
    const Canvas canvas(painter, *this, true);
    const QRectF f = item.frame;
    if (!item.icon.isNull()) {
        if (selected) {
            // Sized by _iconSize, not by the image, with 2 points added on each side: in a cell 80
            // wide it starts at 16 - 2 = 14 and is 52 wide.
            const QRectF backdrop(f.x() + std::floor(f.width() / 2 - _iconSize.width() / 2) - 2,
                                  f.y() - 2, _iconSize.width() + 4, _iconSize.height() + 4);
            canvas.fillPath(BezierPath::bezierPathWithRoundRectInRect(backdrop, 4),
                            QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3, 0.35f));
        }
        Image icon(item.icon);
        const qreal x = f.x() + std::floor(f.width() / 2 - icon.size().width() / 2);
        icon.drawAtPoint(canvas, QPointF(x, f.y()), CompositingOperationSourceOver, 1.0f, true);
    }
    if (item.title.isNull())
        return;

    QFont font = Fonts::systemFont(_titleFontSize);
    // White is readable only on the blue gradient; the selection without focus is light grey and
    // keeps black text.
    const QColor color = focused && selected ? Qt::white : Qt::black;
    // The extra 10 makes up for the document's two margins, so the text wraps at the full cell
    // width.
    const qreal measureWidth = f.width() + 10;
    const auto document = titleDocument(item.title, font, color, measureWidth);
    // An unwrapped copy of the same title gives the height of a single line.
    const qreal lineHeight = StyledText::heightWhenDrawnWithinWidth(
        *titleDocument(item.title, font, color, measureWidth, false), float(measureWidth));
    const qreal lines = _numberOfTitleLines;
    const qreal wrapped = StyledText::heightWhenDrawnWithinWidth(*document, float(measureWidth));
    const qreal height = std::min(lines * lineHeight, wrapped + QFontMetricsF(font).descent());
    const QRectF title(f.x(), f.y() + f.height() - lines * lineHeight, f.width(), height);

    if (selected) {
        const qreal tw = std::round(QFontMetricsF(font).horizontalAdvance(item.title));
        // A title narrower than the cell gets a backdrop that hugs it: 50 wide in a cell of 80
        // gives x = 15 - 3 = 12 and width 56. A wider one, which wraps or is cut, gets the whole
        // cell width.
        const QRectF backdrop = f.width() > tw
            ? QRectF(f.x() + std::floor(f.width() / 2 - tw / 2) - 3, title.y() - 1, tw + 6,
                     height + 1)
            : QRectF(title.x() - 1, title.y() - 1, f.width() + 2, height + 2);
        QLinearGradient gradient(backdrop.topLeft(), backdrop.bottomLeft());
        gradient.setColorAt(0, focused ? QColor(88, 143, 211) : QColor::fromRgbF(0.9f, 0.9f, 0.9f));
        gradient.setColorAt(1, focused ? QColor(24, 86, 172) : QColor::fromRgbF(0.7f, 0.7f, 0.7f));
        canvas.fillPath(BezierPath::bezierPathWithRoundRectInRect(backdrop, 4), gradient);
    }

    painter.save();
    // Cuts off lines beyond the allowed number; the save and restore keep this clip from reaching
    // the next item.
    painter.setClipRect(title, Qt::IntersectClip);
    // Moves the document's left margin outside the cell, so its text column starts at the cell's
    // edge.
    painter.translate(title.x() - 5, title.y());
    document->drawContents(&painter);
    painter.restore();
}
