/*
 * Drives a live password window with synthetic key presses and clicks, and checks when OK can be
 * chosen, what the delegate is told at closing and where the window sits. init() builds a new
 * controller and wires the recording delegate to it before the window is shown, so no closing can
 * go unrecorded. The delegate notes the fields and the window's visibility while the callback is
 * still running, and the tests compare those notes afterwards.
 */
#include "app/TLAppPrefs.h"
#include "app/TLSetPasswordWindowController.h"

#include "support/QtTestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// One callback as the delegate saw it; fieldsEmpty is taken at that moment and not when the test
// looks at it.
struct Closing
{
    int button;
    QString password;
    bool fieldsEmpty;
};

class RecordingDelegate : public TLSetPasswordWindowDelegate
{
public:
    QList<Closing> closings;
    QLineEdit *password = nullptr;
    QLineEdit *verify = nullptr;
    // Starts as true so that a callback that never ran cannot pass for a hidden window.
    bool windowVisible = true;
    TLSetPasswordWindowController *controller = nullptr;

    void setPasswordWindowDidClose(TLSetPasswordWindowController *sender, int button,
                                   const BHSecureString &text) override
    {
        // A mismatch returns from the callback here, so no closing is recorded and the test's
        // count fails as well.
        QCOMPARE_EQ(sender, controller);
        closings.append({button, text.toQString(),
                         password->text().isEmpty() && verify->text().isEmpty()});
        windowVisible = sender->isWindowVisible();
    }
};

} // namespace

class TLSetPasswordWindowControllerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TLSetPasswordWindowController> controller;
    RecordingDelegate delegate;

    // The lookups go by object name and give null when the window has no such child, so a renamed
    // control stops these tests.
    QLineEdit *password() { return controller->window()->findChild<QLineEdit *>("passwordTextField"); }
    QLineEdit *verify() { return controller->window()->findChild<QLineEdit *>("verifyPasswordTextField"); }
    QPushButton *ok() { return controller->window()->findChild<QPushButton *>("okButton"); }
    QPushButton *cancel() { return controller->window()->findChild<QPushButton *>("cancelButton"); }

    // Key presses, also for characters without a key of their own.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        // The character travels as the event's text, one event per UTF-16 unit, because the line
        // edit inserts that text whatever the key code is.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    void fill(const QString &first, const QString &second)
    {
        // Without clearing, a second fill would append: "abc" typed after "abc" would leave
        // "abcabc".
        password()->clear();
        verify()->clear();
        typeInto(password(), first);
        typeInto(verify(), second);
    }

private slots:
    void init()
    {
        controller = std::make_unique<TLSetPasswordWindowController>();
        // Drops the closings of the test before and the pointers to its fields, which went with
        // its controller.
        delegate = RecordingDelegate();
        delegate.controller = controller.get();
        controller->setDelegate(&delegate);
        controller->showWindow();
        delegate.password = password();
        delegate.verify = verify();
    }

    void cleanup() { controller.reset(); }

    void okIsEnabledExactlyForTwoEqualNonEmptyTexts_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << "" << "" << false;
        QTest::newRow("first only") << "secret" << "" << false;
        QTest::newRow("second only") << "" << "secret" << false;
        QTest::newRow("case differs") << "secret" << "SECRET" << false;
        // With the second field typed last, the texts are equal for a moment after "secret", so
        // the "!" must switch OK off again.
        QTest::newRow("prefix") << "secret" << "secret!" << false;
        QTest::newRow("one character") << "x" << "x" << true;
        QTest::newRow("equal") << "correct horse" << "correct horse" << true;
        QTest::newRow("non-ASCII") << QString::fromUtf8("pässwörd€") << QString::fromUtf8("pässwörd€") << true;
    }

    void okIsEnabledExactlyForTwoEqualNonEmptyTexts()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, enabled);
        QVERIFY(!ok()->isEnabled());
        fill(first, second);
        QCOMPARE(ok()->isEnabled(), enabled);
        // The rule holds whichever field was typed last.
        fill(QString(), QString());
        typeInto(verify(), second);
        typeInto(password(), first);
        QCOMPARE(ok()->isEnabled(), enabled);
    }

    void theButtonsReportTheirCodeAndThePassword_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("button");
        QTest::newRow("OK") << "ok" << 1;
        QTest::newRow("Cancel") << "cancel" << 0;
        QTest::newRow("close box") << "close" << 0;
    }

    void theButtonsReportTheirCodeAndThePassword()
    {
        QFETCH(QString, how);
        QFETCH(int, button);
        fill("new master", "new master");
        // For the close box, close() has to return false: the close event is refused and the
        // controller hides the window itself, after the same report as Cancel.
        if (how == "ok")
            QTest::mouseClick(ok(), Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(cancel(), Qt::LeftButton);
        else
            QVERIFY(!controller->window()->close());
        QCOMPARE(delegate.closings.size(), 1);
        QCOMPARE(delegate.closings[0].button, button);
        // The typed password comes with code 0 too, so a delegate must look at the button before
        // it uses the text.
        QCOMPARE(delegate.closings[0].password, QString("new master"));
        QVERIFY(delegate.closings[0].fieldsEmpty); // both emptied before the report
        QVERIFY(!delegate.windowVisible);          // and the window hidden
    }

    void returnChoosesOKOnlyWhileItIsEnabled()
    {
        fill("abc", "abd");
        // The key goes to the field and not to the button, so the window has to pass Return on to
        // OK.
        QTest::keyClick(verify(), Qt::Key_Return);
        QVERIFY(delegate.closings.isEmpty());
        QVERIFY(controller->isWindowVisible());
        fill("abc", "abc");
        QTest::keyClick(verify(), Qt::Key_Return);
        QCOMPARE(delegate.closings.size(), 1);
        QCOMPARE(delegate.closings[0].button, 1);
        QCOMPARE(delegate.closings[0].password, QString("abc"));
    }

    void theFrameIsRememberedUnderItsAutosaveName()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Centred on the screen by its frame, title bar and borders included, once known.
        QTRY_COMPARE(controller->window()->frameGeometry().topLeft(),
                     TLWindowController::centredOrigin(screen->availableGeometry(),
                                                       controller->window()->frameGeometry().size()));
        // Shows that the frame is larger than the bare window; otherwise the centring check would
        // pass without counting title bar and borders.
        QVERIFY(controller->window()->frameGeometry().size() != controller->window()->size());
        // Far enough from the centre that a window merely centred again would not match.
        const QPoint moved = controller->window()->pos() + QPoint(-60, 45);
        controller->window()->move(moved);
        // Already stored here, before the window is hidden, so the move is enough to save the
        // frame.
        QVERIFY(!TLAppPrefs::defaultPrefs()
                     .savedWindowFrame(TLSetPasswordWindowController::kFrameAutosaveName)
                     .isEmpty());
        controller->hideWindow();

        // A second controller, which can know the position only through the shared preferences.
        TLSetPasswordWindowController next;
        next.showWindow();
        QCOMPARE(next.window()->pos(), moved);
    }
};

TL_QTEST_MAIN(TLSetPasswordWindowControllerTest)
#include "TLSetPasswordWindowController_test.moc"
