// Mouse, keys and drops on the item list in a real window.
#include "CountingInspector.h"
#include "ListTestSupport.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "mainwindow/TLMainWindowListContainerView.h"

#include "support/QtTestMain.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryFile>

namespace {

// Drives a list of eight items with synthesized mouse, key and drop events and checks the outcome
// in the items' selected flags, the list's mode flags and the counters of a recording delegate. A
// fresh vault and view are set up for each test, and the list is painted once before the test
// runs, because click points are taken from the label rectangles of the items. Expected selections
// are written as item indexes, which with rows of 3, 3 and 2 makes the grid 0 1 2 / 3 4 5 / 6 7.
QList<int> selectedIndexes(const TLMainWindowListView &list)
{
    QList<int> out;
    // Walking by index gives ascending order whatever the order of the clicks, so the expected
    // lists below are written sorted.
    for (std::uint32_t i = 0; i < list.numItems(); ++i)
        if (list.items()[i].flags & ListViewItemSelected)
            out << int(i);
    return out;
}

// The point is in the list's own coordinates, as QTest needs it. The index is not checked: it must
// lie between 0 and numItems() - 1.
QPoint labelCentre(const TLMainWindowListView &list, int index)
{
    return list.items()[std::size_t(index)].labelRect.center().toPoint();
}

} // namespace

