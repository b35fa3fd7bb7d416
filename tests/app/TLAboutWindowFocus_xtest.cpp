// The About panel's one control on a real X server: its link wears the focus ring while the
// panel is up.

#include "app/TLAboutWindowController.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"

class TLAboutWindowFocusTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TLAboutWindowController::defaultController().hideWindow(); }

    void theLinkWearsTheFocusRing()
    {
        TLAboutWindowController &about = TLAboutWindowController::defaultController();
        about.showWindow();
        QVERIFY(about.window()->isVisible());
        TLAboutWindowImageView *view = about.imageView();
        QTRY_VERIFY(view->hasFocus()); // the panel comes up with the focus on its link
        const auto ringPixels = [view] {
            const QImage picture = view->grab().toImage();
            // Just outside the link's area (y up) on all four sides: where the ring goes.
            const QRect link = QRectF(125, view->height() - 52 - 18, 116, 18).toRect();
            int blue = 0;
            for (int y = link.top() - 4; y <= link.bottom() + 4; ++y)
                for (int x = link.left() - 5; x <= link.right() + 5; ++x) {
                    if (link.adjusted(2, 2, -2, -2).contains(x, y))
                        continue;
                    const QColor c = picture.pixelColor(x, y);
                    blue += c.blue() > c.red() + 60 && c.blue() > 150;
                }
            return blue;
        };
        const int focused = ringPixels();
        Screenshots::grab(about.window(), QStringLiteral("about-panel-focused"));
        view->clearFocus();
        QTRY_VERIFY(!view->hasFocus());
        const int unfocused = ringPixels();
        QVERIFY2(focused > 100 && unfocused < focused / 4,
                 qPrintable(QStringLiteral("%1 ring pixels focused, %2 not").arg(focused).arg(unfocused)));
    }
};

TL_QTEST_XMAIN(TLAboutWindowFocusTest)
#include "TLAboutWindowFocus_xtest.moc"
