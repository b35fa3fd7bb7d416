// The first-run flow on a real X server: the windows open where they should, take the focus
// in their first field, and draw. With TL_SCREENSHOT_DIR set, each step is also saved as a
// PNG there.

#include "AppTestFixture.h"

#include "app/TLAppDelegate.h"
#include "app/TLChangePasswordProgressWindowController.h"
#include "app/TLChangePasswordSheetController.h"
#include "app/TLPreferencesSheetController.h"
#include "app/TLSheetWindow.h"
#include "app/TLVaultLockoutWindowController.h"

#include "support/QtTestMain.h"
#include "support/Screenshots.h"

#include <QImage>
#include <QLabel>
#include <QScreen>

// The one slot carries a single vault from first password to lockout, so the steps can't be
// reordered: each window is reached from the state the step before it left, and the password typed
// into the first window is typed again as the current one in the change sheet. The static helpers
// return false after a warning where the bare result would not tell what went wrong.
class TLFirstRunScreensTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();

    static bool drew(QWidget *window, const char *name) { return Screenshots::drew(window, name); }

    // A sheet keeps its size and sits centred on its parent's top edge.
    static bool isSheetOf(QWidget *sheet, QWidget *parent)
    {
        // The vertical check uses the parent's geometry(), which leaves out the title bar, so the
        // sheet must hang from the top of the content. Across, the two frames are compared centre
        // to centre, with one pixel allowed because QRect::center() rounds.
        const QRect frame = sheet->frameGeometry();
        // Qt expresses a fixed size as equal minimum and maximum sizes. The two button hints are
        // checked as well, since a window manager could otherwise still offer to maximize or
        // minimize the sheet.
        if (sheet->minimumSize() != sheet->maximumSize()
            || sheet->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)
            || sheet->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) {
            qWarning() << "resizable sheet" << sheet->objectName() << sheet->minimumSize()
                       << sheet->maximumSize() << sheet->windowFlags();
            return false;
        }
        if (frame.top() != parent->geometry().top()
            || qAbs(frame.center().x() - parent->frameGeometry().center().x()) > 1) {
            qWarning() << "sheet" << sheet->objectName() << frame << "on" << parent->frameGeometry();
            return false;
        }
        return true;
    }

    // Where `widget` lies in its window's picture.
    static QRect rectInWindow(const QWidget *widget)
    {
        // The result is relative to the window's top left corner, the same origin that
        // window->grab() uses, so it can index the grabbed picture directly.
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }

    // Typed text shows: dark bullets on the field's light glow.
    static bool bulletsReadable(const QImage &window, const QRect &field)
    {
        // Lightness runs from 0 to 255. Pixels from 90 to 150 count as neither, which keeps the
        // smoothed edges of the bullets out of both sums. A field of 200 by 20 has 4000 pixels, so
        // it needs more than 2000 light ones and at least 20 dark ones.
        int dark = 0, light = 0;
        for (int y = field.top(); y <= field.bottom(); ++y)
            for (int x = field.left(); x <= field.right(); ++x) {
                const int l = QColor(window.pixel(x, y)).lightness();
                dark += l < 90;
                light += l > 150;
            }
        return dark >= 20 && light > field.width() * field.height() / 2;
    }

    // Walks the window's controls with Tab: each step moves the focus to another control and
    // shows it (the picture changes), and a full round comes back to the first.
    static bool focusShowsAtEveryStep(QWidget *window, const char *name)
    {
        // A blinking caret would change the picture by itself, and the comparison below could then
        // pass for a control that shows no focus at all.
        QApplication::setCursorFlashTime(0); // a caret that always shows
        QWidget *first = window->focusWidget();
        if (!first)
            return false;
        QImage before = window->grab().toImage();
        const QString folder = qEnvironmentVariable("TL_SCREENSHOT_DIR");
        // The bound ends the walk when the focus circles without ever meeting the first control
        // again. A window may therefore have at most 12 Tab stops.
        for (int step = 1; step <= 12; ++step) {
            QWidget *from = window->focusWidget();
            QTest::keyClick(from, Qt::Key_Tab);
            // A window with a single Tab stop fails here, because its focus never leaves that
            // control.
            if (!QTest::qWaitFor([&] { return window->focusWidget() != from; }, 2000)) {
                qWarning() << name << "Tab stayed on" << from->objectName();
                return false;
            }
            // Runs the event loop briefly so that repaints queued by the focus change are done
            // before the grab.
            QTest::qWait(20);
            const QImage after = window->grab().toImage();
            if (!folder.isEmpty())
                after.save(QDir(folder).filePath(QStringLiteral("%1-tab%2.png").arg(name).arg(step)));
            // Compared before the test for a full round, so the step that returns to the first
            // control must show its focus too.
            if (after == before) {
                qWarning() << name << "focus on" << window->focusWidget()->objectName() << "does not show";
                return false;
            }
            if (window->focusWidget() == first)
                return true;
            before = after;
        }
        qWarning() << name << "Tab never came back to" << first->objectName();
        return false;
    }

