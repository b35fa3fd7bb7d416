// The application's dark look on a real X server: every stock Qt part is drawn dark with
// light text, and alerts are wide enough to read. With TL_SCREENSHOT_DIR set, each part is
// also saved as a PNG there.

#include "platform/gui/Alert.h"
#include "widgets/HUDAppearance.h"
#include "widgets/HUDBlkPopUpButton.h"

#include "support/QtTestMain.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSlider>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Fractions from 0 to 1 of an image's pixels. Those of middling lightness count in neither, so the
// two need not add up to 1.
struct Shares
{
    double dark = 0;  // pixels darker than the dark look's greys
    double light = 0; // pixels as light as text
};

// Sorts pixels by HSL lightness, which runs from 0 to 255. Each comparison adds 0 or 1, so 70
// pixels below 80 in a 10 by 10 image give a dark share of 0.7.
Shares sharesOf(const QImage &image)
{
    qint64 dark = 0, light = 0, all = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int l = QColor(image.pixel(x, y)).lightness();
            dark += l < 80;
            light += l > 170;
            ++all;
        }
    // The lower bound of 1 avoids dividing by zero. An empty image gives 0 for both shares and so
    // fails the darkness check instead of passing by accident.
    return {double(dark) / double(std::max<qint64>(all, 1)), double(light) / double(std::max<qint64>(all, 1))};
}

// Renders the widget itself instead of copying the screen, so windows lying over it do not get
// into the picture.
QImage shoot(QWidget *window, const QString &name)
{
    const QImage image = window->grab().toImage();
    const QString folder = qEnvironmentVariable("TL_SCREENSHOT_DIR");
    // An unset variable reads as empty and skips saving. QImage::save does not create folders, so
    // the named one has to exist beforehand.
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    return image;
}

// Shared by both tests. The informative text is long enough to show whether the box is too narrow.
AlertSpec incorrectPassword()
{
    AlertSpec alert;
    alert.message = QStringLiteral("Incorrect Password");
    alert.informativeText = QStringLiteral(
        "The password you entered is not correct. Please verify the password and try again.");
    alert.buttons = {QStringLiteral("OK")};
    return alert;
}

using Part = std::function<QWidget *(QWidget *owner)>; // shows a part, answers its window

} // namespace

// Lets QTest carry a Part as a data column. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Part)

class HUDAppearanceTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row stores a function and not a widget, because the owner window exists only once the
    // test body runs.
    void everyStockPartIsDark_data()
    {
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<Part>("part");
        QTest::newRow("alert") << true << Part([](QWidget *owner) -> QWidget * {
            // release() keeps the box alive after the lambda returns; the unique_ptr would
            // otherwise delete it before the picture is taken.
            QMessageBox *box = Alerts::makeMessageBox(incorrectPassword(), owner).release();
            box->setWindowModality(Qt::WindowModal);
            // open() returns at once. exec() would block here until someone closed the box. The
            // dialogs below use open() for the same reason, and the menu uses popup().
            box->open();
            return box;
        });
        QTest::newRow("menu") << true << Part([](QWidget *owner) -> QWidget * {
            auto *menu = new QMenu(owner);
            for (const char *title : {"Lock Vault", "Preferences...", "Quit Tessaloom"})
                menu->addAction(QString::fromLatin1(title));
            menu->addSeparator();
            menu->addAction(QStringLiteral("Disabled"))->setEnabled(false);
            menu->popup(owner->mapToGlobal(QPoint(20, 20)));
            return menu;
        });
        QTest::newRow("pop-up button's list") << true << Part([](QWidget *owner) -> QWidget * {
            auto *popUp = new HUDBlkPopUpButton(owner);
            popUp->addItems({QStringLiteral("Dark"), QStringLiteral("Light"), QStringLiteral("Other")});
            popUp->setGeometry(20, 20, 160, 22);
            popUp->show();
            popUp->showPopup();
            // The list appears in a window of its own, so the view's window is returned; the
            // button's own window would show only the owner.
            return popUp->view()->window();
        });
        QTest::newRow("slider") << false << Part([](QWidget *owner) -> QWidget * {
            // Qt::Window makes this a separate top-level window although it has a parent, which
            // still deletes it.
            auto *window = new QWidget(owner, Qt::Window);
            auto *slider = new QSlider(Qt::Horizontal, window);
            slider->setRange(0, 5);
            slider->setValue(3);
            slider->setTickPosition(QSlider::TicksBelow);
            (new QVBoxLayout(window))->addWidget(slider);
            window->resize(300, 60);
            window->show();
            return window;
        });
        QTest::newRow("calendar") << true << Part([](QWidget *owner) -> QWidget * {
            auto *calendar = new QCalendarWidget(owner);
            // Changing the flags hides a widget, so this has to come before show().
            calendar->setWindowFlags(Qt::Window);
            // A fixed date, since the calendar would otherwise select the day on which the test
            // runs.
            calendar->setSelectedDate(QDate(2026, 12, 19));
            calendar->show();
            return calendar;
        });
        QTest::newRow("file dialog") << true << Part([](QWidget *owner) -> QWidget * {
            auto *dialog = new QFileDialog(owner, QStringLiteral("Add Files"), QDir::homePath());
            // A native dialog is not drawn by Qt's widgets, so the look under test would not apply
            // to it.
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->open();
            return dialog;
        });
        QTest::newRow("print dialog") << true << Part([](QWidget *owner) -> QWidget * {
            // Static because the dialog keeps a pointer to the printer after this lambda has
            // returned.
            static QPrinter printer;
            auto *dialog = new QPrintDialog(&printer, owner);
            dialog->open();
            return dialog;
        });
    }

    // Shows the owner first, since the menu places itself by the owner's screen position, then
    // builds the part, waits for it to appear and measures it.
    void everyStockPartIsDark()
    {
        QFETCH(bool, hasText);
        QFETCH(Part, part);
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QWidget *window = part(&owner);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Exposure only means that the window is on screen; the short wait lets events still
        // pending be handled before the grab.
        QTest::qWait(50);
        // The row's tag becomes part of the file name: "file dialog" is saved as
        // stock-file-dialog.png.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        // Text covers little of a window, so its limit is low: in 100,000 pixels, over 60,000 must
        // be dark and more than 200 light. The slider has no text and skips the second limit.
        const Shares shares = sharesOf(shoot(window, QStringLiteral("stock-") + name));
        // Mostly dark, with light text on it.
        QVERIFY2(shares.dark > 0.6 && (!hasText || shares.light > 0.002),
                 qPrintable(QString("dark %1, light %2").arg(shares.dark).arg(shares.light)));
        window->hide();
    }

    void anAlertIsWideEnoughToRead()
    {
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Declared after the owner, so it is destroyed first and a parent never deletes a box that
        // this pointer still holds.
        std::unique_ptr<QMessageBox> box = Alerts::makeMessageBox(incorrectPassword(), &owner);
        box->setWindowModality(Qt::WindowModal);
        box->open();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // This is the object name Qt itself gives the informative label inside a message box, so
        // the lookup depends on Qt's internals; the check below reports a failed lookup.
        const auto *details = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(details);
        QVERIFY2(details->width() >= HUDAppearance::kAlertTextMinimumWidth,
                 qPrintable(QString::number(details->width())));
        // The sentence and a half fit on two lines.
        const int lines = qRound(double(details->contentsRect().height())
                                 / details->fontMetrics().lineSpacing());
        QVERIFY2(lines <= 2, qPrintable(QString("%1 lines").arg(lines)));
        box->done(0);
    }
};

TL_QTEST_XMAIN(HUDAppearanceTest)
#include "HUDAppearance_xtest.moc"
