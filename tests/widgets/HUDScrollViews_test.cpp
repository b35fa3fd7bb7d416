/*
 * Checks the HUD text views together with the plate painted behind them: geometry, plain text
 * handling, colours, and the note pad with its stamp. A view built with a frame puts a plate into
 * the given parent and becomes a child of that plate, so the two have to be moved, resized and
 * destroyed with care for the order. The note pad asks a delegate whether the scroller is
 * displayed and gets narrower if so; the note view itself gives that answer. init() and cleanup()
 * set and clear what the tests share, the stamp image and the caret's flash time.
 */
#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/Image.h"
#include "platform/gui/ViewCoordinates.h"
#include "widgets/HUDBlkNoteScrollView.h"
#include "widgets/HUDBlkNoteScrollViewBgView.h"
#include "widgets/HUDBlkScrollView.h"
#include "widgets/HUDBlkScrollViewBgView.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

const QString kStamp = QStringLiteral("confidentialNoteStamp.png");
const QColor kBackground(200, 40, 10);

QColor over(const QColor &src, const QColor &dst)
{
    const float a = src.alphaF();
    return QColor::fromRgbF(src.redF() * a + dst.redF() * (1 - a),
                            src.greenF() * a + dst.greenF() * (1 - a),
                            src.blueF() * a + dst.blueF() * (1 - a));
}

// The caller owns the view, though it is also a child of the plate and the plate a child of
// `parent`. Declare the parent before the result: the view is then destroyed first and takes
// itself out of the plate's children, so that it is not deleted a second time.
std::unique_ptr<HUDPlatedTextView> makeView(bool note, const QRect &frame, QWidget *parent)
{
    if (note)
        return std::make_unique<HUDBlkNoteScrollView>(frame, parent);
    return std::make_unique<HUDBlkScrollView>(frame, parent);
}

// Pixels of `image` inside `rect` whose colour is within 60 of `color` on every channel.
int pixelsNear(const QImage &image, const QRect &rect, const QColor &color)
{
    // Counts with a wide tolerance because the edges of glyphs are blended with the background.
    // `rect` includes its last row and column and has to lie inside the image.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (PixelFixtures::near(image.pixelColor(x, y), color, 60))
                ++count;
    return count;
}

// A plate whose delegate's answer is set by the test.
struct ScrollerAnswer : HUDBlkNoteScrollViewBgViewDelegate
{
    bool shown = false;
    bool noteScrollViewBgViewIsScrollbarDisplayed(HUDBlkNoteScrollViewBgView *) override { return shown; }
};

} // namespace

class HUDScrollViewsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setUpGeometry_data();
    void setUpGeometry();
    void resizedPlateRecomputesFrame();
    void documentString();
    void pastedTextStaysPlain();
    void caretAndTextColours();
    void plateFillsWithColourOrGradient();
    void notePadAndStamp_data();
    void notePadAndStamp();
    void notePadFollowsScroller();
};

void HUDScrollViewsTest::init()
{
    Image::setNamedImage(kStamp, PixelFixtures::solid(10, 6, Qt::blue));
    // A flash time of 0 stops the blinking, so a grab cannot fall into a moment when the caret is
    // off.
    QApplication::setCursorFlashTime(0); // a steady caret
}

void HUDScrollViewsTest::cleanup()
{
    // Runs after each test and data row, failed ones too, so the stamp does not stay registered.
    Image::setNamedImage(kStamp, QImage());
}

void HUDScrollViewsTest::setUpGeometry_data()
{
    QTest::addColumn<bool>("note");
    QTest::newRow("scroll view") << false;
    QTest::newRow("note pad") << true;
}

