/*
 * Drives one password window with simulated typing and clicks, then compares the messages its
 * delegate received, in order, with what the window shows. Scripted alerts replace the real sheets
 * in nearly all the tests, so a test can look at the window while an alert is still open and then
 * dismiss it. The recording delegate is the state shared by window and test: its script decides
 * about lock-out, and its log holds each message as one string. Every test starts with a new
 * controller, already showing and connected to that delegate. The last tests turn to placement,
 * opacity and the real message box.
 */
#include "app/TLEnterPasswordWindowController.h"
#include "support/ScriptedAlerts.h"
#include "platform/gui/QuitCoordinator.h"

#include "support/QtTestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <functional>

namespace {

// One right password; the answers to the wrong ones come from a script (no answer left:
// NO), so that the window is seen to close when told, not by a count of its own. Records
// every message with its arguments.
class RecordingDelegate : public TLEnterPasswordWindowDelegate
{
public:
    QString rightPassword = "open sesame";
    // Used up from the front, one answer for each wrong password: {false, false, true} lets two
    // pass and says YES to the third.
    QList<bool> lockOutAnswers;
    QStringList log;
    // Borrowed from the window, which owns it. Null until init() has shown the window, so the
    // question below tests it first.
    QLineEdit *field = nullptr;
    QStringList fieldTextWhenAsked;
    std::function<void()> onQuestion;

    bool enterPasswordWindowIsPasswordCorrect(const BHSecureString &password) override
    {
        log << "isCorrect:" + password.toQString();
        // Sampled while the controller is still inside the question. Reading the field after the
        // attempt could not tell whether it was emptied before or after the delegate was asked.
        if (field)
            fieldTextWhenAsked << field->text();
        // An empty std::function throws when called, hence the test. The hook runs after the log
        // entry is made, so a hook that quits still leaves the question on record.
        if (onQuestion)
            onQuestion();
        return password.toQString() == rightPassword;
    }
    void enterPasswordWindowHasCorrectPassword(const BHSecureString &password,
                                               TLEnterPasswordWindowController *) override
    {
        log << "hasCorrect:" + password.toQString();
    }
    bool enterPasswordWindowHasIncorrectPassword(const BHSecureString &password, quint32 prior,
                                                 TLEnterPasswordWindowController *) override
    {
        log << QString("hasIncorrect:%1:%2").arg(password.toQString()).arg(prior);
        // takeFirst() needs a list that is not empty, so the order of the two operands matters.
        return !lockOutAnswers.isEmpty() && lockOutAnswers.takeFirst();
    }
    void enterPasswordWindowDidClose(TLEnterPasswordWindowController *,
                                     EnterPasswordWindowCloseInfo info, bool correct) override
    {
        // The bool is written as a number: reason 1, result 0 and a wrong password give
        // "didClose:{1, 0}:0".
        log << QString("didClose:{%1, %2}:%3").arg(info.reason).arg(info.result).arg(correct);
    }
};

// A delegate that answers none of the questions.
class SilentDelegate : public TLEnterPasswordWindowDelegate
{
};

} // namespace

class TLEnterPasswordWindowControllerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedAlerts> alerts;
    // Declared before the delegate, so plain member destruction would end the delegate first.
    // cleanup() resets the controller while the delegate and the alerts still exist.
    std::unique_ptr<TLEnterPasswordWindowController> controller;
    RecordingDelegate delegate;

    // Looked up by object name on each call, so the result belongs to the current controller. A
    // missing name gives null, which only the outlet test checks for all three controls.
    QLineEdit *field() { return controller->window()->findChild<QLineEdit *>("passwordTextField"); }
    QPushButton *unlockButton() { return controller->window()->findChild<QPushButton *>("unlockButton"); }
    QPushButton *cancelButton() { return controller->window()->findChild<QPushButton *>("cancelButton"); }

    void type(const QString &text)
    {
        // Keys are added to whatever the field already holds. Successive tries work because the
        // window empties the field at each one.
        field()->setFocus();
        QTest::keyClicks(field(), text);
    }
    void tryPassword(const QString &text)
    {
        type(text);
        // Typing has to come first: the button is disabled while the field is empty, and a
        // disabled button ignores the click.
        QTest::mouseClick(unlockButton(), Qt::LeftButton);
    }

