/*
 * Exercises window-modal sheets through a minimal subclass: opening raises the application
 * controller's modal count, and ending lowers it before the closing callback runs. The application
 * controller is a single shared instance, so a test has to bring the count back to zero for the
 * next one, which init() checks. Further tests cover the geometry: a sheet keeps a fixed size,
 * hangs centred from the top of its parent's client area and follows the parent when it moves. The
 * last ones cover ownership, when the sheet or its parent goes first.
 */
#include "app/TLAppController.h"
#include "app/TLPreferencesSheetController.h"
#include "app/TLPreferencesSheetDelegate.h"
#include "app/TLSheetController.h"
#include "app/TLSheetWindow.h"

#include "support/QtTestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <stdexcept>

namespace {

// The smallest sheet: a text field and OK/Cancel, reporting through a callback that may
// be empty (a delegate that does not answer).
class SmallSheet final : public TLSheetController
{
public:
    std::function<void(SmallSheet &, int button, const QString &text)> didClose;
    QLineEdit *field = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *disabledButton = nullptr;
    // A default QSize is -1 by -1 and so not valid, which stands for no designed size.
    QSize designedSize; // as an interface file gives it; none: the layout decides

    explicit SmallSheet(QWidget *parent, QSize designed = QSize())
        : TLSheetController(parent), designedSize(designed)
    {
    }

    void openSheet() { beginSheet(); }
    void click(int button)
    {
        // Read before the sheet ends, so the callback gets the text whatever ending does to the
        // window. The callback comes last, when modal mode has been left, so it may open another
        // sheet.
        const QString text = field->text();
        endSheet(button);
        // Calling an empty std::function would throw.
        if (didClose)
            didClose(*this, button, text);
    }

protected:
    // The window owns the controls made here, so field, ok and disabledButton are valid only as
    // long as it lives; a fresh window has to set them anew.
    void setUpWindow(TLSheetWindow *window) override
    {
        auto *layout = new QVBoxLayout(window);
        field = new QLineEdit(window);
        ok = new QPushButton(QStringLiteral("OK"), window);
        disabledButton = new QPushButton(QStringLiteral("Off"), window);
        disabledButton->setEnabled(false);
        layout->addWidget(field);
        layout->addWidget(ok);
        layout->addWidget(disabledButton);
        if (designedSize.isValid())
            window->resize(designedSize);
    }
    QWidget *initialFirstResponder() const override { return field; }
    // Escape and the close box both arrive here and are reported with code 0.
    void closeRequested() override { click(0); }
};

} // namespace

class TLSheetControllerTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    // Shared by the tests and shown only where a visible parent matters; as a member it outlives
    // the sheets, which are locals.
    QWidget parentWindow;