private slots:
    void theFirstRunFlow()
    {
        // Locals are destroyed in reverse order, so the world outlives the windows and the
        // delegate made after it. Its clock is needed again for the lockout at the end.
        AppTestWorld world;
        FakeMainWindowController mainWindow;
        TLAppDelegate delegate(mainWindow, fakeInspector());
        // The two startup calls are made by hand, in this order, and the set-password window is
        // expected as their result.
        delegate.awakeFromNib();
        delegate.applicationDidFinishLaunching();

        QWidget *setPassword = delegate.setPasswordWindowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(setPassword));
        // The whole list is compared, so a second window open at the same time fails the test just
        // as an absent one does.
        QCOMPARE(visibleWindows(), QStringList{"SetPassword"});
        auto *password = setPassword->findChild<QLineEdit *>("passwordTextField");
        QTRY_COMPARE_WITH_TIMEOUT(setPassword->focusWidget(), password, 15000); // once the X server activates it
        // Just the middle of the frame has to be on the screen, which leaves room for a screen
        // smaller than the window.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(setPassword->frameGeometry().center()));
        QTest::keyClicks(password, "open sesame");
        // QTest sends the keys straight to the given widget, so this field gets its text without
        // taking the focus first.
        QTest::keyClicks(setPassword->findChild<QLineEdit *>("verifyPasswordTextField"), "open sesame");
        QVERIFY(drew(setPassword, "1-set-password"));
        QVERIFY(password->echoMode() == QLineEdit::Password);
        setPassword->findChild<QPushButton *>("okButton")->click();

        QWidget *main = delegate.mainWindowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        QCOMPARE(main->windowTitle(), QString("Tessaloom"));
        QVERIFY(drew(main, "2-main-window"));

        app.openPreferencesSheet();
        QVERIFY(app.preferencesSheetController().isSheetOpen());
        QWidget *preferences = app.preferencesSheetController().sheetWindow();
        QVERIFY(QTest::qWaitForWindowExposed(preferences));
        QCOMPARE(preferences->parentWidget(), main);
        QVERIFY(drew(preferences, "3-preferences"));
        QVERIFY(focusShowsAtEveryStep(preferences, "3-preferences"));
        // Retried, because the window manager may place the sheet some time after it is exposed.
        QTRY_VERIFY(isSheetOf(preferences, main));
        app.preferencesSheetController().changeDBPasswordClick();
        QVERIFY(app.changePasswordSheetController());
        QWidget *change = app.changePasswordSheetController()->sheetWindow();
        QVERIFY(QTest::qWaitForWindowExposed(change));
        // The longer timeout allows for slow activation, as with the first window: the focus
        // widget is settled only once the X server has made the sheet active.
        QTRY_COMPARE_WITH_TIMEOUT(change->focusWidget(), change->findChild<QLineEdit *>("currPasswordTextField"), 15000);
        QTest::keyClicks(change->findChild<QLineEdit *>("currPasswordTextField"), "open sesame");
        QTest::keyClicks(change->findChild<QLineEdit *>("newPasswordTextField"), "new one");
        QTest::keyClicks(change->findChild<QLineEdit *>("verifyNewPasswordTextField"), "new one");
        // With the right current password and two equal new ones the button must be enabled. It is
        // not clicked; the sheet is left through cancelButton further down.
        QVERIFY(change->findChild<QPushButton *>("okButton")->isEnabled());
        QVERIFY(drew(change, "4-change-password"));
        QVERIFY(focusShowsAtEveryStep(change, "4-change-password"));
        // One picture serves all three fields, taken after the Tab walk, when each of them holds
        // text.
        const QImage changeShot = change->grab().toImage();
        for (const char *name : {"currPasswordTextField", "newPasswordTextField", "verifyNewPasswordTextField"})
            QVERIFY2(bulletsReadable(changeShot, rectInWindow(change->findChild<QLineEdit *>(name))), name);
        const QList<QPair<const char *, const char *>> rows = {
            {"currentLabel", "currPasswordTextField"},
            {"newLabel", "newPasswordTextField"},
            {"verifyLabel", "verifyNewPasswordTextField"}};
        for (const auto &[label, field] : rows) {
            // The label's text centred on its field, as the eye reads a row.
            const auto *l = change->findChild<QLabel *>(label);
            // Integer halves make the one pixel of tolerance necessary. A label at top 100, 22
            // high, with a 16 pixel font gives 100 + 3 + 8 = 111, while a field covering the same
            // rows 100 to 121 has its centre at 110.
            const QRect text = l->contentsRect().translated(l->mapTo(change, QPoint(0, 0)));
            const int textCentre = text.top() + (text.height() - l->fontMetrics().height()) / 2
                                   + l->fontMetrics().height() / 2;
            const QRect f = rectInWindow(change->findChild<QLineEdit *>(field));

            QVERIFY2(qAbs(textCentre - f.center().y()) <= 1,
                     qPrintable(QString("%1 centred at %2, its field at %3")
                                    .arg(label).arg(textCentre).arg(f.center().y())));
        }
        QTRY_VERIFY(isSheetOf(change, main));
        change->findChild<QPushButton *>("cancelButton")->click();

        // Shown on its own with a fixed percentage, so the picture does not depend on how far a
        // real password change has come.
        TLChangePasswordProgressWindowController progress;
        progress.showWindow();
        progress.setPercent(42);
        QVERIFY(QTest::qWaitForWindowExposed(progress.window()));
        QVERIFY(drew(progress.window(), "5-change-progress"));
        progress.hideWindow();

        app.lockVault();
        QWidget *enter = app.enterPasswordWindowController().window();
        QVERIFY(QTest::qWaitForWindowExposed(enter));
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        QVERIFY(drew(enter, "6-enter-password"));
        // Tab skips disabled widgets, so the character is typed before the walk to bring the
        // button into the round.
        QTest::keyClicks(enter->findChild<QLineEdit *>("passwordTextField"), "x"); // Unlock enabled
        QVERIFY(focusShowsAtEveryStep(enter, "6-enter-password"));

        // The end time is taken from the world's clock and stored before the window opens, so the
        // lockout is still running when the window is drawn.
        TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(world.clock.now() + 299.5);
        app.enterPasswordWindowController().hideWindow();
        app.openVaultLockoutWindow();
        QWidget *lockout = app.vaultLockoutWindowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(lockout));
        QVERIFY(drew(lockout, "7-lockout"));
        lockout->hide();
    }
};

// The .moc file has to be included below because the Q_OBJECT class is declared in this .cpp and
// not in a header.
TL_QTEST_XMAIN(TLFirstRunScreensTest)
#include "TLFirstRunScreens_xtest.moc"
