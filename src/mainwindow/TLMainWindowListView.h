#pragma once

#include "mainwindow/ListSearchIndex.h"
#include "mainwindow/ListViewItem.h"
#include "platform/gui/Image.h"
#include "platform/gui/Shadow.h"

#include <QCollator>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class Canvas;
class Timer;
class VaultDatabase;
class VaultRecord;
class VaultRecordArray;
class TLMainWindowListViewDelegate;

// Mode bits of the item list.
enum ListViewMode : std::uint32_t {
    ListViewModeSelectionRect = 0x1,   // a rubber band is being dragged
    ListViewModeScrollPlacard = 0x2,   // the placard shows the scroll position
    ListViewModeSearch = 0x10000,      // the search filter is active
};

// One shelf row of visible items.
struct ListViewRow
{
    std::uint32_t firstItemIndex = 0; // index of the row's first visible item
    std::uint32_t itemCount = 0;      // visible items in the row
    QRectF rect;                      // x 0, y = row × shelf height, scroll view's width
};

// The item list of the main window: the items of the shown category as icons with tag labels
// on shelves, with search, selection, keys, drops, placards, the glow of the selected item
// and animated scrolling. It is the document widget of its pane's scroll area and draws in
// Qt's own (flipped) coordinates. Main thread only.
//
// The methods are defined in several files by subject: TLMainWindowListView.cpp (creation,
// items, loading, sorting, search), TLMainWindowListViewSelection.cpp, ...Layout.cpp,
// ...Drawing.cpp, ...Input.cpp and ...Animation.cpp.
class TLMainWindowListView : public QWidget
{
    Q_OBJECT
public:
    // Geometry of the shelves, in points.
    static constexpr float kItemWidth = 134;
    static constexpr float kItemHeight = 128;
    static constexpr float kColumnGap = 60;
    static constexpr float kRowTopMargin = 24;
    // The icon of an item whose data cannot be read: the generic one.
    static constexpr std::int32_t kUnreadableRowIconID = 0;

    explicit TLMainWindowListView(QWidget *parent = nullptr);
    ~TLMainWindowListView() override;

    void setDelegate(TLMainWindowListViewDelegate *delegate) { _delegate = delegate; }
    TLMainWindowListViewDelegate *delegate() const { return _delegate; }
    void setScrollView(QScrollArea *scrollView);
    QScrollArea *scrollView() const;

    // --- The shown category ---
    // Changes the shown category (Unfiled always with row id 0): reloads keeping the
    // selections and glows, notifies and moves the glow. The category on show does nothing.
    void setCategoryFlags(std::uint32_t flags, std::int64_t rowID);
    std::uint32_t categoryFlagsAndRowID(std::int64_t *rowID) const;

    // --- Items ---
    // Rebuilds the list from the vault with one read of the category's rows; a row that cannot
    // be read shows as an untitled item with the generic icon. Then sorts, filters (in search
    // mode), lays out and redraws.
    void reloadAllItems();
    void reloadAllItemsRetainingSelections();
    // Appends one item read from the vault; no sort, no layout, no redraw.
    void addItemFromDatabaseRowID(std::int64_t rowID);
    // Reads one item again (a row that cannot be read keeps the item as it was), then sorts,
    // lays out and redraws. The search filter is not re-run for it.
    void reloadItemWithRowID(std::int64_t rowID);
    void reloadItemAtIndex(std::uint32_t index);
    // Sorts by title (locale collation), then insertion time, then order of addition; false
    // for an empty list.
    bool sortAllItems();
    // Applies the search field's text: an empty text ends search mode.
    void performSearch(const QString &text);
    QString searchString() const { return _searchString; }
    // The folded texts the search scans (for measuring it against a plain scan).
    std::string_view searchText() const { return _searchIndex.text(); }

    std::uint32_t numItems() const { return std::uint32_t(_items.size()); }
    const std::vector<ListViewItem> &items() const { return _items; }
    std::uint32_t numVisibleItems() const;
    std::uint32_t numSelectedItems() const { return numItemsHavingFlags(ListViewItemSelected); }
    std::uint32_t numItemsHavingFlags(std::uint32_t mask) const;
    // Selected items that the search leaves visible: what a deletion acts on.
    std::uint32_t numVisibleSelectedItems() const;
    int indexOfSelectedItem() const;
    int indexOfItemWithRowID(std::int64_t rowID) const;
    std::int64_t rowIDOfItemAtIndex(std::uint32_t index) const;
    VaultRecordArray selectedRecordsArray() const;
    std::uint32_t modeFlags() const { return _modeFlags; }