void HUDScrollViewsTest::setUpGeometry()
{
    QFETCH(bool, note);
    QWidget parent;
    parent.resize(400, 200);
    const auto view = makeView(note, QRect(20, 40, 300, 80), &parent);
    HUDBackgroundView *plate = view->backgroundView();
    QCOMPARE(plate->parentWidget(), &parent);
    QCOMPARE(view->parentWidget(), plate);
    // The frame (20, 40, 300, 80) grown by one pixel on each side.
    QCOMPARE(plate->geometry(), QRect(19, 39, 302, 82));
    // (-2, 1, 303, 80) from the plate's bottom-left corner: the same rows, 3 pixels further left.
    QCOMPARE(view->geometry(),
             ViewCoordinates::unflipped(82).rect(QRectF(-2, 1, 303, 80)).toRect());
    // In the parent's coordinates the view starts at 19 - 2 = 17 and ends at 17 + 303 = 320, the
    // right end of the requested frame. Turned over in a height of 82, y is 82 - 1 - 80 = 1, so
    // the flipped and unflipped rectangles agree.
    QCOMPARE(view->geometry(), QRect(-2, 1, 303, 80));
    QCOMPARE(view->frameShape(), QFrame::NoFrame);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(!view->viewport()->autoFillBackground());
    // The note view has a plate type of its own; later casts of the plate to it rely on this.
    QCOMPARE(note, qobject_cast<HUDBlkNoteScrollViewBgView *>(plate) != nullptr);
    QCOMPARE(view->font().family(), note ? Fonts::markerFamily() : Fonts::sansFamily());
    QCOMPARE(view->font().pixelSize(), note ? 16 : 11);
}

void HUDScrollViewsTest::resizedPlateRecomputesFrame()
{
    for (bool note : {false, true}) {
        QWidget parent;
        parent.resize(500, 300);
        const auto view = makeView(note, QRect(20, 40, 300, 80), &parent);
        // Qt holds back move and resize events for hidden widgets, so the window is shown before
        // the geometry is changed.
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        view->backgroundView()->resize(402, 122);
        // The view follows the plate: one pixel wider (402 + 1) and two lower (122 - 2).
        QCOMPARE(view->geometry(), QRect(-2, 1, 403, 120));
        view->move(30, 30); // moved alone, it goes back
        QCOMPARE(view->geometry(), QRect(-2, 1, 403, 120));
        // Takes the frame of the text area, not of the plate: the plate is again one pixel larger
        // on each side, and the view is fitted into it.
        view->setGeometryWithPlate(QRect(10, 10, 100, 50));
        QCOMPARE(view->backgroundView()->geometry(), QRect(9, 9, 102, 52));
        QCOMPARE(view->geometry(), QRect(-2, 1, 103, 50));
    }
}

void HUDScrollViewsTest::documentString()
{
    HUDBlkScrollView view(QRect(0, 0, 200, 80), nullptr);
    // With no parent given, nobody else owns the plate, so the test takes it.
    std::unique_ptr<QWidget> plate(view.backgroundView());
    // The view is a local object but also a child of the plate, and the plate is destroyed first.
    // Without this line the plate would delete an object on the stack.
    view.setParent(nullptr);
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {QStringLiteral("PIN 1234\nbranch 7"), QStringLiteral("PIN 1234\nbranch 7")},
        {QString(), QString("")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("<b>not bold</b> & more"), QStringLiteral("<b>not bold</b> & more")},
    };
    for (const Case &c : cases) {
        view.setDocumentStringValue(c.in);
        QCOMPARE(view.documentStringValue(), c.out);
        // QCOMPARE takes a null and an empty string as equal, so the null input needs this extra
        // check: what comes back has to be empty but not null.
        QVERIFY(!view.documentStringValue().isNull());
    }
    // One run in the view's font and the loaded-note colour.
    view.setDocumentStringValue(QStringLiteral("abc"));
    QTextCursor cursor(view.document());
    // A cursor reports the format of the character before it, so position 2 gives that of the "b".
    cursor.setPosition(2);
    QCOMPARE(cursor.charFormat().foreground().color(), view.documentTextColor());
    QCOMPARE(cursor.charFormat().font().pixelSize(), 11);
}

void HUDScrollViewsTest::pastedTextStaysPlain()
{
    HUDBlkNoteScrollView view(QRect(0, 0, 200, 80), nullptr);
    std::unique_ptr<QWidget> plate(view.backgroundView());
    view.setParent(nullptr);
    auto *rich = new QMimeData;
    // The clipboard carries both forms, and a text edit that accepts rich text would take the HTML
    // with its red and its 40 pixels.
    rich->setHtml(QStringLiteral("<span style='color:red;font-size:40px'>big red</span>"));
    rich->setText(QStringLiteral("big red"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(rich);
    view.paste();
    QCOMPARE(view.documentStringValue(), QStringLiteral("big red"));
    QTextCursor cursor(view.document());
    // Just after the "g" of "big", inside what was red and large in the HTML.
    cursor.setPosition(3);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::black));
    QVERIFY(cursor.charFormat().font().pixelSize() != 40);
}

