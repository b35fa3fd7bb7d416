#pragma once

#include "platform/gui/Image.h"

#include <QRectF>
#include <QString>
#include <QUrl>
#include <QWidget>

class Canvas;
class QPainter;

class TLSafeDepositBoxIconViewDelegate
{
public:
    virtual ~TLSafeDepositBoxIconViewDelegate() = default;
    // The icon was dropped in a folder as a promised file: `destination` is the folder's
    // address, `title` the name promised there (the localized "Untitled" for no title).
    virtual void safeDepositBoxIconViewExtractTo(const QUrl &destination, const QString &title) = 0;
};

// The picture of a box in its form: a dark textured panel with one icon, the box, and the
// item's title under it. The icon is selected by a click or a rubber band and dragged out to
// a file browser as a promised folder. Without contents it is drawn faded and ignores the
// mouse. Its geometry is that of an unflipped view (origin bottom-left, y up); it accepts no
// drops.
class TLSafeDepositBoxIconView : public QWidget
{
    Q_OBJECT
public:
    // The rectangles of the item, in the view's coordinates.
    struct ItemLayout
    {
        QRectF drag;           // everything the item covers
        QRectF icon;
        QRectF title;
        QRectF titleSelection; // the title's plate when selected
    };

    static constexpr qreal kTitleMaxWidth = 256;
    static constexpr qreal kDragThreshold = 10;

    explicit TLSafeDepositBoxIconView(QWidget *parent = nullptr);

    TLSafeDepositBoxIconViewDelegate *delegate() const { return _delegate; }
    void setDelegate(TLSafeDepositBoxIconViewDelegate *delegate) { _delegate = delegate; }
    bool hasContents() const { return _hasContents; }
    void setHasContents(bool hasContents);
    QString itemTitle() const { return _itemTitleString; }
    void setItemTitle(const QString &title);
    bool isItemSelected() const { return _itemSelected; }
    bool isDrawingRubberBand() const { return _modeFlags & kRubberBandFlag; }

    // The title as shown: the localized "Untitled" for an empty one.
    QString displayedTitle() const;
    // The font the title is drawn in: the system font of 14, 12 or 10 points, the first at
    // which `title` fits in `width`.
    static QFont titleFontForString(const QString &title, qreal width);
    // The item laid out with D's origin at `point`, or its centre there with `centered`; the
    // four numbers of each rectangle taken down to whole points.
    ItemLayout boundsOfItemWithStartingPoint(const QPointF &point, bool centered) const;
    // The layout of the last drawing.
    const ItemLayout &lastLayout() const { return _layout; }
    // The image dragged: the item drawn at 0, 0 without its glow.
    QImage dragImageForItem() const;

    // Mouse input in the view's coordinates (the event handlers convert Qt's).
    void mouseDownAt(const QPointF &point);
    // Answers true when the move starts a drag of the item.
    bool mouseDraggedTo(const QPointF &point);
    void mouseUpAt(const QPointF &point);

    // Runs the drag out of the application (from mouseMoveEvent once the drag starts).
    void initiateItemDrag(const QPointF &dragPosition);

    QSize sizeHint() const override { return QSize(340, 260); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr quint32 kRubberBandFlag = 0x1;

    QPointF toView(const QPointF &qtPoint) const;
    QRectF innerRect() const;
    QRectF rubberBandRect() const;
    void drawPanel(const Canvas &canvas, const QRectF &inner) const;
    void drawItemAtPoint(QPainter &painter, const Canvas &canvas, const QPointF &point, bool isDragging,
                         bool center) const;
    void drawItemSelRectInRect(const Canvas &canvas, const QRectF &rect) const;
    void drawTitle(QPainter &painter, const Canvas &canvas, const ItemLayout &layout, float opacity) const;
    void updateIconSelectionForSelectionRect();

    TLSafeDepositBoxIconViewDelegate *_delegate = nullptr;
    quint32 _modeFlags = 0;
    QPointF _mouseDownPoint;
    bool _selectionMayDrag = false;
    qint32 _selectionRectX0 = 0, _selectionRectY0 = 0, _selectionRectX1 = 0, _selectionRectY1 = 0;
    ItemLayout _layout;
    bool _itemSelected = false;
    bool _hasContents = false;
    QString _itemTitleString;

    Image _metal, _icon, _iconLight;
    Image _shadow[8];  // top-left, top, top-right, left, right, bottom-left, bottom, bottom-right
    Image _itemSel[8]; // the same order
};