    // --- Selection (TLMainWindowListViewSelection.cpp) ---
    void selectAllItems();
    void deselectAllItems();
    void deselectItemAtIndex(std::uint32_t index);
    void deselectItemWithRowID(std::int64_t rowID);
    // Deselects the first item of each row id; one redraw and one message when any changed.
    void deselectItemsWithSnapshot(const ListViewSnapshot *snapshot);
    void selectItemAtIndex(std::uint32_t index, bool deselectAllOthers);
    void selectItemWithRowID(std::int64_t rowID);
    std::uint32_t selectItemsInRect(const QRectF &rect, bool deselectAllOthers);
    bool selectItemAtPoint(const QPointF &point, bool deselectAllOthers);

    std::unique_ptr<ListViewSnapshot> createSnapshotWithItemsHavingFlags(std::uint32_t mask) const;
    std::unique_ptr<ListViewSnapshot> createSelectionSnapshot() const
    {
        return createSnapshotWithItemsHavingFlags(ListViewItemSelected);
    }
    // The selected items that the search leaves visible.
    std::unique_ptr<ListViewSnapshot> createVisibleSelectionSnapshot() const;
    void selectItemsWithSnapshot(const ListViewSnapshot *snapshot, bool notifyDelegate);
    void removeItemsWithSnapshot(const ListViewSnapshot *snapshot);
    void removeItemAtIndex(std::uint32_t index);
    void removeItemWithRowID(std::int64_t rowID);
    void removeAllItemsWithoutNeedingDisplay();

    // --- Layout (TLMainWindowListViewLayout.cpp) ---
    std::uint32_t numberOfItemsPerRow() const;
    float shelfHeight() const { return _itemHeight + 28; }
    float contentHeight() const;
    bool willScrollBarBeDisplayedForContentHeight(float height) const;
    float vertScrollBarWidth() const;
    void updateFrameSize();
    void repositionAllItems();
    const std::vector<ListViewRow> &rows() const { return _rows; }
    int rowAtPoint(const QPointF &point) const;
    QRectF rectOfRowAtIndex(std::uint32_t index) const;
    int indexOfRowContainingItemAtIndex(std::uint32_t index) const;
    int offsetInRow(std::uint32_t row, std::uint32_t itemIndex) const;
    int itemIndexForRow(std::uint32_t row, std::uint32_t offset) const;
    // The part of the list the scroll area shows (the whole list without one).
    QRectF documentVisibleRect() const;

    // --- Drawing (TLMainWindowListViewDrawing.cpp) ---
    // The title's font and measured size, fitted into `width` as the tag labels draw it.
    struct FittedTitle
    {
        float fontSize = 0; // 0 for an empty title
        QSizeF size;
    };
    static FittedTitle fitTitle(const QString &title, float width);
    // A title's size when drawn at `fontSize`.
    static QSizeF titleSize(const QString &title, float fontSize);
    static constexpr int kTitleFitSteps = 35;
    // The glow of an icon at `level`.
    static Shadow glowShadow(float level, const QColor &color);
    QString resultsPlacardString() const { return _resultsPlacardString; }
    float resultsPlacardOpacity() const { return _resultsPlacardOpacity; }
    // The text of the scroll placard for the current scroll position; null without rows.
    QString scrollModeMakePlacardString() const;
    void scrollModeUpdatePlacardString();

    // --- Input (TLMainWindowListViewInput.cpp) ---
    void remoteControlScrollDown();
    void remoteControlScrollUp();
    // Whether the item's normal icon is opaque (alpha above 0.2) at `offset` from the item's
    // frame's top-left corner, measured where the icon is drawn.
    bool isPointInItemIcon(const QPointF &offset, std::int32_t iconID) const;

