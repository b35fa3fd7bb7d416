// Ctrl+F in the real main window on an X server: wherever the keys are (the category pane
// after a click on a category, the item list, the pane's toolbar, after a drag of the divider
// between the panes), it gives them to the search field, whose text it selects, and what is
// typed next searches the list.
#include "ListTestSupport.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "inspector/TLEditRecordController.h"
#include "mainwindow/TLGripView.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowController.h"
#include "mainwindow/TLMainWindowListContainerView.h"
#include "mainwindow/TLMainWindowSplitView.h"
#include "mainwindow/TLMainWindowUnlockedView.h"
#include "vault/VaultRecordType.h"
#include "widgets/GradientSelectionTableView.h"

#include "support/QtTestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// Accepts null because QApplication::focusWidget() is null when no widget has the focus; the
// failure messages below then say "nothing".
QString nameOf(const QWidget *widget)
{
    return widget ? QStringLiteral("%1 %2").arg(widget->metaObject()->className(), widget->objectName())
                  : QStringLiteral("nothing");
}

// A press, a move and a release of the left button at points in `view`'s coordinates, each
// sent to the widget under the point, as the window system would.
void drag(QWidget *view, QPoint from, QPoint to)
{
    // childAt() gives null where no child lies under the point, and the view itself then takes the
    // press. The move and the release go to that same widget, since a pressed button holds the
    // mouse, so `to` may lie outside it.
    QWidget *target = view->childAt(from) ? view->childAt(from) : view;
    // QTest wants positions in the target's own coordinates. For a child at (200, 0), the view's
    // point (205, 10) becomes (5, 10).
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(view, from));
    QTest::mouseMove(target, target->mapFrom(view, to));
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(view, to));
}

// Where the keys are before Ctrl+F, reached the way a user gets there.
using Place = std::function<void(TLMainWindowController &main)>;

} // namespace

// Lets a Place travel through addColumn() and QFETCH, which rely on the meta-type system. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Place)

class TLMainWindowFindTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows hold functions because no window exists yet when this runs; the test calls them
    // once it has built one. Each lambda is wrapped in Place so that its type matches the column.
    void ctrlFSearchesFromAnywhereInTheWindow_data()
    {
        QTest::addColumn<Place>("place");
        QTest::newRow("after a click on a category") << Place([](TLMainWindowController &main) {
            GradientSelectionTableView *table = main.unlockedView()->categoryView()->tableView();
            // Clicks the category that is already selected, so that all three items stay within
            // reach of the search.
            const int all = main.unlockedView()->categoryView()->categoryTableController()->indexOfAllCategoryItem();
            // Item views take mouse events on their viewport, and visualRect() is given in its
            // coordinates.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(all, 0)).center());
        });
        QTest::newRow("in the item list") << Place([](TLMainWindowController &main) {
            auto *pane = qobject_cast<TLMainWindowListContainerView *>(main.unlockedView()->listContainerView());
            QWidget *list = pane->listView();
            QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 5, list->height() - 5));
        });
        QTest::newRow("on the pane's toolbar") << Place([](TLMainWindowController &main) {
            main.unlockedView()->listContainerView()->findChild<QWidget *>("optionsButton")->setFocus(Qt::TabFocusReason);
        });
        QTest::newRow("after a drag of the divider") << Place([](TLMainWindowController &main) {
            TLMainWindowSplitView *split = main.unlockedView()->splitView();
            QWidget *grip = main.unlockedView()->categoryView()->gripView();
            // drag() takes points in the coordinates of the view passed to it, so the middle of
            // the grip is mapped to the split view first.
            const QPoint from = grip->mapTo(split, grip->rect().center());
            drag(split, from, from + QPoint(40, 0));
        });
        QTest::newRow("on the split view") << Place([](TLMainWindowController &main) {
            main.unlockedView()->splitView()->setFocus(Qt::MouseFocusReason);
        });
        QTest::newRow("in the search field, with a search") << Place([](TLMainWindowController &main) {
            auto *pane = qobject_cast<TLMainWindowListContainerView *>(main.unlockedView()->listContainerView());
            pane->searchField()->setFocus(Qt::MouseFocusReason);
            // Leaves text behind on purpose: without the selection made by Ctrl+F, typing "rec"
            // would give "bankrec".
            QTest::keyClicks(pane->searchField(), "bank");
        });
    }
    void ctrlFSearchesFromAnywhereInTheWindow()
    {
        QFETCH(Place, place);
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(0);
        // Declared before `main`, so the window is destroyed first and the vault after it.
        ListTestVault vault;
        // Only "Recipes" contains "rec", so a working search brings three items down to one. It
        // has to ignore case to match the capital R.
        ListTestVault::add(VaultRecordTypePassword, QStringLiteral("Bank login"));
        ListTestVault::add(VaultRecordTypeSecureNote, QStringLiteral("Recipes"));
        ListTestVault::add(VaultRecordTypeSecureNote, QStringLiteral("Travel notes"));
        TLEditRecordController &inspector = TLEditRecordController::defaultController();
        TLMainWindowController main(&inspector);
        TLAppController::getInstance().setMainWindowController(&main);
        main.loadContentsFromDatabase();
        main.showWindow();
        main.window()->resize(900, 600);
        // Without an active window focusWidget() can be null, and the checks below would say
        // nothing about Ctrl+F.
        QVERIFY(QTest::qWaitForWindowActive(main.window()));
        auto *pane = qobject_cast<TLMainWindowListContainerView *>(main.unlockedView()->listContainerView());
        QVERIFY(pane);
        // The search is checked by counting visible items, so the test starts from All with the
        // full three.
        main.unlockedView()->categoryView()->selectCategoryItemAtIndex(
            main.unlockedView()->categoryView()->categoryTableController()->indexOfAllCategoryItem());
        QCOMPARE(pane->listView()->numVisibleItems(), 3u);

        place(main);
        QWidget *before = QApplication::focusWidget();
        // Makes sure that the row really put the focus somewhere in this window before the key is
        // sent.
        QVERIFY2(before && before->window() == main.window(), qPrintable("the keys are in " + nameOf(before)));
        QTest::keyClick(before, Qt::Key_F, Qt::ControlModifier);
        QVERIFY2(QApplication::focusWidget() == pane->searchField(),
                 qPrintable("Ctrl+F from " + nameOf(before) + " left the keys in "
                            + nameOf(QApplication::focusWidget())));
        // Types into whatever has the focus instead of addressing the field, as a user's keys
        // would go. The exact "rec" on the next line shows that any earlier text was selected and
        // replaced.
        QTest::keyClicks(QApplication::focusWidget(), "rec");
        QCOMPARE(pane->searchField()->text(), QStringLiteral("rec"));
        QCOMPARE(pane->listView()->numVisibleItems(), 1u); // Recipes

        // `main` is a local object while the controller lives on, so its address must be withdrawn
        // before the function ends.
        TLAppController::getInstance().setMainWindowController(nullptr);
        // The inspector is shared as well, so it gives up its record while the vault is still
        // there.
        inspector.loadNoRecord();
    }
};

TL_QTEST_XMAIN(TLMainWindowFindTest)
#include "TLMainWindowFind_xtest.moc"
