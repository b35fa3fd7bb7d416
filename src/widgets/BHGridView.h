#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class BHGridViewDelegate;

// One cell of a BHGridView: an icon with a title under it. Either may be missing.
struct GridViewItem
{
    quint32 key = 0;
    QImage icon;
    QString title;
    QRectF frame; // in the grid's coordinates, set by repositionAllItems()
};

// Items as icons with titles in rows of equal cells, centred in the width of the enclosing
// scroll area whose widget the grid is. One item can be selected by a click or the arrow keys;
// double clicks and Return go to the delegate. Top-left coordinates throughout.
class BHGridView : public QWidget
{
    Q_OBJECT
public:
    explicit BHGridView(QWidget *parent = nullptr);
    ~BHGridView() override;

    void setDelegate(BHGridViewDelegate *delegate) { _delegate = delegate; }
    BHGridViewDelegate *delegate() const { return _delegate; }
    void setDrawsBackground(bool draws);
    bool drawsBackground() const { return _drawsBackground; }
    // The scroll area that layout, sizing and scrolling measure against; not owned.
    void setScrollView(QScrollArea *scrollView);
    QScrollArea *scrollView() const { return _scrollView; }

    QSizeF spacing() const { return _spacing; }
    QSizeF itemSize() const { return _itemSize; }
    QSizeF iconSize() const { return _iconSize; }
    float titleFontSize() const { return _titleFontSize; }
    quint32 numberOfTitleLines() const { return _numberOfTitleLines; }

    void addItemWithIcon(const QImage &icon, const QString &title, quint32 key);
    void insertItem(const GridViewItem *item, quint32 index);
    void removeItemAtIndex(quint32 index);
    void removeAllItems();
    bool sortAllItems();
    quint32 keyOfItemAtIndex(quint32 index) const;
    quint32 numberOfItems() const { return quint32(_items.size()); }
    // The item at index, or nullptr past the end.
    const GridViewItem *itemAtIndex(quint32 index) const;

    quint32 numColumns() const;
    quint32 columnsForWidth(double width) const;
    quint32 rowsForWidth(double width) const;
    quint32 contentHeight() const;
    // The rows and the height that `count` items would take at `width`.
    quint32 rowsForItems(quint32 count, double width) const;
    quint32 contentHeightForItems(quint32 count, double width) const;
    void repositionAllItems();
    void sizeToFit();
    void makeSelectionVisible();

    int indexOfSelectedItem() const;
    void selectItemAtIndex(int index);
    bool selectItemAtPoint(QPointF point);

    // True when the grid or a widget inside it is its window's focus widget.
    bool isFocusedForDrawing() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool enterKeyPressed();
    bool upKeyPressed();
    bool downKeyPressed();
    bool leftKeyPressed();
    bool rightKeyPressed();
    bool moveSelectionTo(int index);
    bool hasSelection() const;
    double verticalScrollerWidth() const;
    void drawItem(QPainter &painter, const GridViewItem &item, bool selected, bool focused) const;

    BHGridViewDelegate *_delegate = nullptr;
    bool _drawsBackground = true;
    QColor _backgroundColor = Qt::white;
    QSizeF _spacing{8, 16};
    QSizeF _itemSize{80, 96};
    QSizeF _iconSize{48, 48};
    float _titleFontSize = 10;
    quint32 _numberOfTitleLines = 3;
    QPointer<QScrollArea> _scrollView;
    int _selectionIndex = -1;
    std::vector<GridViewItem> _items;
    QSize _sizeAtLayout;
};
