/*
 * Drives a RemoteControlSource with key events sent to a shown window and compares what its
 * handler receives with the expected reports. Before each test a new window and source are built
 * and the source starts listening; the handler appends to one list, which the test then reads. The
 * source is destroyed before the window. The mapping from keys to buttons is checked separately
 * through a static function, without sending any events.
 */
#include "platform/gui/RemoteControlSource.h"

#include "support/QtTestMain.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Keeps the handler's first two arguments only; the third is dropped, so no test depends on it.
struct Report {
    std::uint32_t code;
    bool pressed;
    bool operator==(const Report &other) const { return code == other.code && pressed == other.pressed; }
};

} // namespace

// Stands outside the namespace because the macro specialises a Qt template, which has to happen at
// global scope.
Q_DECLARE_METATYPE(QList<Report>)

// Media keys typed into one of the program's windows, as the remote control reports them.
class RemoteControlSourceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    std::unique_ptr<RemoteControlSource> source;
    QList<Report> reports;

    // Null until the widget has a native window, which show() in init() creates.
    QWindow *handle() { return window->windowHandle(); }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(100, 100);
        window->show();
        // If this fails, init() returns early and Qt Test does not run the test function.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        source = std::make_unique<RemoteControlSource>();
        // One test object runs all the tests, so reports of the previous one would still be here.
        reports.clear();
        source->setHandler([this](std::uint32_t code, bool pressed, int) { reports.append({code, pressed}); });
        source->startListening();
    }
    void cleanup()
    {
        source.reset();
        window.reset();
    }

    void keysMapToButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<uint>("button");
        QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << uint(RemoteControlSource::Plus);
        QTest::newRow("volume down") << int(Qt::Key_VolumeDown) << uint(RemoteControlSource::Minus);
        QTest::newRow("menu") << int(Qt::Key_Menu) << uint(RemoteControlSource::Menu);
        QTest::newRow("play") << int(Qt::Key_MediaPlay) << uint(RemoteControlSource::Play);
        QTest::newRow("play/pause") << int(Qt::Key_MediaTogglePlayPause) << uint(RemoteControlSource::Play);
        QTest::newRow("next") << int(Qt::Key_MediaNext) << uint(RemoteControlSource::Right);
        QTest::newRow("previous") << int(Qt::Key_MediaPrevious) << uint(RemoteControlSource::Left);
        // 0 stands for a key that maps to no button.
        QTest::newRow("a letter") << int(Qt::Key_A) << 0u;
    }
    void keysMapToButtons()
    {
        QFETCH(int, key);
        QFETCH(uint, button);
        QCOMPARE(RemoteControlSource::buttonForKey(key), button);
    }

    void aShortPressIsAPressAndARelease()
    {
        QTest::keyPress(handle(), Qt::Key_MediaNext);
        QVERIFY(reports.isEmpty()); // not yet known whether it will be held
        QTest::keyRelease(handle(), Qt::Key_MediaNext);
        // Both reports arrive with the release, because only then is the press known to be short.
        QCOMPARE(reports, (QList<Report>{{RemoteControlSource::Right, true}, {RemoteControlSource::Right, false}}));
    }

    void aHeldKeyIsItsHeldForm()
    {
        QTest::keyPress(handle(), Qt::Key_VolumeDown);
        // Runs the event loop while it waits, so the hold can be recognised as time passes. The
        // list holds exactly one entry: no plain Minus was reported first.
        QTRY_COMPARE(reports, (QList<Report>{{RemoteControlSource::MinusHold, true}}));
        QTest::keyRelease(handle(), Qt::Key_VolumeDown);
        QCOMPARE(reports,
                 (QList<Report>{{RemoteControlSource::MinusHold, true}, {RemoteControlSource::MinusHold, false}}));
    }

    void otherKeysAndAStoppedSourceReportNothing()
    {
        QTest::keyClick(handle(), Qt::Key_A);
        source->stopListening();
        QTest::keyClick(handle(), Qt::Key_MediaPlay);
        QVERIFY(reports.isEmpty());
    }

    void stoppingWhileAKeyIsDownStillReleasesIt()
    {
        QTest::keyPress(handle(), Qt::Key_MediaPlay);
        source->stopListening();
        // The press was still undecided, so stopping delivers it together with its release, before
        // stopListening() returns.
        QCOMPARE(reports, (QList<Report>{{RemoteControlSource::Play, true}, {RemoteControlSource::Play, false}}));
    }
};

TL_QTEST_MAIN(RemoteControlSourceTest)
#include "RemoteControlSource_test.moc"
