// Shelf layout of the item list: rows, item positions, scroller shift and title fitting.
#include "ListTestSupport.h"

#include "widgets/HUDBlkScrollerStyle.h"

#include "support/QtTestMain.h"

#include <QScrollBar>

// Loads a list with a known number of records at a known view size and compares the rows, frames
// and query answers it computes with exact numbers. Each test adds its records and builds its view
// before calling reloadAllItems, so that there is something to load and a width to lay it out in.
// The views are locals and are gone before cleanup drops the vault. Most expected values follow
// from a cell of 194 by 156 points with a 134 point frame inside it, 30 points from either side.
// Title fitting needs no view, as it goes through static calls.
class ListViewLayoutTest : public QObject
{
    Q_OBJECT

    void fill(int count, const QString &prefix = QStringLiteral("Item"))
    {
        // The number is padded to three digits so that order by title equals order of adding:
        // "Item 002" stays ahead of "Item 010".
        for (int i = 0; i < count; ++i)
            ListTestVault::add(0, QStringLiteral("%1 %2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')));
    }

private slots:
    void init() { _vault = std::make_unique<ListTestVault>(); }
    void cleanup() { _vault.reset(); }

    void rowsAreCentredInTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("items");
        QTest::addColumn<QList<int>>("firstRowX");
        // Three cells take 582 of 600 points; half of the 18 left over plus the 30 inside the cell
        // gives 39. A row is centred by the items it really has, so a single one starts at 203 +
        // 30 = 233. Below 194 there is still one item per row, and its x stops at 0 instead of
        // going negative: (100 - 134) / 2 would be -17.
        QTest::newRow("600, full row") << 600 << 3 << QList<int>{39, 233, 427};
        QTest::newRow("600, one item") << 600 << 1 << QList<int>{233};
        QTest::newRow("388, two per row") << 388 << 2 << QList<int>{30, 224};
        QTest::newRow("194, one per row") << 194 << 2 << QList<int>{30};
        QTest::newRow("193, one per row") << 193 << 2 << QList<int>{29};
        QTest::newRow("100, narrower than a cell") << 100 << 1 << QList<int>{0};
    }
    void rowsAreCentredInTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, items);
        QFETCH(QList<int>, firstRowX);
        fill(items);
        ListInScrollArea view(width, 2000); // tall enough for no scroller
        view.list->reloadAllItems();
        const auto &rows = view.list->rows();
        QCOMPARE(rows.front().itemCount, std::uint32_t(firstRowX.size()));
        QList<int> xs;
        for (std::uint32_t i = 0; i < rows.front().itemCount; ++i)
            xs << int(view.list->items()[i].frame.x());
        QCOMPARE(xs, firstRowX);
        const ListViewItem &first = view.list->items()[0];
        // The frame ends at 24 + 128 = 152, 4 points above the bottom of the row. The row's own
        // rectangle covers the full width, whatever the items take.
        QCOMPARE(first.frame, QRectF(firstRowX[0], 24, 134, 128));
        QCOMPARE(first.iconHitRect, QRectF(firstRowX[0] + 4, 44, 126, 93));
        QCOMPARE(rows.front().rect, QRectF(0, 0, width, 156));
    }

    void rowsStackByShelfHeightAndAnswerQueries()
    {
        fill(7); // rows of 3, 3, 1
        ListInScrollArea view(600, 2000);
        TLMainWindowListView &list = *view.list;
        list.reloadAllItems();
        QCOMPARE(list.rows().size(), std::size_t(3));
        // Row n starts at 156 * n and its frames 24 points lower: 180 for the second row, 336 for
        // the third.
        QCOMPARE(list.items()[3].frame.y(), 180.0);
        QCOMPARE(list.items()[6].frame, QRectF(233, 336, 134, 128));
        QCOMPARE(list.rectOfRowAtIndex(2), QRectF(0, 312, 600, 156));
        QCOMPARE(list.rectOfRowAtIndex(3), QRectF());
        // The content ends 15 points below the last row.
        QCOMPARE(list.contentHeight(), 156.0f * 3 + 15);

        // Top and left edges belong to a row, bottom and right edges do not: y 156 is already the
        // second row, while x 600 and y 468 hit nothing.
        QCOMPARE(list.rowAtPoint(QPointF(0, 0)), 0);
        QCOMPARE(list.rowAtPoint(QPointF(0, 155.9)), 0);
        QCOMPARE(list.rowAtPoint(QPointF(0, 156)), 1);
        QCOMPARE(list.rowAtPoint(QPointF(600, 10)), -1);
        QCOMPARE(list.rowAtPoint(QPointF(0, 468)), -1);
        QCOMPARE(list.indexOfRowContainingItemAtIndex(4), 1);
        // Item 4 is the second in row 1, hence offset 1. Asking with the wrong row gives -1, and
        // itemIndexForRow goes the opposite way.
        QCOMPARE(list.offsetInRow(1, 4), 1);
        QCOMPARE(list.offsetInRow(0, 4), -1);
        QCOMPARE(list.itemIndexForRow(2, 0), 6);
        QCOMPARE(list.itemIndexForRow(2, 1), -1);
    }

    void hiddenItemsLeaveNoGaps()
    {
        for (const char *title : {"a-keep", "b-hide", "c-keep", "d-hide", "e-keep", "f-keep"})
            ListTestVault::add(0, title);
        ListInScrollArea view(600, 2000);
        TLMainWindowListView &list = *view.list;
        list.reloadAllItems();
        list.performSearch("keep");
        const auto &rows = list.rows();
        QCOMPARE(rows.size(), std::size_t(2));
        // firstItemIndex counts hidden items as well, so adding an offset to it does not give an
        // item's index: offset 2 in row 0 is item 4, because b is passed over.
        QCOMPARE(rows[0].firstItemIndex, 0u);
        QCOMPARE(rows[1].firstItemIndex, 5u); // f-keep, past the hidden d
        QCOMPARE(rows[1].itemCount, 1u);
        QCOMPARE(list.items()[2].frame.x(), 233.0);
        QCOMPARE(list.items()[4].frame.x(), 427.0);
        QCOMPARE(list.indexOfRowContainingItemAtIndex(1), -1);
        QCOMPARE(list.itemIndexForRow(0, 2), 4);
    }

    void itemsMoveLeftByHalfTheScrollerWhileItShows()
    {
        fill(20); // 7 rows: 1107 points
        ListInScrollArea view(600, 400);
        TLMainWindowListView &list = *view.list;
        list.reloadAllItems();
        const int scroller = HUDBlkScrollerStyle::trackWidth();
        QCOMPARE(list.vertScrollBarWidth(), float(scroller));
        // The list is narrower by the scroller's width, and centring takes half of that from the
        // left side. The division is in whole numbers, so an odd width loses its half point.
        QCOMPARE(list.items()[0].frame.x(), 39.0 - scroller / 2);
        QCOMPARE(list.width(), 600 - scroller);
        QCOMPARE(list.height(), 1107);
        QCOMPARE(list.rows()[0].rect.x(), 0.0);

        // 1200 exceeds the 1107 points of content. The items move back on the resize alone,
        // without a reload.
        view.resize(600, 1200); // the scroller goes away
        QCOMPARE(list.items()[0].frame.x(), 39.0);
        QCOMPARE(list.width(), 600);
        QCOMPARE(list.height(), 1200);
    }

    void anEmptyListStillFillsTheScrollArea()
    {
        ListInScrollArea view(500, 300);
        view.list->reloadAllItems();
        // Only the bottom margin is left. The items per row still come from the width: 500 / 194
        // gives 2.
        QCOMPARE(view.list->contentHeight(), 15.0f);
        QCOMPARE(view.list->height(), 300);
        QCOMPARE(view.list->numberOfItemsPerRow(), 2u);
    }

    void titlesAreFittedInto35Sizes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("size");
        QTest::newRow("fits at 12") << "Bank" << 110.0f << 12.0f;
        QTest::newRow("empty") << "" << 110.0f << 0.0f;
        const QString long_ = QString(60, QLatin1Char('W'));
        // Sizes go from 12 down in steps of 0.1, so the 35th is 12 - 34 * 0.1 = 8.6. A title too
        // wide even then keeps that size.
        QTest::newRow("never fits") << long_ << 110.0f << 12.0f - 3.4f;
        // A title exactly as wide as it is at 9.5 points needs that size.
        const QString medium = "Frequent Flyer Account";
        // Measured with the list's own function, so the row holds with whatever font is installed.
        const float at95 = float(TLMainWindowListView::titleSize(medium, 9.5f).width());
        QTest::newRow("needs 9.5") << medium << at95 << 9.5f;
    }
    void titlesAreFittedInto35Sizes()
    {
        QFETCH(QString, title);
        QFETCH(float, width);
        QFETCH(float, size);
        const auto fitted = TLMainWindowListView::fitTitle(title, width);
        QVERIFY2(std::abs(fitted.fontSize - size) < 0.001f, qPrintable(QString::number(fitted.fontSize)));
        // Leaves out the title that never fits, which stays wider than the limit at 8.6 points.
        if (!title.isEmpty() && size > 9)
            QVERIFY(fitted.size.width() <= width);
    }

private:
    std::unique_ptr<ListTestVault> _vault;
};

TL_QTEST_MAIN(ListViewLayoutTest)
#include "TLMainWindowListViewLayout_test.moc"