void HUDScrollViewsTest::caretAndTextColours()
{
    struct Case { bool note; QColor fileColour; QColor caret; QColor loaded; };
    const QColor green(0, 160, 0); // what the interface file gives the text view
    const Case cases[] = {
        {false, green, Qt::white, green},
        {true, green, Qt::black, Qt::black},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(300, 160);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, QColor(60, 60, 60));
        window.setPalette(dark);
        window.setAutoFillBackground(true);
        std::unique_ptr<HUDPlatedTextView> view;
        if (c.note)
            view = std::make_unique<HUDBlkNoteScrollView>(&window);
        else
            view = std::make_unique<HUDBlkScrollView>(&window);
        view->setGeometry(20, 20, 260, 120);
        QPalette p = view->palette(); // what the interface file sets
        p.setColor(QPalette::Text, c.fileColour);
        view->setPalette(p);
        // Called after the palette is set, the order that loading an interface file gives; the
        // plain view's expected loaded colour is the green put there.
        view->awakeFromNib();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        QCOMPARE(view->documentTextColor(), c.loaded);

        // The caret of the empty view.
        // Grabbed with the window, so that the dark background is under the text.
        const auto grabView = [&] {
            // The grab starts at the viewport's corner, so cursorRect(), which is in viewport
            // coordinates, can index the image directly at a device pixel ratio of 1.
            const QRect area(view->viewport()->mapTo(&window, QPoint(0, 0)), view->viewport()->size());
            return window.grab(area).toImage();
        };
        QImage image = grabView();
        const QRect caret = view->cursorRect();
        // Qt draws the caret by inverting what is under it: light on the dark plate, dark on
        // the pale pad, as the caret colours ask.
        int darkest = 255, lightest = 0;
        // Leaves out the caret's end rows and looks one column to either side, then keeps the
        // extremes, so one clearly light or dark pixel is enough.
        for (int y = caret.top() + 1; y < caret.bottom(); ++y) {
            for (int x = caret.left() - 1; x <= caret.right() + 1; ++x) {
                const int grey = qGray(image.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        }
        if (c.caret == QColor(Qt::white))
            QVERIFY2(lightest > 200, "light caret");
        else
            QVERIFY2(darkest < 60, "dark caret");

        // Typed into the empty view: the typing colour (the caret's).
        QTest::keyClicks(view.get(), QStringLiteral("MMMM"));
        image = grabView();
        const QRect typed(0, 0, image.width(), caret.bottom() + 4);
        QVERIFY2(pixelsNear(image, typed, c.caret) > 20, "typed text colour");

        // A loaded note: the loaded-note colour.
        view->setDocumentStringValue(QStringLiteral("WWWW"));
        // Takes the caret away before the grab, or its light pixels would count against the check
        // for zero below.
        view->clearFocus();
        image = grabView();
        QVERIFY2(pixelsNear(image, typed, c.loaded) > 20, "loaded text colour");
        if (c.loaded != c.caret)
            QCOMPARE(pixelsNear(image, typed, c.caret), 0);
    }
}

void HUDScrollViewsTest::plateFillsWithColourOrGradient()
{
    HUDBlkScrollViewBgView plate(QRect(0, 0, 40, 30));
    QCOMPARE(plate.gradient().has_value(), false);
    QCOMPARE(plate.gradientAngle(), 270.0f);
    QImage image = PixelFixtures::solid(40, 30, kBackground);
    plate.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Without a gradient the plate falls back to black at 0.35, so the red of 200 becomes 0.65 *
    // 200 = 130. The corner pixel checked next has to stay untouched.
    TL_COMPARE_PIXEL(image, 20, 15, over(QColor::fromRgbF(0, 0, 0, 0.35f), kBackground));
    TL_COMPARE_PIXEL(image, 0, 0, kBackground);
}

void HUDScrollViewsTest::notePadAndStamp_data()
{
    QTest::addColumn<bool>("scrollerShown");
    QTest::addColumn<bool>("withDelegate");
    QTest::newRow("no scroller") << false << true;
    QTest::newRow("scroller shown") << true << true;
    // The answer is set to shown but not connected, so the pad has to keep its full width.
    QTest::newRow("no delegate") << true << false;
}

void HUDScrollViewsTest::notePadAndStamp()
{
    QFETCH(bool, scrollerShown);
    QFETCH(bool, withDelegate);
    HUDBlkNoteScrollViewBgView pad(QRect(0, 0, 100, 60));
    ScrollerAnswer answer;
    answer.shown = scrollerShown;
    if (withDelegate)
        pad.setDelegate(&answer);
    pad.setGradient(HUDBlkNoteScrollView::padGradient());
    // Copy replaces the pixels under the pad, alpha included, instead of blending with them: 0.95
    // * 255 gives the 242 expected below.
    pad.setCompositingOperation(CompositingOperationCopy);
    QImage image = PixelFixtures::solid(100, 60, kBackground);
    pad.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

    // A displayed scroller takes 20 off the right side of the pad.
    const int width = scrollerShown && withDelegate ? 80 : 100;
    QCOMPARE(pad.padWidth(), qreal(width));
    // Copy: the pad's own colours at 0.95 replace what was there, paler at the top.
    const QColor top = image.pixelColor(width / 2, 1);
    const QColor bottom = image.pixelColor(width / 2, 58);
    QVERIFY(PixelFixtures::near(top, QColor(255, 249, 180, 242), 3));
    QVERIFY(PixelFixtures::near(bottom, QColor(255, 239, 115, 242), 3));
    // Beyond the pad the background stays.
    if (width < 100)
        TL_COMPARE_PIXEL(image, 90, 30, kBackground);
    // Stamp (10 x 6) with its bottom-left corner 20 in from the pad's right end and 20 above
    // its bottom: Qt rows 34..39, columns width-30..width-21, blue at 0.2 over the pad.
    const QColor stamp = image.pixelColor(width - 25, 37);
    // Same row, left of the stamp: the gradient runs from top to bottom, so this is the colour the
    // pad has under the stamp.
    const QColor padThere = image.pixelColor(width - 35, 37);
    QVERIFY(stamp.blue() > padThere.blue() + 10 && stamp.red() < padThere.red() - 30);
    // For a pad blue of 140, say, this is 51 + 112 = 163. The tolerance of 3 leaves room for
    // rounding and for the pad's own alpha, which this sum leaves out.
    QVERIFY(std::abs(stamp.blue() - qRound(0.2 * 255 + 0.8 * padThere.blue())) <= 3);
    QCOMPARE(image.pixelColor(width - 25, 33), image.pixelColor(width - 35, 33)); // above it
    QCOMPARE(image.pixelColor(width - 20, 37), image.pixelColor(width - 35, 37)); // right of it
}

void HUDScrollViewsTest::notePadFollowsScroller()
{
    QWidget window;
    window.resize(300, 200);
    // No owner is needed here: the window deletes the plate and the plate deletes the view.
    auto *note = new HUDBlkNoteScrollView(QRect(20, 20, 200, 80), &window);
    auto *pad = static_cast<HUDBlkNoteScrollViewBgView *>(note->backgroundView());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!note->noteScrollViewBgViewIsScrollbarDisplayed(pad));
    // The plate is 202 wide for a frame of 200, and without a scroller the pad fills it.
    QCOMPARE(pad->padWidth(), 202.0);
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    note->setDocumentStringValue(lines.join('\n'));
    // The scroller may appear only after the text has been laid out, so the answer is polled.
    // Thirty lines of the 16-pixel note font cannot fit in a height of 80.
    QTRY_VERIFY(note->noteScrollViewBgViewIsScrollbarDisplayed(pad));
    QCOMPARE(pad->padWidth(), 182.0);
    // Emptying the note has to make the scroller go again, so the answer must follow the text in
    // both directions.
    note->setDocumentStringValue(QString());
    QTRY_VERIFY(!note->noteScrollViewBgViewIsScrollbarDisplayed(pad));
}

TL_QTEST_MAIN(HUDScrollViewsTest)
#include "HUDScrollViews_test.moc"