private slots:
    // A count left over from an earlier test fails here, before it can distort the numbers of the
    // next one.
    void init() { QCOMPARE(app.modalModeCounter(), 0); }

    void openingHoldsModalModeUntilTheEndHook()
    {
        SmallSheet sheet(&parentWindow);
        QSignalSpy entered(&app, &TLAppController::didEnterModalMode);
        QSignalSpy left(&app, &TLAppController::didLeaveModalMode);
        // Neither 0 nor 1, so a callback that never ran cannot look like one that ran outside
        // modal mode.
        int modalAtCallback = -1;
        sheet.didClose = [&](SmallSheet &, int, const QString &) {
            modalAtCallback = app.modalModeCounter();
        };
        sheet.openSheet();
        QVERIFY(sheet.isSheetOpen());
        QVERIFY(app.inModalMode());
        QCOMPARE(sheet.sheetWindow()->parentWidget(), &parentWindow);
        QCOMPARE(sheet.sheetWindow()->windowModality(), Qt::WindowModal);
        QCOMPARE(entered.count(), 1);
        // A second opening of an open sheet counts nothing more.
        sheet.openSheet();
        QCOMPARE(app.modalModeCounter(), 1);

        sheet.click(1);
        QVERIFY(!sheet.isSheetOpen());
        QCOMPARE(modalAtCallback, 0); // modal mode was left before the callback
        QCOMPARE(left.count(), 1);
        // Ending a closed sheet again leaves nothing.
        sheet.endSheet(1);
        QCOMPARE(app.modalModeCounter(), 0);
    }

    void aSheetOpenedFromAClosingCallbackCountsAgain()
    {
        SmallSheet first(&parentWindow);
        SmallSheet second(&parentWindow);
        QList<int> counter;
        // Notes the count at the moment of the signal, so the order of entering and leaving can be
        // compared as one list.
        connect(&app, &TLAppController::didEnterModalMode, this,
                [&] { counter.append(app.modalModeCounter()); });
        connect(&app, &TLAppController::didLeaveModalMode, this,
                [&] { counter.append(app.modalModeCounter()); });
        // Runs inside first.click(), after the first sheet has ended, so the second opens from a
        // count of 0.
        first.didClose = [&](SmallSheet &, int, const QString &) { second.openSheet(); };
        first.openSheet();
        first.click(1);
        QVERIFY(second.isSheetOpen());
        second.click(0);
        // The lambdas refer to the local counter while app lives on, so they must be gone before
        // this test returns.
        disconnect(&app, nullptr, this, nullptr);
        // First opens (1), first ends (0), second opens in the callback (1), second ends (0).
        // Opening before the first had left would enter at 2 and break the list.
        QCOMPARE(counter, (QList<int>{1, 0, 1, 0}));
    }

    void aDelegateThatDoesNotAnswerStillClosesTheSheet()
    {
        SmallSheet sheet(&parentWindow);
        sheet.openSheet();
        sheet.click(1);
        QVERIFY(!sheet.isSheetOpen());
        QVERIFY(!app.inModalMode());
    }

    void escapeAndTheCloseBoxActAsCancel_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("escape") << false;
        QTest::newRow("close box") << true;
    }
    void escapeAndTheCloseBoxActAsCancel()
    {
        QFETCH(bool, closeBox);
        parentWindow.show();
        SmallSheet sheet(&parentWindow);
        QList<int> buttons;
        sheet.didClose = [&](SmallSheet &, int button, const QString &) { buttons.append(button); };
        sheet.openSheet();
        // No key is sent for the escape row: reject() is called directly, which is where a dialog
        // takes Escape.
        if (closeBox)
            sheet.sheetWindow()->close();
        else
            sheet.sheetWindow()->reject();
        // Exactly one report, so ending the sheet from a close request does not cause a second
        // request.
        QCOMPARE(buttons, QList<int>{0});
        QVERIFY(!sheet.isSheetOpen());
        QVERIFY(!app.inModalMode());
        parentWindow.hide();
    }

    void theControlsAreMadeAliveAndTheFirstResponderFocused()
    {
        parentWindow.show();
        SmallSheet sheet(&parentWindow);
        sheet.openSheet();
        QVERIFY(sheet.ok->isEnabled());
        QVERIFY(!sheet.disabledButton->isEnabled()); // a disabled control stays disabled
        // focusWidget() names the child chosen within the window even when the window itself is
        // not active, so this does not depend on activation.
        QCOMPARE(sheet.sheetWindow()->focusWidget(), sheet.field);
        sheet.click(0);
        parentWindow.hide();
    }

    void aSheetKeepsItsSizeAndSitsOnItsParentsTopEdge_data()
    {
        QTest::addColumn<QSize>("designed");
        QTest::newRow("designed size") << QSize(420, 230);
        QTest::newRow("layout's size") << QSize();
    }
    void aSheetKeepsItsSizeAndSitsOnItsParentsTopEdge()
    {
        QFETCH(QSize, designed);
        QWidget parent;
        // setGeometry() places the client area; the title bar lies above y = 140.
        parent.setGeometry(160, 140, 900, 500);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        SmallSheet sheet(&parent, designed);
        sheet.openSheet();
        TLSheetWindow *window = sheet.sheetWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QSize size = window->size();
        // expandedTo() takes the larger width and the larger height, so it equals size only if
        // neither falls short of the hint. A size of 200 by 100 with a hint of 180 by 120 would
        // give 200 by 120 and fail.
        if (designed.isValid())
            QCOMPARE(size, designed);
        else // at least what the layout asks for
            QVERIFY(size.expandedTo(window->sizeHint()) == size);
        // Equal minimum and maximum fix the size, so the resize below is clamped back to it.
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        window->resize(900, 500); // what a window manager's resize would ask for
        QCOMPARE(window->size(), size);

        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint)); // only the buttons asked for
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));

        const auto sitsOnTheTopEdge = [&] {
            // The sheet's outer frame is compared with the parent's client top, so it hangs just
            // below the parent's title bar. Horizontally the two frames are compared, with one
            // pixel allowed for halving odd widths.
            const QRect frame = window->frameGeometry();
            return frame.top() == parent.geometry().top()
                   && qAbs(frame.center().x() - parent.frameGeometry().center().x()) <= 1;
        };
        // Retried, because positions set through the window system may take effect only after some
        // events.
        QTRY_VERIFY2(sitsOnTheTopEdge(),
                     qPrintable(QString("sheet frame at %1,%2 over parent client top %3")
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(parent.geometry().top())));
        // The open sheet has to follow its parent without being opened again.
        parent.move(parent.pos() + QPoint(-90, 60));
        QTRY_VERIFY(sitsOnTheTopEdge());
        sheet.click(0);
    }

    void sheetOrigins_data()
    {
        QTest::addColumn<QRect>("parentFrame");
        QTest::addColumn<QRect>("parentClient");
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<QPoint>("origin");
        // x = 100 + (800 - 420) / 2 = 290 from the parent's frame; y = 128 is the top of its
        // client area.
        QTest::newRow("even") << QRect(100, 100, 800, 500) << QRect(104, 128, 792, 468)
                              << QSize(420, 230) << QPoint(290, 128);
        // (801 - 420) / 2 is 190.5, which becomes 190.
        QTest::newRow("odd widths round down") << QRect(0, 0, 801, 500) << QRect(0, 24, 801, 476)
                                               << QSize(420, 230) << QPoint(190, 24);
        // 50 + (300 - 420) / 2 = -10: the sheet overhangs by 60 on both sides and is not pushed
        // back to x = 0.
        QTest::newRow("wider than the parent") << QRect(50, 40, 300, 200) << QRect(52, 60, 296, 178)
                                               << QSize(420, 230) << QPoint(-10, 60);
    }
    void sheetOrigins()
    {
        QFETCH(QRect, parentFrame);
        QFETCH(QRect, parentClient);
        QFETCH(QSize, sheet);
        QFETCH(QPoint, origin);
        QCOMPARE(TLSheetWindow::sheetOrigin(parentFrame, parentClient, sheet), origin);
    }

    void aSheetDestroyedWhileOpenGivesModalModeBack()
    {
        {
            // The inner scope ends the sheet's life without click() or endSheet(), so its
            // destructor has to give the count back.
            SmallSheet sheet(&parentWindow);
            sheet.openSheet();
            QCOMPARE(app.modalModeCounter(), 1);
        }
        QCOMPARE(app.modalModeCounter(), 0);
    }

    void aSheetOutlivingItsParentWindowMakesAFreshWindow()
    {
        auto *parent = new QWidget;
        SmallSheet sheet(parent);
        sheet.openSheet();
        sheet.click(1);
        delete parent; // takes the sheet's window with it
        // Has to come before the next opening, as the parent given at construction no longer
        // exists.
        sheet.setParent(&parentWindow);
        sheet.openSheet();
        QVERIFY(sheet.isSheetOpen());
        QCOMPARE(sheet.sheetWindow()->parentWidget(), &parentWindow);
        sheet.click(0);
    } // and the controller's end deletes nothing twice

    void eachOpeningStartsFromTheInterfaceFile()
    {
        // A fresh controller loads its window anew, so typed text does not carry over.
        QString seen;
        {
            SmallSheet sheet(&parentWindow);
            sheet.openSheet();
            sheet.field->setText(QStringLiteral("typed"));
            sheet.click(1);
        }
        SmallSheet again(&parentWindow);
        again.didClose = [&](SmallSheet &, int, const QString &text) { seen = text; };
        again.openSheet();
        again.click(1);
        // QString treats null and empty as equal, so the text of an untouched field matches.
        QCOMPARE(seen, QString());
    }
};

TL_QTEST_MAIN(TLSheetControllerTest)
#include "TLSheetController_test.moc"