// QtTest runs all tests on one object, so _delegate and the shared preferences carry over from
// test to test; init has to bring back a known state.
class ListViewInputTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(1);
        // The vault comes first, as the items are added to it and the list then loads them from
        // it.
        _vault = std::make_unique<ListTestVault>();
        for (int i = 0; i < 8; ++i) // rows of 3, 3, 2
            ListTestVault::add(42, QStringLiteral("Item %1").arg(i)); // no icon: the tags are hit
        _view = std::make_unique<ListInScrollArea>(600, 400);
        _view->list->setDelegate(&_delegate);
        // Assigning a new recorder clears the counters but keeps the address, so the pointer given
        // to the list stays good. The reload that follows may count again, which is why a test
        // compares selectionChanges with an earlier value and not with zero.
        _delegate = RecordingListDelegate();
        _view->list->reloadAllItems();
        QVERIFY(QTest::qWaitForWindowExposed(&_view->area));
        _view->list->setFocus();
        _view->list->repaint(); // the tags are where the last draw put them
    }
    // The view goes before the vault its items were loaded from.
    void cleanup()
    {
        _view.reset();
        _vault.reset();
    }

    void clicksSelectAndModifiersExtend()
    {
        TLMainWindowListView &list = *_view->list;
        QTest::mouseClick(&list, Qt::LeftButton, {}, labelCentre(list, 1));
        QCOMPARE(selectedIndexes(list), (QList<int>{1}));
        QCOMPARE(_delegate.clicks, 1);
        // Shift adds the one item, not the range: 2 and 3 are absent from the {1, 4, 6} expected
        // below.
        QTest::mouseClick(&list, Qt::LeftButton, Qt::ShiftModifier, labelCentre(list, 4));
        QTest::mouseClick(&list, Qt::LeftButton, Qt::ControlModifier, labelCentre(list, 6));
        QTest::mouseClick(&list, Qt::LeftButton, Qt::ShiftModifier, labelCentre(list, 4)); // never toggles
        QCOMPARE(selectedIndexes(list), (QList<int>{1, 4, 6}));
        // Read just before the click, so that only a change made by clearing the selection can
        // raise it.
        const int before = _delegate.selectionChanges;
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(590, 390)); // empty space
        QCOMPARE(selectedIndexes(list), QList<int>{});
        QVERIFY(_delegate.selectionChanges > before);
        QVERIFY(!(list.modeFlags() & ListViewModeSelectionRect)); // the band ended with the click
    }

    // The list tells its pane, which asks the application to bring the inspector forward.
    void doubleClickOnAnItemOpensTheInspector()
    {
        TLMainWindowListView &list = *_view->list;
        CountingInspector inspector;
        TLAppController &app = TLAppController::getInstance();
        // The application controller is shared by the whole process, so its former inspector is
        // kept to be put back at the end.
        TLEditRecordControllerInterface *previous = app.editRecordController();
        app.setEditRecordController(&inspector);
        TLMainWindowListContainerView pane;
        // The pane serves only as the delegate here; the events still go to the fixture's list.
        list.setDelegate(&pane);
        TLAppPrefs::defaultPrefs().setItemInspectorShown(false);
        // A double click on empty space must leave the inspector closed, which shows that the
        // later one opens it because of the item it hits.
        QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(590, 390));
        QVERIFY(!TLAppPrefs::defaultPrefs().isItemInspectorShown());
        QVERIFY(!inspector.visible);
        QTest::mouseDClick(&list, Qt::LeftButton, {}, labelCentre(list, 2));
        QVERIFY(TLAppPrefs::defaultPrefs().isItemInspectorShown());
        QVERIFY(inspector.visible);
        // The list and the application outlive pane and inspector, which are locals, so both
        // pointers are set back before the function ends.
        list.setDelegate(&_delegate);
        app.setEditRecordController(previous);
    }

    void rubberBandSelectsWhatItCovers()
    {
        TLMainWindowListView &list = *_view->list;
        const QRectF first = list.items()[0].labelRect;
        const QRectF fifth = list.items()[4].labelRect;
        const QPoint start(int(first.left()) - 20, int(first.top()) - 8); // empty space
        QTest::mousePress(&list, Qt::LeftButton, {}, start);
        QVERIFY(list.modeFlags() & ListViewModeSelectionRect);
        // The band now runs from above and left of item 0 to the middle of item 4, so it touches
        // the first two columns of the first two rows; 2 and 5 lie to its right.
        QTest::mouseMove(&list, fifth.center().toPoint());
        QCOMPARE(selectedIndexes(list), (QList<int>{0, 1, 3, 4}));
        // The selection follows the band's present area and does not pile up: 1, 3 and 4 drop out
        // again.
        QTest::mouseMove(&list, list.items()[0].labelRect.center().toPoint()); // shrinks back
        QCOMPARE(selectedIndexes(list), (QList<int>{0}));
        QTest::mouseRelease(&list, Qt::LeftButton, {}, list.items()[0].labelRect.center().toPoint());
        QVERIFY(!(list.modeFlags() & ListViewModeSelectionRect));
    }

    void keysMoveAndReachTheDelegate()
    {
        TLMainWindowListView &list = *_view->list;
        QTest::keyClick(&list, Qt::Key_Right); // nothing selected: the first of the top row
        QCOMPARE(selectedIndexes(list), (QList<int>{0}));
        // Down keeps the column: from 0, the first of the top row, to 3, the first of the second.
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(selectedIndexes(list), (QList<int>{3}));
        QTest::keyClick(&list, Qt::Key_Right);
        QTest::keyClick(&list, Qt::Key_Right);
        // Two steps right led from 3 to 5, in the third column. The last row holds only 6 and 7,
        // so Down falls back to 7.
        QTest::keyClick(&list, Qt::Key_Down); // the shorter row's last item
        QCOMPARE(selectedIndexes(list), (QList<int>{7}));
        QTest::keyClick(&list, Qt::Key_Down); // the last row: only the placard
        QCOMPARE(selectedIndexes(list), (QList<int>{7}));
        QVERIFY(list.modeFlags() & ListViewModeScrollPlacard);
        QTest::keyClick(&list, Qt::Key_Right); // the last item stays
        QCOMPARE(selectedIndexes(list), (QList<int>{7}));
        // The column is taken from the item now selected: 7 is second in its row, so Up gives 4,
        // and not 5, where the way down began.
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(selectedIndexes(list), (QList<int>{4}));
        QTest::keyClick(&list, Qt::Key_Left);
        QCOMPARE(selectedIndexes(list), (QList<int>{3}));

        QTest::keyClick(&list, Qt::Key_Return);
        QTest::keyClick(&list, Qt::Key_Delete);
        QTest::keyClick(&list, Qt::Key_Backspace);
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&list, Qt::Key_A); // plain "a" is not select-all
        QCOMPARE(_delegate.enters, 1);
        // Delete and Backspace both count as a delete request, hence 2.
        QCOMPARE(_delegate.deletes, 2);
        QCOMPARE(_delegate.selectAlls, 1);
    }

    void arrowsSkipHiddenItems()
    {
        TLMainWindowListView &list = *_view->list;
        list.performSearch("Item 1"); // only item 1 is left... and none else
        // A search hides items but does not renumber them, so index 0 still means "Item 0".
        list.selectItemAtIndex(0, true); // hidden, yet selected
        QTest::keyClick(&list, Qt::Key_Right);
        QCOMPARE(selectedIndexes(list), (QList<int>{1}));
        QTest::keyClick(&list, Qt::Key_Left); // nothing visible before it
        QCOMPARE(selectedIndexes(list), (QList<int>{1}));
    }

    void emptyListPassesArrowsAndReturnOn()
    {
        _view->list->removeAllItemsWithoutNeedingDisplay();
        QTest::keyClick(_view->list, Qt::Key_Right); // goes on to the scroll area
        QVERIFY(!(_view->list->modeFlags() & ListViewModeScrollPlacard));
        // Sent by hand because keyClick does not hand back the event. Qt offers an ignored key to
        // the parent widgets in turn, so an event still not accepted at the end was taken by none
        // of them.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(_view->list, &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(_delegate.enters, 0);
        _view->list->remoteControlScrollDown(); // no rows: nothing to show
        QVERIFY(_view->list->resultsPlacardString().isNull());
    }

    void dropsTakeLocalFilesOnlyAndAlwaysCopy_data()
    {
        QTest::addColumn<QStringList>("urls");
        // The actions travel as a plain int and are turned back into Qt::DropActions where the
        // events are built.
        QTest::addColumn<int>("actions");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("two local files") << QStringList{"file:///tmp/a.txt", "file:///tmp/b.txt"}
                                         << int(Qt::CopyAction | Qt::MoveAction) << true;
        QTest::newRow("a move-only source") << QStringList{"file:///tmp/a.txt"} << int(Qt::MoveAction) << true;
        QTest::newRow("a remote address") << QStringList{"https://example.org/a.txt"}
                                          << int(Qt::CopyAction) << false;
        // One remote address is enough to refuse the whole drop; the local file beside it is not
        // taken alone.
        QTest::newRow("local and remote") << QStringList{"file:///tmp/a.txt", "https://example.org/b"}
                                          << int(Qt::CopyAction) << false;
        QTest::newRow("no files") << QStringList{} << int(Qt::CopyAction) << false;
    }
    void dropsTakeLocalFilesOnlyAndAlwaysCopy()
    {
        QFETCH(QStringList, urls);
        QFETCH(int, actions);
        QFETCH(bool, accepted);
        // The events keep only a pointer to the data, so it must live until both have been sent.
        QMimeData mime;
        QList<QUrl> list;
        for (const QString &u : urls)
            list << QUrl(u);
        if (urls.isEmpty())
            mime.setText("just text");
        else
            mime.setUrls(list);
        const QPoint at(300, 200);
        // Qt creates drag and drop events as ignored, so an accepted one was accepted by a
        // handler. The enter event has to go first, since Qt gives the drop to the widget that
        // accepted the enter.
        QDragEnterEvent enter(at, Qt::DropActions(actions), &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(_view->list, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QDropEvent drop(QPointF(at), Qt::DropActions(actions), &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(_view->list, &drop);
        QCOMPARE(drop.isAccepted(), accepted);
        if (!accepted) {
            QVERIFY(_delegate.drops.isEmpty());
            return;
        }
        // Several files arrive as one drop holding all paths, not as one drop per file.
        QCOMPARE(_delegate.drops.size(), 1);
        QCOMPARE(_delegate.drops[0].size(), urls.size());
        QCOMPARE(_delegate.drops[0][0], QString("/tmp/a.txt"));
        QVERIFY(drop.dropAction() != Qt::MoveAction); // the source keeps its files
    }

private:
    // cleanup empties both pointers after each test, so the list is gone before _delegate, to
    // which it holds a pointer, is destroyed.
    std::unique_ptr<ListTestVault> _vault;
    std::unique_ptr<ListInScrollArea> _view;
    RecordingListDelegate _delegate;
};

TL_QTEST_XMAIN(ListViewInputTest)
#include "TLMainWindowListViewInput_xtest.moc"
