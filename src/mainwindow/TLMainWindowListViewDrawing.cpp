// Drawing of the item list: shelves, selection, icons with their glow, tag labels, the band
// and the placards.
#include "mainwindow/TLMainWindowListView.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/ListShadowCache.h"
#include "mainwindow/ListViewTables.h"
#include "platform/core/L10n.h"
#include "platform/gui/BezierPath.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"
#include "vault/BurnText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Draws `image` upright with its top-left corner at `point`, in bands of at most 32 rows: the
// raster engine hands larger blends to its thread pool, which costs more than it saves for
// images of this size drawn dozens of times a frame.
void drawUpright(const Canvas &canvas, Image image, const QPointF &point, std::uint32_t operation, float fraction)
{
    if (image.isNull())
        return;
    image.setFlipped(true);
    const QSizeF size = image.size();
    constexpr qreal kBand = 32;
    // An image 70 high is drawn as rows 0 to 32, 32 to 64 and 64 to 70, the last band cut short by
    // the min. Source and target move down by the same `top`, so the bands meet without
    // overlapping; with an adding operation such as PlusLighter, rows drawn twice would come out
    // brighter.
    for (qreal top = 0; top < size.height(); top += kBand) {
        const qreal band = std::min(kBand, size.height() - top);
        image.drawInRect(canvas, QRectF(point.x(), point.y() + top, size.width(), band),
                         QRectF(0, top, size.width(), band), operation, fraction);
    }
}

// Text at fractional sizes: the font engine snaps sizes to whole pixels, so text is measured
// and drawn at a large reference size and scaled down to the size asked for.
constexpr qreal kReferenceSize = 100;

