/*
 * Runs a real main window controller against a temporary vault and checks what remote-control
 * reports, activation changes, restored geometry and divider hit tests do to it. init() opens the
 * vault, builds the controller and registers it and the inspector with the application singleton;
 * cleanup() clears those pointers before the controller goes. The singleton, the preferences and
 * the inspector outlive a single test, so whatever one test changes in them has to be put back by
 * hand. Repeats, fades and the lock timer follow one hand-driven clock, so they move when a test
 * advances it.
 */
#include "CountingInspector.h"
#include "MainWindowTestVault.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLEditRecordControllerInterface.h"
#include "app/TLPreferencesSheetController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowController.h"
#include "mainwindow/TLMainWindowSplitView.h"
#include "mainwindow/TLScreenFilterView.h"
#include "mainwindow/TLGripView.h"
#include "platform/core/Clock.h"
#include "platform/gui/RemoteControlSource.h"
#include "support/QtTestMain.h"

#include <QTest>

namespace {

using RC = RemoteControlSource;

} // namespace

// The main window over a real temporary vault, with the clock driven by hand.
class TLMainWindowControllerTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    // The clock that was current before the run. cleanupTestCase() puts it back so that nothing
    // keeps pointing at the member clock after this object is gone.
    Clock *previousClock = nullptr;
    std::unique_ptr<MainWindowTestVault> vault;
    CountingInspector inspector;
    // Declared after the vault and the inspector, so it is destroyed before them even if cleanup()
    // did not run; it is built with the inspector's address.
    std::unique_ptr<TLMainWindowController> main;
    TLAppController &app = TLAppController::getInstance();

    // Looked up again on each call because some tests replace the controller, and a kept pointer
    // would then dangle.
    TLMainWindowCategoryView *categories() { return main->unlockedView()->categoryView(); }