private slots:
    void init()
    {
        alerts = std::make_unique<ScriptedAlerts>();
        controller = std::make_unique<TLEnterPasswordWindowController>();
        // Assigning to the same object clears log, script and hook of the previous test, while its
        // address stays the one the controller is given. It also sets `field` to null, so that
        // pointer is filled in last.
        delegate = RecordingDelegate();
        controller->setDelegate(&delegate);
        controller->showWindow();
        delegate.field = field();
    }

    void cleanup()
    {
        controller.reset();
        alerts.reset();
    }

    void outletsComeFromTheInterfaceFile()
    {
        QVERIFY(field());
        QVERIFY(unlockButton());
        QVERIFY(cancelButton());
        QCOMPARE(field()->echoMode(), QLineEdit::Password);
        QVERIFY(!(controller->window()->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(controller->isWindowVisible());
    }

    void unlockIsEnabledExactlyWhileTheFieldHasText()
    {
        QVERIFY(!unlockButton()->isEnabled());
        type("x");
        QVERIFY(unlockButton()->isEnabled());
        QTest::keyClick(field(), Qt::Key_Backspace);
        QVERIFY(!unlockButton()->isEnabled());
        controller->unlock(); // an empty field does nothing
        QVERIFY(delegate.log.isEmpty());
        QVERIFY(alerts->shown().isEmpty());
    }

    void aWrongPasswordShowsTheAlertAndLeavesTheFieldEmpty()
    {
        tryPassword("wrong one");
        // The last number counts the wrong tries before this one, so it is 0 here although
        // numFailedAttempts() reads 1 afterwards.
        QCOMPARE(delegate.log, QStringList({"isCorrect:wrong one", "hasIncorrect:wrong one:0"}));
        // The field was emptied as soon as it was read, before the delegate was asked.
        QCOMPARE(delegate.fieldTextWhenAsked, QStringList{""});
        QVERIFY(field()->text().isEmpty());
        QVERIFY(!unlockButton()->isEnabled());
        QCOMPARE(controller->numFailedAttempts(), 1u);

        QCOMPARE(alerts->openSheetCount(), 1);
        QCOMPARE(alerts->sheetWindow(), static_cast<QWidget *>(controller->window()));
        const AlertSpec &alert = alerts->shown().first();
        QCOMPARE(alert.style, AlertSpec::Style::Informational);
        QCOMPARE(alert.message, QString("Incorrect Password"));
        QCOMPARE(alert.informativeText,
                 QString("The password you entered is not correct. Please verify the password "
                         "and try again."));
        QCOMPARE(alert.buttons, QStringList{"OK"});

        QVERIFY(alerts->answerSheet(0));
        QVERIFY(controller->isWindowVisible()); // stays for another try
        // Dismissing the alert sends the delegate nothing more: still the question and the one
        // report.
        QCOMPARE(delegate.log.size(), 2);
    }

    void aYesForALockOutClosesAfterThatAlert_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("lastQuestion");
        QTest::newRow("the third wrong one, as the controller answers")
            << QList<bool>{false, false, true} << "hasIncorrect:attempt 3:2";
        QTest::newRow("the first wrong one") << QList<bool>{true} << "hasIncorrect:attempt 1:0";
    }

    void aYesForALockOutClosesAfterThatAlert()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QString, lastQuestion);
        delegate.lockOutAnswers = answers;
        // Runs all attempts but the last. Three answers give attempts 1 and 2 here, each leaving
        // the window open, and the third below logs a prior count of 2. With a single answer the
        // body is skipped.
        for (int attempt = 1; attempt < answers.size(); ++attempt) {
            tryPassword(QString("attempt %1").arg(attempt));
            QVERIFY(alerts->answerSheet(0));
            QVERIFY(controller->isWindowVisible());
        }
        tryPassword(QString("attempt %1").arg(answers.size()));
        QCOMPARE(delegate.log.last(), lastQuestion);
        // The window waits for the alert to be dismissed.
        QVERIFY(controller->isWindowVisible());
        QVERIFY(alerts->answerSheet(0));
        QVERIFY(!controller->isWindowVisible());
        // Reason 1 sets a lock-out apart from a cancel, which reports reason 0 with the same
        // result 0.
        QCOMPARE(delegate.log.last(), QString("didClose:{1, 0}:0"));
        QCOMPARE(controller->numFailedAttempts(), 0u);
    }

    void twoWrongThenCancelReportsCancelledAndTheCountStartsAgain()
    {
        for (const QString &attempt : {"one", "two"}) {
            tryPassword(attempt);
            QVERIFY(alerts->answerSheet(0));
        }
        QCOMPARE(controller->numFailedAttempts(), 2u);
        // Leaves text in the field, so that the check for an empty field after the cancel proves
        // something.
        type("half typed");
        QTest::mouseClick(cancelButton(), Qt::LeftButton);
        QCOMPARE(delegate.log.last(), QString("didClose:{0, 0}:0"));
        QVERIFY(!controller->isWindowVisible());
        QVERIFY(field()->text().isEmpty());
        QCOMPARE(controller->numFailedAttempts(), 0u);

        // The same controller is shown again, and a prior count of 0 in the next report shows that
        // the two earlier tries are forgotten.
        controller->showWindow();
        tryPassword("again");
        QCOMPARE(delegate.log.last(), QString("hasIncorrect:again:0"));
    }

    void twoWrongThenTheRightOneUnlocks()
    {
        for (const QString &attempt : {"one", "two"}) {
            tryPassword(attempt);
            QVERIFY(alerts->answerSheet(0));
        }
        // Drops the entries of the two wrong tries, so the comparison below covers the whole
        // exchange for the right password, order included.
        delegate.log.clear();
        tryPassword("open sesame");
        QCOMPARE(delegate.log, QStringList({"isCorrect:open sesame", "hasCorrect:open sesame",
                                            "didClose:{0, 1}:1"}));
        QVERIFY(!controller->isWindowVisible());
        QCOMPARE(alerts->openSheetCount(), 0);
        QCOMPARE(controller->numFailedAttempts(), 0u);
    }

    void returnUnlocksOnceThroughTheDefaultButton()
    {
        type("open sesame");
        QTest::keyClick(field(), Qt::Key_Return);
        // The whole log is compared, not just its last entry, so a second message caused by the
        // same key press would fail here.
        QCOMPARE(delegate.log, QStringList({"isCorrect:open sesame", "hasCorrect:open sesame",
                                            "didClose:{0, 1}:1"}));
    }

    void theCloseBoxAndEscapeCancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close box") << false;
        QTest::newRow("Escape") << true;
    }

    void theCloseBoxAndEscapeCancel()
    {
        QFETCH(bool, escape);
        type("typed");
        if (escape)
            QTest::keyClick(controller->window(), Qt::Key_Escape);
        else
            QVERIFY(!controller->window()->close()); // the window answers "don't close" ...
        QCOMPARE(delegate.log, QStringList{"didClose:{0, 0}:0"});
        QVERIFY(!controller->isWindowVisible()); // ... and hides itself through cancel
        QVERIFY(field()->text().isEmpty());
    }

    void aDelegateThatAnswersNothingMakesEveryPasswordWrongAndNeverLocksOut()
    {
        // Adds no overrides, so the answers are the base class's own. Even the password the other
        // delegate accepts counts as wrong, and five tries go well past the third.
        SilentDelegate silent;
        controller->setDelegate(&silent);
        for (int i = 0; i < 5; ++i) {
            tryPassword("open sesame");
            QVERIFY(alerts->answerSheet(0));
            QVERIFY(controller->isWindowVisible());
        }
        QCOMPARE(controller->numFailedAttempts(), 5u);
        QCOMPARE(alerts->shown().size(), 5);
    }

    void nothingRunsOnAfterTheDelegateToldTheProgramToQuit()
    {
        QuitCoordinator coordinator;
        int exits = 0;
        // Counts instead of ending the process, so the test can go on to see what the controller
        // does after the quit.
        coordinator.setExitFunction([&] { ++exits; });
        QuitCoordinator *previous = QuitCoordinator::setInstance(&coordinator);
        // A fatal open error: the delegate alerts, quits, and answers NO.
        delegate.onQuestion = [] { QuitCoordinator::instance().requestQuit(); };
        tryPassword("open sesame but the file is damaged");
        // Restored before the checks: a failed QCOMPARE returns at once and would leave the global
        // pointer on a local object that is gone.
        QuitCoordinator::setInstance(previous);

        QCOMPARE(exits, 1);
        QCOMPARE(delegate.log.size(), 1); // no "incorrect password" report
        QVERIFY(alerts->shown().isEmpty()); // and no "Incorrect Password" alert
        QCOMPARE(controller->numFailedAttempts(), 0u);
    }

    void aSecondShowingOnlyBringsTheWindowToTheFront()
    {
        const QPoint placed = controller->window()->pos();
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Centred on the screen by its frame, title bar and borders included, once known.
        QTRY_COMPARE(controller->window()->frameGeometry().topLeft(),
                     TLWindowController::centredOrigin(screen->availableGeometry(),
                                                       controller->window()->frameGeometry().size()));
        // Without this difference the centring check above would pass just as well for a window
        // placed without regard to its frame.
        QVERIFY(controller->window()->frameGeometry().size() != controller->window()->size());
        controller->window()->move(placed + QPoint(37, 21));
        // With text in the field a refresh would enable the button, so disabling it by hand leaves
        // a mark that shows whether one took place.
        type("abc");
        unlockButton()->setEnabled(false); // a refresh would enable it again
        controller->showWindow();
        QCOMPARE(controller->window()->pos(), placed + QPoint(37, 21));
        QVERIFY(!unlockButton()->isEnabled());
    }

    void hidingLeavesTheWindowOpaque()
    {
        // A controller of its own, because the one from init() has already been shown and is past
        // the transparent state.
        TLEnterPasswordWindowController fresh;
        QCOMPARE(fresh.window()->windowOpacity(), 0.0); // loaded transparent
        fresh.showWindow();
        fresh.hideWindow();
        QVERIFY(!fresh.isWindowVisible());
        QCOMPARE(fresh.window()->windowOpacity(), 1.0);
    }

    void theRealAlertIsReadableOnTheDarkWindow()
    {
        // The window's dark styling must not reach the alert sheet it opens.
        alerts.reset();
        SilentDelegate silent;
        controller->setDelegate(&silent);
        tryPassword("wrong");
        auto *box = controller->window()->findChild<QMessageBox *>();
        QVERIFY(box);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), QString("Incorrect Password"));
        const auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        QVERIFY(label);
        // Lightness runs from 0 to 255. Black (0) on a light grey of 239 passes, while white (255)
        // on that grey differs by 16 and fails.
        const QColor text = label->palette().color(label->foregroundRole());
        const QColor back = box->palette().color(box->backgroundRole());
        QVERIFY2(qAbs(text.lightness() - back.lightness()) > 100,
                 qPrintable(QString("text %1 on %2").arg(text.name(), back.name())));
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        QVERIFY(controller->isWindowVisible());
        QCOMPARE(controller->numFailedAttempts(), 1u);
    }

    void centredOriginsFromTheBottomLeft_data()
    {
        QTest::addColumn<QRect>("visibleFrame");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("origin");
        // Each coordinate is floor(0.5 * frame - 0.5 * window) from the frame's bottom-left.
        QTest::newRow("even") << QRect(0, 0, 1000, 800) << QSize(400, 200) << QPoint(300, 300);
        // Across: 500 - 150.5 = 349.5, floored to 349. Up: 400 - 100.5 = 299.5, floored to 299
        // from the bottom, which is 800 - 299 - 201 = 300 from the top.
        QTest::newRow("odd window") << QRect(0, 0, 1000, 800) << QSize(301, 201) << QPoint(349, 300);
        // Across: 350.5 becomes 350, plus the offset 100. Up: 300.5 becomes 300, so the top lies
        // at 801 - 300 - 200 = 301, plus the offset 50.
        QTest::newRow("odd frame, offset") << QRect(100, 50, 1001, 801) << QSize(300, 200)
                                           << QPoint(450, 351);
        // Negative values tell floor from truncation: -50.5 must become -51, not -50. Up, -0.5
        // becomes -1, so the top is 300 + 1 - 301 = 0, plus the offset 20.
        QTest::newRow("larger than the frame") << QRect(0, 20, 300, 300) << QSize(401, 301)
                                               << QPoint(-51, 20);
    }

    void centredOriginsFromTheBottomLeft()
    {
        QFETCH(QRect, visibleFrame);
        QFETCH(QSize, window);
        QFETCH(QPoint, origin);
        QCOMPARE(TLWindowController::centredOrigin(visibleFrame, window), origin);
    }
};

TL_QTEST_MAIN(TLEnterPasswordWindowControllerTest)
#include "TLEnterPasswordWindowController_test.moc"
