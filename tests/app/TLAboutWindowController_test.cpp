// The About panel: its clickable area, cursor, placement and hiding.

#include "app/TLAboutWindowController.h"
#include "app/TLMakerPages.h"
#include "platform/core/UrlOpener.h"
#include "support/QtTestMain.h"

#include <QGuiApplication>
#include <QScreen>

// The panel belongs to one controller shared by the whole process, so whatever a test leaves
// showing is still there for the next one. init() and cleanup() bracket each function: links that
// the panel opens go to a recording handler instead of the desktop, and the panel is hidden again
// at the end.
class TLAboutWindowControllerTest : public QObject
{
    Q_OBJECT

    QList<QUrl> _opened;
    // The handler found in place by init(), put back by cleanup() because the recording one
    // captures this object.
    UrlOpener::Handler _previous;

    // A click at a point of the view's own coordinates (y up).
    static void clickAtViewPoint(TLAboutWindowImageView *view, QPointF point)
    {
        // Widget coordinates run down from the top, so y is flipped: the view point (200, 60) in a
        // view 240 high is clicked at (200, 180).
        QTest::mouseClick(view, Qt::LeftButton, {},
                          QPoint(int(point.x()), int(view->height() - point.y())));
    }

private slots:
    void init()
    {
        _opened.clear();
        // setHandler() hands back the handler it replaces, so one call both installs the recorder
        // and saves the old one.
        _previous = UrlOpener::setHandler([this](const QUrl &url) { _opened << url; });
    }
    void cleanup()
    {
        // A check that fails returns from its function at once, perhaps with the panel still up,
        // so hiding it is done here and not in the tests.
        TLAboutWindowController::defaultController().hideWindow();
        UrlOpener::setHandler(_previous);
    }

    void thePanelIsThePictureWithTheVersionOverIt()
    {
        TLAboutWindowController &about = TLAboutWindowController::defaultController();
        QCOMPARE(about.window()->size(), QSize(366, 240));
        QCOMPARE(about.imageView()->urlRect(), QRectF(125, 52, 116, 18));
        QCOMPARE(TLAboutWindowImageView::versionText(),
                 QStringLiteral("Tessaloom v" TL_TEST_PROJECT_VERSION));
        // The version glows white near the top, centred.
        const QImage picture = about.imageView()->grab().toImage();
        // Counts near-white pixels in a band 126 wide and 40 high. Its middle is at x = 183, half
        // of the panel's 366, so a version text set well off centre would leave the count too low.
        int whiteNearTop = 0;
        for (int y = 20; y < 60; ++y)
            for (int x = 120; x < 246; ++x)
                whiteNearTop += qGray(picture.pixel(x, y)) > 235;
        QVERIFY2(whiteNearTop > 40, qPrintable(QString::number(whiteNearTop)));
    }

    void clicksOpenThePageOnlyInsideTheArea_data()
    {
        // The area starts at (125, 52) and is 116 by 18, so its far edges are x = 241 and y = 70.
        // The origin corner belongs to it and the far corner does not. With y up, (130, 51) lies
        // one unit below it.
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("opens");
        QTest::newRow("area's origin corner") << QPointF(125, 52) << true;
        QTest::newRow("inside") << QPointF(200, 60) << true;
        QTest::newRow("just past the far corner") << QPointF(241, 70) << false;
        QTest::newRow("below the area") << QPointF(130, 51) << false;
        QTest::newRow("elsewhere") << QPointF(10, 200) << false;
    }
    void clicksOpenThePageOnlyInsideTheArea()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, opens);
        TLAboutWindowController &about = TLAboutWindowController::defaultController();
        about.showWindow();
        QVERIFY(about.window()->isVisible());
        clickAtViewPoint(about.imageView(), point);
        QVERIFY(!about.window()->isVisible()); // any click hides the panel
        // The size is checked before first() is called, which must not be used on an empty list.
        QCOMPARE(_opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(_opened.first(), TLMakerPages::productPage());
    }

    void theCursorIsAHandOnlyOverTheArea()
    {
        TLAboutWindowController &about = TLAboutWindowController::defaultController();
        about.showWindow();
        TLAboutWindowImageView *view = about.imageView();
        // Mouse positions are in widget coordinates here: 60 up from the bottom edge falls between
        // 52 and 70, inside the area, while (20, 20) is near the top left corner, outside it.
        QTest::mouseMove(view, QPoint(150, view->height() - 60));
        QCOMPARE(view->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(view, QPoint(20, 20));
        QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    }

    void showingTwiceKeepsOneCentredPanel()
    {
        TLAboutWindowController &about = TLAboutWindowController::defaultController();
        about.showWindow();
        // Moves the panel off centre, so that the second showWindow() has to place it again for
        // the checks below to pass.
        about.window()->move(3, 4);
        about.showWindow();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = about.window()->geometry();
        // One pixel of slack, because the integer centre of a rectangle is rounded when its size
        // is even.
        QVERIFY(qAbs(frame.center().x() - available.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - available.center().y()) <= 1);
        int panels = 0;
        // topLevelWidgets() lists hidden windows too, so a second panel would be counted even if
        // it were not showing.
        for (QWidget *w : QApplication::topLevelWidgets())
            panels += w->objectName() == QLatin1String("AboutPanel");
        QCOMPARE(panels, 1);
    }

    void keysCloseItOrOpenThePage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }
    void keysCloseItOrOpenThePage()
    {
        QFETCH(int, key);
        QFETCH(bool, opens);
        TLAboutWindowController &about = TLAboutWindowController::defaultController();
        about.showWindow();
        QVERIFY(about.window()->isVisible());
        // The key is sent to the widget that has the focus in the panel, so the test first makes
        // sure that showing the panel put it on the view.
        QCOMPARE(about.window()->focusWidget(), about.imageView());
        QTest::keyClick(about.window()->focusWidget(), Qt::Key(key));
        QVERIFY(!about.window()->isVisible());
        // Comparing the whole list also catches a page that is opened twice by one key.
        QCOMPARE(_opened, opens ? QList<QUrl>{TLMakerPages::productPage()} : QList<QUrl>{});
    }

    void losingTheActiveStateHidesIt()
    {
        TLAboutWindowController &about = TLAboutWindowController::defaultController();
        about.showWindow();
        // The event is sent directly, which needs no second window to take the activation, and it
        // is handled before sendEvent() returns.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(about.window(), &deactivate);
        QVERIFY(!about.window()->isVisible());
    }
};

TL_QTEST_MAIN(TLAboutWindowControllerTest)
#include "TLAboutWindowController_test.moc"