private slots:
    void initTestCase() { previousClock = Clock::setCurrent(&clock); }
    void cleanupTestCase() { Clock::setCurrent(previousClock); }
    void init()
    {
        // Both preferences are changed by individual tests, so they are set back here before the
        // controller is built and shown.
        TLAppPrefs::defaultPrefs().setItemInspectorShown(false);
        TLAppPrefs::defaultPrefs().setDimMainWindow(true);
        vault = std::make_unique<MainWindowTestVault>();
        QVERIFY(vault->opened);
        // The held-button test walks down to row 3, so the category list must have at least four
        // rows once this one is in.
        vault->addCategory("Blue", 5);
        main = std::make_unique<TLMainWindowController>(&inspector);
        app.setMainWindowController(main.get());
        app.setEditRecordController(&inspector);
        // The same inspector serves all the tests, so a visible state left by the last one must be
        // cleared before showWindow().
        inspector.visible = false;
        main->loadContentsFromDatabase();
        main->showWindow();
    }
    void cleanup()
    {
        // The sheet belongs to the main window and holds the application in modal mode, so it is
        // closed while that window still exists and before the next test starts.
        if (app.preferencesSheetController().isSheetOpen())
            app.preferencesSheetController().closeButtonClick();
        // The application is handed raw pointers; they are cleared before the controller is
        // destroyed.
        app.setMainWindowController(nullptr);
        app.setEditRecordController(nullptr);
        // A category change can leave the lock timer armed. Left running, it would carry over to
        // the next test and upset the timer checks there.
        app.stopAutolockTimer();
        main.reset();
        vault.reset();
    }

    // What one press does: the category row and the inspector afterwards.
    void remoteButtonsDispatch_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("state"); // open, locked, hidden, modal
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("inspectorShown");
        QTest::addColumn<bool>("preferencesOpen");
        // Each case starts on row 1, so an expected row of 2 means one step down, 0 one step up
        // and 1 no move. The held codes expect a single step too, because the button is released
        // without the clock moving and no repeat comes due.
        const struct {
            const char *name;
            RC::Button code;
            const char *state;
            int row;
            bool inspector;
            bool preferences;
        } cases[] = {
            {"Minus moves down", RC::Minus, "open", 2, false, false},
            {"Minus held moves down", RC::MinusHold, "open", 2, false, false},
            {"Plus moves up", RC::Plus, "open", 0, false, false},
            {"Plus held moves up", RC::PlusHold, "open", 0, false, false},
            {"Play shows the inspector", RC::Play, "open", 1, true, false},
            {"Play held shows the inspector", RC::PlayHold, "open", 1, true, false},
            {"Menu opens Preferences", RC::Menu, "open", 1, false, true},
            {"Menu held does nothing", RC::MenuHold, "open", 1, false, false},
            {"remote switched does nothing", RC::RemoteSwitched, "open", 1, false, false},
            {"locked: nothing", RC::Minus, "locked", 1, false, false},
            {"locked: no inspector", RC::Play, "locked", 1, false, false},
            {"hidden: nothing", RC::Minus, "hidden", 1, false, false},
            {"hidden: no Preferences", RC::Menu, "hidden", 1, false, false},
            {"modal: no move", RC::Minus, "modal", 1, false, false},
            {"modal: no held move", RC::PlusHold, "modal", 1, false, false},
            {"modal: Menu opens nothing more", RC::Menu, "modal", 1, false, false},
        };
        // The casts give the values the exact types of the declared columns, which QTest checks
        // for every value streamed in.
        for (const auto &c : cases)
            QTest::newRow(c.name) << uint(c.code) << QString(c.state) << c.row << c.inspector << c.preferences;
    }
    void remoteButtonsDispatch()
    {
        QFETCH(uint, code);
        QFETCH(QString, state);
        QFETCH(int, row);
        QFETCH(bool, inspectorShown);
        QFETCH(bool, preferencesOpen);
        // Row 1 leaves room in both directions, so a move either way would show. It is selected
        // while the vault is still open and the window shown.
        categories()->selectCategoryItemAtIndex(1);
        if (state == "locked")
            VaultDatabase::getInstance()->closeDatabase();
        if (state == "hidden")
            main->hideWindow();
        if (state == "modal")
            app.enterModalMode();
        main->remoteButtonReport(code, true);
        // The release ends the repeat that a held code starts, so no repeat is pending when the
        // results are read.
        main->remoteButtonReport(code, false);
        // Modal mode is left before the comparisons, because a failing QCOMPARE returns at once
        // and would leave the singleton modal for the tests that follow.
        if (state == "modal")
            app.leaveModalMode();
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), row);
        QCOMPARE(inspector.visible, inspectorShown);
        QCOMPARE(app.preferencesSheetController().isSheetOpen(), preferencesOpen);
    }

    // The first Menu press opens the sheet, which itself puts the application in modal mode; the
    // second must still get through to close it. The "modal: Menu opens nothing more" case above
    // covers modal mode without the sheet.
    void menuClosesOpenPreferencesEvenInModalMode()
    {
        main->remoteButtonReport(RC::Menu, true);
        main->remoteButtonReport(RC::Menu, false);
        QVERIFY(app.preferencesSheetController().isSheetOpen());
        QVERIFY(app.inModalMode());
        main->remoteButtonReport(RC::Menu, true);
        main->remoteButtonReport(RC::Menu, false);
        QVERIFY(!app.preferencesSheetController().isSheetOpen());
    }

    // A held button acts at once and then again every 0.1 seconds: from row 0 the press gives row
    // 1, and the two advances give rows 2 and 3.
    void aHeldButtonRepeatsUntilAnyRelease()
    {
        categories()->selectCategoryItemAtIndex(0);
        main->remoteButtonReport(RC::MinusHold, true);
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), 1);
        QVERIFY(main->isRepeatingRemoteControlEventEnqueued());
        clock.advance(0.1);
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), 2);
        clock.advance(0.1);
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), 3);
        main->remoteButtonReport(RC::Play, false); // any release ends it
        QVERIFY(!main->isRepeatingRemoteControlEventEnqueued());
        clock.advance(1);
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), 3);
        // Only the lock timer, which each category change restarts, may still run.
        QCOMPARE(clock.activeTimerCount(), app.isAutolockTimerArmed() ? 1 : 0);
    }

    void anActionRestartsTheLockTimerOnlyWhileOpen()
    {
        TLAppPrefs::defaultPrefs().setAutolockTimeoutInMinutes(5);
        app.stopAutolockTimer();
        main->mainWindowUnlockedViewDidPerformAnAction(main->unlockedView());
        QVERIFY(app.isAutolockTimerArmed());
        // Stopped again so that the second check cannot see the timer armed by the first.
        app.stopAutolockTimer();
        VaultDatabase::getInstance()->closeDatabase();
        main->mainWindowUnlockedViewDidPerformAnAction(main->unlockedView());
        QVERIFY(!app.isAutolockTimerArmed());
    }

    // The veil's opacity moves by 0.1 per tick, with a tick about every millisecond, so a full
    // fade takes ten ticks and an advance of 0.02 seconds is enough to finish one in either
    // direction.
    void dimmingFadesInAndOutFromWhereItIs()
    {
        TLMainWindowUnlockedView *view = main->unlockedView();
        view->applicationWillResignActive();
        TLScreenFilterView *filter = view->screenFilterView();
        QVERIFY(filter);
        QVERIFY(filter->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Half a tick more than three, so rounding cannot lose the third one; three steps of 0.1
        // give the 0.3 compared next, with a small tolerance for float sums.
        clock.advance(0.0035); // three ticks
        QVERIFY(qAbs(filter->fadeAlpha() - 0.3f) < 1e-4);
        view->applicationWillBecomeActive(); // reverses from 0.3
        // The clock does not move between the two calls, so the fade-out has not ended and the
        // existing filter has to be taken up again rather than a second one laid over it.
        view->applicationWillResignActive(); // and back again: still one veil
        QCOMPARE(view->screenFilterView(), filter);
        QCOMPARE(view->findChildren<TLScreenFilterView *>().size(), 1);
        clock.advance(0.02);
        QCOMPARE(filter->fadeAlpha(), 1.0f);
        QVERIFY(!filter->isFading());
        view->applicationWillBecomeActive();
        clock.advance(0.02);
        // The view drops its filter once the fade-out ends, so the local pointer must not be used
        // from here on.
        QCOMPARE(view->screenFilterView(), nullptr);
    }

    void dimmingOffLeavesTheWindowAlone()
    {
        TLAppPrefs::defaultPrefs().setDimMainWindow(false);
        main->unlockedView()->applicationWillResignActive();
        QCOMPARE(main->unlockedView()->screenFilterView(), nullptr);
    }

    void theFrameRule_data()
    {
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QRect>("frame");
        // The height is nine tenths of the visible height and the width five sixths of the visible
        // width, centred: 780 gives 702 with 39 above, and 1200 gives 1000 with 100 to the left.
        // The offset case adds the screen's origin: 1440 + 100 = 1540 and 25 + 39 = 64.
        QTest::newRow("1200 x 780") << QRect(0, 0, 1200, 780) << QRect(100, 39, 1000, 702);
        QTest::newRow("1440 x 900") << QRect(0, 0, 1440, 900) << QRect(120, 45, 1200, 810);
        QTest::newRow("offset screen") << QRect(1440, 25, 1200, 780) << QRect(1540, 64, 1000, 702);
    }
    void theFrameRule()
    {
        QFETCH(QRect, visible);
        QFETCH(QRect, frame);
        QCOMPARE(TLMainWindowController::defaultFrameForVisibleFrame(visible), frame);
    }

    void aSavedFrameComesBack()
    {
        main->window()->setGeometry(QRect(50, 60, 720, 540));
        // Lets pending move and resize events arrive before the controller is destroyed.
        QCoreApplication::processEvents();
        app.setMainWindowController(nullptr); // the Preferences sheet's window lives in it
        // Reset as a step of its own: a plain assignment would build the new controller while the
        // old one still existed, and the saved frame has to pass from one to the other.
        main.reset();
        main = std::make_unique<TLMainWindowController>(&inspector);
        app.setMainWindowController(main.get());
        QCOMPARE(main->window()->size(), QSize(720, 540));
        QCOMPARE(main->window()->geometry().topLeft(), QPoint(50, 60));
    }

    void theDividerPositionComesBack()
    {
        main->window()->resize(900, 600);
        QCoreApplication::processEvents();
        TLMainWindowSplitView *split = main->unlockedView()->splitView();
        // 190 and 709 add up to 899, which leaves one of the 900 pixels for the divider.
        split->setSizes({190, 709});
        // QSplitter does not emit this signal from setSizes(), so it is sent by hand to act as a
        // user's drag.
        emit split->splitterMoved(190, 1);
        app.setMainWindowController(nullptr);
        main.reset();
        main = std::make_unique<TLMainWindowController>(&inspector);
        app.setMainWindowController(main.get());
        // The same width as before, so the 190 does not depend on how the panes share out a change
        // of width.
        main->window()->resize(900, 600);
        main->showWindow();
        QCoreApplication::processEvents();
        QCOMPARE(main->unlockedView()->splitView()->sizes().first(), 190);
    }

    void showingBringsTheRememberedInspectorAndHidingTakesItAway()
    {
        // init() has already shown the window with the preference off, so it is hidden first to
        // make the next showWindow() a real showing.
        main->hideWindow();
        TLAppPrefs::defaultPrefs().setItemInspectorShown(true);
        main->showWindow();
        QVERIFY(inspector.visible);
        main->hideWindow();
        QVERIFY(!inspector.visible);
        QVERIFY(!main->window()->isVisible());
    }

    void theDividerIsDraggedNearItOrOnTheGrip()
    {
        main->window()->resize(900, 600);
        QCoreApplication::processEvents();
        TLMainWindowSplitView *split = main->unlockedView()->splitView();
        // QRect::right() is the last pixel inside the pane, so one more is where the divider
        // begins.
        const int divider = split->widget(0)->geometry().right() + 1;
        // The grip sits inside the category view, so its origin is mapped into the split view's
        // coordinates before hit testing.
        const QRect grip(categories()->gripView()->mapTo(split, QPoint(0, 0)), categories()->gripView()->size());
        QCOMPARE(split->dividerIndexForPoint(grip.center(), 0), 0);
        // The second argument is the pane the point is tested for. Three pixels from the divider
        // counts as a hit from either pane, thirty does not, and -1 means no divider.
        QCOMPARE(split->dividerIndexForPoint(QPoint(divider - 3, 200), 0), 0);
        QCOMPARE(split->dividerIndexForPoint(QPoint(divider - 30, 200), 0), -1);
        QCOMPARE(split->dividerIndexForPoint(QPoint(divider + 3, 200), 1), 0);
        QCOMPARE(split->dividerIndexForPoint(QPoint(divider + 30, 200), 1), -1);
        QCOMPARE(split->dividerIndexForPoint(QPoint(3, 200), 0), -1); // no divider left of the first pane
    }
};

TL_QTEST_MAIN(TLMainWindowControllerTest)
#include "TLMainWindowController_test.moc"
