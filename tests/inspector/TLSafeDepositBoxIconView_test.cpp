/*
 * Checks how the view fits its title, lays out icon and title, answers the mouse and draws a box
 * without contents. Views come from makeView, and the mouse tests take the points they press from
 * lastLayout(), so they hold wherever the icon and title land. Coordinates have y growing upwards:
 * a rectangle's top() is its visually lower edge and bottom() its upper one.
 */
#include "inspector/TLSafeDepositBoxIconView.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/ViewCoordinates.h"

#include "support/QtTestMain.h"

#include <QFontMetricsF>

// QtTest runs each private slot, once per row where a _data twin exists. The class keeps no state,
// so the tests do not depend on their order.
class TLSafeDepositBoxIconViewTest : public QObject
{
    Q_OBJECT

    // A view with contents, drawn once so that its layout is known.
    std::unique_ptr<TLSafeDepositBoxIconView> makeView(const QString &title = QStringLiteral("Letters"),
                                                       bool contents = true)
    {
        auto view = std::make_unique<TLSafeDepositBoxIconView>();
        // Size, title and contents are set before grab(), because that paint is the one
        // lastLayout() describes to the tests.
        view->resize(400, 300);
        view->setItemTitle(title);
        view->setHasContents(contents);
        view->grab();
        return view;
    }

private slots:
    void theTitleTakesTheLargestFontThatFits_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("cut");
        // Measures with the fonts of the machine running the test, so the rows below do not depend
        // on a particular font's widths.
        const auto fitsAt = [](qreal size, const QString &text) {
            return QFontMetricsF(Fonts::systemFont(size)).horizontalAdvance(text) <= 256;
        };
        QString at12 = QStringLiteral("Letters");
        // Stops at the first string too wide for size 14. It is over by less than one "m", which
        // is why size 12 is expected to hold it.
        while (fitsAt(14, at12))
            at12 += QLatin1Char('m');
        QString tooWide = at12;
        // Grows on from there until even size 10 overflows. Size 10 is the smallest the view goes
        // to, so this title has to be cut.
        while (fitsAt(10, tooWide))
            tooWide += QLatin1Char('m');
        QTest::newRow("short") << "Letters" << 14 << false;
        QTest::newRow("fits at 12 only") << at12 << 12 << false;
        QTest::newRow("too wide") << tooWide << 10 << true;
    }

    void theTitleTakesTheLargestFontThatFits()
    {
        QFETCH(QString, title);
        QFETCH(int, size);
        QFETCH(bool, cut);
        QCOMPARE(TLSafeDepositBoxIconView::titleFontForString(title, 256).pixelSize(), size);
        const auto view = makeView(title);
        const TLSafeDepositBoxIconView::ItemLayout &layout = view->lastLayout();
        QVERIFY(layout.title.width() <= 256);
        // A cut title fills the whole 256; one that fits keeps its own, smaller width.
        QCOMPARE(layout.title.width() == 256, cut);
        // The title lies under the icon, its plate around it; the item spans the icon and
        // reaches down to the plate.
        QVERIFY(layout.title.bottom() <= layout.icon.top() - 30);
        // The plate reaches 8 past the title on the left and right, and 2 above and below.
        QCOMPARE(layout.titleSelection, layout.title.adjusted(-8, -2, 8, 2));
        QVERIFY(layout.drag.contains(layout.icon));
        QCOMPARE(layout.drag.top(), layout.titleSelection.top());
        // The item is centred on a whole coordinate: 200 for the 400 wide view.
        QCOMPARE(layout.drag.center().x(), std::floor(view->width() / 2.0));
    }

    void anEmptyTitleShowsUntitled()
    {
        const auto view = makeView(QString());
        QCOMPARE(view->displayedTitle(), QStringLiteral("Untitled"));
    }

    void pressesSelectOrStartABandAndNothingWithoutContents_data()
    {
        QTest::addColumn<bool>("contents");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("band");
        // "selected" and "band" are never both true: a press on the item selects it, one beside it
        // starts a band, and without contents neither happens.
        QTest::newRow("icon") << true << "icon" << true << false;
        QTest::newRow("title") << true << "title" << true << false;
        QTest::newRow("elsewhere") << true << "corner" << false << true;
        QTest::newRow("icon without contents") << false << "icon" << false << false;
        QTest::newRow("corner without contents") << false << "corner" << false << false;
    }

    void pressesSelectOrStartABandAndNothingWithoutContents()
    {
        QFETCH(bool, contents);
        QFETCH(QString, where);
        QFETCH(bool, selected);
        QFETCH(bool, band);
        const auto view = makeView(QStringLiteral("Letters"), contents);
        const auto &layout = view->lastLayout();
        const QPointF point = where == "icon" ? layout.icon.center() : where == "title" ? layout.title.center() : QPointF(5, 5);
        view->mouseDownAt(point);
        QCOMPARE(view->isItemSelected(), selected);
        QCOMPARE(view->isDrawingRubberBand(), band);
        // 40 is well past the drag threshold, so the answer depends only on whether the press hit
        // the item.
        QCOMPARE(view->mouseDraggedTo(point + QPointF(40, 0)), selected); // a press on the item drags it
        view->mouseUpAt(point);
        QVERIFY(!view->isDrawingRubberBand());
        QCOMPARE(view->isItemSelected(), selected);
    }

    void aDragStartsOnlyPastTenPoints_data()
    {
        QTest::addColumn<QPointF>("move");
        QTest::addColumn<bool>("starts");
        QTest::newRow("10 across") << QPointF(10, 0) << false;
        // This move is about 14.1 long yet starts nothing: the threshold applies to each axis by
        // itself, not to the distance.
        QTest::newRow("10 up and across") << QPointF(-10, 10) << false;
        QTest::newRow("10.5 across") << QPointF(10.5, 0) << true;
        QTest::newRow("10.5 down") << QPointF(0, -10.5) << true;
    }

    void aDragStartsOnlyPastTenPoints()
    {
        QFETCH(QPointF, move);
        QFETCH(bool, starts);
        const auto view = makeView();
        const QPointF press = view->lastLayout().icon.center();
        view->mouseDownAt(press);
        QCOMPARE(view->mouseDraggedTo(press + move), starts);
    }

    void aRubberBandSelectsWhatItTouches_data()
    {
        QTest::addColumn<QString>("touching");
        QTest::addColumn<bool>("selected");
        QTest::newRow("title only") << "title" << true;
        QTest::newRow("icon") << "icon" << true;
        QTest::newRow("neither") << "none" << false;
    }

    void aRubberBandSelectsWhatItTouches()
    {
        QFETCH(QString, touching);
        QFETCH(bool, selected);
        const auto view = makeView();
        const auto &layout = view->lastLayout();
        // From the bottom-left corner of the panel towards the item.
        view->mouseDownAt(QPointF(2, 2));
        QVERIFY(view->isDrawingRubberBand());
        // The title point lies 2 by 1 inside the title's lower left corner, so the band barely
        // overlaps it. The last point is 4 below the title while the plate reaches only 2 below,
        // so the band ends 2 short of the plate.
        const QPointF to = touching == "title" ? QPointF(layout.title.left() + 2, layout.title.top() + 1)
                           : touching == "icon" ? layout.icon.center()
                                                : QPointF(layout.title.left() - 4, layout.title.top() - 4);
        view->mouseDraggedTo(to);
        // The selection already follows the band during the drag; releasing the button must not
        // change it.
        QCOMPARE(view->isItemSelected(), selected);
        view->mouseUpAt(to);
        QCOMPARE(view->isItemSelected(), selected);
    }

    void withoutContentsTheIconIsDrawnFaded()
    {
        const auto full = makeView(QStringLiteral("Letters"), true);
        const auto empty = makeView(QStringLiteral("Letters"), false);
        // Turns the icon's rectangle into image rows, which count downwards. One rectangle serves
        // both images, as the two views share size and title.
        const QRect icon = ViewCoordinates::unflipped(full->height()).rect(full->lastLayout().icon).toRect();
        const auto brightness = [&icon](const QImage &image) {
            qint64 sum = 0;
            // QRect's bottom() and right() are the last row and column inside it, hence <=.
            for (int y = icon.top(); y <= icon.bottom(); ++y)
                for (int x = icon.left(); x <= icon.right(); ++x)
                    sum += qGray(image.pixel(x, y));
            return sum;
        };
        const qint64 bright = brightness(full->grab().toImage());
        const qint64 faded = brightness(empty->grab().toImage());
        // Faded shows as a lower sum of grey values, by more than a fifth, so a slight drawing
        // difference does not pass.
        QVERIFY2(faded < bright * 0.8, qPrintable(QStringLiteral("%1 vs %2").arg(faded).arg(bright)));
    }
};

TL_QTEST_MAIN(TLSafeDepositBoxIconViewTest)
#include "TLSafeDepositBoxIconView_test.moc"
