// Drawing of the item list: icon hit test, tag labels, effects levels and the artwork.
#include "ListTestSupport.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/ListShadowCache.h"
#include "mainwindow/ListViewTables.h"

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

#include <QImageReader>

// Paints the list into an offscreen image and checks pixels, label rectangles and hit tests
// against expected positions and colours. Each test fills the vault first, then builds its own
// local view, reloads it and renders, so the view is gone before cleanup drops the vault. The
// effects level and the named images are shared by the whole process; cleanup puts them back so
// that one data row can't affect the next.
class ListViewDrawingTest : public QObject
{
    Q_OBJECT

    QImage render(ListInScrollArea &view)
    {
        // The image has a device pixel ratio of 1, so its pixel coordinates are the viewport's
        // coordinates.
        QImage image(view.area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // DrawChildren alone leaves out the viewport's own background, so whatever the list
        // doesn't paint stays black.
        view.area.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

private slots:
    void init() { _vault = std::make_unique<ListTestVault>(); }
    void cleanup()
    {
        _vault.reset();
        Image::forgetNamedImage("password.png");
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(2);
    }

    void everyListIconHasItsNormalAndLightImage()
    {
        for (std::int32_t id = 0; id < kListViewIconCount; ++id) {
            const ListViewIconMapping *icon = ListViewIconForID(id);
            for (const char *name : {icon->image, icon->lightImage}) {
                // The reader takes format and size from the resource itself, so a missing or
                // wrongly encoded image fails here.
                QImageReader reader(QStringLiteral(":/images/") + QLatin1String(name));
                QCOMPARE(reader.format(), QByteArray("png"));
                QCOMPARE(reader.size(), QSize(128, 128));
            }
        }
        // The valid ids run from 0 to 13. Both neighbours must give null, and -1 is also the icon
        // of a record of unknown type.
        QVERIFY(ListViewIconForID(-1) == nullptr);
        QVERIFY(ListViewIconForID(14) == nullptr);
        // Qt reads TIFF through an image format plugin; without it the format would come back
        // empty.
        QCOMPARE(QImageReader(":/images/add.tiff").format(), QByteArray("tiff"));
        QVERIFY(!Image::named("options.png").isNull());
    }

    // The icon is drawn centred in the cell: the test measures from where it is drawn, in its
    // own pixels, whatever its device pixel ratio.
    void iconHitTestMeasuresTheDrawnIcon_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("hit");
        // The expected hits are the same at both ratios, because the offsets are in points.
        for (qreal ratio : {1.0, 2.0}) {
            const QString r = QString::number(ratio);
            // A 40-point icon drawn from x 47 to 87 of the cell, opaque in its right half.
            QTest::newRow(qPrintable("opaque half, x" + r)) << ratio << QPointF(80, 10) << true;
            // x 50 is 3 points into the icon. That is pixel 3 of 40 or pixel 6 of 80, both in the
            // transparent left half.
            QTest::newRow(qPrintable("transparent half, x" + r)) << ratio << QPointF(50, 10) << false;
            QTest::newRow(qPrintable("left of the icon, x" + r)) << ratio << QPointF(20, 10) << false;
            QTest::newRow(qPrintable("below the icon, x" + r)) << ratio << QPointF(80, 45) << false;
            // 86.9 - 47 is 39.9 points, which falls in the last pixel: 39 at ratio 1 and 79 at
            // ratio 2. Rounding up would step outside the image.
            QTest::newRow(qPrintable("right edge, x" + r)) << ratio << QPointF(86.9, 39.9) << true;
        }
    }
    void iconHitTestMeasuresTheDrawnIcon()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPointF, offset);
        QFETCH(bool, hit);
        const int px = int(40 * ratio);
        QImage icon = PixelFixtures::solid(px, px, Qt::transparent);
        for (int y = 0; y < px; ++y)
            for (int x = px / 2; x < px; ++x)
                icon.setPixelColor(x, y, QColor(255, 0, 0, 200));
        // Makes the 80-pixel image 40 points wide, the same as the 40-pixel one.
        icon.setDevicePixelRatio(ratio);
        Image::setNamedImage("password.png", icon);
        ListInScrollArea view;
        QCOMPARE(view.list->isPointInItemIcon(offset, 5), hit);
        // The same point hits icon 5, so only the missing icon can make this false.
        QVERIFY(!view.list->isPointInItemIcon(QPointF(80, 10), -1));
    }

    void tagLabelsFollowTheirColours_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("red") << 3 << QColor(99, 5, 7);
        QTest::newRow("green") << 6 << QColor(97, 145, 65);
        // Colours outside the table, on either side, fall back to black.
        QTest::newRow("above the table") << 11 << QColor(0, 0, 0);
        QTest::newRow("negative") << -1 << QColor(0, 0, 0);
    }
    void tagLabelsFollowTheirColours()
    {
        QFETCH(int, color);
        QFETCH(QColor, fill);
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(0); // flat: the bottom colour
        ListTestVault::add(42, "Tag", color); // a type without an icon
        ListInScrollArea view(600, 400);
        view.list->reloadAllItems();
        const QImage image = render(view);
        const QRectF label = view.list->items()[0].labelRect;
        QVERIFY(!label.isEmpty());
        const QColor inside = image.pixelColor(int(label.x() + 5), int(label.center().y() - 3));
        // The painted pixel may be off by 3, but the table's own colour must match exactly.
        QVERIFY2(PixelFixtures::near(inside, fill, 3), qPrintable(inside.name()));
        QCOMPARE(ListViewTagColorsForColor(color).bottom.rgb(), fill.rgb());
    }

    void tagGeometryFollowsTheTitle()
    {
        ListTestVault::add(42, "");
        ListTestVault::add(42, "A fairly long title for one tag");
        ListInScrollArea view(600, 400);
        view.list->reloadAllItems();
        render(view);
        // The empty title sorts first, so the untitled item is at index 0.
        const ListViewItem &untitled = view.list->items()[0];
        const ListViewItem &titled = view.list->items()[1];
        QVERIFY(untitled.labelRect.isEmpty()); // an untitled item has no tag
        const QRectF &frame = titled.frame;
        QCOMPARE(titled.labelRect.top(), frame.y() + 10);
        // However long the title, the tag is at most 110 + 18 = 128 points wide, with half a point
        // for rounding.
        QVERIFY(titled.labelRect.width() <= 110 + 18 + 0.5);
        QVERIFY(std::abs(titled.labelRect.center().x() - frame.center().x()) < 1);
        // The pointer reaches 6 below the tag.
        QVERIFY(std::abs(titled.labelRect.bottom() - (frame.y() + 10 + titled.titleSize.height() + 6 + 6)) < 0.5);
    }

    void glowRepaintsItsWholeExtent()
    {
        // The blur grows to 200 points: the glow reaches 3 sigma beyond the icon.
        const Shadow strongest = TLMainWindowListView::glowShadow(0.99f, Qt::white);
        const QRectF frame(100, 100, 134, 128);
        const QRectF reach = ListShadowCache::shadowBounds(frame, strongest);
        // Sigma is half the blur radius, so 3 sigma is 1.5 times the radius. A blur of 200 reaches
        // 300 points: from a left edge of 100 to -200, and from a bottom edge of 228 to 528.
        QVERIFY(reach.left() <= frame.left() - 3 * strongest.blurRadius / 2);
        QVERIFY(reach.bottom() >= frame.bottom() + 3 * strongest.blurRadius / 2);
        // Even at level 0 the blur doesn't shrink to nothing: it stays at 32 or more.
        QVERIFY(TLMainWindowListView::glowShadow(0.0f, Qt::white).blurRadius >= 40 - 8);
    }

    void emptyStatesDrawTheirPlacards_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("empty category") << false;
        QTest::newRow("no items found") << true;
    }
    void emptyStatesDrawTheirPlacards()
    {
        QFETCH(bool, search);
        if (search)
            ListTestVault::add(0, "Something");
        ListInScrollArea view(400, 300);
        view.list->reloadAllItems();
        if (search)
            view.list->performSearch("nothing like it");
        const QImage image = render(view);
        // The placard (240 x 160, centred) has its dashed frame 20 below its top; the message
        // is one line at the middle.
        int lit = 0;
        // The placard's top is at 150 - 80 = 70, so this is row 91, just inside the frame's top
        // line. The line is dashed, so a single pixel could fall in a gap; the whole stretch is
        // scanned.
        for (int x = 100; x < 300; ++x)
            lit += image.pixelColor(x, 150 - 80 + 21) != QColor(Qt::black);
        QCOMPARE(lit > 0, !search);
        int message = 0;
        for (int x = 130; x < 160; ++x) // left of the placard's picture
            message += image.pixelColor(x, 150).value() > 60;
        // Each state must show its own drawing and not the other's: the frame for an empty
        // category, the message for a search without results.
        QCOMPARE(message > 0, search);
    }

private:
    std::unique_ptr<ListTestVault> _vault;
};

TL_QTEST_MAIN(ListViewDrawingTest)
#include "TLMainWindowListViewDrawing_test.moc"
