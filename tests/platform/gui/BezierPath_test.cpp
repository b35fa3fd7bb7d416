/*
 * Checks the painter path built for a rounded rectangle from three sides: which points it
 * contains, the order in which its corners are drawn, and its exact elements when the radius is
 * zero. The first test is driven by a table of rectangles, radii and probe points, while the other
 * two walk the path's elements directly.
 */
#include "platform/gui/BezierPath.h"

#include "support/QtTestMain.h"

class BezierPathTest : public QObject {
    Q_OBJECT
private slots:
    // Points inside and outside the rounded rectangle tell its corner radius.
    void radiusIsClampedToHalfTheShorterSide_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<float>("radius");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        const QRectF pill(0, 0, 40, 10);
        // 40 x 10 with radius 8 is a pill of end caps of radius 5.
        QTest::newRow("pill: left end middle") << pill << 8.0f << QPointF(0.3, 5) << true;
        QTest::newRow("pill: right end middle") << pill << 8.0f << QPointF(39.7, 5) << true;
        // The clamped cap has its centre at (5, 5), and (1, 1) lies about 5.66 from it, beyond the
        // radius of 5.
        QTest::newRow("pill: corner cut") << pill << 8.0f << QPointF(1, 1) << false;
        // This point is 4.7 straight above the cap's centre, so it is just inside. With an
        // unclamped radius of 8 the outline would differ here.
        QTest::newRow("pill: cap edge") << pill << 8.0f << QPointF(5, 0.3) << true;
        QTest::newRow("pill: straight top") << pill << 8.0f << QPointF(20, 0.2) << true;
        const QRectF square(10, 20, 40, 40);
        // The corner's centre is (15, 25). The probe is about 6.36 away and so cut off, while (12,
        // 22) in the next row is about 4.24 away and stays inside.
        QTest::newRow("radius 5: corner cut") << square << 5.0f << QPointF(10.5, 20.5) << false;
        QTest::newRow("radius 5: inside the arc") << square << 5.0f << QPointF(12, 22) << true;
        QTest::newRow("radius 5: beyond the arc") << square << 5.0f << QPointF(49.5, 59.5) << false;
        QTest::newRow("radius 0: corner kept") << square << 0.0f << QPointF(10.2, 20.2) << true;
        // A negative radius is treated like zero, so a point 0.2 from the bottom-right corner
        // still belongs to the shape.
        QTest::newRow("negative radius: corner kept") << square << -4.0f << QPointF(49.8, 59.8) << true;
        QTest::newRow("outside") << square << 5.0f << QPointF(9, 30) << false;
    }
    void radiusIsClampedToHalfTheShorterSide()
    {
        QFETCH(QRectF, rect);
        QFETCH(float, radius);
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        const QPainterPath path = BezierPath::bezierPathWithRoundRectInRect(rect, radius);
        QCOMPARE(path.contains(point), inside);
        // Rounding must not shrink or enlarge the outline: the bounds equal the rectangle for
        // every row, clamped radii included.
        QCOMPARE(path.boundingRect(), rect);
    }

    // The path starts at (x, y + r) and visits the four arcs in order: bottom-left corner
    // (of a y-up view), bottom-right, top-right, top-left.
    void arcsRunInOrderFromTheStartPoint()
    {
        const QRectF rect(10, 20, 40, 30);
        const float r = 5;
        const QPainterPath path = BezierPath::bezierPathWithRoundRectInRect(rect, r);
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(10, 25));
        const QList<QPointF> arcEnds = {QPointF(15, 20), QPointF(50, 25), QPointF(45, 50),
                                        QPointF(10, 45)};
        // End points of the path's segments, in order (a curve ends at its third point).
        QList<QPointF> ends;
        // Element 0 is the starting move, so the walk begins at 1. Qt stores a cubic curve as
        // three consecutive elements, two control points and the end point, hence the read at i +
        // 2 and the extra step of 2.
        for (int i = 1; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isCurveTo()) {
                ends.append(QPointF(path.elementAt(i + 2)));
                i += 2;
            } else {
                ends.append(QPointF(e));
            }
        }
        int next = 0;
        // The arc ends are matched as an ordered subsequence. End points of the straight sides are
        // passed over, but an arc drawn out of turn leaves next short of 4. The tolerance absorbs
        // rounding in the curve arithmetic.
        for (const QPointF &p : ends)
            if (next < arcEnds.size() && QLineF(p, arcEnds[next]).length() < 1e-3)
                ++next;
        QCOMPARE(next, int(arcEnds.size()));
        // The path is closed: it ends where it began.
        QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)), QPointF(10, 25));
    }

    void radiusZeroIsThePlainRectangle()
    {
        const QRectF rect(2, 3, 8, 6);
        const QPainterPath path = BezierPath::bezierPathWithRoundRectInRect(rect, 0);
        // Five points make one move and four lines, the last returning to the start. Any leftover
        // zero-length arc would raise the element count.
        const QList<QPointF> expected = {QPointF(2, 3), QPointF(10, 3), QPointF(10, 9),
                                         QPointF(2, 9), QPointF(2, 3)};
        QCOMPARE(path.elementCount(), int(expected.size()));
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(QPointF(path.elementAt(i)), expected[i]);
    }
};

TL_QTEST_MAIN(BezierPathTest)
#include "BezierPath_test.moc"
