// The category pane on a screen drawn at twice the scale: every row's count badge shows its
// number, the selected row's as well as the others.

#include "MainWindowTestVault.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/TLMainWindowCategoryTableCell.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"
#include "widgets/GradientSelectionTableView.h"

namespace {

// Pixels of the badge's middle (the number's place) that stand out from the pill's own colour,
// which its left end shows (the number never reaches there).
int numberPixels(const QImage &image, const QRectF &badge, qreal scale)
{
    // The badge rectangle is in the pane's logical units while the image holds device pixels, so
    // both corner and size are scaled. At scale 2 a 16-unit-wide badge spans 32 pixels.
    const QRect pill = QRectF(badge.topLeft() * scale, badge.size() * scale).toRect();
    const QRgb fill = image.pixel(pill.left() + int(3 * scale), pill.center().y());
    int differing = 0;
    // The margins cut off the pill's edge and rounded ends, which would otherwise count as number
    // pixels. At scale 2, a 32-pixel-wide pill is searched over 11 columns, offsets 10 to 20,
    // since QRect::right() is the last pixel inside.
    for (int y = pill.top() + int(3 * scale); y < pill.bottom() - int(3 * scale); ++y)
        for (int x = pill.left() + int(5 * scale); x < pill.right() - int(5 * scale); ++x)
            differing += std::abs(qGray(image.pixel(x, y)) - qGray(fill)) > 60;
    return differing;
}

} // namespace

class TLMainWindowCategoryViewScaledTest : public QObject
{
    Q_OBJECT

private slots:
    void everyBadgeShowsItsNumber_data()
    {
        QTest::addColumn<int>("effects");
        QTest::newRow("with effects") << 2;
        QTest::newRow("without effects") << 0;
    }
    void everyBadgeShowsItsNumber()
    {
        QFETCH(int, effects);
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(effects);
        // Declared before the pane, so it is destroyed after it and the database closes only once
        // the pane is gone.
        MainWindowTestVault vault;
        QVERIFY(vault.opened);
        const std::int64_t personal = vault.addCategory(QStringLiteral("Personal Extra"), 0);
        // Seven items go to the new category and 33 stay unfiled, so All counts 40 and both
        // one-digit and two-digit badges get drawn.
        for (int i = 0; i < 40; ++i)
            vault.addItem(i < 7 ? personal : 0);

        TLMainWindowCategoryView pane;
        pane.resize(200, 400);
        pane.loadAllCategoriesFromDatabase();
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        TLMainWindowCategoryTableController &rows = *pane.categoryTableController();
        // Row 0 must be the selected one, or the loop below would not cover a selected badge where
        // it expects one.
        QCOMPARE(pane.indexOfSelectedCategoryItem(), 0);
        QCOMPARE(rows.numItemsOfCategoryItem(0), 40u);

        const QImage shot = Screenshots::grab(&pane, QStringLiteral("category-pane-2x-effects-%1").arg(effects));
        const qreal scale = shot.devicePixelRatio();
        // The limit of 20 pixels below only suits an image at twice the scale, so a scale setting
        // that had no effect fails here.
        QCOMPARE(scale, 2.0);
        GradientSelectionTableView *table = pane.tableView();
        QVERIFY(table);
        for (int row = 0; row < int(rows.numCategoryItems()); ++row) {
            const std::uint32_t count = rows.numItemsOfCategoryItem(row);
            if (count == 0)
                continue;
            const QModelIndex index = table->model()->index(row, 0);
            // visualRect() answers in viewport coordinates, but the image covers the whole pane,
            // hence the shift by the viewport's place in it.
            const QRect cell = table->visualRect(index).translated(table->viewport()->mapTo(&pane, QPoint()));
            const QRectF badge = TLMainWindowCategoryTableCell::badgeRect(cell, count);
            const int drawn = numberPixels(shot, badge, scale);
            QVERIFY2(drawn > 20, qPrintable(QStringLiteral("row %1 (%2%3): %4 number pixels")
                                                .arg(row)
                                                .arg(count)
                                                .arg(row == pane.indexOfSelectedCategoryItem() ? ", selected" : "")
                                                .arg(drawn)));
        }
    }
};

int main(int argc, char **argv)
{
    // Qt reads this variable when the application object is created, so it has to be set before
    // the test body runs.
    qputenv("QT_SCALE_FACTOR", "2");
    if (!tlHasXDisplay(argv[0]))
        return kTestSkippedExitCode;
    TL_QTEST_MAIN_BODY(TLMainWindowCategoryViewScaledTest)
}

#include "TLMainWindowCategoryViewScaled_xtest.moc"
