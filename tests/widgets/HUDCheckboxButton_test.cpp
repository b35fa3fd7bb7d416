/*
 * Checks which image the HUD check box paints for its state, where the image and title stand, and
 * that a click far from the box still toggles it. init() gives the four state images different
 * colours before each test, so the colour of one pixel names the image used. The painting tests
 * render a box that is not shown, while the click test needs an exposed window for its mouse
 * events.
 */
#include "widgets/HUDCheckboxButton.h"

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

using namespace PixelFixtures;

namespace {
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kMagenta(255, 0, 255);
const QColor kClear(Qt::transparent);
} // namespace

class HUDCheckboxButtonTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        useSolidImage("HUD-Checkbox_On-N.tiff", 14, 14, kRed);
        useSolidImage("HUD-Checkbox_On-P.tiff", 14, 14, kGreen);
        useSolidImage("HUD-Checkbox_Off-N.tiff", 14, 14, kBlue);
        useSolidImage("HUD-Checkbox_Off-P.tiff", 14, 14, kMagenta);
    }

    void imageByStateAndPress_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("on") << int(Qt::Checked) << false << true << kRed;
        QTest::newRow("on, pressed") << int(Qt::Checked) << true << true << kGreen;
        QTest::newRow("off") << int(Qt::Unchecked) << false << true << kBlue;
        QTest::newRow("off, pressed") << int(Qt::Unchecked) << true << true << kMagenta;
        // The mixed state shares the two off images, pressed or not.
        QTest::newRow("mixed draws off") << int(Qt::PartiallyChecked) << false << true << kBlue;
        QTest::newRow("mixed, pressed") << int(Qt::PartiallyChecked) << true << true << kMagenta;
        // Disabling keeps the image and halves its opacity: the same red with alpha 128.
        QTest::newRow("on, disabled") << int(Qt::Checked) << false << false << QColor(255, 0, 0, 128);
    }
    void imageByStateAndPress()
    {
        QFETCH(int, state);
        QFETCH(bool, down);
        QFETCH(bool, enabled);
        QFETCH(QColor, expected);
        HUDCheckboxButton box;
        box.setTristate(true);
        box.setCheckState(Qt::CheckState(state));
        box.setDown(down);
        box.setEnabled(enabled);
        box.resize(100, 18);
        const QImage out = renderOf(box);
        // The image stands at (x, y + 2).
        TL_COMPARE_PIXEL(out, 0, 2, expected);
        // The far corner: a 14 x 14 image from (0, 2) ends at column 13, row 15. The next two
        // checks lie one pixel above the image and one to its right.
        TL_COMPARE_PIXEL(out, 13, 15, expected);
        TL_COMPARE_PIXEL(out, 0, 1, kClear);
        TL_COMPARE_PIXEL(out, 14, 8, kClear);
    }

    void titleBesideTheBox()
    {
        // With the box image clear, the title is what remains for lightPixels() to find.
        useSolidImage("HUD-Checkbox_Off-N.tiff", 14, 14, kClear);
        HUDCheckboxButton box(QStringLiteral("Remember the choice of this window forever"));
        box.resize(120, 18);
        const QRect text = lightPixels(renderOf(box), QRect(0, 0, 120, 18), 20);
        QVERIFY2(text.left() >= 20 && text.left() <= 22, qPrintable(QString::number(text.left())));
        // For w = 120 this is 20 + 96 = 116, which the long title would overrun if it were not
        // cut.
        QVERIFY2(text.right() <= 116, qPrintable(QString::number(text.right()))); // x + 20 + (w - 24)
        QVERIFY(text.top() >= 2);
    }

    void clickAnywhereToggles()
    {
        HUDCheckboxButton box(QStringLiteral("Dim"));
        box.resize(100, 18);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Column 90 is far to the right of the box, which ends at column 13; the second click, at
        // column 3, is on it. A new check box starts unchecked, so the state goes to on and then
        // back to off.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(90, 9));
        QCOMPARE(box.checkState(), Qt::Checked);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(3, 9));
        QCOMPARE(box.checkState(), Qt::Unchecked);
    }
};

TL_QTEST_MAIN(HUDCheckboxButtonTest)
#include "HUDCheckboxButton_test.moc"
