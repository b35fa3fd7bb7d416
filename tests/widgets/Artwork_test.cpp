// The program's artwork: every image our drawing code loads by name is there, in the format
// its name says, at the sizes the layouts rely on.
#include "platform/gui/Image.h"
#include "widgets/HUDBlkScrollerStyle.h"

#include "support/QtTestMain.h"

#include <QImageReader>

namespace {

// Keeps the order of the suffixes, so the piece at index i belongs to suffix i; the frame test
// relies on this when it picks corners and edges by index. "sdbvShadow" with "Top.png" gives
// "sdbvShadowTop.png".
QStringList withSuffixes(const QString &prefix, const QStringList &suffixes)
{
    QStringList names;
    for (const QString &s : suffixes)
        names << prefix + s;
    return names;
}

// Both lists must keep one order: indices 0, 2, 5 and 7 are read as corners, 1 and 6 as top and
// bottom, 3 and 4 as the sides. They differ only in how an edge is spelled ("TopMid.png" against
// "Top.png"). Moving an entry would make the frame test measure the wrong side of a piece.
const QStringList kFrameSuffixesMid = {"TopLeft.png", "TopMid.png", "TopRight.png", "LeftMid.png",
                                       "RightMid.png", "BottomLeft.png", "BottomMid.png", "BottomRight.png"};
const QStringList kFrameSuffixes = {"TopLeft.png", "Top.png", "TopRight.png", "Left.png",
                                    "Right.png", "BottomLeft.png", "Bottom.png", "BottomRight.png"};

// Measures the QImage itself, so the result is in its own pixels. A null QImage reports 0 by 0 and
// therefore fails a comparison with a positive size.
QSize sizeOf(const QString &name)
{
    return Image::named(name).qImage().size();
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name plus "_data" adds. The
// column names and types there must match the QFETCH lines of the test.
class ArtworkTest : public QObject {
    Q_OBJECT
private slots:
    // Images drawn whole or tiled without a size fixed by their layout: they exist and load in
    // the format of their extension.
    void everyImageLoadsInTheFormatOfItsName_data()
    {
        QTest::addColumn<QString>("name");
        QStringList names = {"about.png", "metal.png", "viewHeader.png", "toolbarLight.png",
                             "safeDepositBoxIcon.png", "safeDepositBoxIconLight.png",
                             "shelfLeft.png", "shelfMid.png", "shelfRight.png", "whiteShelfLeft.png",
                             "whiteShelfMid.png", "whiteShelfRight.png", "listViewItemSel.png",
                             "emptyCategoryPlacard.png", "hudCBArrowBtn.png", "confidentialNoteStamp.png",
                             "blkButtonLeft.tiff", "blkButtonMid.tiff", "blkButtonRight.tiff",
                             "blkButtonLeftSel.tiff", "blkButtonMidSel.tiff", "blkButtonRightSel.tiff",
                             "blueBtnLeft.tif", "blueBtnMid.tif", "blueBtnRight.tif", "blueBtnLeftSel.png",
                             "blueBtnMidSel.png", "blueBtnRightSel.png", "blkPopUpButtonLeft.png",
                             "blkPopUpButtonMid.png", "blkPopUpButtonRight.png", "HUD-Checkbox_On-N.tiff",
                             "HUD-Checkbox_Off-N.tiff", "HUD-Checkbox_On-P.tiff", "HUD-Checkbox_Off-P.tiff",
                             "blkScrollerVertBk.png", "blkScrollerVertTop.png", "blkScrollerVertUp.png",
                             "blkScrollerVertDown.png", "blkScrollerVertUp2.png", "blkScrollerVertDown2.png",
                             "blkScrollerVertUpSel.png", "blkScrollerVertDownSel.png",
                             "blkScrollerVertUp2Sel.png", "blkScrollerVertDown2Sel.png",
                             "blkScrollerVertKnobTop.png", "blkScrollerVertKnobMid.png",
                             "blkScrollerVertKnobBtm.png"};
        // Appending a list adds its strings one by one, so each frame piece gets a row of its own.
        // The same four prefixes appear in framesHaveTheirCornerSizes_data; a new frame set has to
        // be entered in both places.
        names << withSuffixes("darkInnerShadow", kFrameSuffixesMid)
              << withSuffixes("darkInnerShadow2", kFrameSuffixesMid)
              << withSuffixes("sdbvShadow", kFrameSuffixes) << withSuffixes("sdbvItemSel", kFrameSuffixes);
        for (const QString &n : names)
            QTest::newRow(qPrintable(n)) << n;
    }
    void everyImageLoadsInTheFormatOfItsName()
    {
        QFETCH(QString, name);
        // No format is passed, so the reader settles it by looking at the data: a PNG saved under
        // a .tiff name reports "png" and fails. The format is empty when the resource is absent or
        // no plugin reads it, which also fails the row; TIFF needs Qt's image format plugin.
        QImageReader reader(QStringLiteral(":/images/") + name);
        // Every name not ending in ".png" is expected to be TIFF, which covers both ".tif" and
        // ".tiff". A picture of a third format would need its own case here.
        const QByteArray expected = name.endsWith(".png") ? "png" : "tiff";
        QCOMPARE(reader.format(), expected);
        // The reader above opened the resource path directly; this goes through the lookup by bare
        // name that sizeOf also uses.
        QVERIFY(!Image::named(name).isNull());
        QVERIFY(Image::named(name).size().width() >= 1 && Image::named(name).size().height() >= 1);
    }

    // Frames of eight pieces: corners of the size their layout places, edges as deep.
    void framesHaveTheirCornerSizes_data()
    {
        QTest::addColumn<QStringList>("names"); // TL, T, TR, L, R, BL, B, BR
        QTest::addColumn<int>("corner");
        QTest::newRow("category pane inner shadow") << withSuffixes("darkInnerShadow2", kFrameSuffixesMid) << 80;
        QTest::newRow("item pane inner shadow") << withSuffixes("darkInnerShadow", kFrameSuffixesMid) << 160;
        QTest::newRow("box panel inner shadow") << withSuffixes("sdbvShadow", kFrameSuffixes) << 80;
        QTest::newRow("box selection frame") << withSuffixes("sdbvItemSel", kFrameSuffixes) << 8;
    }
    void framesHaveTheirCornerSizes()
    {
        QFETCH(QStringList, names);
        QFETCH(int, corner);
        // A failing QCOMPARE leaves the slot, so a row reports its first wrong piece and skips the
        // rest.
        for (int i : {0, 2, 5, 7})
            QCOMPARE(sizeOf(names[i]), QSize(corner, corner));
        // An edge is held only to the depth of its corners, and its length is free. For the
        // selection frame with corner 8, the corners are 8 by 8, the top and bottom 8 high and any
        // width, the left and right 8 wide and any height.
        for (int i : {1, 6}) // top and bottom edges
            QCOMPARE(sizeOf(names[i]).height(), corner);
        for (int i : {3, 4}) // left and right edges
            QCOMPARE(sizeOf(names[i]).width(), corner);
    }

    // Three slices: the caps as high as the middle band.
    void threeSliceSetsShareTheirHeight_data()
    {
        // Order is left, middle, right; the test takes index 1 as the reference.
        QTest::addColumn<QStringList>("names");
        QTest::newRow("black button") << QStringList{"blkButtonLeft.tiff", "blkButtonMid.tiff", "blkButtonRight.tiff"};
        QTest::newRow("black button pressed") << QStringList{"blkButtonLeftSel.tiff", "blkButtonMidSel.tiff", "blkButtonRightSel.tiff"};
        QTest::newRow("blue button") << QStringList{"blueBtnLeft.tif", "blueBtnMid.tif", "blueBtnRight.tif"};
        // Normal and pressed sets are separate rows, so each set is checked within itself and a
        // difference in height between the two would not show here.
        QTest::newRow("blue button pressed") << QStringList{"blueBtnLeftSel.png", "blueBtnMidSel.png", "blueBtnRightSel.png"};
        QTest::newRow("pop-up button") << QStringList{"blkPopUpButtonLeft.png", "blkPopUpButtonMid.png", "blkPopUpButtonRight.png"};
        QTest::newRow("dark shelf") << QStringList{"shelfLeft.png", "shelfMid.png", "shelfRight.png"};
        QTest::newRow("white shelf") << QStringList{"whiteShelfLeft.png", "whiteShelfMid.png", "whiteShelfRight.png"};
    }
    void threeSliceSetsShareTheirHeight()
    {
        QFETCH(QStringList, names);
        const int h = sizeOf(names[1]).height();
        // Without this, three empty pictures would agree on height 0 and pass.
        QVERIFY(h > 0);
        QCOMPARE(sizeOf(names[0]).height(), h);
        QCOMPARE(sizeOf(names[2]).height(), h);
    }

    void scrollerImagesFitTheScrollerGeometry()
    {
        const int track = sizeOf("blkScrollerVertBk.png").width();
        // Ties the width the style reports to the background picture, so the comparisons with
        // track below hold for the style's geometry too.
        QCOMPARE(HUDBlkScrollerStyle::trackWidth(), track);
        for (const char *name : {"blkScrollerVertTop.png", "blkScrollerVertUp.png", "blkScrollerVertDown.png",
                                 "blkScrollerVertUp2.png", "blkScrollerVertDown2.png", "blkScrollerVertUpSel.png",
                                 "blkScrollerVertDownSel.png", "blkScrollerVertUp2Sel.png", "blkScrollerVertDown2Sel.png"})
            QCOMPARE(sizeOf(name).width(), track);
        // The knob box is inset by 1 point on each side.
        for (const char *name : {"blkScrollerVertKnobTop.png", "blkScrollerVertKnobMid.png", "blkScrollerVertKnobBtm.png"})
            QCOMPARE(sizeOf(name).width(), track - 2);
        // Arrow images cover at least their part; pressed images match the normal ones.
        for (const char *name : {"blkScrollerVertUp.png", "blkScrollerVertDown.png", "blkScrollerVertUp2.png",
                                 "blkScrollerVertDown2.png"}) {
            QVERIFY(sizeOf(name).height() >= HUDBlkScrollerStyle::kArrowHeight);
            // The pressed name is formed from the normal one: "blkScrollerVertUp2.png" becomes
            // "blkScrollerVertUp2Sel.png". Width and height must both match, so a new arrow
            // picture needs a partner named this way.
            QCOMPARE(sizeOf(QString(name).replace(".png", "Sel.png")), sizeOf(name));
        }
        // The knob's caps fit in the shortest knob box.
        QVERIFY(sizeOf("blkScrollerVertKnobTop.png").height() + sizeOf("blkScrollerVertKnobBtm.png").height()
                <= HUDBlkScrollerStyle::kMinimumKnobLength - 2);
    }

    void fixedBandHeights()
    {
        // Only the height of these two bands is fixed; their width may change freely.
        QCOMPARE(sizeOf("viewHeader.png").height(), 16);
        QCOMPARE(sizeOf("toolbarLight.png").height(), 34);
        // The pressed and normal check-box images are interchangeable.
        const QSize box = sizeOf("HUD-Checkbox_Off-N.tiff");
        for (const char *name : {"HUD-Checkbox_On-N.tiff", "HUD-Checkbox_On-P.tiff", "HUD-Checkbox_Off-P.tiff"})
            QCOMPARE(sizeOf(name), box);
        // The About panel's link area (125, 52, 116, 18) lies inside the picture.
        const QSize about = sizeOf("about.png");
        // With these numbers the picture must be at least 241 wide (125 + 116) and 70 high (52 +
        // 18).
        QVERIFY(about.width() >= 125 + 116 && about.height() >= 52 + 18);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after the
// class.
TL_QTEST_MAIN(ArtworkTest)
#include "Artwork_test.moc"
