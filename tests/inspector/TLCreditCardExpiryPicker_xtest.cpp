// The card's expiry picker in the inspector on a real X server: the month and the year are
// whole pop-ups on the card from the start, empty ones naming what they hold, and a choice
// made by keys shows in its box.
#include "InspectorTestSupport.h"

#include "inspector/TLCreditCardExpiryPicker.h"
#include "inspector/TLCreditCardFormController.h"
#include "platform/gui/Image.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"

namespace {

// The card pictures are one flat colour here, so that what the picker draws stands out.
const QColor kCard(200, 0, 0);

struct BoxPixels
{
    double covered = 0; // share of the box's pixels that are not the card's colour
    int dimText = 0;    // text pixels in the placeholder's grey
    int whiteText = 0;  // text pixels in a choice's white
};

// What the window shows in `box` (picker coordinates); text is looked for where the title goes,
// between the left cap and the arrows of the right cap.
BoxPixels pixelsIn(const QImage &shot, const TLCreditCardExpiryPicker &picker, const QRectF &box)
{
    const qreal scale = shot.devicePixelRatio();
    const QPoint origin = picker.mapTo(picker.window(), QPoint(0, 0));
    const QRect area = QRectF((box.topLeft() + origin) * scale, box.size() * scale).toRect();
    const QRect text = QRectF((box.topLeft() + origin + QPointF(9, 4)) * scale,
                              QSizeF(box.width() - 9 - 20, box.height() - 8) * scale).toRect();
    BoxPixels pixels;
    int covered = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            covered += std::abs(c.red() - kCard.red()) + std::abs(c.green() - kCard.green())
                           + std::abs(c.blue() - kCard.blue()) > 90;
            if (text.contains(x, y)) {
                const int grey = qGray(c.rgb());
                pixels.whiteText += grey > 215;
                pixels.dimText += grey > 100 && grey <= 215 && std::abs(c.red() - c.blue()) < 40;
            }
        }
    pixels.covered = double(covered) / (area.width() * area.height());
    return pixels;
}

} // namespace

class TLCreditCardExpiryPickerTest : public QObject
{
    Q_OBJECT
    RecordingEditDelegate delegate;
    VaultDatabase *db = nullptr;

private slots:
    void initTestCase()
    {
        TLWindowFader::setDefaultDuration(0);
        for (const auto &card : TLCreditCardFormController::creditCards()) {
            QImage image(460, 290, QImage::Format_ARGB32);
            image.fill(kCard);
            Image::setNamedImage(QString::fromLatin1(card.imageName), image);
        }
    }
    void init() { db = &openFreshVault(); }
    void cleanup() { closeInspector(); }

    void bothPopUpsShowEmptyAndChosen()
    {
        TLEditRecordController &inspector = resetInspector(delegate);
        inspector.loadRecordWithDatabase(db, addRecord(*db, VaultRecordTypeCreditCard, QStringLiteral("New card")));
        inspector.showHUDWindow();
        QWidget *window = inspector.window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *form = dynamic_cast<TLCreditCardFormController *>(inspector.form());
        QVERIFY(form);
        TLCreditCardExpiryPicker *picker = form->expiryPicker();
        QCOMPARE(picker->month(), 0u);
        QCOMPARE(picker->year(), 0u);

        // Both boxes whole on the card; text in the placeholder's grey while empty, else white.
        const auto checkBoxes = [&](const QString &shotName, bool chosen) {
            const QImage shot = Screenshots::grab(window, shotName);
            for (const auto &[name, box] : {std::pair{"month", picker->monthRect()}, std::pair{"year", picker->yearRect()}}) {
                const BoxPixels pixels = pixelsIn(shot, *picker, box);
                QVERIFY2(pixels.covered > 0.85, qPrintable(QStringLiteral("the %1 box covers %2 % of its place")
                                                               .arg(name).arg(int(pixels.covered * 100))));
                QVERIFY2((chosen ? pixels.whiteText : pixels.dimText) > 10,
                         qPrintable(QStringLiteral("the %1 box shows no %2").arg(name, chosen ? "choice" : "name")));
                if (!chosen)
                    QCOMPARE(pixels.whiteText, 0);
            }
        };
        checkBoxes(QStringLiteral("expiry-picker-empty"), false);
        if (QTest::currentTestFailed())
            return;

        // March and this year, by keys.
        picker->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(picker->hasFocus());
        QTest::keyClick(picker, Qt::Key_3);
        QTest::keyClick(picker, Qt::Key_Right);
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(picker->month(), 3u);
        QCOMPARE(picker->year(), picker->defaultMinYear());
        checkBoxes(QStringLiteral("expiry-picker-chosen"), true);
    }
};

TL_QTEST_XMAIN(TLCreditCardExpiryPickerTest)
#include "TLCreditCardExpiryPicker_xtest.moc"
