// The category pane on a real X server: every row's count badge shows its number in its own
// place, the selected row's as well as the others, on the screen as in a grab. CTest runs it on
// screens of 24 and of 16 bits a pixel (whose pixels the selected badge's plus-darker number
// cannot be combined with in place), each at the scales 1 and 2 (QT_SCALE_FACTOR);
// TL_TEST_SCREEN_DEPTH names the depth a run is meant for.

#include "MainWindowTestVault.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/TLMainWindowCategoryTableCell.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"
#include "widgets/GradientSelectionTableView.h"

#include <QScreen>

namespace {

// Pixels of the badge's middle (the number's place) that stand out from the pill's own colour,
// which its left end shows (the number never reaches there).
int numberPixels(const QImage &image, const QRectF &badge, qreal scale)
{
    const QRect pill = QRectF(badge.topLeft() * scale, badge.size() * scale).toRect();
    const QRgb fill = image.pixel(pill.left() + int(3 * scale), pill.center().y());
    int differing = 0;
    for (int y = pill.top() + int(3 * scale); y < pill.bottom() - int(3 * scale); ++y)
        for (int x = pill.left() + int(5 * scale); x < pill.right() - int(5 * scale); ++x)
            differing += std::abs(qGray(image.pixel(x, y)) - qGray(fill)) > 60;
    return differing;
}

} // namespace

class TLMainWindowCategoryBadgesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QByteArray depth = qgetenv("TL_TEST_SCREEN_DEPTH");
        if (!depth.isEmpty())
            QCOMPARE(QGuiApplication::primaryScreen()->depth(), depth.toInt());
    }

    void everyBadgeShowsItsNumber_data()
    {
        QTest::addColumn<int>("effects");
        QTest::addColumn<bool>("fromScreen");
        QTest::newRow("with effects, on the screen") << 2 << true;
        QTest::newRow("with effects, grabbed") << 2 << false;
        QTest::newRow("without effects, on the screen") << 0 << true;
        QTest::newRow("without effects, grabbed") << 0 << false;
    }
    void everyBadgeShowsItsNumber()
    {
        QFETCH(int, effects);
        QFETCH(bool, fromScreen);
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(effects);
        MainWindowTestVault vault;
        QVERIFY(vault.opened);
        const std::int64_t personal = vault.addCategory(QStringLiteral("Personal Extra"), 0);
        for (int i = 0; i < 40; ++i)
            vault.addItem(i < 7 ? personal : 0);

        TLMainWindowCategoryView pane;
        pane.resize(200, 400);
        pane.loadAllCategoriesFromDatabase();
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        TLMainWindowCategoryTableController &rows = *pane.categoryTableController();
        QCOMPARE(pane.indexOfSelectedCategoryItem(), 0);
        QCOMPARE(rows.numItemsOfCategoryItem(0), 40u);
        GradientSelectionTableView *table = pane.tableView();
        QVERIFY(table);

        const qreal expectedScale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        // The badge of every row with items, with the number pixels a picture shows in it.
        const auto badgeNumbers = [&](const QImage &shot) {
            QList<QPair<int, int>> drawn; // (row, number pixels)
            const qreal scale = qreal(shot.width()) / pane.width();
            for (int row = 0; row < int(rows.numCategoryItems()); ++row) {
                const std::uint32_t count = rows.numItemsOfCategoryItem(row);
                if (count == 0)
                    continue;
                const QModelIndex index = table->model()->index(row, 0);
                const QRect cell = table->visualRect(index).translated(table->viewport()->mapTo(&pane, QPoint()));
                drawn.append({row, numberPixels(shot, TLMainWindowCategoryTableCell::badgeRect(cell, count), scale)});
            }
            return drawn;
        };
        // A one-digit number covers a few dozen pixels at twice the scale, a quarter of it at 1x.
        const int enough = int(5 * expectedScale * expectedScale);
        const auto allDrawn = [&](const QList<QPair<int, int>> &drawn) {
            return std::all_of(drawn.begin(), drawn.end(), [&](const auto &row) { return row.second > enough; });
        };
        const QString name = QStringLiteral("category-pane-depth%1-%2x-effects-%3-%4")
                                 .arg(pane.screen()->depth())
                                 .arg(expectedScale)
                                 .arg(effects)
                                 .arg(fromScreen ? "screen" : "grab");
        QImage shot;
        QList<QPair<int, int>> drawn;
        if (fromScreen) {
            // What the X server shows: the pane's backing store as it was flushed there. The
            // flush may follow the exposure by a moment; the checks below say what is missing.
            (void)QTest::qWaitFor([&] { return allDrawn(drawn = badgeNumbers(shot = Screenshots::grabFromScreen(&pane, name))); },
                            3000);
        } else {
            shot = Screenshots::grab(&pane, name);
            QCOMPARE(shot.devicePixelRatio(), expectedScale);
            drawn = badgeNumbers(shot);
        }
        QCOMPARE(qreal(shot.width()) / pane.width(), expectedScale);
        QVERIFY(!drawn.isEmpty());
        for (const auto &[row, pixels] : drawn)
            QVERIFY2(pixels > enough, qPrintable(QStringLiteral("row %1 (%2%3): %4 number pixels")
                                                 .arg(row)
                                                 .arg(rows.numItemsOfCategoryItem(row))
                                                 .arg(row == pane.indexOfSelectedCategoryItem() ? ", selected" : "")
                                                 .arg(pixels)));
    }
};

TL_QTEST_XMAIN(TLMainWindowCategoryBadgesTest)
#include "TLMainWindowCategoryBadges_xtest.moc"
