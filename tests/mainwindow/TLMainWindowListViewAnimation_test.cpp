// The list's animations on a clock driven by hand: glow phases, placard life, scrolling.
#include "ListTestSupport.h"

#include "app/TLAppPrefs.h"
#include "platform/core/Clock.h"

#include "support/QtTestMain.h"

#include <QScrollBar>

class ListViewAnimationTest : public QObject
{
    Q_OBJECT

    // Advances the clock one millisecond at a time until `done` or `limit` ticks; the ticks.
    int ticksUntil(const std::function<bool()> &done, int limit = 100000)
    {
        int ticks = 0;
        while (!done() && ticks < limit) {
            _clock->advance(0.001);
            ++ticks;
        }
        return ticks;
    }

private slots:
    void init()
    {
        _clock = std::make_unique<ManualClock>();
        _previous = Clock::setCurrent(_clock.get());
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(2);
        _vault = std::make_unique<ListTestVault>();
        for (int i = 0; i < 30; ++i)
            ListTestVault::add(0, QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
        _view = std::make_unique<ListInScrollArea>(600, 400);
        _view->list->reloadAllItems();
    }
    void cleanup()
    {
        _view.reset();
        _vault.reset();
        Clock::setCurrent(_previous);
        _clock.reset();
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(2);
    }

    void glowRisesHoldsFallsAndFadesOut()
    {
        TLMainWindowListView &list = *_view->list;
        list.selectItemAtIndex(0, true); // moves the glow there
        const ListViewItem &item = list.items()[0];
        QVERIFY(item.flags & ListViewItemShimmering);
        QCOMPARE(list.shimmerItemCount(), 1u);
        ticksUntil([&] { return item.shimmerPhase == 1; });
        QCOMPARE(item.shimmerLevel, 0.99f);
        _clock->advance(0.99);
        QCOMPARE(item.shimmerPhase, 1); // holds for one second
        _clock->advance(0.02);
        QCOMPARE(item.shimmerPhase, 2);
        ticksUntil([&] { return item.shimmerPhase == 3; });
        QCOMPARE(item.shimmerLevel, 0.3f);
        _clock->advance(1.02);
        QCOMPARE(item.shimmerPhase, 0);

        // Another selection: the old glow fades out and leaves, the new one rises.
        list.selectItemAtIndex(1, true);
        QCOMPARE(list.items()[0].shimmerPhase, 4);
        ticksUntil([&] { return !(list.items()[0].flags & ListViewItemShimmering); });
        QCOMPARE(list.shimmerItemCount(), 1u);
        QVERIFY(list.items()[1].flags & ListViewItemShimmering);

        // A removed glowing item leaves glow mode with it.
        list.removeItemAtIndex(1);
        QVERIFY(list.shimmerItemCount() <= 1u);
        QCOMPARE(list.shimmerItemCount(), list.numItemsHavingFlags(ListViewItemShimmering));
    }

    void glowNeedsTheHighestLevel_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("glows");
        QTest::newRow("level 0") << 0 << false;
        QTest::newRow("level 1") << 1 << false;
        QTest::newRow("level 2") << 2 << true;
    }
    void glowNeedsTheHighestLevel()
    {
        QFETCH(int, quality);
        QFETCH(bool, glows);
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(quality);
        _view->list->selectItemAtIndex(3, true);
        QCOMPARE(_view->list->shimmerItemCount(), glows ? 1u : 0u);
        _view->list->startShimmerForItemAtIndex(4);
        QCOMPARE(_view->list->shimmerItemCount(), glows ? 2u : 0u);
    }

    void placardStaysASecondThenFades()
    {
        TLMainWindowListView &list = *_view->list;
        list.showResultsPlacardWithString("A - B");
        QVERIFY(list.isResultsPlacardVisible());
        _clock->advance(0.95);
        QCOMPARE(list.resultsPlacardOpacity(), 1.0f);
        const int ticks = ticksUntil([&] { return list.resultsPlacardString().isNull(); });
        // Auto-off within 1.1 s of the show, then twenty fade steps of 10 ms and the clearing.
        QVERIFY2(ticks >= 200 && ticks <= 150 + 230, qPrintable(QString::number(ticks)));
        QVERIFY(!list.isResultsPlacardVisible());
        list.showResultsPlacardWithString(QString()); // nil shows nothing
        QVERIFY(!list.isResultsPlacardVisible());
    }

    void scrollPlacardNamesTheRowsInView()
    {
        TLMainWindowListView &list = *_view->list;
        list.notifyListDidScroll();
        QVERIFY(list.modeFlags() & ListViewModeScrollPlacard);
        // From the row under the top's half shelf to the one under the bottom's: rows 0 to 2.
        QCOMPARE(list.resultsPlacardString(), QString("Item 00 - Item 08"));
        _view->area.verticalScrollBar()->setValue(200);
        list.update();
        list.scrollModeUpdatePlacardString();
        QCOMPARE(list.resultsPlacardString(), QString("Item 03 - Item 11"));
    }

    void scrollingAcceleratesToTheSelectedRow()
    {
        TLMainWindowListView &list = *_view->list;
        QScrollBar *bar = _view->area.verticalScrollBar();
        list.selectItemAtIndex(1, true);
        list.makeSelectionVisibleAndAnimate(true); // its row shows whole: nothing
        QVERIFY(!list.isScrollAnimationRunning());

        list.selectItemAtIndex(12, true); // row 4, at 624
        list.makeSelectionVisibleAndAnimate(true);
        QVERIFY(list.isScrollAnimationRunning());
        QList<int> positions;
        ticksUntil([&] {
            positions << bar->value();
            return !list.isScrollAnimationRunning();
        });
        // Steps of 0, 10, 20, 30 ... points: 0, 10, 30, 60, ... until the row's top.
        QCOMPARE(positions.mid(1, 4), (QList<int>{0, 10, 30, 60}));
        QCOMPARE(bar->value(), 624);

        list.selectItemAtIndex(29, true); // the last row: the view scrolls to its end
        list.makeSelectionVisibleAndAnimate(false);
        QCOMPARE(bar->value(), list.height() - _view->area.viewport()->height());
    }

private:
    std::unique_ptr<ManualClock> _clock;
    Clock *_previous = nullptr;
    std::unique_ptr<ListTestVault> _vault;
    std::unique_ptr<ListInScrollArea> _view;
};

TL_QTEST_MAIN(ListViewAnimationTest)
#include "TLMainWindowListViewAnimation_test.moc"
