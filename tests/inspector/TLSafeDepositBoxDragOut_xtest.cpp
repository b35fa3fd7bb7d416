/*
 * Drags the form's box icon with a scripted pointer and checks what the drop target was offered
 * and which files then appear on disk. A test puts files in a box, dropTheIconIn shows the form
 * with that box loaded, and dragTheIconOnto moves the pointer from a second thread while the
 * test's own thread keeps handling events. The Result read from the target carries the outcome
 * back to the test. A separate data-driven test opens no window and checks how a drop address is
 * split into folder and file name.
 */
#include "BoxTestWorld.h"
#include "XdsDropTarget.h"

#include "inspector/TLSafeDepositBoxController.h"
#include "inspector/TLSafeDepositBoxFormController.h"
#include "inspector/TLSafeDepositBoxIconView.h"
#include "platform/gui/DirectSaveDrag.h"
#include "platform/gui/ViewCoordinates.h"

#include "support/QtTestMain.h"
#include "support/Screenshots.h"

#include <QAbstractButton>

#include <thread>


class TLSafeDepositBoxDragOutTest : public QObject
{
    Q_OBJECT

    // The box form in a window, as the inspector shows it, with box `row` loaded; then a
    // user's drag of its icon onto a drop target showing `folder`. The target's account.
    static XdsDropTarget::Result dropTheIconIn(BoxTestWorld &world, TLSafeDepositBoxFormController &form, int64_t row,
                                               const QString &folder)
    {
        // The target spans 300 by 300 from (900, 100), so its centre is (1050, 250), the point the
        // drag heads for. The form's window ends at x 470, well to the left of it.
        XdsDropTarget target(folder, 900, 100, 300, 300);
        // Each early exit returns an empty Result, since QVERIFY cannot be used in a function that
        // returns a value. The caller's check of dropped reports the failure.
        if (!target.isValid())
            return {};
        world.window.setGeometry(50, 50, 420, 560);
        form.attachToSuperview(&world.window);
        form.loadRecordData({BoxTestWorld::db(), row});
        world.window.show();
        if (!QTest::qWaitForWindowExposed(&world.window))
            return {};
        QTest::qWait(200);
        // An icon without contents ends the attempt here instead of after the long wait for a
        // drop.
        if (!form.control<TLSafeDepositBoxIconView>("iconView")->hasContents())
            return {};
        return dragTheIconOnto(form, target);
    }