    // --- Animations (TLMainWindowListViewAnimation.cpp) ---
    void makeSelectionVisibleAndAnimate(bool animate);
    void updateShimmerForSelectedItem();
    void startShimmerForItemAtIndex(std::uint32_t index);
    void stopShimmerForItemAtIndex(std::uint32_t index);
    void stopShimmerForAllItems();
    void startShimmerWithSnapshot(const ListViewSnapshot *snapshot);
    void notifyListDidScroll();
    void showResultsPlacardWithString(const QString &text);
    void hideResultsPlacard();
    bool isResultsPlacardVisible() const;
    std::uint32_t shimmerItemCount() const { return _shimmerItemCount; }
    bool isScrollAnimationRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Loading
    bool itemFromRecord(const VaultRecord &record, ListViewItem &item);
    void itemForUnreadableRow(ListViewItem &item);
    void appendItem(ListViewItem &&item);
    void runSearchFilter();
    void notifySelectionDidChange();
    void removeItemAt(std::uint32_t index);
    void forgetRemovedItem(ListViewItem &item);
    void forgetItemData(ListViewItem &item);

    // Drawing
    void drawEmptyStates(Canvas &canvas, const QRectF &visible, int quality);
    void drawShelves(Canvas &canvas, const QRectF &visible, int theme);
    void drawItem(Canvas &canvas, ListViewItem &item, int quality, bool focused);
    void drawItemIcon(Canvas &canvas, const ListViewItem &item, int quality);
    void drawTagLabel(Canvas &canvas, ListViewItem &item, int quality);
    void drawSelectionRect(Canvas &canvas);
    void drawResultsPlacard(Canvas &canvas, const QRectF &visible);
    void drawFocusFrame(Canvas &canvas, const QRectF &visible);
    void drawLargeMessage(Canvas &canvas, const QString &text, const QRectF &visible, int quality);
    bool isFocusedForDrawing() const;

    // Input
    void handleClick(const QPointF &point, int clickCount, bool extend);
    void updateSelectionRectScrollAreaForMousePoint(const QPointF &point, bool extend);
    void updateItemSelectionsForSelectionRect(bool extend);
    bool scrollForArea(int area);
    void selectionRectAutoScrollTick();
    enum class Move { Left, Right, Up, Down, RemoteDown, RemoteUp };
    bool moveSelection(Move move);
    QRectF normalizedSelectionRect() const;
    void scrollDocumentTo(int y);

    // Animations
    void removeItemFromShimmerMode(ListViewItem &item);
    void shimmerTick();
    void placardAutoOffTick();
    void placardFadeTick();
    void clearResultsPlacard();
    void scrollAnimationTick();
    QRectF glowRepaintRect(const ListViewItem &item, float level) const;

    TLMainWindowListViewDelegate *_delegate = nullptr;
    QPointer<QScrollArea> _scrollView;
    std::uint32_t _categoryFlags = 1;
    std::int64_t _categoryRowID = 0;
    QString _searchString;
    std::uint32_t _modeFlags = 0;
    float _itemWidth = kItemWidth;
    float _itemHeight = kItemHeight;
    std::vector<ListViewItem> _items;
    std::vector<ListViewRow> _rows;

    ListSearchIndex _searchIndex;
    QCollator _collator;
    std::uint64_t _nextSequence = 0;

    int _selectionRectX0 = 0, _selectionRectY0 = 0, _selectionRectX1 = 0, _selectionRectY1 = 0;
    int _selectionRectScrollArea = -1;
    bool _commandKeyPressedOnMouseDown = false;
    bool _selectionRectAutoScrollCommandKeyDown = false;

    std::unique_ptr<Timer> _selectionRectAutoScrollTimer;
    std::unique_ptr<Timer> _resultsPlacardAutoOffTimer;
    std::unique_ptr<Timer> _resultsPlacardFadeOutTimer;
    std::unique_ptr<Timer> _shimmerAnimTimer;
    std::unique_ptr<Timer> _makeSelectionVisibleAnimTimer;

    QString _resultsPlacardString;
    float _resultsPlacardOpacity = 0;
    double _resultsPlacardAutoOffStartTime = 0;
    std::uint32_t _shimmerItemCount = 0;
    int _makeSelectionVisibleCurrY = 0;
    int _makeSelectionVisibleTargetY = 0;
    int _makeSelectionVisibleIterCount = 0;

    Image _shelfLeftImage, _shelfMidImage, _shelfRightImage;
    Image _whiteShelfLeftImage, _whiteShelfMidImage, _whiteShelfRightImage;
    Image _itemSelImage, _emptyCategoryPlacardImage;
};
