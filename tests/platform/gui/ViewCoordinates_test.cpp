/*
 * Checks the conversion between view coordinates, whose y axis points up unless the view is
 * flipped, and Qt's, whose y axis points down. Rectangles, paths and points are run through the
 * same table of views, while shadow offsets are tested apart because they depend on neither height
 * nor flipping.
 */
#include "platform/gui/ViewCoordinates.h"

#include "support/QtTestMain.h"

class ViewCoordinatesTest : public QObject {
    Q_OBJECT
private slots:
    void rectsOfUnflippedAndFlippedViews_data()
    {
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QRectF>("view");
        QTest::addColumn<QRectF>("qt");
        // The new y is height - y - rectangle height: 100 - 0 - 20 = 80.
        QTest::newRow("unflipped, at the bottom") << false << 100.0 << QRectF(0, 0, 10, 20) << QRectF(0, 80, 10, 20);
        QTest::newRow("unflipped, at the top") << false << 100.0 << QRectF(5, 80, 10, 20) << QRectF(5, 0, 10, 20);
        QTest::newRow("unflipped, fractional") << false << 24.0 << QRectF(1, 1.5, 200, 20) << QRectF(1, 2.5, 200, 20);
        // Nothing is clamped to the view: 10 - (-4) - 2 = 12, which is below its bottom edge at
        // 10.
        QTest::newRow("unflipped, outside below") << false << 10.0 << QRectF(-2, -4, 3, 2) << QRectF(-2, 12, 3, 2);
        QTest::newRow("flipped maps directly") << true << 100.0 << QRectF(5, 80, 10, 20) << QRectF(5, 80, 10, 20);
    }
    void rectsOfUnflippedAndFlippedViews()
    {
        QFETCH(bool, flipped);
        QFETCH(qreal, height);
        QFETCH(QRectF, view);
        QFETCH(QRectF, qt);
        const ViewCoordinates c(height, flipped);
        QCOMPARE(c.rect(view), qt);
        // The mapping is its own inverse: 100 - 80 - 20 gives 0 again.
        QCOMPARE(c.rect(c.rect(view)), view); // reads Qt geometry back
        // Paths and points follow the same mapping.
        QPainterPath path;
        path.addRect(view);
        QCOMPARE(c.path(path).boundingRect(), qt);
        // QRectF's topLeft() is the corner with the smallest y, which is the lower edge of an
        // unflipped view. It therefore lands on Qt's bottom left: y 0 becomes 100, which is 80 +
        // 20.
        QCOMPARE(c.point(view.topLeft()), flipped ? qt.topLeft() : qt.bottomLeft());
    }

    void shadowOffsetsPointUpWhateverTheView_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QPointF>("qt");
        QTest::newRow("up") << QPointF(0, 3) << QPointF(0, -3);
        // Only y changes sign; x passes through.
        QTest::newRow("down right") << QPointF(2, -1) << QPointF(2, 1);
        QTest::newRow("none") << QPointF(0, 0) << QPointF(0, 0);
    }
    void shadowOffsetsPointUpWhateverTheView()
    {
        QFETCH(QPointF, offset);
        QFETCH(QPointF, qt);
        QCOMPARE(ViewCoordinates::shadowOffset(offset), qt);
    }
};

TL_QTEST_MAIN(ViewCoordinatesTest)
#include "ViewCoordinates_test.moc"
