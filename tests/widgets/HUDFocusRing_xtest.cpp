// The keyboard focus on a real X server: Tab onto a HUD button, check box or pop-up draws a
// focus ring over it, and Tab away takes the ring off again.

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

#include "widgets/HUDBlkButton.h"
#include "widgets/HUDBlkPopUpButton.h"
#include "widgets/HUDBlueButton.h"
#include "widgets/HUDCheckboxButton.h"

#include <QLineEdit>

#include <functional>

namespace {

const QColor kSlice(60, 60, 60);

// Every image of the sliced controls: one flat grey, so the ring is all that can change.
void useFlatImages()
{
    for (const char *name : {"blkButtonLeft.tiff", "blkButtonMid.tiff", "blkButtonRight.tiff",
                             "blueBtnLeft.tif", "blueBtnMid.tif", "blueBtnRight.tif",
                             "blkPopUpButtonLeft.png", "blkPopUpButtonMid.png", "blkPopUpButtonRight.png"})
        PixelFixtures::useSolidImage(QString::fromLatin1(name), 8, 22, kSlice);
    for (const char *name : {"HUD-Checkbox_On-N.tiff", "HUD-Checkbox_Off-N.tiff"})
        PixelFixtures::useSolidImage(QString::fromLatin1(name), 16, 16, kSlice);
}

using Make = std::function<QWidget *(QWidget *window)>;

// The ring's own blue: clearly bluer than the grey slices.
bool isRingBlue(const QColor &c)
{
    return c.blue() > c.red() + 50 && c.blue() > 150;
}

} // namespace

Q_DECLARE_METATYPE(Make)

class HUDFocusRingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useFlatImages(); }

    void tabShowsAndHidesTheRing_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QPoint>("onTheRing"); // a pixel of the ring, in the control
        QTest::newRow("button") << Make([](QWidget *w) -> QWidget * {
            return new HUDBlkButton(QStringLiteral("Cancel"), w);
        }) << QPoint(40, 1);
        QTest::newRow("blue button") << Make([](QWidget *w) -> QWidget * {
            return new HUDBlueButton(QStringLiteral("OK"), w);
        }) << QPoint(40, 20);
        QTest::newRow("pop-up") << Make([](QWidget *w) -> QWidget * {
            auto *popUp = new HUDBlkPopUpButton(w);
            popUp->addItems({QStringLiteral("Dark"), QStringLiteral("Light")});
            return popUp;
        }) << QPoint(1, 11);
        QTest::newRow("check box") << Make([](QWidget *w) -> QWidget * {
            return new HUDCheckboxButton(QStringLiteral("Dim"), w);
        }) << QPoint(1, 10);
    }

    void tabShowsAndHidesTheRing()
    {
        QFETCH(Make, make);
        QFETCH(QPoint, onTheRing);
        QWidget window;
        window.resize(220, 80);
        auto *before = new QLineEdit(&window);
        before->setGeometry(10, 10, 80, 22);
        QWidget *control = make(&window);
        control->setGeometry(10, 44, 140, 22);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(before->hasFocus());
        const QImage unfocused = control->grab().toImage();
        QVERIFY(!isRingBlue(unfocused.pixelColor(onTheRing)));

        QTest::keyClick(&window, Qt::Key_Tab);
        QTRY_VERIFY(control->hasFocus());
        const QImage focused = control->grab().toImage();
        QVERIFY(focused != unfocused);
        QVERIFY2(isRingBlue(focused.pixelColor(onTheRing)),
                 qPrintable(PixelFixtures::describe(focused.pixelColor(onTheRing))));

        QTest::keyClick(&window, Qt::Key_Backtab);
        QTRY_VERIFY(before->hasFocus());
        QCOMPARE(control->grab().toImage(), unfocused);
    }
};

TL_QTEST_XMAIN(HUDFocusRingTest)
#include "HUDFocusRing_xtest.moc"