// Hinting is off because it fits glyphs to whole pixels at the reference size, and those widths
// would not scale down evenly. measureText and drawText both take their font from here, so a
// measured width holds for the drawn text.
QFont referenceFont(bool bold)
{
    QFont font = bold ? Fonts::boldSystemFont(kReferenceSize) : Fonts::systemFont(kReferenceSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A text 640 wide at the reference size of 100 measures 640 * 0.12 = 76.8 at size 12. The height
// is the line height of the font, the same for any text of that size and weight.
QSizeF measureText(const QString &text, qreal size, bool bold)
{
    const QFontMetricsF metrics(referenceFont(bold));
    const qreal scale = size / kReferenceSize;
    return QSizeF(metrics.horizontalAdvance(text) * scale, metrics.height() * scale);
}

// Draws `text` at `size` in `rect`, cut at the end with an ellipsis, with an optional shadow
// whose blurred mask is kept under `cacheKey`.
void drawText(QPainter &painter, const QRectF &rect, const QString &text, qreal size, bool bold,
              const QColor &color, const Shadow *shadow, const QString &cacheKey)
{
    const qreal scale = size / kReferenceSize;
    const QFont font = referenceFont(bold);
    // The painter is scaled down below, so the rectangle is scaled up to match: 60 points at size
    // 12 become 60 / 0.12 = 500 reference units.
    const QRectF scaled(0, 0, rect.width() / scale, rect.height() / scale);
    // The extra 0.5 / scale is half a point on screen. Callers often pass a rectangle exactly as
    // wide as the measured text, and without this slack a rounding difference could replace its
    // last letters with an ellipsis.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, scaled.width() + 0.5 / scale);
    // Used both for the shadow's mask and for the text itself, so the two have the same shape. The
    // translation comes before the scaling because the rectangle's corner is in unscaled
    // coordinates.
    auto draw = [&](QPainter &p) {
        p.save();
        p.translate(rect.topLeft());
        p.scale(scale, scale);
        p.setFont(font);
        p.setPen(color);
        p.drawText(scaled, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        p.restore();
    };
    // The shadow goes first so that the text lies on top of it. `cacheKey` matters only here,
    // which is why callers without a shadow pass an empty one.
    if (shadow)
        ListShadowCache::shared().drawShadow(painter, cacheKey, rect.adjusted(-2, -2, 2, 2), *shadow, draw);
    draw(painter);
}

} // namespace

QSizeF TLMainWindowListView::titleSize(const QString &title, float fontSize)
{
    return measureText(title, fontSize, false);
}

// Tries 12, 11.9, 11.8 and so on, and stops at the first size that fits. A title 100 wide at size
// 12 with 96 available is still 96.7 wide at 11.6 and fits at 11.5 with 95.8. If no step fits, the
// smallest size tried is returned with a width above `width`; drawTagLabel then limits the width
// and drawText cuts the title. An empty title gets the default result.
TLMainWindowListView::FittedTitle TLMainWindowListView::fitTitle(const QString &title, float width)
{
    FittedTitle fitted;
    if (title.isEmpty())
        return fitted;
    float size = 12.0f;
    for (int step = 0; step < kTitleFitSteps; ++step) {
        // Worked out from the step number instead of by repeated subtraction, so that rounding
        // errors don't add up.
        size = 12.0f - 0.1f * float(step);
        fitted.fontSize = size;
        fitted.size = titleSize(title, size);
        if (fitted.size.width() <= width)
            break;
    }
    return fitted;
}

// Levels under 0.2 count as 0.2, which gives the smallest blur of 40. A level of 0.5 gives 100,
// which is 12.5 steps of 8, rounds to 13 and becomes 104; a full level of 1 gives 200.
Shadow TLMainWindowListView::glowShadow(float level, const QColor &color)
{
    // The blur grows with the glow; it is rounded to steps of 8 points so that an animation
    // draws from a few cached glows.
    const float blur = std::max(0.2f, level) * 200;
    return Shadow::shadowWithAngle(320, 0, std::max(8.0f, std::round(blur / 8) * 8), color);
}

// The window's focusWidget() is still set while the window is inactive, so the selection keeps its
// full strength when the user switches to another window. A focused child of the list counts as
// well. paintEvent asks hasFocus() for the focus ring instead, which needs the real keyboard
// focus.
bool TLMainWindowListView::isFocusedForDrawing() const
{
    const QWidget *focus = window() ? window()->focusWidget() : nullptr;
    return focus && (focus == this || isAncestorOf(focus));
}

void TLMainWindowListView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    Canvas canvas(painter, ViewCoordinates::flippedView(height()));
    const TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
    const int quality = prefs.visualEffectsQualityLevel();
    const int theme = prefs.vaultTheme();
    const QRectF visible = documentVisibleRect();
    const bool focused = isFocusedForDrawing();

    // Painted from back to front: empty state, shelves, items, band, placard, focus ring. Moving a
    // call changes what covers what.
    drawEmptyStates(canvas, visible, quality);
    drawShelves(canvas, visible, theme);
    // Only the rows that meet the visible area are walked.
    for (const ListViewRow &row : _rows) {
        if (!row.rect.intersects(visible))
            continue;
        std::uint32_t drawn = 0;
        // A row knows its first index and how many visible items it has, but hidden items may lie
        // between them. With first index 4, a count of 3 and item 5 hidden, the walk draws 4, 6
        // and 7.
        for (std::size_t i = row.firstItemIndex; i < _items.size() && drawn < row.itemCount; ++i) {
            // Not const: drawing the label stores the fitted title size and the label's rectangle
            // in the item.
            ListViewItem &item = _items[i];
            if (!ListViewItemIsVisible(item))
                continue;
            // Counted before the test against the visible area. If items outside it were not
            // counted, the walk would run on into the items of the next row.
            ++drawn;
            if (item.frame.intersects(visible))
                drawItem(canvas, item, quality, focused);
        }
    }
    if (_modeFlags & ListViewModeSelectionRect)
        drawSelectionRect(canvas);
    // Refreshed on each paint, and before the placard is drawn, so that the text names the rows
    // shown in this frame.
    if (_modeFlags & ListViewModeScrollPlacard)
        scrollModeUpdatePlacardString();
    // Null, not empty, is what stands for "no placard".
    if (!_resultsPlacardString.isNull())
        drawResultsPlacard(canvas, visible);
    if (hasFocus())
        drawFocusFrame(canvas, visible);
}

void TLMainWindowListView::drawFocusFrame(Canvas &canvas, const QRectF &visible)
{
    // A faint ring inside the visible area, so that the keyboard's place shows even when
    // nothing is selected.
    QPainterPath ring;
    // Inset by 1.5 with a stroke 2 wide, the ring covers 0.5 to 2.5 points from the edge and so
    // isn't clipped.
    ring.addRoundedRect(visible.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    canvas.fillPath(stroker.createStroke(ring), QColor(120, 170, 240, 110));
}

void TLMainWindowListView::drawEmptyStates(Canvas &canvas, const QRectF &visible, int quality)
{
    // While searching, the message depends on the visible items; otherwise the placard depends on
    // the list holding no items at all. A list whose items are all hidden outside a search
    // therefore shows neither.
    if (_modeFlags & ListViewModeSearch) {
        if (numVisibleItems() == 0)
            drawLargeMessage(canvas, L10n::localized(QStringLiteral("No Items Found")), visible, quality);
    } else if (_items.empty()) {
        Image placard = _emptyCategoryPlacardImage;
        const QSizeF s = placard.size();
        // Rounded down to whole points, since smooth scaling would blur an image placed at a
        // fraction.
        const QPointF at(std::floor(visible.x() + visible.width() / 2 - s.width() / 2),
                         std::floor(visible.y() + visible.height() / 2 - s.height() / 2));
        placard.drawAtPoint(canvas, at, CompositingOperationSourceOver, 1.0f, true);
    }
}

void TLMainWindowListView::drawShelves(Canvas &canvas, const QRectF &visible, int theme)
{
    Image left = theme == 0 ? _shelfLeftImage : _whiteShelfLeftImage;
    Image mid = theme == 0 ? _shelfMidImage : _whiteShelfMidImage;
    Image right = theme == 0 ? _shelfRightImage : _whiteShelfRightImage;
    // Both themes are laid out with the sizes of the first image set, cut to whole points. The
    // white images have to match those sizes for the three pieces to join.
    const auto leftW = float(std::uint32_t(_shelfLeftImage.size().width()));
    const auto rightW = float(std::uint32_t(_shelfRightImage.size().width()));
    const auto midH = float(std::uint32_t(_shelfMidImage.size().height()));
    const float width = float(this->width());
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        // The shelf's bottom edge lies 19 points below the row's items. The position comes from
        // the row number, not from row.rect, so it holds only while rows are spaced exactly
        // shelfHeight() apart.
        const float y = kRowTopMargin + float(i) * shelfHeight() + _itemHeight + 19 - midH;
        if (!QRectF(0, y, width, midH).intersects(visible))
            continue;
        left.drawAtPoint(canvas, QPointF(0, y), CompositingOperationSourceOver, 1.0f, true);
        // The tiled middle fills what the two end pieces leave free, so the shelf follows the
        // width of the list.
        mid.drawTiledInRect(canvas, QRectF(leftW, y, width - leftW - rightW, midH),
                            CompositingOperationSourceOver, 1.0f, true);
        right.drawAtPoint(canvas, QPointF(width - rightW, y), CompositingOperationSourceOver, 1.0f, true);
    }
}

// The selection goes under the icon, and the label over both. Without focus the selection is added
// at 0.3 of its strength, so it stays visible but dimmed.
void TLMainWindowListView::drawItem(Canvas &canvas, ListViewItem &item, int quality, bool focused)
{
    const QRectF &frame = item.frame;
    if (item.flags & ListViewItemSelected) {
        Image selection = _itemSelImage;
        const QPointF at(frame.x() + frame.width() / 2 - selection.size().width() / 2, frame.y());
        drawUpright(canvas, selection, at, CompositingOperationPlusLighter, focused ? 1.0f : 0.3f);
    }
    drawItemIcon(canvas, item, quality);
    if (!item.title.isEmpty())
        drawTagLabel(canvas, item, quality);
}

// The light image is added first, then the shimmer if there is one, and the normal icon goes on
// top last. An icon ID without a mapping draws nothing here, though drawItem still draws the
// item's label.
void TLMainWindowListView::drawItemIcon(Canvas &canvas, const ListViewItem &item, int quality)
{
    const ListViewIconMapping *mapping = ListViewIconForID(item.iconID);
    if (mapping == nullptr)
        return;
    Image normal = Image::named(QString::fromLatin1(mapping->image));
    Image light = Image::named(QString::fromLatin1(mapping->lightImage));
    const QRectF &frame = item.frame;
    // Each image is centred by its own width, because the light image may be wider than the icon.
    const QPointF normalAt(frame.x() + frame.width() / 2 - normal.size().width() / 2, frame.y());
    const QPointF lightAt(frame.x() + frame.width() / 2 - light.size().width() / 2, frame.y());

    drawUpright(canvas, light, lightAt, CompositingOperationPlusLighter, 1.0f);
    if ((item.flags & ListViewItemShimmering) && quality >= 2) {
        const float level = item.shimmerLevel;
        drawUpright(canvas, light, lightAt, CompositingOperationPlusLighter, level);
        // From a level of 0.3 up the glow is boosted by 1.3: 0.3 gives 0.39, 0.5 gives 0.65, and
        // from about 0.77 it stays at 1. Lower levels are used as they are.
        const float strength = level >= 0.3f ? std::min(1.0f, level * 1.3f) : level;
        const Shadow glow = glowShadow(level, mapping->glowColor);
        QPainter &painter = canvas.painter();
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.setOpacity(strength);
        const QRectF iconRect(normalAt, normal.size());
        const auto drawIcon = [&](QPainter &p) { p.drawImage(iconRect, normal.qImage()); };
        // In Plus mode each pass adds to the last, so two passes give a brighter glow than one.
        // The key names only the image; blur and colour reach the cache through `glow`.
        for (int pass = 0; pass < 2; ++pass) {
            ListShadowCache::shared().drawShadow(painter, QStringLiteral("icon|") + QLatin1String(mapping->image),
                                                 iconRect, glow, drawIcon);
            drawIcon(painter);
        }
        painter.restore();
    }
    drawUpright(canvas, normal, normalAt, CompositingOperationSourceOver, 1.0f);
}

// Places a rounded tag with a small pointer below it, centred in the cell and starting 10 points
// below its top, then the title inside it. Widths build on each other: the title's limit gives L,
// L gives the tag, and the tag gives the pointer and the text rectangle.
void TLMainWindowListView::drawTagLabel(Canvas &canvas, ListViewItem &item, int quality)
{
    const ListViewTagColors &colors = ListViewTagColorsForColor(item.color);
    const QRectF &F = item.frame;
    // Held at 0 before the cast, because converting a negative number to unsigned is undefined. A
    // cell 120 wide leaves 96 for the title, which makes the tag at most 96 + 18 = 114 wide.
    const auto fitWidth = float(std::uint32_t(std::max(0.0, F.width() - 24)));
    // A size of 0 means "not fitted yet". The result is kept in the item, so a new title or cell
    // width takes effect only once titleFontSize is 0 again.
    if (item.titleFontSize == 0) {
        const FittedTitle fitted = fitTitle(item.title, fitWidth);
        item.titleFontSize = fitted.fontSize;
        item.titleSize = fitted.size;
    }
    const qreal th = item.titleSize.height();
    // At least 10, so that a very short title still gets a tag 28 wide, and otherwise at most
    // `fitWidth`. A title that is too wide at its smallest size is cut by drawText to this width.
    const qreal L = std::max<qreal>(10, std::min<qreal>(item.titleSize.width(), fitWidth));
    const qreal tagW = L + 18, tagH = th + 6;
    const qreal tagX = F.x() + F.width() / 2 - tagW / 2, tagY = F.y() + 10;

    QPainterPath path = BezierPath::bezierPathWithRoundRectInRect(QRectF(tagX, tagY, tagW, tagH), 10);
    // The pointer's centre is cut to a whole coordinate so that its tip looks the same on each
    // tag. It can therefore sit up to a point left of the tag's true middle, which is why the
    // shadow key holds c - tagX.
    const auto c = qreal(std::uint32_t(tagX + tagW / 2));
    const qreal b = tagY + tagH;
    QPainterPath pointer;
    pointer.moveTo(c - 5, b);
    pointer.lineTo(c + 5, b);
    pointer.lineTo(c, b + 6);
    pointer.closeSubpath();
    path.addPath(pointer);
    // Makes tag and pointer one solid shape; under Qt's default odd-even rule, places where the
    // two overlap would be left unfilled.
    path.setFillRule(Qt::WindingFill);

    QPainter &painter = canvas.painter();
    painter.save();
    if (quality != 0) {
        // The tag's glow: a shadow under a fill that adds nothing; its mask depends only on the
        // tag's shape, so tags of one size share it.
        const Shadow shadow = Shadow::shadowWithAngle(270, 1, 6, colors.tagShadow);
        const QRectF bounds = path.boundingRect().adjusted(-1, -1, 1, 1);
        // Besides the tag's size and pointer, the key holds the fraction of the left edge in
        // eighths: an edge at 10.3 gives 2.4, rounded to 2. A mask drawn for one fraction would
        // look shifted at another.
        const QString key = QStringLiteral("tag|%1|%2|%3|%4")
                                .arg(tagW).arg(tagH).arg(c - tagX)
                                .arg(std::round((bounds.x() - std::floor(bounds.x())) * 8));
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        ListShadowCache::shared().drawShadow(painter, key, bounds, shadow,
                                             [&](QPainter &p) { p.fillPath(path, Qt::black); });
        // Plus mode was only for the glow. The tag's own fill goes back to normal painting and is
        // blended with the operation from the colour table.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The gradient spans only the tag's body. The pointer lies past its end and so takes the
        // bottom colour.
        QLinearGradient gradient(QPointF(0, tagY), QPointF(0, tagY + tagH));
        gradient.setColorAt(0, colors.top);
        gradient.setColorAt(1, colors.bottom);
        canvas.fillPath(path, QBrush(gradient), colors.operation);
    } else {
        canvas.fillPath(path, colors.bottom, colors.operation);
    }
    painter.restore();

    // Centred in the tag's body, then raised by one point.
    const QRectF textRect(tagX + tagW / 2 - L / 2, tagY - 1 + tagH / 2 - th / 2, L, th);
    const QColor shadowColor = colors.darkTitleShadow ? Qt::black : Qt::white;
    const Shadow textShadow = Shadow::shadowWithAngle(320, 0, 3, shadowColor);
    const QString key = QStringLiteral("title|%1|%2|%3").arg(item.title).arg(item.titleFontSize).arg(L);
    drawText(painter, textRect, item.title, item.titleFontSize, false, colors.text,
             quality != 0 ? &textShadow : nullptr, key);
    // Includes the pointer. It is written only when the label is painted, so an item scrolled out
    // of view keeps the rectangle of its last painting.
    item.labelRect = path.boundingRect();
}

void TLMainWindowListView::drawSelectionRect(Canvas &canvas)
{
    const QRectF band = normalizedSelectionRect();
    QColor color(4, 122, 218);
    color.setAlphaF(0.8f);
    canvas.fillRect(band, color, CompositingOperationPlusLighter);
    QPainterPath frame;
    // Inset by half the stroke's width, so the one-point border lies fully inside the band. It is
    // added on top of the fill and therefore looks brighter.
    frame.addRect(band.adjusted(0.5, 0.5, -0.5, -0.5));
    QPainterPathStroker stroker;
    stroker.setWidth(1);
    canvas.fillPath(stroker.createStroke(frame), color, CompositingOperationPlusLighter);
}

void TLMainWindowListView::drawLargeMessage(Canvas &canvas, const QString &text, const QRectF &visible, int quality)
{
    const QSizeF size = measureText(text, 18, false);
    // One point wider than the measured text, as room against the ellipsis.
    const QRectF rect(visible.x() + visible.width() / 2 - size.width() / 2,
                      visible.y() + visible.height() / 2 - size.height() / 2, size.width() + 1, size.height());
    QPainter &painter = canvas.painter();
    if (quality == 0) {
        drawText(painter, rect, text, 18, false, Qt::white, nullptr, QString());
        return;
    }
    // With effects on, the text itself is only 0.3 opaque and its white halo adds the rest. The
    // paint area is widened by shadowBounds, since the halo reaches past the text.
    QColor dimmed(Qt::white);
    dimmed.setAlphaF(0.3f);
    const Shadow halo = Shadow::shadowWithAngle(320, 0, 12, Qt::white);
    Compositing::paint(painter, CompositingOperationPlusLighter, ShadowPainter::shadowBounds(rect, halo),
                       [&](QPainter &p) { drawText(p, rect, text, 18, false, dimmed, &halo, QStringLiteral("message|") + text); });
}

void TLMainWindowListView::drawResultsPlacard(Canvas &canvas, const QRectF &visible)
{
    const float o = std::clamp(_resultsPlacardOpacity, 0.0001f, 0.9999f);
    const QSizeF measured = measureText(_resultsPlacardString, 14, true);
    const qreal tw = measured.width(), th = measured.height();
    // Leaves 40 points free: a visible width of 500 limits the text to 460 and the plate to 480.
    // Longer text is cut by drawText.
    const auto maxWidth = qreal(std::uint32_t(std::max(0.0, std::floor(visible.width()) - 40)));
    const qreal T = std::min(tw, maxWidth);
    const qreal w = T + 20, h = th + 20;
    const qreal x = std::floor(visible.width() / 2) - w / 2;
    // Adding the top of the visible area keeps the placard in the middle of the view while the
    // list scrolls: with the top at 300 and a height of 400, its centre is at 500. Plate and text
    // both scale with `o`, so they fade together.
    const qreal y = std::floor(visible.y()) + std::floor(visible.height() / 2) - h / 2;
    QColor plate(Qt::black);
    plate.setAlphaF(o * 0.8f);
    canvas.fillPath(BezierPath::bezierPathWithRoundRectInRect(QRectF(x, y, w, h), 10), plate,
                    CompositingOperationHighlight);
    QColor text(Qt::white);
    text.setAlphaF(o * 0.75f);
    drawText(canvas.painter(), QRectF(x + w / 2 - T / 2, y + h / 2 - th / 2, T, th),
             _resultsPlacardString, 14, true, text, nullptr, QString());
}

QString TLMainWindowListView::scrollModeMakePlacardString() const
{
    if (!_scrollView || _rows.empty())
        return QString();
    const QRectF v = documentVisibleRect();
    const auto half = float(std::uint32_t(shelfHeight() / 2));
    // Probes half a shelf below the top edge, and below half a shelf above the bottom edge, so a
    // row that barely shows isn't named. With shelves 150 high and the view scrolled to 100, the
    // probe is at 175, which (top margin aside) passes over the first row with its last 50 points
    // showing. A probe that hits no row falls back to the first or last one.
    int top = rowAtPoint(QPointF(0, std::floor(v.y() + half)));
    if (top < 0)
        top = 0;
    int bottom = rowAtPoint(QPointF(0, std::floor(v.y() + v.height() - half)));
    if (bottom < 0)
        bottom = int(_rows.size()) - 1;
    const int first = itemIndexForRow(std::uint32_t(top), 0);
    const ListViewRow &last = _rows[std::size_t(bottom)];
    // Relies on each row holding at least one item, as the count is unsigned.
    const int lastIndex = itemIndexForRow(std::uint32_t(bottom), last.itemCount - 1);
    if (first < 0 || lastIndex < 0)
        return QString();
    const auto titleOf = [&](int index) {
        const QString &title = _items[std::size_t(index)].title;
        return title.isEmpty() ? L10n::localized(QStringLiteral("Untitled Item")) : title;
    };
    return L10n::format(QStringLiteral("%@ - %@"), titleOf(first), titleOf(lastIndex));
}

void TLMainWindowListView::scrollModeUpdatePlacardString()
{
    // The text contains item titles, so the old one is replaced through burnAndReplace and not by
    // plain assignment. The mode test lets callers outside paintEvent call this at any time.
    if (_modeFlags & ListViewModeScrollPlacard)
        burnAndReplace(_resultsPlacardString, scrollModeMakePlacardString());
}