    // A user's drag of the form's box icon, from outside the program: press on the icon, move
    // out, drop on the target. The target's account of it.
    static XdsDropTarget::Result dragTheIconOnto(TLSafeDepositBoxFormController &form, XdsDropTarget &target)
    {
        // The icon's rectangle comes from the view's last layout, so the window must have been
        // shown first. It is converted with the view's height into the widget coordinates that
        // mapToGlobal takes.
        auto *view = form.control<TLSafeDepositBoxIconView>("iconView");
        const QRect icon = ViewCoordinates::unflipped(view->height()).rect(view->lastLayout().icon).toRect();
        const QPoint start = view->mapToGlobal(icon.center());
        // The pointer needs its own thread because this one must go on handling the events the
        // drag causes. The target is captured by reference, so the thread has to end before the
        // caller's target does.
        std::thread user([&target, start] {
            const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
            target.movePointer(start.x(), start.y());
            pause(300);
            target.button(true);
            pause(300);
            for (int step = 1; step <= 20; ++step) {
                // Multiplying before dividing keeps the integer steps even: from x 250, step 10
                // gives 250 + 800 * 10 / 20 = 650, and step 20 lands exactly on 1050.
                target.movePointer(start.x() + (1050 - start.x()) * step / 20, start.y() + (250 - start.y()) * step / 20);
                pause(60);
            }
            // Hover until the target has heard of the drag, as a user waits for the folder to light up.
            for (int wait = 0; wait < 100 && !target.result().entered; ++wait) {
                // The x switches between 1050 and 1051 so that each round is a real movement; a
                // pointer that stays put reports nothing.
                target.movePointer(1050 + wait % 2, 251);
                pause(50);
            }
            pause(300);
            // Releases the button even when the target never heard of the drag, so that it is not
            // left pressed.
            target.button(false);
        });
        // Waiting this way handles events, without which the form could not take part in the drag.
        // The user thread's pauses add up to about 7 seconds at most, well inside the limit, and
        // it is joined whether or not the drop came.
        QTest::qWaitFor([&] { return target.result().dropped; }, 20000);
        user.join();
        return target.result();
    }

private slots:
    void theDroppedIconExtractsIntoTheTargetsFolder()
    {
        BoxTestWorld world;
        QVERIFY(DirectSaveDrag::isAvailable());
        const int64_t row = BoxTestWorld::makeBoxItem(QStringLiteral("Letters"));
        const QString a = world.makeFile(QStringLiteral("drop/a.txt"), "first letter");
        const QString folder = world.makeFile(QStringLiteral("drop/sub/b.txt"), "second letter");
        // The box gets one file and one folder: folder holds the path of b.txt, and path() cuts it
        // back to drop/sub.
        QCOMPARE(world.addAndWait(row, {a, QFileInfo(folder).path()}), 0);

        const QString desktop = world.scratch.filePath(QStringLiteral("Desktop"));
        QVERIFY(QDir().mkpath(desktop));
        // Declared after world, the form is destroyed before the window it is attached to.
        TLSafeDepositBoxFormController form;
        const XdsDropTarget::Result result = dropTheIconIn(world, form, row, desktop);
        QVERIFY2(result.dropped, "the icon was not dropped on the target");
        QVERIFY(result.offeredDirectSave);
        QCOMPARE(result.proposedName, QByteArray("Letters"));
        // S is the direct save protocol's reply for success.
        QCOMPARE(result.answer, QByteArray("S"));
        // The answer can come before the extraction has finished, so the files are read only once
        // no operation is left.
        QTRY_VERIFY_WITH_TIMEOUT(!form.runningOperation(), 20000);
        QFile first(desktop + "/Letters/a.txt");
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("first letter"));
        QFile second(desktop + "/Letters/b.txt");
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("second letter"));
    }

    // Dropped on a folder that cannot take it, the icon brings up the error sheet on the
    // form's window, naming the folder and why.
    void aDropOnAFolderThatCannotTakeItSaysWhy()
    {
        BoxTestWorld world;
        LettersBoxAndReadOnlyFolder box(world, QStringLiteral("Desktop"));
        QVERIFY(box.row != 0);
        // Skips with the reason, rather than fails, where the read-only folder could not be set
        // up.
        if (!box.readOnly.isReady())
            QSKIP(qPrintable(box.readOnly.whyNot));
        TLSafeDepositBoxFormController form;
        QVERIFY2(dropTheIconIn(world, form, box.row, box.folder).dropped, "the icon was not dropped on the target");
        // Checked without waiting: the refused drop must leave no operation behind.
        QVERIFY(!form.runningOperation());
        box.checkTheErrorSheetSaysWhy(QStringLiteral("box-drop-read-only-folder"));
    }

    void addressesOfOtherMachinesOrMissingFoldersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("uri");
        QTest::addColumn<bool>("valid");
        QTest::newRow("local") << QByteArray("file:///tmp/Letters") << true;
        QTest::newRow("localhost") << QByteArray("file://localhost/tmp/Letters") << true;
        // Built at run time, as the accepted host name differs from machine to machine.
        QTest::newRow("this host") << ("file://" + QSysInfo::machineHostName().toUtf8() + "/tmp/Letters") << true;
        QTest::newRow("other host") << QByteArray("file://elsewhere.example/tmp/Letters") << false;
        QTest::newRow("missing folder") << QByteArray("file:///tmp/no-such-folder-here/Letters") << false;
        QTest::newRow("not a file address") << QByteArray("http://example.org/Letters") << false;
        QTest::newRow("no name") << QByteArray("file:///") << false;
    }

    void addressesOfOtherMachinesOrMissingFoldersAreRefused()
    {
        QFETCH(QByteArray, uri);
        QFETCH(bool, valid);
        const DirectSaveDrag::Destination destination = DirectSaveDrag::destinationFromUri(uri);
        QCOMPARE(destination.isValid(), valid);
        if (valid) {
            QCOMPARE(destination.folder, QStringLiteral("/tmp"));
            QCOMPARE(destination.fileName, QStringLiteral("Letters"));
        }
    }
};

TL_QTEST_XMAIN(TLSafeDepositBoxDragOutTest)
#include "TLSafeDepositBoxDragOut_xtest.moc"
